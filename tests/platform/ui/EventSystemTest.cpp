// Pointer raycasts and the dispatch of pointer events on real UI trees.
#include "UIFixture.h"

namespace ph::test {
namespace {

using Events = UIFixture;

TEST_F(Events, HitTestOverBesideAndThroughANonRaycastImage) {
  ButtonAt("Button", nullptr, {0, 0}, {200, 100});
  Image* cover = ImageAt("Cover", nullptr, {0, 0}, {400, 400});  // drawn over the button
  cover->raycastTarget = false;
  world.Step();

  struct Case {
    Vector2 screen;
    bool over;
  } cases[] = {
      {Screen0({0, 0}), true},       // middle of the button, through the cover
      {Screen0({99, 49}), true},     // inside its corner
      {Screen0({101, 0}), false},    // just right of it (still under the cover)
      {Screen0({0, 51}), false},     // just above it
      {Screen0({500, 300}), false},  // far away
  };
  for (const Case& c : cases)
    EXPECT_EQ(EventSystem::IsPointerOverUI(c.screen), c.over) << c.screen.x << "," << c.screen.y;

  // Once the cover takes the pointer it is what the ray hits first.
  cover->raycastTarget = true;
  std::vector<RaycastResult> hits;
  EventSystem::RaycastAll(Screen0({0, 0}), hits);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].node->Name(), "Cover");
  EXPECT_EQ(hits[1].node->Name(), "Button");
  EXPECT_TRUE(EventSystem::IsPointerOverUI(Screen0({150, 150})));
}

TEST_F(Events, ClickVersusDragThreshold) {
  // A button inside a drag handler: short moves click, longer ones drag the parent and never click.
  RectTransform* panel = MakeRect("Panel", nullptr, {0, 0}, {800, 600});
  EventProbe* parent = panel->GetNode()->AddComponent<EventProbe>();
  int clicks = 0;
  ButtonAt("Button", panel->GetNode(), {0, 0}, {300, 200}, &clicks);
  world.Step();
  EXPECT_EQ(EventSystem::DragThresholdPixels(), 10.0f);  // 96 dpi: the plain threshold

  struct Case {
    float distance;
    bool click;
  } cases[] = {{0, true}, {6, true}, {9.5f, true}, {10, false}, {40, false}};
  for (const Case& c : cases) {
    clicks = 0;
    parent->events.clear();
    Vector2 from = Screen0({0, 0});
    Drag(from, from + Vector2{c.distance * 0.6f, c.distance * 0.8f});
    EXPECT_EQ(clicks, c.click ? 1 : 0) << c.distance;
    EXPECT_EQ(parent->Count("begin"), c.click ? 0 : 1) << c.distance;
    EXPECT_EQ(parent->Count("end"), c.click ? 0 : 1) << c.distance;
  }

  // On a 480 dpi phone the threshold is three times as far.
  Screen::SetDpi(480);
  EXPECT_EQ(EventSystem::DragThresholdPixels(), 30.0f);
  clicks = 0;
  Drag(Screen0({0, 0}), Screen0({20, 0}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(Events, ReleaseElsewhereIsNoClick) {
  int a = 0, b = 0;
  ButtonAt("A", nullptr, {-300, 0}, {200, 200}, &a);
  ButtonAt("B", nullptr, {300, 0}, {200, 200}, &b);
  world.Step();
  // Pressed on A, lifted over B: neither clicks (down and up must be on the same element).
  Down(Screen0({-300, 0}));
  Input::InjectTouch(1, TouchPhase::Moved, Screen0({300, 0}));
  world.Step();
  Up(Screen0({300, 0}));
  EXPECT_EQ(a + b, 0);
  Tap(Screen0({300, 0}));
  EXPECT_EQ(b, 1);
}

bool g_modal = false;
bool Modal() { return g_modal; }

TEST_F(Events, APressLiftedUnderADialogIsNoClick) {
  Input::SetModalQuery(&Modal);
  int clicks = 0;
  ButtonAt("Button", nullptr, {0, 0}, {200, 200}, &clicks);
  world.Step();
  Down(Screen0({0, 0}));  // pressed before the dialog opens
  g_modal = true;
  Up(Screen0({0, 0}));
  EXPECT_EQ(clicks, 0);
  g_modal = false;
  Tap(Screen0({0, 0}));
  EXPECT_EQ(clicks, 1);
  Input::SetModalQuery(nullptr);
}

TEST_F(Events, EventsReachTheNearestParentThatHandlesThem) {
  RectTransform* outer = MakeRect("Outer", nullptr, {0, 0}, {600, 600});
  EventProbe* outerProbe = outer->GetNode()->AddComponent<EventProbe>();
  RectTransform* middle = MakeRect("Middle", outer->GetNode(), {0, 0}, {400, 400});
  EventProbe* middleProbe = middle->GetNode()->AddComponent<EventProbe>();
  Image* leaf = ImageAt("Leaf", middle->GetNode(), {0, 0}, {100, 100});  // handles nothing itself
  world.Step();

  Tap(Screen0({0, 0}));
  // Down, up and click stop at the nearest handler; enter and exit go to every node on the way up.
  EXPECT_EQ(middleProbe->Joined(), "enter down up click exit");
  EXPECT_EQ(outerProbe->Joined(), "enter exit");

  // Without the middle one, the outer one takes the press.
  middleProbe->SetEnabled(false);
  outerProbe->events.clear();
  Tap(Screen0({0, 0}));
  EXPECT_EQ(outerProbe->Joined(), "enter down up click exit");
  (void)leaf;
}

TEST_F(Events, DisabledAndNonInteractableElementsGetNoEvents) {
  int clicks = 0;
  Button* button = ButtonAt("Button", nullptr, {0, 0}, {200, 200}, &clicks);
  RectTransform* below = MakeRect("Below", nullptr, {0, 0}, {400, 400});
  below->GetNode()->SetSiblingIndex(0);  // drawn under the button
  below->GetNode()->AddComponent<Image>();
  EventProbe* belowProbe = below->GetNode()->AddComponent<EventProbe>();
  world.Step();
  Vector2 p = Screen0({0, 0});

  Tap(p);
  EXPECT_EQ(clicks, 1);

  // Not interactable: still hit (it blocks what lies below) but it does nothing.
  button->interactable = false;
  Tap(p);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(belowProbe->Count("click"), 0);
  EXPECT_TRUE(EventSystem::IsPointerOverUI(p));
  EXPECT_EQ(button->CurrentState(), Selectable::State::Disabled);
  button->interactable = true;

  // Component switched off: no click; the press goes nowhere else either (the image still blocks).
  button->SetEnabled(false);
  Tap(p);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(belowProbe->Count("click"), 0);
  button->SetEnabled(true);

  // A canvas group that is not interactable lets the pointer through to what lies below.
  CanvasGroup* group = button->GetNode()->AddComponent<CanvasGroup>();
  group->interactable = false;
  Tap(p);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(belowProbe->Count("click"), 1);
  EXPECT_FALSE(button->IsInteractable());
  group->interactable = true;
  group->blocksRaycasts = false;
  Tap(p);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(belowProbe->Count("click"), 2);
  group->blocksRaycasts = true;

  // Inactive node: not hit at all.
  button->GetNode()->SetActive(false);
  Tap(p);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(belowProbe->Count("click"), 3);
  button->GetNode()->SetActive(true);
  Tap(p);
  EXPECT_EQ(clicks, 2);
}

TEST_F(Events, FingersAreTrackedApartByTheirIds) {
  int a = 0, b = 0;
  ButtonAt("A", nullptr, {-400, 0}, {200, 200}, &a);
  ButtonAt("B", nullptr, {400, 0}, {200, 200}, &b);
  world.Step();
  Input::InjectTouch(3, TouchPhase::Began, Screen0({-400, 0}));
  Input::InjectTouch(7, TouchPhase::Began, Screen0({400, 0}));
  world.Step();
  ASSERT_NE(EventSystem::Pointer(3), nullptr);
  EXPECT_EQ(EventSystem::Pointer(3)->pointerPress->Name(), "A");
  EXPECT_EQ(EventSystem::Pointer(7)->pointerPress->Name(), "B");
  EXPECT_TRUE(EventSystem::IsPointerOverUI(7));
  // Finger 7 wanders off B and lifts: no click for B; finger 3 lifts on A: A clicks.
  Input::InjectTouch(7, TouchPhase::Moved, Screen0({0, 400}));
  world.Step();
  Input::InjectTouch(7, TouchPhase::Ended, Screen0({0, 400}));
  Input::InjectTouch(3, TouchPhase::Ended, Screen0({-400, 0}));
  world.Step();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(EventSystem::Pointer(3), nullptr);
}

TEST_F(Events, HandlersMayDestroyOrSwitchOffWhatTheyAreOn) {
  RectTransform* panel = MakeRect("Panel", nullptr, {0, 0}, {600, 600});
  EventProbe* panelProbe = panel->GetNode()->AddComponent<EventProbe>();
  Image* img = ImageAt("Item", panel->GetNode(), {0, 0}, {200, 200});
  EventProbe* probe = img->GetNode()->AddComponent<EventProbe>();
  Ref<Node> item = img->GetNode();
  // Pressing switches the item's whole panel off; the release must not reach anything dead.
  probe->onEvent = [&](const std::string& what, PointerEventData&) {
    if (what == "down") panel->GetNode()->SetActive(false);
  };
  world.Step();
  Tap(Screen0({0, 0}));
  EXPECT_EQ(probe->Joined(), "enter down");  // switched off: no up, click or exit for it
  EXPECT_EQ(panelProbe->Count("click"), 0);

  panel->GetNode()->SetActive(true);
  probe->events.clear();
  int itemClicks = 0;
  probe->onEvent = [&](const std::string& what, PointerEventData&) {
    if (what != "click") return;
    ++itemClicks;
    Destroy(item.Get());
  };
  Tap(Screen0({0, 0}));  // the item goes at the end of the release frame
  EXPECT_EQ(itemClicks, 1);
  EXPECT_FALSE(item);
  EXPECT_FALSE(EventSystem::IsPointerOverUI(Screen0({0, 0})));
  Tap(Screen0({0, 0}));  // the panel (no graphic) is not hit any more: nothing happens
  EXPECT_EQ(panelProbe->Count("click"), 0);
}

// Handlers that tear the tree apart while fingers are on it: nothing dangles (ASan watches).
TEST_F(Events, HandlersTearingTheTreeApartUnderSeveralFingers) {
  RectTransform* view = MakeRect("View", nullptr, {0, 0}, {1200, 600});
  view->GetNode()->AddComponent<Image>();
  RectTransform* content = MakeRect("Content", view->GetNode(), {0, 0}, {2400, 600});
  ScrollRect* scroll = view->GetNode()->AddComponent<ScrollRect>();
  scroll->content = content;
  std::vector<Ref<Node>> items;
  for (int i = 0; i < 12; ++i) {
    Image* img = ImageAt("Item" + std::to_string(i), content->GetNode(), {-1100.0f + 200 * i, 0}, {150, 150});
    EventProbe* probe = img->GetNode()->AddComponent<EventProbe>();
    Ref<Node> self = img->GetNode();
    int kind = i % 4;
    probe->onEvent = [this, self, kind, content](const std::string& what, PointerEventData& e) {
      Node* n = self.Get();
      if (!n) return;
      if (kind == 0 && what == "down") Destroy(n);
      if (kind == 1 && what == "enter") n->SetActive(false);
      if (kind == 2 && what == "up") n->SetParent(canvasNode);
      if (kind == 3 && what == "begin") Destroy(content->GetNode());
    };
    items.push_back(self);
  }
  world.Step();
  for (int round = 0; round < 6; ++round) {
    for (int f = 1; f <= 3; ++f)
      Input::InjectTouch(f, TouchPhase::Began, Screen0({-1100.0f + 200 * (round + 4 * (f - 1)) % 2400, 0}));
    world.Step();
    for (int k = 1; k <= 4; ++k) {
      for (int f = 1; f <= 3; ++f)
        Input::InjectTouch(f, TouchPhase::Moved, Screen0({-1100.0f + 200 * round + 30.0f * k, 10.0f * f}));
      world.Step();
    }
    for (int f = 1; f <= 3; ++f) Input::InjectTouch(f, TouchPhase::Ended, Screen0({0, 0}));
    world.Step();
  }
  EXPECT_FALSE(items[0]);  // destroyed on its press
  EXPECT_FALSE(scroll->content);  // the row went with a drag that began on item 3
  Drag(Screen0({0, 0}), Screen0({-200, 0}));  // a scroll view without content does nothing
}

TEST_F(Events, MouseHoverEntersAndExits) {
  Image* img = ImageAt("Hover", nullptr, {0, 0}, {200, 200});
  EventProbe* probe = img->GetNode()->AddComponent<EventProbe>();
  world.Step();
  Input::InjectMouseMove(Screen0({-500, 0}));
  world.Step();
  Input::InjectMouseMove(Screen0({0, 0}));
  world.Step();
  EXPECT_EQ(probe->Joined(), "enter");
  // A click while hovering keeps the hover (a mouse does not leave when its button goes up).
  Input::InjectMouseButton(0, true, Screen0({0, 0}));
  world.Step();
  Input::InjectMouseButton(0, false, Screen0({0, 0}));
  world.Step();
  EXPECT_EQ(probe->Joined(), "enter down up click");
  Input::InjectMouseMove(Screen0({500, 0}));
  world.Step();
  EXPECT_EQ(probe->Joined(), "enter down up click exit");
}

// A component that content binds to through an event trigger.
class Spinner : public Component {
 public:
  int presses = 0;
  float dragY = 0;
  void Press(PointerEventData*) { ++presses; }
  void Turn(PointerEventData* e) { dragY += e->delta.y; }
};

TEST_F(Events, EventTriggerCallsItsListsAndLeavesOtherEventsAlone) {
  // A scroll view with a trigger for presses and drags on one item, only presses on another.
  RectTransform* view = MakeRect("View", nullptr, {0, 0}, {800, 400});
  view->GetNode()->AddComponent<Image>();
  RectTransform* content = MakeRect("Content", view->GetNode(), {0, 0}, {1600, 400});
  ScrollRect* scroll = view->GetNode()->AddComponent<ScrollRect>();
  scroll->content = content;
  scroll->vertical = false;
  scroll->inertia = false;
  Image* wheel = ImageAt("Wheel", content->GetNode(), {-200, 0}, {150, 150});
  EventTrigger* wheelTrigger = wheel->GetNode()->AddComponent<EventTrigger>();
  Spinner* spinner = wheel->GetNode()->AddComponent<Spinner>();
  wheelTrigger->On(EventTriggerType::PointerDown).AddListener(spinner, &Spinner::Press);
  wheelTrigger->On(EventTriggerType::Drag).AddListener(spinner, &Spinner::Turn);
  Image* tag = ImageAt("Tag", content->GetNode(), {200, 0}, {150, 150});
  EventTrigger* tagTrigger = tag->GetNode()->AddComponent<EventTrigger>();
  int tagPresses = 0;
  tagTrigger->On(EventTriggerType::PointerDown).AddListener([&](PointerEventData*) { ++tagPresses; });
  world.Step();

  Drag(Screen0({-200, 0}), Screen0({-200, 60}));
  EXPECT_EQ(spinner->presses, 1);
  EXPECT_FLOAT_EQ(spinner->dragY, 60);
  EXPECT_FLOAT_EQ(content->AnchoredPosition().x, 0);  // the wheel took the drag

  Drag(Screen0({200, 0}), Screen0({100, 0}));
  EXPECT_EQ(tagPresses, 1);
  // The press-only trigger left the drag to the view; it follows from where the drag began (the first
  // 25-pixel step), so the content does not jump by the threshold.
  EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -75);
}

TEST_F(Events, SwitchedOffEventSystemStopsEvents) {
  int clicks = 0;
  ButtonAt("Button", nullptr, {0, 0}, {200, 200}, &clicks);
  EventSystem* es = Node::Create("EventSystem")->AddComponent<EventSystem>();
  world.Step();
  Tap(Screen0({0, 0}));
  EXPECT_EQ(clicks, 1);
  es->SetEnabled(false);
  Tap(Screen0({0, 0}));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(EventSystem::IsPointerOverUI(Screen0({0, 0})));  // hit tests still answer
}

}  // namespace
}  // namespace ph::test
