// Sounds and the review flow hung on taps and touches by content.
#include <gtest/gtest.h>

#include "PropsTestSupport.h"
#include "placement/TouchItem.h"
#include "platform/sdk/StoreReview.h"
#include "props/InteractionSounds.h"

namespace placetest {
namespace {

// Builds nodes in code, steps the world once so the components hook up their listeners, then
// invokes the click or touch event directly, with no finger injected, and checks how far a counter
// moved.
class InteractionSoundsTest : public Room {};

TEST_F(InteractionSoundsTest, TapsAndTouchesPlayTheirSoundOnce) {
  ph::Node* bell = ph::Node::Create("Bell");
  auto* sound = bell->AddComponent<ClickPlaySound>();  // brings its own button
  sound->soundType = SoundType::compoundFood;
  ph::Node* toy = ph::Node::Create("Toy");
  auto* item = toy->AddComponent<TouchItem>();
  toy->AddComponent<PlaySound_TouchItem>()->soundType = SoundType::eatFood1;
  world->Step();  // Start: listeners added
  auto* button = bell->GetComponent<MyCollButton>();
  ASSERT_NE(button, nullptr);
  size_t before = BusySounds();
  button->OnMouseClick.Invoke();
  EXPECT_EQ(BusySounds(), before + 1);
  // No frame runs between the two events, so the first sound still counts as busy and the total
  // reaches before + 2.
  item->MyOnTouchDown.Invoke();
  EXPECT_EQ(BusySounds(), before + 2);
}

TEST_F(InteractionSoundsTest, RatingButtonRunsTheReviewFlowOnClick) {
  ph::Node* heart = ph::Node::Create("Heart");
  auto* btn = heart->AddComponent<HaoPingBtn>();
  world->Step();
  // The count is static and can carry over from earlier tests in the process, so only its growth
  // is checked.
  int requests = ph::StoreReview::RequestCount();
  btn->OnMouseClick.Invoke();
  world->StepFrames(5);
  EXPECT_GT(ph::StoreReview::RequestCount(), requests);
}

}  // namespace
}  // namespace placetest
