// Real UI trees for the tests: a world, a 1920 x 1080 screen, an overlay canvas with the reference
// scaler, and helpers that press, drag and release fingers through the input injection.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UI.h"

namespace ph::test {

// Records the pointer events a node receives, in order ("down", "up", "click", "enter", ...).
class EventProbe : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerClickHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
 public:
  std::vector<std::string> events;
  std::function<void(const std::string&, PointerEventData&)> onEvent;
  void OnPointerEnter(PointerEventData& e) override { Note("enter", e); }
  void OnPointerExit(PointerEventData& e) override { Note("exit", e); }
  void OnPointerDown(PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(PointerEventData& e) override { Note("click", e); }
  void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
  void OnDrag(PointerEventData& e) override { Note("drag", e); }
  void OnEndDrag(PointerEventData& e) override { Note("end", e); }
  int Count(const std::string& what) const {
    int n = 0;
    for (auto& e : events) n += e == what;
    return n;
  }
  std::string Joined() const {
    std::string s;
    for (auto& e : events) s += (s.empty() ? "" : " ") + e;
    return s;
  }

 private:
  void Note(const char* what, PointerEventData& e) {
    events.push_back(what);
    if (onEvent) onEvent(what, e);
  }
};

class UIFixture : public ::testing::Test {
 protected:
  UIFixture() {
    Screen::SetSize(1920, 1080);
    Screen::SetDpi(96);
    Screen::SetSafeArea({});
    Screen::SetOrientation(ScreenOrientation::Landscape);
    Input::Attach(world);
    Input::Reset();
    canvasNode = Node::Create("Canvas");
    canvas = canvasNode->AddComponent<Canvas>();
    scaler = canvasNode->AddComponent<CanvasScaler>();
  }
  ~UIFixture() override { Input::Reset(); }

  // A UI node: `size` at `anchored` (anchors and pivot at the centre unless given).
  RectTransform* MakeRect(const std::string& name, Node* parent, Vector2 anchored, Vector2 size,
                      Vector2 anchorMin = {0.5f, 0.5f}, Vector2 anchorMax = {0.5f, 0.5f},
                      Vector2 pivot = {0.5f, 0.5f}) {
    Node* n = Node::Create(name, parent ? parent : canvasNode);
    RectTransform* rt = n->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchored);
    return rt;
  }
  Image* ImageAt(const std::string& name, Node* parent, Vector2 anchored, Vector2 size) {
    return MakeRect(name, parent, anchored, size)->GetNode()->AddComponent<Image>();
  }
  Button* ButtonAt(const std::string& name, Node* parent, Vector2 anchored, Vector2 size, int* clicks = nullptr) {
    Image* img = ImageAt(name, parent, anchored, size);
    Button* b = img->GetNode()->AddComponent<Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }

  // Screen point of a canvas position (the canvas is 1920 x 1080 at scale 1 unless changed).
  static Vector2 Screen0(Vector2 canvasPos) { return {960 + canvasPos.x, 540 + canvasPos.y}; }

  // Finger gestures, one input change per frame.
  void Down(Vector2 p, int finger = 1) {
    Input::InjectTouch(finger, TouchPhase::Began, p);
    world.Step();
  }
  void Move(Vector2 p, int finger = 1) {
    Input::InjectTouch(finger, TouchPhase::Moved, p);
    world.Step();
  }
  void Up(Vector2 p, int finger = 1) {
    Input::InjectTouch(finger, TouchPhase::Ended, p);
    world.Step();
  }
  void Tap(Vector2 p, int finger = 1) {
    Down(p, finger);
    Up(p, finger);
  }
  // Down at `from`, `steps` moves to `to`, up there.
  void Drag(Vector2 from, Vector2 to, int steps = 4, int finger = 1) {
    Down(from, finger);
    for (int i = 1; i <= steps; ++i) Move(Vector2::Lerp(from, to, static_cast<float>(i) / steps), finger);
    Up(to, finger);
  }

  World world;
  Node* canvasNode = nullptr;
  Canvas* canvas = nullptr;
  CanvasScaler* scaler = nullptr;
};

}  // namespace ph::test
