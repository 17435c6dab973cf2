/*
 * Loads content that uses other templates as instances and checks the nodes that come out. Three
 * of the tests pass JSON text to Content::LoadTemplateText and the last loads a whole scene over
 * several frames. They then find nodes by path and compare names, fields, references, the shared
 * Probe log and the wake counts. The expected values rest on the fixture templates under Inst/, so
 * an edit to one of those can fail tests here.
 */
#include "AssetsTestSupport.h"
#include "platform/assets/SceneLoader.h"

using namespace ph;
using namespace phtest;

namespace {
// Returns null for a null node and for an index past the last Probe, so index 1 on a node with a
// single Probe gives null. The index must be zero or more.
Probe* ProbeOf(Node* n, int index = 0) {
  auto all = n ? n->GetComponents<Probe>() : std::vector<Probe*>{};
  return index < static_cast<int>(all.size()) ? all[static_cast<size_t>(index)] : nullptr;
}
// Lists direct children only, in child order, so comparing the result checks order as well as
// names. The node must not be null.
std::vector<std::string> ChildNames(const Node* n) {
  std::vector<std::string> out;
  for (int i = 0; i < n->ChildCount(); ++i) out.push_back(n->GetChild(i)->Name());
  return out;
}
}  // namespace

// All comparisons run on the loaded template's own nodes. Nothing is instantiated, which is why no
// Probe may have woken by the end.
TEST_F(AssetsTest, InstancesTakeOverridesAtAnyDepthAndAddedNodes) {
  // Override keys are paths from the instance's root, with "." for that root itself, while
  // references inside values are paths from the root of the file, such as Garden/L1/Stem/Leaf.
  // "Probe#1" picks the second Probe on a node, since counting starts at zero. The leaf refers to
  // Marker, which is written after it, so a reference can point forward.
  const char* garden = R"({"name": "Garden", "children": [
    {"instance": "Inst/Leafy", "name": "L1", "position": [1, 2, 0],
     "overrides": {
       ".": {"Probe": {"count": 5, "onTap": [{"target": "Garden/L1/Stem/Leaf", "type": "Probe", "method": "Hit"}]}},
       "Stem/Leaf": {"active": false, "scale": 2, "Probe": {"label": "deep", "target": "Garden/Marker"},
                     "Probe#1": {"label": "second"}},
       "Stem": {"children": [{"name": "Bud", "components": [{"type": "Probe", "fields": {"peer": "Garden/L1/Stem/Leaf"}}]}],
                "Probe": {"onTap": [{"target": "Garden/Marker", "type": "Probe", "method": "Hit"}]}}},
     "components": [{"type": "AllKinds", "fields": {"node": "Garden/L1/Stem/Bud"}}],
     "children": [{"name": "Label"}]},
    {"instance": "Inst/Leafy"},
    {"name": "Marker", "components": [{"type": "Probe", "fields": {"label": "marker", "target": "Garden/L1/Stem/Leaf", "peer": "Garden/L1/Stem"}}]}
  ]})";
  ContentError error;
  TemplatePtr t = Content::LoadTemplateText(garden, "garden.template.json", &error);
  ASSERT_TRUE(t) << error.Message();
  Node* root = t->Root();
  // The second instance gives no name and comes out as Leafy, the last part of its path.
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"L1", "Leafy", "Marker"}));

  Node* l1 = root->Find("L1");
  Node* stem = l1->Find("Stem");
  Node* leaf = l1->Find("Stem/Leaf");
  ASSERT_TRUE(leaf);
  EXPECT_EQ(l1->LocalPosition(), Vector3(1, 2, 0));
  EXPECT_EQ(stem->LocalPosition(), Vector3(0, 1, 0));  // kept from the template
  EXPECT_FALSE(leaf->ActiveSelf());
  // The single number 2 in the override stands for the same scale on all three axes.
  EXPECT_EQ(leaf->LocalScale(), Vector3(2, 2, 2));

  // Overridden fields change; the rest keep the template's values.
  EXPECT_EQ(ProbeOf(l1)->count, 5);
  EXPECT_EQ(ProbeOf(l1)->label, "leafy");
  EXPECT_EQ(ProbeOf(leaf)->label, "deep");
  EXPECT_EQ(ProbeOf(leaf)->count, 1);
  EXPECT_EQ(ProbeOf(leaf, 1)->label, "second");

  // References inside the template point into this copy; overrides point out of it and into it.
  EXPECT_EQ(ProbeOf(l1)->target, leaf);
  // A peer path names a node, and the reference lands on that node's first Probe. The leaf has
  // two, and index 0 is the one expected.
  EXPECT_EQ(ProbeOf(l1)->peer, ProbeOf(leaf));
  EXPECT_EQ(ProbeOf(leaf)->target, root->Find("Marker"));
  EXPECT_EQ(ProbeOf(root->Find("Marker"))->target, leaf);
  EXPECT_EQ(ProbeOf(root->Find("Marker"))->peer, ProbeOf(stem));
  ProbeOf(l1)->onTap.Invoke();
  // L1's own binding names the leaf as its target. The leaf's label was overridden to "deep", so
  // the log line also shows that the call reached this copy.
  EXPECT_EQ(Probe::Log().back(), "deep.Hit");
  // An overridden event list replaces the template's bindings; left alone, they call into the copy.
  Probe::Log().clear();
  ProbeOf(stem)->onTap.Invoke();
  // Same event on the copy without overrides. Its binding still reaches its own leaf, whose label
  // is the template's "leaf". Had the override on L1's stem been added to the old list instead of
  // replacing it, the log would hold a third line.
  ProbeOf(root->Find("Leafy/Stem"))->onTap.Invoke();
  EXPECT_EQ(Probe::Log(), (std::vector<std::string>{"marker.Hit", "leaf.Hit"}));

  // Added nodes and components, at the root and deep inside.
  EXPECT_EQ(ChildNames(l1), (std::vector<std::string>{"Stem", "Label"}));
  // Children given in an override are added after those from the template, so Bud follows Leaf.
  EXPECT_EQ(ChildNames(stem), (std::vector<std::string>{"Leaf", "Bud"}));
  EXPECT_EQ(ProbeOf(stem->Find("Bud"))->peer, ProbeOf(leaf));
  ASSERT_TRUE(l1->GetComponent<AllKinds>());
  // Bud exists only through an override in the same instance, so references can be resolved only
  // after added nodes are in place.
  EXPECT_EQ(l1->GetComponent<AllKinds>()->node, stem->Find("Bud"));

  // A plain instance is the template as it is, with references of its own; the template is untouched.
  Node* plain = root->Find("Leafy");
  EXPECT_EQ(ProbeOf(plain)->target, plain->Find("Stem/Leaf"));
  EXPECT_EQ(ProbeOf(plain->Find("Stem/Leaf"))->label, "leaf");
  EXPECT_EQ(ProbeOf(plain->Find("Stem/Leaf"))->target, plain);
  Node* original = Resources::Load<Template>("Inst/Leafy")->Root();
  EXPECT_EQ(ProbeOf(original->Find("Stem/Leaf"))->label, "leaf");
  // One child means Bud went to L1's copy and not to the template that other instances share.
  EXPECT_EQ(original->Find("Stem")->ChildCount(), 1);
  // Each count starts at zero and only grows, so a sum of zero proves both are zero.
  EXPECT_EQ(ProbeOf(leaf)->awakes + ProbeOf(l1)->awakes, 0);  // templates never wake
}

// An override path may run through an inner instance: Plant/Stem/Leaf starts in the pot and ends
// inside its plant. The layers add up field by field, so setting count from outside leaves the
// label set by the pot as it was.
TEST_F(AssetsTest, InstancesNestAndOverridesLayer) {
  const char* shelf = R"({"name": "Shelf", "children": [
    {"instance": "Inst/Pot", "overrides": {"Plant/Stem/Leaf": {"Probe": {"count": 9}}, "Plant": {"position": [0, 3, 0]}}},
    {"name": "Note", "components": [{"type": "Probe", "fields": {"target": "Shelf/Pot/Plant/Stem/Leaf"}}]}]})";
  ContentError error;
  TemplatePtr t = Content::LoadTemplateText(shelf, "shelf.template.json", &error);
  ASSERT_TRUE(t) << error.Message();
  Node* pot = t->Root()->Find("Pot");
  Node* leaf = pot->Find("Plant/Stem/Leaf");
  ASSERT_TRUE(leaf);
  EXPECT_EQ(ProbeOf(leaf)->label, "potted");  // the pot's override of its plant
  EXPECT_EQ(ProbeOf(leaf)->count, 9);         // this file's override on top
  // In a plain copy the leaf's target is the root of that copy. Nested in the pot, that root is
  // Plant, so the reference must not move up to Pot.
  EXPECT_EQ(ProbeOf(leaf)->target, pot->Find("Plant"));
  EXPECT_EQ(pot->Find("Plant")->LocalPosition(), Vector3(0, 3, 0));
  EXPECT_EQ(ProbeOf(pot)->peer, ProbeOf(leaf));
  EXPECT_EQ(ProbeOf(pot)->target, pot->Find("Plant"));
  EXPECT_EQ(ProbeOf(t->Root()->Find("Note"))->target, leaf);

  // A template file that is one instance is named after its file, like any template.
  TemplatePtr sprout = Content::LoadTemplateText(R"({"instance": "Inst/Leafy"})", "Sprout.template.json", &error);
  ASSERT_TRUE(sprout) << error.Message();
  EXPECT_EQ(sprout->Root()->Name(), "Sprout");
  // The root now has the file's name, yet the reference inside the copy still finds its leaf.
  EXPECT_EQ(ProbeOf(sprout->Root())->target, sprout->Root()->Find("Stem/Leaf"));
}

// Each case has one mistake and must yield no template, an error naming the file and node, and no
// objects left behind.
TEST_F(AssetsTest, BadInstancesRefuseTheWholeFile) {
  // Loaded first so the count of live objects below only sees what the refused files would make.
  ASSERT_TRUE(Resources::Load<Template>("Inst/Leafy"));
  // Splices the given keys into an instance named L. Keep comes first and is valid, so a file that
  // was only partly undone would leave it in the live count.
  auto inst = [](const std::string& body) {
    return R"({"name": "T", "children": [{"name": "Keep"}, {"instance": "Inst/Leafy", "name": "L", )" + body + "}]}";
  };
  // nodePath must match exactly, while problem need only occur somewhere in the message. The path
  // is the deepest node that was found: a missing Stem/Nope is reported at T/L, but an unknown
  // component on the existing Stem at T/L/Stem.
  struct Case {
    std::string json;
    const char* nodePath;
    const char* problem;
  } cases[] = {
      {inst(R"("overrides": {"Stem/Nope": {}})"), "T/L", "overrides: no node 'Stem/Nope' of instance 'Inst/Leafy'"},
      {inst(R"("overrides": {"Stem/": {}})"), "T/L", "overrides: no node 'Stem/'"},
      {inst(R"("overrides": {"Stem": {"AllKinds": {}}})"), "T/L/Stem", "overrides: no component 'AllKinds' on this node"},
      {inst(R"("overrides": {"Stem": {"Probe#1": {}}})"), "T/L/Stem", "overrides: no component 'Probe#1'"},
      {inst(R"("overrides": {"Stem": {"Probee": {}}})"), "T/L/Stem", "unknown key or component type 'Probee'"},
      {inst(R"("overrides": {"Stem": {"Probe": {"lable": "x"}}})"), "T/L/Stem", "Probe: unknown field 'lable'"},
      {inst(R"("overrides": {"Stem/Leaf": {"Probe": {"count": "x"}}})"), "T/L/Stem/Leaf",
       "Probe.count: expected a whole number, got a string"},
      {inst(R"("overrides": {"Stem": {"Probe": {"target": "T/Gone"}}})"), "T/L/Stem", "Probe.target: no node 'T/Gone'"},
      {inst(R"("overrides": {"Stem": {"name": "Trunk"}})"), "T/L/Stem", "keeps its name"},
      {inst(R"("overrides": {"Stem": {"active": 1}})"), "T/L/Stem", "'active' must be true or false"},
      {inst(R"("children": [{"name": "C", "components": [{"type": "Probe", "fields": {"peer": "T/L/Stem/Nope"}}]}])"),
       "T/L/C", "no node 'T/L/Stem/Nope'"},
      {inst(R"("colour": "red")"), "T/L", "unknown key 'colour' in an instance"},
      {R"({"name": "T", "children": [{"instance": "Inst/Nothing"}]})", "T/Nothing",
       "instance 'Inst/Nothing': there is no template 'Inst/Nothing'"},
      {R"({"name": "T", "children": [{"instance": "Broken/Bad"}]})", "T/Bad",
       "instance 'Broken/Bad': Resources/Broken/Bad.template.json: Bad: unknown component type 'Nope'"},
      {R"({"name": "T", "children": [{"instance": "../Inst/Leafy"}]})", "T/Leafy", "not a template path"},
      {R"({"name": "T", "children": [{"instance": "Inst/CycleA"}]})", "T/CycleA",
       "instance cycle: Inst/CycleA -> Inst/CycleB -> Inst/CycleA"},
      {R"({"name": "T", "overrides": {}})", "T", "'overrides' belong to an instance"},
  };
  for (const Case& c : cases) {
    // Read afresh for each case, so a leaked object is charged to the case that made it.
    uint32_t live = ObjectTable::LiveCount();
    // A new error for each case keeps text from an earlier one from satisfying the checks.
    ContentError error;
    EXPECT_FALSE(Content::LoadTemplateText(c.json, "t.template.json", &error)) << c.json;
    EXPECT_EQ(error.file, "t.template.json");
    EXPECT_EQ(error.nodePath, c.nodePath) << error.Message();
    EXPECT_NE(error.problem.find(c.problem), std::string::npos) << error.Message();
    EXPECT_EQ(ObjectTable::LiveCount(), live) << c.json;
  }
  // A template that instances itself through another is refused on its own too, never loaded for ever.
  EXPECT_FALSE(Resources::Load<Template>("Inst/CycleB"));
}

TEST_F(AssetsTest, InstancesInABackgroundSceneLoadWakeAsWritten) {
  // A small limit spreads the scene over several frames, so nodes could wake too early if loading
  // and waking were mixed.
  SceneLoader::SetNodesPerFrame(2);
  auto op = SceneLoader::LoadSceneAsync("Instances");
  // The cap of 100 frames turns a load that never ends into a failed test instead of a hang.
  for (int i = 0; i < 100 && !op->IsDone(); ++i) w.Step();
  // The limit is shared by all loads. It is set back before the ASSERT lines, because a failing
  // ASSERT leaves the test at once.
  SceneLoader::SetNodesPerFrame(64);
  ASSERT_TRUE(op->IsDone());
  ASSERT_FALSE(op->Failed()) << op->Error();
  Node* room = w.ActiveScene()->GetRoot(0);
  Node* pot = room->Find("Pot1");
  Node* leaf = pot->Find("Plant/Stem/Leaf");
  ASSERT_TRUE(leaf);
  EXPECT_EQ(pot->Name(), "Pot1");
  EXPECT_EQ(pot->Position(), Vector3(3, 0, 0));

  // Fields, references and overrides are in place before anything wakes, and each wakes once.
  EXPECT_EQ(ProbeOf(leaf)->seenInAwake, "potted/Sign/-");
  // The parts are the label, the target's name and the peer's label. The last one, "potted", comes
  // from an override on another node, so that node's fields were set before the pot woke.
  EXPECT_EQ(ProbeOf(pot)->seenInAwake, "pot/Plant/potted");
  EXPECT_EQ(ProbeOf(room->Find("Sign"))->target, pot->Find("Plant/Stem"));
  for (Node* n : {pot, leaf}) EXPECT_EQ(ProbeOf(n)->awakes, 1) << n->Name();

  // Active as written, else as the template's root is.
  struct {
    Node* node;
    bool active;
  } cases[] = {{room->Find("Hidden"), false},
               {room->Find("Woken"), true},
               {room->Find("Asleep"), false},
               {w.ActiveScene()->GetRoot(1), false}};
  for (auto& c : cases) {
    ASSERT_TRUE(c.node);
    EXPECT_EQ(c.node->ActiveSelf(), c.active) << c.node->Name();
    // Only active nodes wake, so the expected count follows from the same flag: 1 when active, 0
    // when not.
    EXPECT_EQ(ProbeOf(c.node)->awakes, c.active ? 1 : 0) << c.node->Name();
  }
  EXPECT_EQ(w.ActiveScene()->GetRoot(1)->Name(), "Spare");
}
