// Per-collider pointer callbacks through the main camera, with probes that record the calls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

using namespace ph;

namespace {

std::vector<std::string> g_calls;

class Probe : public Component {
 public:
  explicit Probe(std::string tag) : tag_(std::move(tag)) {}
  std::function<void()> onDown;
  void OnMouseDown() override { Rec("Down"); if (onDown) onDown(); }
  void OnMouseDrag() override { Rec("Drag"); }
  void OnMouseUp() override { Rec("Up"); }
  void OnMouseUpAsButton() override { Rec("UpAsButton"); }
  void OnMouseEnter() override { Rec("Enter"); }
  void OnMouseExit() override { Rec("Exit"); }

 private:
  void Rec(const char* what) { g_calls.push_back(tag_ + "." + what); }
  std::string tag_;
};

class PointerCallbacksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    Screen::SetSize(1920, 1080);
    Input::Attach(world);
    Node* n = Node::Create("Cam");
    n->SetTag("MainCamera");
    n->SetPosition({0, 0, -20});
    n->AddComponent<Camera>()->orthographicSize = 5;
  }
  static Vector2 Px(float x, float y) { return {960 + x * 108, 540 + y * 108}; }
  // A node with a 3D box and a probe.
  Probe* Button(const char* name, Vector3 pos) {
    Node* n = Node::Create(name);
    n->SetPosition(pos);
    n->AddComponent<BoxCollider>();
    return n->AddComponent<Probe>(name);
  }
  std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
  void Press(Vector2 p) { Input::InjectMouseButton(0, true, p); world.Step(); }
  void Release(Vector2 p) { Input::InjectMouseButton(0, false, p); world.Step(); }
  World world;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(PointerCallbacksTest, PressDragReleaseOnTheSameCollider) {
  Button("a", {0, 0, 0});
  Press(Px(0.1f, 0));
  EXPECT_EQ(Take(), (Calls{"a.Enter", "a.Down"}));
  world.StepFrames(2);
  EXPECT_EQ(Take(), (Calls{"a.Drag", "a.Drag"}));
  Release(Px(0.2f, 0.1f));
  EXPECT_EQ(Take(), (Calls{"a.Up", "a.UpAsButton"}));
  world.Step();
  EXPECT_EQ(Take(), Calls{});  // a real mouse still hovers, nothing new
}

TEST_F(PointerCallbacksTest, ReleaseElsewhereGivesNoUpAsButton) {
  Button("a", {0, 0, 0});
  Button("b", {3, 0, 0});
  Press(Px(0, 0));
  Input::InjectMouseMove(Px(3, 0));
  world.Step();
  // Drag goes to the pressed node even off its collider; hover follows the pointer.
  EXPECT_EQ(Take(), (Calls{"a.Enter", "a.Down", "a.Exit", "b.Enter", "a.Drag"}));
  Release(Px(3, 0));
  EXPECT_EQ(Take(), (Calls{"a.Up"}));
  // Pressing on nothing and releasing on a collider sends nothing to it.
  Press(Px(-3, 3));
  Release(Px(3, 0));
  EXPECT_EQ(Take(), (Calls{"b.Exit", "b.Enter"}));
}

TEST_F(PointerCallbacksTest, NearestColliderWinsAcrossThreeAndTwoD) {
  Button("box", {0, 0, 0});
  Node* flat = Node::Create("flat");
  flat->SetPosition({0, 0, -1});  // in front of the box
  flat->AddComponent<BoxCollider2D>()->size = {2, 2};
  flat->AddComponent<Probe>("flat");
  Press(Px(0, 0));
  Release(Px(0, 0));
  EXPECT_EQ(Take(), (Calls{"flat.Enter", "flat.Down", "flat.Up", "flat.UpAsButton"}));

  flat->SetActive(false);
  Press(Px(0, 0));
  Release(Px(0, 0));
  EXPECT_EQ(Take(), (Calls{"box.Enter", "box.Down", "box.Up", "box.UpAsButton"}));
}

TEST_F(PointerCallbacksTest, EveryFingerPressesAndTapsOnItsOwn) {
  Probe* a = Button("a", {0, 0, 0});
  Probe* b = Button("b", {3, 0, 0});
  // Where each callback thinks the pointer is: the finger it is for, not the mouse (finger 5).
  std::vector<Vector2> at;
  b->onDown = [&] { at.push_back(Input::MousePosition()); };
  Input::InjectTouch(5, TouchPhase::Began, Px(-3, 3));  // a finger resting on the wall
  world.Step();
  Input::InjectTouch(6, TouchPhase::Began, Px(3, 0));
  world.Step();
  Input::InjectTouch(6, TouchPhase::Ended, Px(3.1f, 0));
  world.Step();
  EXPECT_EQ(Take(), (Calls{"b.Down", "b.Up", "b.UpAsButton"}));
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0], Px(3, 0));
  EXPECT_EQ(Input::MousePosition(), Px(-3, 3));  // outside callbacks the first finger drives the mouse

  // Two fingers on two buttons at once; one slides off its button and gives no tap.
  Input::InjectTouch(7, TouchPhase::Began, Px(0, 0));
  Input::InjectTouch(8, TouchPhase::Began, Px(3, 0));
  world.Step();
  Input::InjectTouch(7, TouchPhase::Ended, Px(0, 0));
  Input::InjectTouch(8, TouchPhase::Ended, Px(-3, 3));
  world.Step();
  EXPECT_EQ(Take(), (Calls{"a.Down", "b.Down", "a.Up", "a.UpAsButton", "b.Up"}));

  // Disabled components hear nothing; the others on the node still do.
  a->SetEnabled(false);
  a->GetNode()->AddComponent<Probe>("a2");
  Input::InjectTouch(1, TouchPhase::Began, Px(0, 0));
  world.Step();
  EXPECT_EQ(Take(), (Calls{"a2.Down"}));
}

namespace {
bool g_modal = false;
bool Modal() { return g_modal; }
}  // namespace

TEST_F(PointerCallbacksTest, UnderAModalLayerNothingIsPressedOrTapped) {
  Input::SetModalQuery(&Modal);
  Button("a", {0, 0, 0});
  Button("b", {3, 0, 0});
  Input::InjectTouch(1, TouchPhase::Began, Px(0, 0));  // pressed before the dialog opens
  world.Step();
  g_modal = true;
  Input::InjectTouch(2, TouchPhase::Began, Px(3, 0));
  world.Step();
  Input::InjectTouch(1, TouchPhase::Ended, Px(0, 0));
  Input::InjectTouch(2, TouchPhase::Ended, Px(3, 0));
  world.Step();
  // The earlier press is let go, but neither lift is a tap.
  EXPECT_EQ(Take(), (Calls{"a.Enter", "a.Down", "a.Exit", "a.Drag", "a.Up"}));
  g_modal = false;
  Press(Px(3, 0));
  Release(Px(3, 0));
  EXPECT_EQ(Take(), (Calls{"b.Enter", "b.Down", "b.Up", "b.UpAsButton"}));
  Input::SetModalQuery(nullptr);
}

TEST_F(PointerCallbacksTest, DestroyingThePressedNodeInItsCallbackIsSafe) {
  Probe* a = Button("a", {0, 0, 0});
  Probe* later = a->GetNode()->AddComponent<Probe>("later");
  a->onDown = [a] { Destroy(a->GetNode()); };
  Press(Px(0, 0));
  // Every component of the node was picked before the callbacks ran; the node goes at the end of the frame.
  EXPECT_EQ(Take(), (Calls{"a.Enter", "later.Enter", "a.Down", "later.Down"}));
  (void)later;
  world.Step();
  Release(Px(0, 0));
  EXPECT_EQ(Take(), Calls{});
}
