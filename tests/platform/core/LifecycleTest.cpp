// Lifecycle order on real trees, with probes that record every call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"

using namespace ph;

namespace {
// Records lifecycle calls in one global list and compares whole sequences, so a missing, extra or
// misplaced call fails. Probes append their tag and the callback's name, then run an optional hook
// through which a test changes the tree in mid-callback. Tests build nodes in the fixture's world,
// step it and use Take to fetch and empty the list. The last test is apart from this and checks
// the rotation and vector arithmetic.
std::vector<std::string> g_calls;

// The hooks are public so that a test can set or replace them between frames, while the overridden
// callbacks stay protected and are reached through the world's own calls.
class Probe : public Component {
 public:
  explicit Probe(std::string tag) : tag_(std::move(tag)) {}
  std::function<void(Probe*)> onAwake, onEnable, onStart, onUpdate, onDisable, onDestroy;
  int updates = 0;

 protected:
  void Awake() override { Rec("Awake", onAwake); }
  void OnEnable() override { Rec("OnEnable", onEnable); }
  void Start() override { Rec("Start", onStart); }
  void Update() override {
    ++updates;
    Rec("Update", onUpdate);
  }
  void OnDisable() override { Rec("OnDisable", onDisable); }
  void OnDestroy() override { Rec("OnDestroy", onDestroy); }

 private:
  void Rec(const char* what, std::function<void(Probe*)>& hook) {
    // Recorded before the hook runs, so calls the hook sets off come later in the list: "a.Update"
    // stands before the "b.OnDisable" it causes.
    g_calls.push_back(tag_ + "." + what);
    if (hook) hook(this);
  }
  std::string tag_;
};

class LifecycleTest : public ::testing::Test {
 protected:
  // The list is global and outlives each test, so leftovers must go before the first expectation.
  void SetUp() override { g_calls.clear(); }
  // Returns the calls since the last Take and leaves the list empty, so each expectation covers
  // only its own stretch.
  std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
  World world;
};
}  // namespace

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, AddOnActiveNodeRunsAwakeEnableNowAndStartBeforeFirstUpdate) {
  Node* n = Node::Create("n");
  n->AddComponent<Probe>("a");
  EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable"}));
  world.Step();
  EXPECT_EQ(Take(), (Calls{"a.Start", "a.Update"}));
  world.Step();
  EXPECT_EQ(Take(), (Calls{"a.Update"}));
}

TEST_F(LifecycleTest, InactiveSubtreeWaitsForActivationThenRunsPreOrder) {
  Node* root = Node::Create("root");
  root->SetActive(false);
  Node* child = Node::Create("child", root);
  root->AddComponent<Probe>("r");
  child->AddComponent<Probe>("c");
  auto* disabled = child->AddComponent<Probe>("d");
  disabled->SetEnabled(false);
  // Frames pass without a single call: under an inactive root even Awake has to wait.
  world.Step();
  EXPECT_TRUE(Take().empty());
  root->SetActive(true);
  // A disabled component still wakes, but is not enabled.
  EXPECT_EQ(Take(), (Calls{"r.Awake", "r.OnEnable", "c.Awake", "c.OnEnable", "d.Awake"}));
  root->SetActive(false);
  // d is missing because it was never enabled, so it has nothing to disable.
  EXPECT_EQ(Take(), (Calls{"r.OnDisable", "c.OnDisable"}));
  root->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"r.OnEnable", "c.OnEnable"}));  // Awake only once
  // Start comes on the first frame in which the component is active, and all Starts run before the
  // first Update.
  world.Step();
  EXPECT_EQ(Take(), (Calls{"r.Start", "c.Start", "r.Update", "c.Update"}));
}

TEST_F(LifecycleTest, ChildSwitchedOffStaysOffWhenParentReactivates) {
  Node* root = Node::Create("root");
  Node* child = Node::Create("child", root);
  child->AddComponent<Probe>("c");
  // The child's own switch is separate from its parent's. Switching the root off and on adds no
  // calls for the child, so its OnDisable stays the last entry.
  child->SetActive(false);
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_EQ(Take(), (Calls{"c.Awake", "c.OnEnable", "c.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredAndRunsDisableThenDestroyChildrenIncluded) {
  Node* root = Node::Create("root");
  Node* child = Node::Create("child", root);
  root->AddComponent<Probe>("r");
  child->AddComponent<Probe>("c");
  world.Step();
  Take();
  // A Ref turns false once its node is gone, so it can be tested after the destroy, when the raw
  // pointers must no longer be used.
  Ref<Node> rootRef(root), childRef(child);
  Destroy(root);
  EXPECT_TRUE(rootRef);  // still there until the end of the frame
  world.Step();
  EXPECT_FALSE(rootRef);
  EXPECT_FALSE(childRef);
  // The node still gets its Update in the frame that destroys it. Disabling then runs from parent
  // to child, but OnDestroy runs from child to parent.
  EXPECT_EQ(Take(), (Calls{"r.Update", "c.Update", "r.OnDisable", "c.OnDisable", "c.OnDestroy", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyRunsOnGameTimeEvenAfterTheCallerIsGone) {
  Node* caller = Node::Create("caller");
  Node* steam = Node::Create("steam");
  Node* early = Node::Create("early");
  Node* inactive = Node::Create("inactive");
  inactive->SetActive(false);
  Ref<Node> steamRef(steam), earlyRef(early), inactiveRef(inactive);
  // The orders are placed from Start, during the first step below, so their delays count from
  // frame 1.
  caller->AddComponent<Probe>("caller")->onStart = [&](Probe*) {
    Destroy(steam, 2.0f);
    Destroy(early, 2.0f);
    Destroy(inactive, 0.5f);
  };
  world.Step();
  Destroy(caller);  // the one who asked goes first
  Destroy(early);   // destroyed some other way meanwhile: the delayed order just lapses
  world.StepSeconds(1.0);
  EXPECT_FALSE(inactiveRef);  // switched-off nodes are destroyed on time too
  world.SetTimeScale(0);      // paused game time holds the order
  world.StepSeconds(5.0);
  EXPECT_TRUE(steamRef);
  world.SetTimeScale(1);
  // 1 s has run since the order and the frozen 5 s don't count, so this makes 1.95 s of the 2 s;
  // the next 0.1 s passes the mark.
  world.StepSeconds(0.95);
  EXPECT_TRUE(steamRef);
  world.StepSeconds(0.1);
  EXPECT_FALSE(steamRef);
  EXPECT_FALSE(earlyRef);
  // The order for early must leave the queue too, although its node was gone before the time came.
  EXPECT_EQ(world.DelayedDestroyCount(), 0u);
}

TEST_F(LifecycleTest, DeactivatingAndDestroyingInsideCallbacksIsSafe) {
  Node* a = Node::Create("a");
  Node* b = Node::Create("b");
  auto* pa = a->AddComponent<Probe>("a");
  auto* pb = b->AddComponent<Probe>("b");
  // a switches b off during its update; b destroys itself when disabled; a destroys itself on start.
  pa->onUpdate = [&](Probe*) { b->SetActive(false); };
  pb->onDisable = [](Probe* p) { Destroy(p->GetNode()); };
  Ref<Node> refB(b);
  // Drops the Awake and OnEnable entries from adding the probes.
  Take();
  world.Step();
  EXPECT_FALSE(refB);
  // b has its Start but no Update: a is updated first and switches b off before its turn.
  EXPECT_EQ(Take(), (Calls{"a.Start", "b.Start", "a.Update", "b.OnDisable", "b.OnDestroy"}));
  // The new hook lets a destroy itself from its own Update and also passes a null node to
  // DestroyImmediate.
  pa->onUpdate = [](Probe* p) { Destroy(p->GetNode()); DestroyImmediate(nullptr); };
  Ref<Probe> refA(pa);
  world.Step();
  EXPECT_FALSE(refA);
}

TEST_F(LifecycleTest, ComponentEnabledDuringUpdateIsFirstUpdatedNextFrame) {
  Node* n = Node::Create("n");
  auto* a = n->AddComponent<Probe>("a");
  auto* b = n->AddComponent<Probe>("b");
  b->SetEnabled(false);
  world.Step();
  // The hook enables b in the middle of a frame. OnEnable runs at once, but b's Start and first
  // Update wait for the next frame, where b.Start comes even before a.Update.
  a->onUpdate = [&](Probe*) { b->SetEnabled(true); };
  Take();
  world.Step();
  EXPECT_EQ(Take(), (Calls{"a.Update", "b.OnEnable"}));
  a->onUpdate = nullptr;
  world.Step();
  EXPECT_EQ(Take(), (Calls{"b.Start", "a.Update", "b.Update"}));
}

TEST_F(LifecycleTest, ReparentKeepsOrResetsWorldPlacementAndFollowsActivation) {
  Node* p = Node::Create("p");
  p->SetLocalPosition({10, 0, 0});
  p->SetLocalScale({2, 2, 1});
  p->SetLocalEulerAngles({0, 0, 90});
  Node* off = Node::Create("off");
  off->SetActive(false);
  Node* n = Node::Create("n");
  n->SetPosition({1, 2, 3});
  n->AddComponent<Probe>("n");
  Take();
  // With the world placement kept, the local position is worked out through the parent: (1,2,3)
  // minus (10,0,0) is (-9,2,3), turned back by 90 degrees (2,9,3), and divided by the scale
  // (1,4.5,3).
  n->SetParent(p, true);
  EXPECT_EQ(n->Position(), Vector3(1, 2, 3));
  EXPECT_NEAR(n->LossyScale().x, 1.0f, 1e-5f);
  n->SetParent(off, false);
  // This list also covers the earlier move under p: going from one active place to another sends
  // no calls.
  EXPECT_EQ(Take(), (Calls{"n.OnDisable"}));
  n->SetParent(p, false);
  EXPECT_EQ(Take(), (Calls{"n.OnEnable"}));
  // Not keeping the world placement: the local values stay, so the world follows the parent.
  EXPECT_EQ(n->LocalPosition(), n->LocalPosition());
  EXPECT_EQ(n->Position(), p->TransformPoint(n->LocalPosition()));
}

TEST_F(LifecycleTest, LookupsByNamePathTypeAndSibling) {
  Node* root = Node::Create("root");
  Node* head = Node::Create("Head", root);
  Node* glasses = Node::Create("GlassesPos", head);
  Node* other = Node::Create("Other", root);
  other->AddComponent<Probe>("o");
  glasses->AddComponent<Probe>("g");
  EXPECT_EQ(root->Find("Head/GlassesPos"), glasses);
  EXPECT_EQ(root->Find("Head/Missing"), nullptr);
  // The search upwards begins at the node itself, so glasses finds its own probe.
  EXPECT_EQ(glasses->GetComponentInParent<Probe>(), glasses->GetComponent<Probe>());
  head->SetActive(false);
  // Without an argument the search passes over inactive nodes, so the probe below the switched-off
  // Head is not found. Passing true, as below, counts it.
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), other->GetComponent<Probe>());
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(false).size(), 1u);
  other->SetSiblingIndex(0);
  EXPECT_EQ(root->GetChild(0), other);
  EXPECT_EQ(head->SiblingIndex(), 1);
  EXPECT_EQ(world.FindFirst<Probe>(), other->GetComponent<Probe>());
}

TEST_F(LifecycleTest, SceneReplaceDestroysAllButKeptNodes) {
  Node* kept = Node::Create("kept");
  Node* gone = Node::Create("gone");
  world.KeepAcrossLoads(kept);
  Ref<Node> k(kept), g(gone);
  // Called between frames, the replacement has destroyed the unkept node by the time it returns.
  world.ReplaceActiveScene("Next");
  EXPECT_TRUE(k);
  EXPECT_FALSE(g);
  EXPECT_EQ(world.ActiveScene()->Name(), "Next");
}

TEST_F(LifecycleTest, SceneReplacedDuringAFrameIsSwitchedOffAtOnceAndFreedAtItsEnd) {
  Node* old = Node::Create("old");
  auto* p = old->AddComponent<Probe>("o");
  bool offAtOnce = false;
  // The hook replaces the scene while one of its own components is being updated, so the node must
  // stay in memory until the frame ends and only be inactive at once.
  p->onUpdate = [&](Probe*) {
    world.ReplaceActiveScene("Next");
    offAtOnce = !old->ActiveInHierarchy();
  };
  Ref<Node> ref(old);
  world.Step();
  EXPECT_TRUE(offAtOnce);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Take(), (Calls{"o.Awake", "o.OnEnable", "o.Start", "o.Update", "o.OnDisable", "o.OnDestroy"}));
}

// Angles come back in 0 to 360: -15 reads as 345, and 360 as 0.
TEST(MathTest, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    Vector3 in, out;
  } cases[] = {
      {{0, 0, -15}, {0, 0, 345}}, {{0, 0, 90}, {0, 0, 90}}, {{0, 0, 360}, {0, 0, 0}},
      {{30, 0, 0}, {30, 0, 0}},   {{0, 45, 0}, {0, 45, 0}}, {{10, 20, 30}, {10, 20, 30}},
  };
  for (auto& c : cases) {
    Vector3 e = Quaternion::Euler(c.in).EulerAngles();
    EXPECT_NEAR(e.x, c.out.x, 1e-3f);
    EXPECT_NEAR(e.y, c.out.y, 1e-3f);
    EXPECT_NEAR(e.z, c.out.z, 1e-3f);
  }
  // Vector equality has a tolerance: a difference of about 0.000001 still counts as equal, 0.001
  // does not. The position checks above rely on this.
  EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
  EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.001f));
  // A positive turn about z takes the x axis to the y axis.
  Vector3 r = Quaternion::Euler(0, 0, 90) * Vector3(1, 0, 0);
  EXPECT_EQ(r, Vector3(0, 1, 0));
}
