// The in-app review flow over the store stand-in, the store-page buttons and the version stubs.
#include <gtest/gtest.h>

#include "ParentsTestSupport.h"
#include "parents/HighPraiseBtn.h"
#include "parents/InAppReview.h"
#include "parents/MyVersionChecker.h"
#include "parents/RateUs.h"
#include "platform/core/Log.h"
#include "platform/ui/Selectable.h"

namespace {

using parentstest::ParentsFixture;
using parentstest::ScopedEnv;
using ReviewTest = ParentsFixture;
using ph::ReviewErrorCode;

constexpr const char* kReviewPage = "https://store.example/apps?id=org.playhouse.game&showAllReviews=true";

// The review is a chain spread over frames: the request, then the launch that shows the prompt,
// then the player's answer, which ends it with the success log.
TEST_F(ReviewTest, FlowRequestsThenShowsThePromptAndLogsTheOutcome) {
  ph::LogCapture log;
  InAppReview::Instances()->Review();
  EXPECT_FALSE(ph::Dialogs::IsOpen());  // the request step is still out
  world->StepFrames(2);
  ASSERT_TRUE(ph::Dialogs::IsOpen());
  EXPECT_EQ(ph::StoreReview::PromptCount(), 1);
  // Many more frames than the steps need, so the missing success line shows that the flow depends
  // on the answer and not on time.
  world->StepFrames(30);
  EXPECT_FALSE(log.Contains("InAppReview Success"));  // the prompt waits for the player
  ph::Dialogs::Answer(0);
  world->StepFrames(2);
  EXPECT_TRUE(log.Contains(ph::LogLevel::Info, "InAppReview Success"));
}

TEST_F(ReviewTest, ErrorsAreOnlyLoggedWithTheStepsOwnCode) {
  // The first case fails at the request, the second at the launch. Neither gets as far as a
  // prompt.
  struct Case {
    ReviewErrorCode request, launch;
    const char* logged;
    int prompts;
  } cases[] = {
      {ReviewErrorCode::StoreNotFound, ReviewErrorCode::NoError, "StoreNotFound", 0},
      {ReviewErrorCode::NoError, ReviewErrorCode::ErrorLaunchingFlow, "ErrorLaunchingFlow", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    // The first case never reaches its launch, so the result queued for it could otherwise still
    // be waiting when the second case launches.
    ph::StoreReview::Reset();
    ph::StoreReview::QueueRequestError(c.request);
    ph::StoreReview::QueueLaunchError(c.launch);
    ph::LogCapture log;
    InAppReview::Instances()->Review();
    world->StepFrames(5);
    EXPECT_TRUE(log.Contains(ph::LogLevel::Error, c.logged));
    EXPECT_FALSE(log.Contains("InAppReview Success"));
    EXPECT_EQ(ph::StoreReview::PromptCount(), c.prompts);
    // This tells the two failures apart: a failed request stops before the launch, while a failed
    // launch still counts as one.
    EXPECT_EQ(ph::StoreReview::LaunchCount(), c.request == ReviewErrorCode::NoError ? 1 : 0);
    EXPECT_FALSE(ph::Dialogs::IsOpen());  // nothing shown to the player
  }
}

TEST_F(ReviewTest, StoreButtonsOpenTheReviewPage) {
  ph::Node* rate = ph::Node::Create("RateUs");
  // The labels hang under "lang" and exist before the step after which RateUs has chosen between
  // them.
  ph::Node* en = ph::Node::Create("en", ph::Node::Create("lang", rate));
  ph::Node* zh = ph::Node::Create("zh", rate->Find("lang"));
  ph::Button* rateButton = rate->AddComponent<ph::Button>();
  rate->AddComponent<RateUs>();
  ph::Node* praise = ph::Node::Create("HighPraise");
  ph::Button* praiseButton = praise->AddComponent<ph::Button>();
  praise->AddComponent<HighPraiseBtn>();
  world->Step();
  EXPECT_TRUE(en->ActiveSelf());  // an English device keeps the English label
  EXPECT_FALSE(zh->ActiveSelf());

  rateButton->Press();
  praiseButton->Press();
  // Both buttons lead to the same page, one entry for each press.
  EXPECT_EQ(opened, (std::vector<std::string>{kReviewPage, kReviewPage}));

  HighPraiseBtn::OpenAppStore(1);  // another store: nothing
  HighPraiseBtn::OpenAppStore(2);
  // Still the two addresses from the presses, so neither call opened anything.
  EXPECT_EQ(opened.size(), 2u);

  // A Chinese device keeps the Chinese label.
  ScopedEnv lang("LC_ALL", "zh_CN.UTF-8");
  // A new node is built after the locale has changed, so its label is chosen under the new
  // language; the first node made its choice earlier.
  ph::Node* rate2 = ph::Node::Create("RateUs2");
  ph::Node* en2 = ph::Node::Create("en", ph::Node::Create("lang", rate2));
  ph::Node* zh2 = ph::Node::Create("zh", rate2->Find("lang"));
  rate2->AddComponent<RateUs>();
  world->Step();
  EXPECT_FALSE(en2->ActiveSelf());
  EXPECT_TRUE(zh2->ActiveSelf());
}

TEST_F(ReviewTest, VersionCheckerRemovesItself) {
  // A Ref turns false once its node is destroyed, so it can be tested at the end; a raw pointer
  // would be left dangling.
  ph::Ref<ph::Node> node = ph::Node::Create("Checker");
  node->AddComponent<MyVersionChecker>();
  MyVersionChecker::Instances()->CheckVersion();
  // The checker's node is gone after this one frame.
  world->Step();
  EXPECT_FALSE(node);
}

}  // namespace
