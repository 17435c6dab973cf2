// The store review stand-in: request, then a rate prompt that completes the launch when closed.
#include "platform/sdk/StoreReview.h"

#include <gtest/gtest.h>

#include "SdkTestSupport.h"

namespace {

using sdktest::SdkFixture;
using StoreReviewTest = SdkFixture;
using ph::ReviewErrorCode;

TEST_F(StoreReviewTest, RequestThenPromptUntilClosed) {
  ph::ReviewManager manager;
  ph::ReviewOperationPtr request = manager.RequestReviewFlow();
  EXPECT_FALSE(request->IsDone());
  // The request is finished by a world step, not by the call itself.
  world->Step();
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->Error(), ReviewErrorCode::NoError);
  ph::ReviewInfo info = request->GetResult();
  // A usable info has a non-zero id; a failed request hands out 0, as the test below shows.
  EXPECT_NE(info.id, 0u);

  ph::ReviewOperationPtr launch = manager.LaunchReviewFlow(info);
  // The prompt opens inside LaunchReviewFlow, without waiting for a step.
  ASSERT_TRUE(ph::Dialogs::IsOpen());
  EXPECT_EQ(ph::StoreReview::PromptCount(), 1);
  world->StepFrames(10);
  EXPECT_FALSE(launch->IsDone());  // the prompt waits for the player
  // Button 1 is the one that counts as a rating. The launch is done by the time Answer returns,
  // with no further step.
  ph::Dialogs::Answer(1);
  EXPECT_TRUE(launch->IsDone());
  EXPECT_EQ(launch->Error(), ReviewErrorCode::NoError);
  EXPECT_EQ(ph::StoreReview::RatedCount(), 1);

  // "Not now" completes the same way; the info was used up by the first launch.
  ph::ReviewOperationPtr again = manager.LaunchReviewFlow(info);
  world->Step();
  EXPECT_TRUE(again->IsDone());
  // An info is good for one launch. Using it again fails a step later and puts up no second
  // prompt.
  EXPECT_EQ(again->Error(), ReviewErrorCode::InvalidRequest);
  EXPECT_FALSE(ph::Dialogs::IsOpen());
}

TEST_F(StoreReviewTest, ScriptedFailures) {
  ph::ReviewManager manager;
  // A queued error is used up by one request: this one fails, the next one below succeeds.
  ph::StoreReview::QueueRequestError(ReviewErrorCode::StoreNotFound);
  ph::ReviewOperationPtr failed = manager.RequestReviewFlow();
  world->Step();
  EXPECT_EQ(failed->Error(), ReviewErrorCode::StoreNotFound);
  // The result may be read after a failure too and then holds the id 0.
  EXPECT_EQ(failed->GetResult().id, 0u);

  ph::ReviewOperationPtr ok = manager.RequestReviewFlow();
  world->Step();
  ph::StoreReview::QueueLaunchError(ReviewErrorCode::ErrorLaunchingFlow);
  ph::ReviewOperationPtr launch = manager.LaunchReviewFlow(ok->GetResult());
  EXPECT_FALSE(ph::Dialogs::IsOpen());
  world->Step();
  EXPECT_EQ(launch->Error(), ReviewErrorCode::ErrorLaunchingFlow);
  // Calls that failed count as well: two requests and one launch, yet no prompt was shown.
  EXPECT_EQ(ph::StoreReview::RequestCount(), 2);
  EXPECT_EQ(ph::StoreReview::LaunchCount(), 1);
  EXPECT_EQ(ph::StoreReview::PromptCount(), 0);
  EXPECT_STREQ(ph::ReviewErrorCodeName(ReviewErrorCode::StoreNotFound), "StoreNotFound");
}

}  // namespace
