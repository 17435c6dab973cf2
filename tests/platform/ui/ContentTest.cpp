// UI trees written as content: fields by name, event lists bound to methods, copies under a canvas.
#include "UIFixture.h"
#include "platform/assets/Content.h"
#include "platform/assets/Registry.h"

namespace ph::test {
namespace {

// These tests build UI trees from JSON text and check them through layout values and simulated
// touches. Text becomes a template, the template is instantiated under the fixture's canvas, and a
// world step runs before anything is read or tapped. Taps and drags then travel through the event
// lists written in the content to this component, whose counters show which methods were called
// and with what. The last test covers text that must fail to load and name the culprit in its
// error.
class Counter : public Component {
 public:
  int clicks = 0, presses = 0;
  // Starts outside the slider's 0 to 10 range, so a reported value can't be mistaken for the
  // initial one.
  float value = -1;
  void Click() { ++clicks; }
  // Counts only calls that carry event data, so a press count of 1 also proves the argument was
  // passed on.
  void Pressed(PointerEventData* e) { presses += e ? 1 : 0; }
  void Changed(float v) { value = v; }
};

}  // namespace
}  // namespace ph::test

// The quoted names are what the content's "type" and "method" entries refer to, so renaming one
// here means changing kPanel too.
PH_COMPONENT_AS(ph::test::Counter, "UiTestCounter") {
  Method("Click", &ph::test::Counter::Click);
  Method("Pressed", &ph::test::Counter::Pressed);
  Method("Changed", &ph::test::Counter::Changed);
}

namespace ph::test {
namespace {

using UiContent = UIFixture;

// A corner button, a slider, and a trigger, listing components in an awkward order on purpose.
constexpr const char* kPanel = R"({
  "name": "Panel",
  "components": [
    {"type": "UiTestCounter"},
    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}
  ],
  "children": [
    {"name": "Ok", "components": [
      {"type": "Image", "fields": {"color": "#FF8000"}},
      {"type": "Button", "fields": {"onClick": [{"target": "Panel", "type": "UiTestCounter", "method": "Click"}]}},
      {"type": "RectTransform", "fields": {"anchoredPosition": [-110, -60], "anchorMin": [1, 1],
                                           "anchorMax": [1, 1], "sizeDelta": [200, 100]}}
    ]},
    {"name": "Volume", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [0, -200], "sizeDelta": [400, 40]}},
      {"type": "Image"},
      {"type": "Slider", "fields": {"value": 5, "minValue": 0, "maxValue": 10, "wholeNumbers": true,
                                    "onValueChanged": [{"target": "Panel", "type": "UiTestCounter", "method": "Changed"}]}}
    ]},
    {"name": "Knob", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [0, 200], "sizeDelta": [100, 100]}},
      {"type": "Image", "fields": {"raycastTarget": true}},
      {"type": "EventTrigger", "fields": {"triggers": [
        {"eventID": "PointerDown", "callback": [{"target": "Panel", "type": "UiTestCounter", "method": "Pressed"}]}
      ]}}
    ]}
  ]
})";

TEST_F(UiContent, ContentTreesWorkOnceCopiedUnderACanvas) {
  ContentError error;
  TemplatePtr tpl = Content::LoadTemplateText(kPanel, "Panel.template.json", &error);
  ASSERT_TRUE(tpl) << error.Message();
  Node* panel = Instantiate(tpl, canvasNode);
  ASSERT_TRUE(panel);
  world.Step();
  Counter* counter = panel->GetComponent<Counter>();
  ASSERT_TRUE(counter);

  // One rectangle per node, with the authored values, wherever the component was listed.
  Node* ok = panel->Find("Ok");
  // The content lists Image and Button before the RectTransform; a second rectangle made for them
  // would show up here.
  EXPECT_EQ(ok->GetComponents<RectTransform>().size(), 1u);
  RectTransform* okRect = RectTransform::Of(ok);
  EXPECT_EQ(okRect->AnchoredPosition(), Vector2(-110, -60));
  EXPECT_EQ(okRect->Size(), Vector2(200, 100));
  EXPECT_EQ(ok->GetComponent<Image>()->color, Color::FromBytes(255, 128, 0));
  // The panel stretches over the whole canvas, so the button's (1, 1) anchor is the screen's
  // top-right corner. The offset puts its centre at (1810, 1020), and the 200 x 100 size leaves a
  // 10 pixel margin to both edges.
  Vector2 okCentre{1920 - 110, 1080 - 60};
  EXPECT_TRUE(EventSystem::IsPointerOverUI(okCentre));
  Tap(okCentre);
  EXPECT_EQ(counter->clicks, 1);

  // The slider's value was clamped after its range was read; dragging along it sets whole numbers.
  Slider* slider = panel->Find("Volume")->GetComponent<Slider>();
  EXPECT_EQ(slider->Value(), 5);
  // The slider is 400 wide and centred, so it runs from x = -200 to 200. The point at 72% stands
  // for 7.2 on the 0 to 10 range, which whole numbers turn into 7. Both ends of the drag are the
  // same point.
  Drag(Screen0({-200 + 400 * 0.72f, -200}), Screen0({-200 + 400 * 0.72f, -200}), 1);
  EXPECT_EQ(slider->Value(), 7);
  EXPECT_EQ(counter->value, 7);

  // The knob's centre, 200 above the middle of the canvas; the touch-down part of the tap fires
  // the PointerDown trigger.
  Tap(Screen0({0, 200}));
  EXPECT_EQ(counter->presses, 1);

  // A copy of the copy keeps the rectangles.
  Node* again = Instantiate(panel, canvasNode);
  world.Step();
  EXPECT_EQ(RectTransform::Of(again->Find("Ok"))->AnchoredPosition(), Vector2(-110, -60));
}

TEST_F(UiContent, ChildrenWithoutAnAnchoredPositionSitOnTheirAnchorsWhateverTheParentsPivot) {
  ContentError error;
  TemplatePtr tpl = Content::LoadTemplateText(R"({
    "name": "Strip",
    "components": [{"type": "RectTransform", "fields": {"pivot": [0, 1], "sizeDelta": [400, 200]}}],
    "children": [
      {"name": "Middle", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [100, 50]}}]},
      {"name": "Corner", "components": [{"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0],
                                                                              "sizeDelta": [10, 10]}}]}
    ]
  })", "Strip.template.json", &error);
  ASSERT_TRUE(tpl) << error.Message();
  Node* strip = Instantiate(tpl, canvasNode);
  world.Step();
  // the parent's rectangle runs from its top-left pivot: x 0..400, y -200..0
  EXPECT_EQ(strip->Find("Middle")->LocalPosition(), Vector3(200, -100, 0));
  // The local position counts from the parent's pivot, the anchored position from the child's own
  // anchors, so the same place reads (200, -100) one way and (0, 0) the other.
  EXPECT_EQ(RectTransform::Of(strip->Find("Middle"))->AnchoredPosition(), Vector2(0, 0));
  // Anchor (1, 0) is the bottom-right corner: x = 0 + 1 * 400, y = -200 + 0 * 200.
  EXPECT_EQ(strip->Find("Corner")->LocalPosition(), Vector3(400, -200, 0));
}

TEST_F(UiContent, UnknownFieldsAndEnumNamesAreRefused) {
  ContentError error;
  EXPECT_FALSE(Content::LoadTemplateText(
      R"({"name": "G", "components": [{"type": "GridLayoutGroup", "fields": {"constraint": "Columns"}}]})",
      "g.template.json", &error));
  // Checking for the offending name makes sure the load failed for this reason and not for some
  // other mistake in the text.
  EXPECT_NE(error.Message().find("Columns"), std::string::npos) << error.Message();
  EXPECT_FALSE(Content::LoadTemplateText(
      R"({"name": "G", "components": [{"type": "ScrollRect", "fields": {"speed": 3}}]})", "g.template.json", &error));
  EXPECT_NE(error.Message().find("speed"), std::string::npos) << error.Message();
  // The streamed front() is evaluated only when the expectation fails, so it never runs on an
  // empty list.
  EXPECT_TRUE(ComponentRegistry::Problems().empty()) << ComponentRegistry::Problems().front();
}

}  // namespace
}  // namespace ph::test
