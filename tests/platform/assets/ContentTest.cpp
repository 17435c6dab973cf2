/*
 * Checks that JSON templates and scenes become live nodes with typed fields, that copies stand on
 * their own, and that a bad file is refused as a whole. Most tests load a fixture, copy it with
 * Instantiate and look at the copy's probe components, whose calls end up in one shared log; the
 * fixture class empties that log before each test. Exact log comparisons therefore depend on the
 * order of calls and on clearing the log at the right moment. The refusal tests compare the count
 * of live objects before and after a load, and the curve test at the end needs no world.
 */
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "AssetsTestSupport.h"
#include "platform/assets/Registry.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Log.h"

using namespace ph;
using namespace phtest;

namespace {
// Reads a fixture as raw text, past the resource loader, to have something independent to compare
// with. A missing file gives an empty string, which the JSON parser then rejects by throwing, so
// the test fails and does not pass on nothing.
std::string Fixture(const std::string& rel) {
  std::ifstream in(std::string(PLAYHOUSE_SOURCE_DIR "/tests/platform/assets/fixtures/") + rel);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
// Picks the index-th Probe of a node, since a node may carry several. A null node or an index past
// the end gives null.
Probe* ProbeOf(Node* n, int index = 0) {
  auto all = n ? n->GetComponents<Probe>() : std::vector<Probe*>{};
  return index < static_cast<int>(all.size()) ? all[static_cast<size_t>(index)] : nullptr;
}
}  // namespace

// Goes round in full: file to template, template to JSON, template to copy, copy to JSON. A new
// field kind needs a value in AllKinds.template.json, a check here and support for writing, or the
// comparison at the end fails.
TEST_F(AssetsTest, EveryFieldKindIsReadAndWrittenBack) {
  TemplatePtr tpl = Resources::Load<Template>("Props/AllKinds");
  ASSERT_TRUE(tpl);
  Node* root = tpl->Root();
  AllKinds* k = tpl->GetComponent<AllKinds>();
  ASSERT_TRUE(k);
  Node* a = root->Find("A");
  Node* b = root->Find("B");

  EXPECT_EQ(root->Tag(), "Prop");
  EXPECT_EQ(root->Layer(), 5);
  EXPECT_EQ(root->LocalPosition(), Vector3(1, 2, 3));
  EXPECT_NEAR(root->LocalEulerAngles().z, 30, 1e-3);
  EXPECT_EQ(root->LocalScale(), Vector3(2, 2, 1));
  EXPECT_TRUE(k->flag);
  EXPECT_EQ(k->count, -7);
  // 2^53 + 1, the first whole number a double cannot hold: read through a double it would come
  // back as 9007199254740992.
  EXPECT_EQ(k->big, 9007199254740993LL);
  EXPECT_EQ(k->small, 200);
  EXPECT_FLOAT_EQ(k->ratio, 0.1f);
  // A detour through float would give about 0.1000000015 and fail here, while the float field
  // above would not notice.
  EXPECT_DOUBLE_EQ(k->precise, 0.1);
  EXPECT_EQ(k->label, "every kind");
  EXPECT_EQ(k->fruit, Fruit::carrot);
  EXPECT_EQ(k->v2, Vector2(1.5f, -2));
  EXPECT_EQ(k->v3, Vector3(1, 2, 3));
  EXPECT_EQ(k->v4.w, 4);
  EXPECT_EQ(k->rot, Quaternion::Euler(10, 20, 30));
  EXPECT_EQ(k->color, Color(1, 0.5f, 0.25f, 0.75f));
  EXPECT_EQ(k->rect, Rect(0, 1, 10, 20));
  EXPECT_EQ(k->bounds.center, Vector3(1, 2, 3));
  EXPECT_EQ(k->bounds.size(), Vector3(4, 5, 6));
  EXPECT_EQ(k->curve.postWrapMode, CurveWrap::Loop);
  EXPECT_FLOAT_EQ(k->curve.Evaluate(1.5f), k->curve.Evaluate(0.5f));
  EXPECT_EQ(k->node, a);
  EXPECT_EQ(k->nodeRef.Get(), b);
  EXPECT_EQ(k->probe, ProbeOf(b));
  // A holds two probes and the reference means the second, so a component reference has to keep
  // its index as well as its node.
  EXPECT_EQ(k->probeRef.Get(), ProbeOf(a, 1));
  ASSERT_TRUE(k->text);
  EXPECT_EQ(k->text->text, "bee");
  ASSERT_TRUE(k->tpl);
  EXPECT_EQ(k->tpl->Name(), "Puff");
  EXPECT_EQ(k->ints, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(k->bools, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(k->fruits, (std::vector<Fruit>{Fruit::tomato, Fruit::apple}));
  // The null entry keeps its place in the list; dropping it would change the size and fail the
  // comparison.
  EXPECT_EQ(k->nodes, (std::vector<Node*>{b, a, nullptr}));
  ASSERT_EQ(k->entries.size(), 2u);
  EXPECT_EQ(k->entries[0].label, "first");
  EXPECT_EQ(k->entries[0].count, 2);
  EXPECT_EQ(k->entries[0].where, b);
  EXPECT_EQ(k->entries[1].count, 0);
  EXPECT_EQ(k->weights.at("b"), 2.0f);
  EXPECT_EQ(k->byFruit.at(Fruit::apple), (std::vector<Node*>{a}));
  EXPECT_TRUE(k->byFruit.at(Fruit::carrot).empty());
  EXPECT_EQ(k->names.at(12), "twelve");
  EXPECT_EQ(k->Tint(), Color::green());
  EXPECT_EQ(k->tintSets, 1);
  EXPECT_FALSE(ProbeOf(a, 1)->Enabled());
  EXPECT_EQ(ProbeOf(a, 1)->fruit, Fruit::tomato);

  // Written back, the tree reads as the file did (fields at their defaults are left out).
  auto written = nlohmann::json::parse(Content::ToJson(root));
  // Both sides are compared as parsed JSON, so key order and white space do not matter, but an
  // extra or missing key does. A field written out at its default value would be such an extra
  // key.
  auto file = nlohmann::json::parse(Fixture("Resources/Props/AllKinds.template.json"));
  EXPECT_EQ(written, file) << written.dump(1);

  // And a copy writes the same, apart from its name.
  Node* copy = Instantiate(tpl);
  EXPECT_EQ(copy->Name(), "AllKinds(Clone)");
  // The "(Clone)" suffix would be the one difference left, so it is taken off before comparing.
  // Equality then also shows that the copy's inner references are written just as the template's
  // are.
  copy->SetName("AllKinds");
  EXPECT_EQ(nlohmann::json::parse(Content::ToJson(copy)), written);
}

TEST_F(AssetsTest, TemplatesAreCachedNeverAwakeAndCopiesAwakeOnActivation) {
  TemplatePtr tomato = Resources::Load<Template>("Food/tomato");
  ASSERT_TRUE(tomato);
  // Compares the handles themselves: the second load has to return the same template, not an equal
  // one.
  EXPECT_EQ(tomato, Resources::Load<Template>("Food/tomato"));
  EXPECT_EQ(tomato->Name(), "tomato");
  EXPECT_EQ(tomato->ResourcePath(), "Food/tomato");
  EXPECT_EQ(tomato->GetComponent<Probe>()->awakes, 0);

  std::vector<std::string> food;
  for (auto& t : Resources::LoadAll<Template>("Food")) food.push_back(t->Name());
  // The order counts too: "apple" comes before "tomato".
  EXPECT_EQ(food, (std::vector<std::string>{"apple", "tomato"}));

  Node* parent = Node::Create("Shelf");
  parent->SetPosition({10, 0, 0});
  Node* placed = Instantiate(tomato, Vector3(3, 4, 5), Quaternion::Euler(0, 0, 90), parent);
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->Name(), "tomato(Clone)");
  EXPECT_EQ(placed->Parent(), parent);
  // The position given to Instantiate is in world space, although there is a parent: under a shelf
  // at x 10, the copy's local x has to be -7.
  EXPECT_EQ(placed->Position(), Vector3(3, 4, 5));
  EXPECT_NEAR(placed->EulerAngles().z, 90, 1e-3);
  Probe* p = placed->GetComponent<Probe>();
  EXPECT_EQ(p->awakes, 1);
  EXPECT_EQ(p->label, "tomato");
  EXPECT_EQ(p->count, 2);
  EXPECT_EQ(p->fruit, Fruit::tomato);

  // Under a switched-off parent the copy waits for activation.
  parent->SetActive(false);
  Node* waiting = Instantiate(tomato, parent);
  EXPECT_EQ(waiting->GetComponent<Probe>()->awakes, 0);
  parent->SetActive(true);
  EXPECT_EQ(waiting->GetComponent<Probe>()->awakes, 1);

  // The copy of a component returns the copied component.
  Probe* cp = Instantiate(tomato->GetComponent<Probe>(), parent);
  ASSERT_TRUE(cp);
  EXPECT_NE(cp, tomato->GetComponent<Probe>());
  EXPECT_EQ(cp->GetNode()->Parent(), parent);

  w.StepFrames(2);
  EXPECT_EQ(tomato->GetComponent<Probe>()->awakes, 0);
  // Engine scene loads keep templates.
  ASSERT_TRUE(SceneLoader::LoadScene("First"));
  // The loaded scene replaces the active one, yet the handle taken earlier must still lead to a
  // whole tree that can be copied.
  ASSERT_TRUE(tomato->Root());
  EXPECT_TRUE(Instantiate(tomato));
}

// Uses two copies at once, because a reference wrongly left on the template or on the other copy
// would still be non-null. Comparing it with the nodes found under the same copy tells them apart.
TEST_F(AssetsTest, ReferencesInsideACopyPointAtTheCopy) {
  TemplatePtr tpl = Resources::Load<Template>("Props/Linked");
  ASSERT_TRUE(tpl);
  Node* one = Instantiate(tpl);
  Node* two = Instantiate(tpl);
  for (Node* copy : {one, two}) {
    Node* child = copy->Find("Child");
    Node* leaf = copy->Find("Child/Leaf");
    Probe* rootProbe = copy->GetComponent<Probe>();
    EXPECT_EQ(rootProbe->target, child);
    EXPECT_EQ(rootProbe->peer, leaf->GetComponent<Probe>());
    EXPECT_EQ(leaf->GetComponent<Probe>()->target, copy);
    EXPECT_EQ(leaf->GetComponent<Probe>()->peer, rootProbe);
    EXPECT_FALSE(child->ActiveSelf());
    EXPECT_EQ(leaf->GetComponent<Probe>()->awakes, 0);  // under the switched-off child
    EXPECT_EQ(copy->Position(), Vector3(1, 2, 0));
  }
  // The binding calls the copy's leaf with the copy's child.
  two->Find("Child")->SetName("TwoChild");
  two->Find("TwoChild/Leaf")->GetComponent<Probe>()->label = "twoleaf";
  two->GetComponent<Probe>()->onTap.Invoke();
  EXPECT_EQ(Probe::Log().back(), "twoleaf.Point(TwoChild)");

  // A copy of a live node: references out of the copied subtree stay; an unregistered component is
  // left out, with a warning; without a parent it keeps the original's world placement.
  Node* outside = Node::Create("Outside");
  Node* holder = Node::Create("Holder");
  holder->SetPosition({5, 0, 0});
  Node* src = Node::Create("Src", holder);
  src->SetLocalPosition({1, 1, 0});
  Node* part = Node::Create("Part", src);
  Probe* sp = src->AddComponent<Probe>();
  Probe* pp = part->AddComponent<Probe>();
  sp->target = outside;
  sp->peer = pp;
  part->AddComponent<Unregistered>();
  // Set up before the copy is made, as the warning is raised during Instantiate.
  LogCapture log;
  Node* clone = Instantiate(src);
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->GetComponent<Probe>()->target, outside);
  EXPECT_EQ(clone->GetComponent<Probe>()->peer, clone->Find("Part")->GetComponent<Probe>());
  EXPECT_EQ(clone->Find("Part")->GetComponent<Unregistered>(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "not registered"));
  EXPECT_EQ(clone->Parent(), nullptr);
  // Holder at x 5 plus the local x of 1 gives 6; keeping the local position would have given 1.
  EXPECT_EQ(clone->Position(), Vector3(6, 1, 0));
  // Copying into its own subtree copies the tree as it was.
  Node* nested = Instantiate(src, part);
  // The new copy hangs under Part, which is itself being copied. Reading the tree after attaching
  // it would put a copy inside the copy's own Part, so the count must be 0.
  EXPECT_EQ(nested->Find("Part")->ChildCount(), 0);
}

TEST_F(AssetsTest, ContentBindingsAndCodeListenersShareOneEventList) {
  Node* copy = Instantiate(Resources::Load<Template>("Props/AllKinds"));
  AllKinds* k = copy->GetComponent<AllKinds>();
  Node* b = copy->Find("B");
  k->onTap.AddListener([] { Probe::Log().push_back("code"); });
  // Cleared so that the exact comparison below sees just what this Invoke adds: the content
  // bindings in file order, then the code listener.
  Probe::Log().clear();
  k->onTap.Invoke();
  EXPECT_EQ(Probe::Log(), (std::vector<std::string>{"a0.Say(hi)", "a0.Count(3)", "a0.Pick(2)", "code"}));
  EXPECT_FALSE(b->ActiveSelf());  // Node.SetActive(false) on the copy's B
  // The binding switched off the copy's B. The cached template is shared by later copies, so its
  // own B must stay on.
  EXPECT_TRUE(Resources::Load<Template>("Props/AllKinds")->Root()->Find("B")->ActiveSelf());

  // A binding without a constant passes the event's own value on.
  Node* x = Node::Create("X");
  k->onChild.Invoke(x);
  EXPECT_EQ(Probe::Log().back(), "b.Take(X)");

  // Bindings whose target is gone are skipped; code listeners still run.
  Destroy(copy->Find("A"));
  // Lets Destroy take effect before the event is invoked again.
  w.Step();
  Probe::Log().clear();
  k->onTap.Invoke();
  EXPECT_EQ(Probe::Log(), (std::vector<std::string>{"code"}));
}

TEST_F(AssetsTest, ComponentsAwakeWithTheirFieldsAndReferencesInPlace) {
  ASSERT_TRUE(SceneLoader::LoadScene("Second"));
  // Root 0 is taken only if "Second" really became the active scene; otherwise room is null and
  // the assert below ends the test.
  Node* room = SceneLoader::ActiveSceneName() == "Second" ? w.ActiveScene()->GetRoot(0) : nullptr;
  ASSERT_TRUE(room);
  // Each string was put together during Awake and holds names or labels from other nodes. They
  // come out right only if the fields of those nodes were filled in before Awake ran.
  EXPECT_EQ(room->GetComponent<Probe>()->seenInAwake, "room/Item3/item9");
  EXPECT_EQ(room->Find("Item4")->GetComponent<Probe>()->seenInAwake, "item4/Room/room");
  Node* shelf = w.ActiveScene()->GetRoot(1);
  EXPECT_FALSE(shelf->ActiveSelf());
  EXPECT_EQ(shelf->GetComponent<Probe>()->awakes, 0);
  // The asset reference is resolved on loading, even though this probe has not awoken.
  EXPECT_EQ(shelf->GetComponent<Probe>()->text->text, "{\"x\": 1}");
  room->GetComponent<Probe>()->onTap.Invoke();
  EXPECT_EQ(Probe::Log().back(), "item1.Hit");
}

// ---- refused files ----

struct BadFile {
  // File name without ".json". It starts with "Bad_", which the suite cuts off for the test name,
  // so the rest may hold only letters, digits and underscores.
  const char* scene;
  const char* nodePath;  // "" for problems of the whole file
  const char* problem;
};
// GoogleTest finds this by argument lookup, so it has to stay in the namespace of BadFile; without
// it a failing case would be shown as raw bytes.
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.scene; }

class RefusedScene : public AssetsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(RefusedScene, NamesFileNodeAndProblemAndChangesNothing) {
  const BadFile& bad = GetParam();
  ASSERT_TRUE(SceneLoader::LoadScene("First"));
  // Steps once so that the first scene has settled before the log and the object count are
  // recorded.
  w.Step();
  auto before = Probe::Log();
  uint32_t live = ObjectTable::LiveCount();

  std::string error;
  EXPECT_FALSE(SceneLoader::LoadScene(bad.scene, &error));
  // Builds the exact start of the message, for example "Scenes/Bad_NodePath.json: Yard/Bench: ". A
  // whole-file problem has no node part. The problem itself is searched for anywhere, which leaves
  // room for further detail.
  std::string expected = std::string("Scenes/") + bad.scene + ".json: ";
  if (*bad.nodePath) expected += std::string(bad.nodePath) + ": ";
  EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
  EXPECT_NE(error.find(bad.problem), std::string::npos) << error;

  EXPECT_EQ(SceneLoader::ActiveSceneName(), "First");
  EXPECT_EQ(w.ActiveScene()->RootCount(), 2);
  // Counted with no step in between, so nodes built before the problem was found must be gone by
  // the time LoadScene returns.
  EXPECT_EQ(ObjectTable::LiveCount(), live);
  EXPECT_EQ(Probe::Log(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Content, RefusedScene,
    ::testing::Values(BadFile{"Bad_UnknownType", "Yard/Bench", "unknown component type 'Benchh'"},
                      BadFile{"Bad_UnknownField", "Yard/Bench", "Probe: unknown field 'lable'"},
                      BadFile{"Bad_EnumName", "Yard/Bench", "Probe.fruit: unknown Fruit value 'banana'"},
                      BadFile{"Bad_NodePath", "Yard/Bench", "Probe.target: no node 'Yard/Chair'"},
                      BadFile{"Bad_MissingAsset", "Yard/Bench", "Probe.text: missing text 'Text/nothing'"},
                      BadFile{"Bad_WrongType", "Yard/Bench", "Probe.count: expected a whole number, got a string"},
                      BadFile{"Bad_BindingMethod", "Yard/Bench", "Probe.onTap[0]: Probe has no method 'Jump'"},
                      BadFile{"Bad_BindingArg", "Yard/Bench", "Probe.onTap[0].arg: expected a whole number"},
                      BadFile{"Bad_NodeKey", "Yard/Bench", "unknown key 'postion'"},
                      BadFile{"Bad_Malformed", "", "malformed JSON"}),
    [](const auto& info) { return std::string(info.param.scene).substr(4); });

// Cases without a "name" expect the node to be called "t", taken from the file name
// "t.template.json". Nested problems carry their own path, such as entries[0] or byFruit[kiwi].
TEST_F(AssetsTest, RefusedTemplatesNameTheirNodeAndMakeNothing) {
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"name": "T", "children": [{"name": "C", "components": [{"type": "Probe", "fields": {"peer": "T"}}]}]})",
       "t.template.json: T/C: Probe.peer: node 'T' has no component of the field's type"},
      {R"({"name": "T", "rotation": [1, 2]})", "t.template.json: T: rotation: expected a rotation as a list of 3"},
      {R"({"components": [{"type": "AllKinds", "fields": {"small": 300}}]})",
       "t.template.json: t: AllKinds.small: 300 is out of range"},
      {R"({"components": [{"type": "AllKinds", "fields": {"entries": [{"lable": "x"}]}}]})",
       "t.template.json: t: AllKinds.entries[0]: unknown field 'lable' of Entry"},
      {R"({"components": [{"type": "AllKinds", "fields": {"byFruit": {"kiwi": []}}}]})",
       "t.template.json: t: AllKinds.byFruit[kiwi]: unknown Fruit value 'kiwi'"},
      {R"([1, 2])", "t.template.json: a template file holds one node object"},
      {R"({"components": [{"type": "AllKinds", "fields": {"tpl": "Broken/Bad"}}]})",
       "t.template.json: t: AllKinds.tpl: template 'Broken/Bad' cannot be loaded"},
  };
  for (const Case& c : cases) {
    uint32_t live = ObjectTable::LiveCount();
    ContentError error;
    EXPECT_FALSE(Content::LoadTemplateText(c.json, "t.template.json", &error)) << c.json;
    // Compares only the start, up to the length of the expected text, so a message may go on after
    // it.
    EXPECT_EQ(error.Message().substr(0, std::string(c.message).size()), c.message) << error.Message();
    EXPECT_EQ(ObjectTable::LiveCount(), live) << c.json;
  }
}

TEST(Curve, EvaluatesHermiteSegmentsWrapsAndSteps) {
  AnimationCurve linear = AnimationCurve::Linear(0, 0, 1, 2);
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  AnimationCurve loop = AnimationCurve::Linear(0, 0, 1, 1);
  loop.postWrapMode = CurveWrap::Loop;
  AnimationCurve pingPong = loop;
  pingPong.postWrapMode = CurveWrap::PingPong;
  // The infinite tangent leaving the first key makes a step: the value stays 1 up to time 1 and is
  // 5 from there on.
  AnimationCurve step({{0, 1, 0, INFINITY}, {1, 5, 0, 0}});
  struct {
    const AnimationCurve& curve;
    // Outside its keys a curve holds the end value unless it wraps: linear gives 2 at time 3. Ease
    // at 0.25 is 3t^2 - 2t^3 = 0.1875 - 0.03125 = 0.15625. At 1.25 the loop starts again at 0.25,
    // while ping-pong runs back to 0.75.
    float t, value;
  } cases[] = {
      {linear, 0.5f, 1.0f},  {linear, -1.0f, 0.0f}, {linear, 3.0f, 2.0f},  {ease, 0.5f, 0.5f},
      {ease, 0.25f, 0.15625f}, {loop, 1.25f, 0.25f}, {pingPong, 1.25f, 0.75f}, {step, 0.99f, 1.0f},
      {step, 1.0f, 5.0f},
  };
  for (auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.value, 1e-5) << c.t;
  // A curve without keys gives 0.
  EXPECT_EQ(AnimationCurve().Evaluate(1), 0);
}
