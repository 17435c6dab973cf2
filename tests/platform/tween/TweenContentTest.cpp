// A tween animation placed by content: read with its eases and kinds by name, restarted by id.
#include <gtest/gtest.h>

#include "platform/assets/Content.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenAnimation.h"

using namespace ph;

// Loads a template from JSON text, instantiates it and lets it autoplay, checking that type and
// loop names became enum values. The 0.5 s ride needs 30 frames to reach x = 2, and the restart
// then relies on the finished tween still being there.
TEST(TweenContent, PlacedAnimationReadsByNameAndRestartsById) {
  World w;
  ContentError error;
  TemplatePtr t = Content::LoadTemplateText(R"({"name": "Slide", "components": [
      {"type": "TweenAnimation", "fields": {"type": "LocalMoveX", "endValue": [2, 0, 0], "duration": 0.5,
       "ease": "Linear", "loopType": "Yoyo", "id": "huati1", "autoPlay": true}}]})",
                                            "slide.template.json", &error);
  ASSERT_TRUE(t) << error.Message();
  Node* slide = Instantiate(t);
  auto* anim = slide->GetComponent<TweenAnimation>();
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->type, TweenAnimation::Type::LocalMoveX);
  EXPECT_EQ(anim->loopType, LoopType::Yoyo);
  w.StepFrames(30);
  EXPECT_NEAR(slide->LocalPosition().x, 2.0f, 1e-4f);
  Tweens::RestartById("huati1");
  w.Step();
  // One frame of 30 gives x = 2 / 30, about 0.067; without the restart it would still be 2.
  EXPECT_LT(slide->LocalPosition().x, 0.2f);
}
