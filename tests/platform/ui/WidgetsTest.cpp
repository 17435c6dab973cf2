// Sliders, text effects, native sizes and the safe area.
#include "UIFixture.h"
#include "platform/render/Sprite.h"

namespace ph::test {
namespace {

using Widgets = UIFixture;

// Checks widgets by the geometry they produce: slider fill and value, glyph vertices, native image
// sizes and the corners of the safe area rectangle. Properties are set directly on the components.
// Pointer input, and changes to the screen, take effect through a world step, while text layout is
// brought up to date when Layout() is called. Screen positions come from Screen0, which puts the
// canvas centre at (960, 540).
TEST_F(Widgets, SliderValueRangeDirectionAndFill) {
  RectTransform* area = MakeRect("Slider", nullptr, {0, 0}, {400, 40});
  area->GetNode()->AddComponent<Image>();
  RectTransform* fillArea = MakeRect("Fill Area", area->GetNode(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
  RectTransform* fill = MakeRect("Fill", fillArea->GetNode(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
  Slider* s = area->GetNode()->AddComponent<Slider>();
  s->fillRect = fill;
  s->minValue = 10;
  s->maxValue = 20;
  std::vector<float> heard;
  s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

  s->SetValue(15);
  EXPECT_EQ(s->NormalizedValue(), 0.5f);
  // The fill area stretches over the whole 400 x 40 slider, so half the range gives a fill 200
  // wide.
  EXPECT_EQ(fill->Size(), Vector2(200, 40));
  s->SetValue(99);  // clamped
  EXPECT_EQ(s->Value(), 20);
  // Moves the value to 12 silently, so the SetValue(12) that follows finds nothing to change and
  // the list stays at 15 and 20.
  s->SetValueWithoutNotify(12);
  s->SetValue(12);  // no change: no event
  EXPECT_EQ(heard, (std::vector<float>{15, 20}));

  // Pressing sets the value at once (no drag threshold), dragging follows; right-to-left reverses it.
  world.Step();
  // The slider spans -200 to 200, so -100 is a quarter of the way along: 10 + 0.25 * 10 = 12.5.
  // Two units further is 102 / 400 = 0.255, or 12.55.
  Down(Screen0({-100, 0}));
  EXPECT_NEAR(s->Value(), 12.5f, 1e-4f);
  Move(Screen0({-98, 0}));
  EXPECT_NEAR(s->Value(), 12.55f, 1e-4f);
  Up(Screen0({-98, 0}));
  s->direction = Slider::Direction::RightToLeft;
  // Measured from the right edge, 100 is again a quarter of the way. The fill now hangs from the
  // right, so its left anchor is 1 - 0.25 = 0.75.
  Tap(Screen0({100, 0}));
  EXPECT_NEAR(s->Value(), 12.5f, 1e-4f);
  EXPECT_EQ(fill->AnchorMin().x, 0.75f);
  s->wholeNumbers = true;
  s->SetValue(13.6f);
  EXPECT_EQ(s->Value(), 14);

  // Not interactable: the pointer changes nothing.
  s->interactable = false;
  // With the slider enabled, this press near the left end would give a value close to the maximum,
  // so 14 shows it was ignored.
  Tap(Screen0({-190, 0}));
  EXPECT_EQ(s->Value(), 14);
}

// Moves every character right by its index, as a letter-spacing effect does.
class Spread : public Component, public MeshModifier {
 public:
  float step = 10;
  int calls = 0;
  void ModifyMesh(std::vector<TextVertex>& v) override {
    ++calls;
    // Integer division turns a vertex index into a character index: vertices 0 to 5 stay put, 6 to
    // 11 move by 10 and 12 to 17 by 20.
    for (size_t i = 0; i < v.size(); ++i) v[i].position.x += step * static_cast<float>(i / 6);
  }
};

TEST_F(Widgets, MeshModifiersRewriteTheGlyphsWhenTheTextIsRebuilt) {
  RectTransform* rt = MakeRect("Label", nullptr, {0, 0}, {600, 100});
  Text* t = rt->GetNode()->AddComponent<Text>();
  t->text = "abc";
  t->fontSize = 30;
  if (!t->Layout().GetFont()) GTEST_SKIP() << "no font on this machine";
  // A copy, not a reference, so the later rebuild cannot alter the positions it is compared with.
  std::vector<TextVertex> plain = t->Layout().Vertices();
  ASSERT_EQ(plain.size(), 18u);  // 6 vertices per character
  Spread* spread = rt->GetNode()->AddComponent<Spread>();
  // Layout() keeps its result while nothing has changed, so the text is marked dirty to have the
  // new modifier run.
  t->SetVerticesDirty();
  const auto& moved = t->Layout().Vertices();
  for (size_t i = 0; i < moved.size(); ++i)
    EXPECT_FLOAT_EQ(moved[i].position.x, plain[i].position.x + 10.0f * static_cast<float>(i / 6));
  int calls = spread->calls;
  t->Layout();  // nothing changed: no rebuild
  EXPECT_EQ(spread->calls, calls);
  // Assigning the field is enough: the next Layout() notices the new text and rebuilds once, and
  // the second call adds no further run.
  t->text = "abcd";
  EXPECT_EQ(t->Layout().CharacterCount(), 4);
  EXPECT_EQ(spread->calls, calls + 1);
}

TEST_F(Widgets, NativeSizes) {
  auto tex = std::make_shared<Texture2D>(64, 32);
  auto sprite = Sprite::Create(tex, ph::Rect(0, 0, 64, 32), {0.5f, 0.5f}, 100);
  // Stretched anchors make the size depend on the parent. SetNativeSize has to bring the anchors
  // together for the result to be exactly 64 x 32.
  RectTransform* rt = MakeRect("Pic", nullptr, {0, 0}, {10, 10}, {0, 0}, {1, 1});
  Image* img = rt->GetNode()->AddComponent<Image>();
  img->sprite = sprite;
  img->SetNativeSize();
  EXPECT_EQ(rt->Size(), Vector2(64, 32));
  EXPECT_EQ(rt->AnchorMax(), rt->AnchorMin());
  EXPECT_EQ(img->PreferredSize(0), 64.0f);
  RawImage* raw = MakeRect("Raw", nullptr, {0, 0}, {1, 1})->GetNode()->AddComponent<RawImage>();
  raw->texture = tex;
  // Only the left half of the texture is shown, so the native width is 64 * 0.5 = 32 while the
  // height stays 32.
  raw->uvRect = ph::Rect(0, 0, 0.5f, 1);
  raw->SetNativeSize();
  EXPECT_EQ(RectTransform::Of(raw->GetNode())->Size(), Vector2(32, 32));
}

TEST_F(Widgets, SafeAreaFitterFollowsTheNotchAndTheOrientation) {
  RectTransform* safe = MakeRect("Safe", nullptr, {0, 0}, {100, 100});
  safe->GetNode()->AddComponent<SafeAreaFitter>();
  std::vector<ph::Rect> heard;
  UI::SafeAreaChanged().AddListener([&](ph::Rect r) { heard.push_back(r); }, safe);
  world.Step();
  Vector3 c[4];
  safe->GetWorldCorners(c);
  // The fixture sets an empty safe area, which counts as the whole screen. Corner 0 is the bottom
  // left and corner 2 the top right.
  EXPECT_EQ(c[0], Vector3(0, 0, 0));
  EXPECT_EQ(c[2], Vector3(1920, 1080, 0));

  // A notch on the left in landscape: the rectangle starts right of it.
  Screen::SetSafeArea(ph::Rect(132, 0, 1920 - 132 - 60, 1080));
  world.Step();
  safe->GetWorldCorners(c);
  EXPECT_NEAR(c[0].x, 132, 1e-3f);
  EXPECT_NEAR(c[2].x, 1860, 1e-3f);
  // One event only: the first step, with the area unchanged, sent none.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].x, 132.0f);

  // Turned to portrait: the screen and its safe area change together.
  Screen::SetSize(1080, 1920);
  Screen::SetOrientation(ScreenOrientation::Portrait);
  Screen::SetSafeArea(ph::Rect(0, 0, 1080, 1920 - 100));
  world.Step();
  safe->GetWorldCorners(c);
  EXPECT_NEAR(c[0].y, 0, 1e-3f);
  EXPECT_NEAR(c[2].y, 1820, 1e-3f);
  EXPECT_NEAR(c[2].x, 1080, 1e-3f);
  // Size, orientation and safe area were all set before a single step, so listeners hear one
  // change, not three.
  EXPECT_EQ(heard.size(), 2u);
  // Screen is static and the fixture's destructor does not restore it, so the notch is cleared
  // here for tests that use other fixtures.
  Screen::SetSafeArea({});
}

}  // namespace
}  // namespace ph::test
