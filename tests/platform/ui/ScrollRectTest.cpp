// Scroll views: dragging, elastic ends with spring-back, inertia, and switching off mid-drag.
#include "UIFixture.h"

namespace ph::test {
namespace {

class Scrolls : public UIFixture {
 protected:
  Scrolls() {
    // An 800-unit-wide horizontal view on a 2000-unit-wide row whose left edge starts at the view's.
    view = MakeRect("View", nullptr, {0, 0}, {800, 300});
    view->GetNode()->AddComponent<Image>();
    view->GetNode()->AddComponent<RectMask2D>();
    content = MakeRect("Content", view->GetNode(), {0, 0}, {2000, 300}, {0, 0.5f}, {0, 0.5f}, {0, 0.5f});
    scroll = view->GetNode()->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->vertical = false;
    for (int i = 0; i < 10; ++i) {
      Image* card = ImageAt("Card", content->GetNode(), {0, 0}, {180, 280});
      RectTransform::Of(card->GetNode())->SetAnchors({0, 0.5f}, {0, 0.5f});
      RectTransform::Of(card->GetNode())->SetAnchoredPosition({100.0f + 200.0f * i, 0});
    }
    world.Step();
  }
  float X() const { return content->AnchoredPosition().x; }

  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(Scrolls, DraggingMovesTheContentWithTheFinger) {
  scroll->inertia = false;
  EXPECT_NEAR(scroll->NormalizedPosition().x, 0, 1e-4f);
  Down(Screen0({0, 0}));
  Move(Screen0({-20, 0}));  // past the threshold: the drag begins here
  Move(Screen0({-320, 0}));
  EXPECT_FLOAT_EQ(X(), -300);
  Move(Screen0({-320, 0}));
  Up(Screen0({-320, 0}));
  // 1200 units of the row are hidden: 300 of them scrolled is a quarter.
  EXPECT_NEAR(scroll->NormalizedPosition().x, 0.25f, 0.02f);
}

TEST_F(Scrolls, ElasticEndStretchesThenSpringsBack) {
  int changes = 0;
  scroll->onValueChanged.AddListener([&](Vector2) { ++changes; });
  scroll->inertia = false;
  Down(Screen0({0, 0}));
  Move(Screen0({20, 0}));
  Move(Screen0({420, 0}));  // 400 units past the left end
  float pulled = X();
  EXPECT_GT(pulled, 50);    // it gives way ...
  EXPECT_LT(pulled, 300);   // ... less and less (rubber band)
  world.StepFrames(30);     // held there: it stays
  EXPECT_FLOAT_EQ(X(), pulled);
  Up(Screen0({420, 0}));
  world.StepSeconds(0.1);
  EXPECT_LT(X(), pulled);   // springing back ...
  EXPECT_GT(X(), 0.5f);
  world.StepSeconds(1.0);
  EXPECT_NEAR(X(), 0, 0.01f);  // ... to the end, and at rest
  EXPECT_EQ(scroll->velocity, Vector2());
  EXPECT_GT(changes, 5);

  // Clamped ends do not stretch at all.
  scroll->movementType = ScrollRect::MovementType::Clamped;
  Drag(Screen0({0, 0}), Screen0({400, 0}));
  EXPECT_NEAR(X(), 0, 0.01f);
}

TEST_F(Scrolls, InertiaKeepsAFlingGoingAndSlowsItDown) {
  Down(Screen0({300, 0}));
  for (int i = 1; i <= 6; ++i) Move(Screen0({300.0f - 40.0f * i, 0}));  // 40 units a frame: 2400 per second
  Up(Screen0({60, 0}));
  float atRelease = X();
  float v0 = scroll->velocity.x;
  EXPECT_LT(v0, -1000);
  world.StepSeconds(0.5);
  float half = X();
  EXPECT_LT(half, atRelease - 200);  // still gliding left
  world.StepSeconds(0.5);
  // After one second the speed is down to the deceleration rate (0.135) of what it was.
  EXPECT_NEAR(scroll->velocity.x / v0, 0.135f, 0.03f);
  world.StepSeconds(4.0);
  EXPECT_EQ(scroll->velocity, Vector2());
  float rest = X();
  world.StepFrames(10);
  EXPECT_FLOAT_EQ(X(), rest);
  EXPECT_GE(rest, -1200.01f);  // never beyond the right end once settled

  // A new press stops a glide at once.
  scroll->SetHorizontalNormalizedPosition(0.5f);
  Drag(Screen0({300, 0}), Screen0({200, 0}), 4);
  EXPECT_NE(scroll->velocity, Vector2());
  Down(Screen0({0, 0}));
  EXPECT_EQ(scroll->velocity, Vector2());
  float held = X();
  world.StepFrames(20);
  EXPECT_FLOAT_EQ(X(), held);
  Up(Screen0({0, 0}));
}

TEST_F(Scrolls, SwitchedOffDuringADragTheRestOfThatDragDoesNothing) {
  Down(Screen0({0, 0}));
  Move(Screen0({-20, 0}));
  Move(Screen0({-120, 0}));
  EXPECT_FLOAT_EQ(X(), -100);
  scroll->SetEnabled(false);  // a character was pulled out of the tray
  Move(Screen0({-320, 0}));
  EXPECT_FLOAT_EQ(X(), -100);
  scroll->SetEnabled(true);   // back on while the finger is still down
  Move(Screen0({-420, 0}));
  Up(Screen0({-420, 0}));
  world.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(X(), -100);
  // The next drag works again.
  Drag(Screen0({0, 0}), Screen0({-120, 0}), 6);
  EXPECT_LT(X(), -150);
}

TEST_F(Scrolls, AButtonInTheRowClicksOnATapAndScrollsOnADrag) {
  int clicks = 0;
  Node* card = content->GetNode()->GetChild(0);
  card->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  Vector2 at = Screen0({-400 + 100, 0});  // the first card's centre
  Tap(at);
  EXPECT_EQ(clicks, 1);
  Drag(at, at + Vector2{-150, 0}, 5);
  EXPECT_EQ(clicks, 1);
  EXPECT_LT(X(), -100);
  // Outside the view's mask the cards are not hit: the part of the row scrolled out to the left.
  EXPECT_FALSE(EventSystem::IsPointerOverUI(Screen0({-450, 0})));
}

TEST_F(Scrolls, NormalizedPositionSetsTheContent) {
  scroll->SetHorizontalNormalizedPosition(1);
  EXPECT_NEAR(X(), -1200, 0.01f);
  scroll->SetNormalizedPosition({0.5f, 0});
  EXPECT_NEAR(X(), -600, 0.01f);
  EXPECT_NEAR(scroll->NormalizedPosition().x, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace ph::test
