// Tweens of anchored positions and colours, by code and as content tween animations.
#include "UIFixture.h"
#include "platform/anim/VectorLayer.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/UITweens.h"

namespace ph::test {
namespace {

// Runs tweens on anchored positions, colours and alphas, then checks the values they leave behind
// and whether the tween is still active. Some tests call Tweens directly and hold on to the
// returned handle. Others set up a TweenAnimation on an inactive node, and activating the node
// starts it. Nothing moves until the world is stepped, so each check follows a run of frames
// slightly longer than the tween it covers.
class UITweens : public UIFixture {
 protected:
  // Converts seconds to whole frames at 60 a second. Adding 0.5 before the cast rounds to the
  // nearest frame, so a product just under 9 still gives 9 frames rather than 8.
  void Seconds(float s) { world.StepFrames(static_cast<int>(s * 60 + 0.5f)); }
};

TEST_F(UITweens, AnchoredPositionArrivesAndDiesWithItsRectangle) {
  RectTransform* card = MakeRect("Card", nullptr, {10, 20}, {50, 50});
  Tween t = Tweens::AnchorPos(card, {110, -20}, 0.3f).SetEase(Ease::Linear);
  // Nine of the 18 frames, so a linear tween is halfway: x = 10 + 100 / 2 = 60 and y = 20 - 40 / 2
  // = 0.
  Seconds(0.15f);
  EXPECT_NEAR(card->AnchoredPosition().x, 60, 1);
  EXPECT_NEAR(card->AnchoredPosition().y, 0, 1);
  Seconds(0.2f);
  EXPECT_EQ(card->AnchoredPosition(), Vector2(110, -20));
  EXPECT_FALSE(t.IsActive());

  // A one-second tween needs 60 frames, so after two it can only be inactive because its target
  // was destroyed.
  Tween x = Tweens::AnchorPosX(card, 0, 1);
  Destroy(card->GetNode());
  world.StepFrames(2);
  EXPECT_FALSE(x.IsActive());  // the rectangle is gone: no write through a dangling pointer
}

TEST_F(UITweens, ColourAndAlphaOfEveryPainter) {
  Image* img = ImageAt("Img", nullptr, {0, 0}, {10, 10});
  Node* sn = Node::Create("Spr");
  SpriteRenderer* spr = sn->AddComponent<SpriteRenderer>();
  VectorRenderer* vec = Node::Create("Vec")->AddComponent<VectorRenderer>();
  img->color = Color(1, 0, 0, 1);
  Tweens::Fade(img, 0, 0.2f);
  Tweens::Color(spr, Color(0, 0, 0, 1), 0.2f);
  Tweens::Color(vec, Color(0, 1, 0, 0.5f), 0.2f);
  Seconds(0.25f);
  EXPECT_EQ(img->color, Color(1, 0, 0, 0));  // fade keeps the colour
  EXPECT_EQ(spr->color, Color(0, 0, 0, 1));
  EXPECT_EQ(vec->color, Color(0, 1, 0, 0.5f));
}

TEST_F(UITweens, ContentKindsFindWhatDrawsTheNode) {
  Node* a = Node::Create("A");
  a->SetActive(false);
  SpriteRenderer* spr = a->AddComponent<SpriteRenderer>();
  auto* fade = a->AddComponent<TweenAnimation>();
  fade->type = TweenAnimation::Type::Fade;
  // A fade reads only x of endValue, as the target alpha.
  fade->endValue = {0.25f, 0, 0};
  fade->duration = 0.1f;
  a->SetActive(true);

  RectTransform* card = MakeRect("Card", nullptr, {0, 0}, {50, 50});
  card->GetNode()->SetActive(false);
  auto* move = card->GetNode()->AddComponent<TweenAnimation>();
  move->type = TweenAnimation::Type::AnchorPos;
  move->endValue = {30, 40, 0};
  move->duration = 0.1f;
  card->GetNode()->SetActive(true);
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(spr->color.a, 0.25f);
  EXPECT_EQ(card->AnchoredPosition(), Vector2(30, 40));

  // A colour tween on a node that draws nothing says so and makes nothing.
  Node* bare = Node::Create("Bare");
  bare->SetActive(false);
  auto* colour = bare->AddComponent<TweenAnimation>();
  colour->type = TweenAnimation::Type::Color;
  LogCapture cap;
  // The level is raised only around the activation, which is when the tween is attempted and the
  // error is logged.
  Log::SetLevel(LogLevel::Error);
  bare->SetActive(true);
  Log::SetLevel(LogLevel::Off);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "needs a graphic"));
  EXPECT_FALSE(colour->GetTween().IsActive());
}

}  // namespace
}  // namespace ph::test
