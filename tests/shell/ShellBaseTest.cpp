/*
 * Checks the small building blocks of the shell: lazy singletons, child lookup by name, delayed
 * calls, events, timed destruction, sequence checks and enum tables. Tests that need nodes make
 * their own ph::World and step it by hand at 60 frames a second, so delays can be checked to the
 * frame: 30 frames are 0.5 s. Destroyed nodes and replaced scenes take effect through these steps,
 * which is why many checks follow a Step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "shell/CoroutineHelper.h"
#include "shell/DelayToInvoke.h"
#include "shell/Destroy.h"
#include "shell/Enums.h"
#include "shell/Extensions.h"
#include "shell/FindHelper.h"
#include "shell/MonoSingleton.h"
#include "shell/MyEvent.h"

namespace probe {
// Counts its Init calls.
class Counter : public MonoSingleton<Counter> {
 public:
  // Lives in the instance, so a new instance starts at 0 and anything but 1 after creation means
  // Init was skipped or repeated.
  int inits = 0;
  void Init() override { ++inits; }
};
}  // namespace probe

namespace {

TEST(MonoSingleton, CreatesNamedNodeAndInitsOncePerInstance) {
  ph::World w;
  probe::Counter* first = probe::Counter::Instances();
  ASSERT_NE(first, nullptr);
  // The name is built from the qualified type, with a dot for the two colons, so moving Counter to
  // another namespace changes the expected text.
  EXPECT_EQ(first->GetNode()->Name(), "Singleton of probe.Counter");
  EXPECT_EQ(first->GetNode()->Parent(), nullptr);
  EXPECT_EQ(probe::Counter::Instances(), first);
  EXPECT_EQ(first->inits, 1);

  ph::Destroy(first->GetNode());
  w.Step();
  // HasInstance only looks and creates nothing, unlike Instances, so it can show that the
  // destroyed instance is forgotten.
  EXPECT_FALSE(probe::Counter::HasInstance());
  probe::Counter* second = probe::Counter::Instances();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->inits, 1);
  // One root means that the second singleton's node is there and the first one's is really gone.
  EXPECT_EQ(ph::World::Current()->ActiveScene()->RootCount(), 1);
}

TEST(MonoSingleton, FindsOneAlreadyInTheSceneBeforeCreating) {
  ph::World w;
  ph::Node* holder = ph::Node::Create("Holder");
  // Placed below another node, so the search has to look deeper than the scene's roots. Init must
  // have run exactly once although Instances did not create this component.
  auto* placed = ph::Node::Create("Deep", holder)->AddComponent<probe::Counter>();
  EXPECT_EQ(probe::Counter::Instances(), placed);
  EXPECT_EQ(placed->inits, 1);
  EXPECT_EQ(w.ActiveScene()->RootCount(), 1);
}

TEST(MonoSingleton, ANewWorldStartsWithoutTheOldInstance) {
  probe::Counter* old = nullptr;
  {
    ph::World w;
    old = probe::Counter::Instances();
    // Marks the old instance, so one carried over into the next world would show up as 7 instead
    // of 1.
    old->inits = 7;
  }
  ph::World w2;
  EXPECT_FALSE(probe::Counter::HasInstance());
  EXPECT_EQ(probe::Counter::Instances()->inits, 1);
}

// A node's direct children are compared first, then each child's subtree is searched completely,
// in order. This isn't a plain breadth-first search: `deep` lies four levels down and `by` only
// three, yet `deep` is found first because A comes before the second child.
TEST(FindHelper, LevelOrderWithinEachSubtree) {
  ph::World w;
  ph::Node* root = ph::Node::Create("Root");
  ph::Node* a = ph::Node::Create("A", root);
  ph::Node* ax = ph::Node::Create("X", a);
  ph::Node* b = ph::Node::Create("X", root);  // a direct child wins over A's child
  ph::Node* deep = ph::Node::Create("Y", ph::Node::Create("Z", ax));
  ph::Node* by = ph::Node::Create("Y", ph::Node::Create("Q", b));
  ph::Node* hidden = ph::Node::Create("H", a);
  // Switched off before the lookups, so every hit below A also shows that inactive branches are
  // searched.
  a->SetActive(false);

  EXPECT_EQ(FindHelper::FindChild(root, "X"), b);
  EXPECT_EQ(FindHelper::FindChild(a, "X"), ax);
  EXPECT_EQ(FindHelper::FindChild(root, "Y"), deep);  // A's subtree is searched before B's
  EXPECT_EQ(FindHelper::FindChild(b, "Y"), by);
  deep->SetName("W");
  EXPECT_EQ(FindHelper::FindChild(root, "Y"), by);  // then B's
  deep->SetName("Y");
  EXPECT_EQ(FindHelper::FindChild(root, "H"), hidden);  // inactive nodes count
  // The starting node itself is not a candidate, even when its name matches.
  EXPECT_EQ(FindHelper::FindChild(root, "Root"), nullptr);
  EXPECT_EQ(FindHelper::FindChild(root, "missing"), nullptr);

  // The typed form adds the component to a found node, and adds nothing when there is none.
  int before = b->ComponentCount();
  probe::Counter* c = FindHelper::FindChild<probe::Counter>(root, "X");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetNode(), b);
  // A second lookup returns the component that the first one added, so the component count rises
  // by one in total.
  EXPECT_EQ(FindHelper::FindChild<probe::Counter>(root, "X"), c);
  EXPECT_EQ(b->ComponentCount(), before + 1);
  size_t counters = root->GetComponentsInChildren<probe::Counter>(true).size();
  EXPECT_EQ(FindHelper::FindChild<probe::Counter>(root, "missing"), nullptr);
  EXPECT_EQ(root->GetComponentsInChildren<probe::Counter>(true).size(), counters);
  EXPECT_EQ(root->ChildCount(), 2);
}

// Routines run on a component and end with it, so the tests need a plain one to own them.
class Host : public ph::Component {};

TEST(DelayToInvoke, TimingAndEarlyEnd) {
  ph::World w;
  Host* host = ph::Node::Create("Host")->AddComponent<Host>();
  std::vector<std::string> calls;
  // Makes a callback that owns a copy of its label and writes it to `calls`, which must outlive
  // the routines.
  auto record = [&](std::string what) { return [&calls, what] { calls.push_back(what); }; };

  host->StartRoutine(DelayToInvoke::DelayToInvokeDo(record("zero"), 0.0f));
  host->StartRoutine(DelayToInvoke::DelayToInvokeDo(record("half"), 0.5f));
  bool ready = false;
  host->StartRoutine(DelayToInvoke::DelayToInvokeDo(record("until"), [&] { return ready; }));
  EXPECT_TRUE(calls.empty());  // nothing at once
  w.Step();
  EXPECT_EQ(calls, std::vector<std::string>{"zero"});
  w.StepFrames(28);  // 29 frames: 0.483 s
  EXPECT_EQ(calls.size(), 1u);
  w.Step();  // frame 30 reaches 0.5 s
  EXPECT_EQ(calls, (std::vector<std::string>{"zero", "half"}));
  ready = true;
  w.Step();
  EXPECT_EQ(calls.back(), "until");

  // End of frame: called within the same frame, after the updates.
  calls.clear();
  host->StartRoutine(DelayToInvoke::DelayToInvokeDoEndFrame(record("end")));
  EXPECT_TRUE(calls.empty());
  w.Step();
  EXPECT_EQ(calls, std::vector<std::string>{"end"});

  // Switched off or destroyed before it is due: never called, even when switched on again.
  calls.clear();
  // A zero delay would be due on the very next step. Switching the node off ends the routine for
  // good, so switching it on again before that step doesn't bring it back.
  host->StartRoutine(DelayToInvoke::DelayToInvokeDo(record("off"), 0.0f));
  host->GetNode()->SetActive(false);
  host->GetNode()->SetActive(true);
  Host* other = ph::Node::Create("Other")->AddComponent<Host>();
  other->StartRoutine(DelayToInvoke::DelayToInvokeDo(record("gone"), 0.1f));
  ph::Destroy(other->GetNode());
  w.StepSeconds(0.5);
  EXPECT_TRUE(calls.empty());
}

TEST(CoroutineHelper, RunsOnAKeptNodeAndStops) {
  ph::World w;
  int calls = 0;
  // No owner is passed in. The routine runs on the helper's own node, so the scene change in the
  // middle of its one-second wait doesn't end it.
  ph::RoutineHandle h = CoroutineUtils::StartCoroutine_z(DelayToInvoke::DelayToInvokeDo([&] { ++calls; }, 1.0f));
  EXPECT_TRUE(h.IsRunning());
  w.Step();
  w.ReplaceActiveScene("Other");  // the helper survives a scene load
  w.StepSeconds(1.1);
  EXPECT_EQ(calls, 1);
  ph::RoutineHandle h2 = CoroutineHelper::StartCoroutineStatic(DelayToInvoke::DelayToInvokeDo([&] { ++calls; }, 1.0f));
  CoroutineUtils::StopCorounine_z(h2);
  EXPECT_FALSE(h2.IsRunning());
  w.StepSeconds(1.1);
  // The count is still 1 after more than the full delay, so the stopped routine never reached its
  // callback.
  EXPECT_EQ(calls, 1);
}

class Listener : public ph::Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::string name;
  void OnLoaded(SceneNameType room) { log->push_back(name + ":" + std::string(EnumName(room))); }
};

TEST(MyEvent, OrderAndDestroyedOwnersSkipped) {
  ph::World w;
  std::vector<std::string> log;
  auto make = [&](const char* name) {
    auto* l = ph::Node::Create(name)->AddComponent<Listener>();
    l->log = &log;
    l->name = name;
    return l;
  };
  Listener* a = make("a");
  Listener* b = make("b");
  Listener* c = make("c");
  MyEvent* hub = MyEvent::Instances();
  // Listeners are added in a different order from their nodes, b before a, so the expected log
  // proves that calls follow the order of adding.
  hub->LoadSceneDone.AddListener(b, &Listener::OnLoaded);
  hub->LoadSceneDone.AddListener(a, &Listener::OnLoaded);
  // A lambda has no object of its own, so c is given as its owner. Once the scene is replaced and
  // c is gone, the lambda falls silent as well.
  hub->LoadSceneDone.AddListener([&](SceneNameType) { log.push_back("lambda"); }, c);
  hub->LoadSceneDone.AddListener(c, &Listener::OnLoaded);
  hub->_LoadSceneDone(SceneNameType::Ice_Room);
  EXPECT_EQ(log, (std::vector<std::string>{"b:Ice_Room", "a:Ice_Room", "lambda", "c:Ice_Room"}));

  // The hub survives a scene load; the listeners of the old scene are not called any more.
  w.Step();
  log.clear();
  w.ReplaceActiveScene("Main");
  w.Step();
  Listener* d = make("d");
  hub = MyEvent::Instances();
  hub->LoadSceneDone.AddListener(d, &Listener::OnLoaded);
  hub->LoadSceneDone.RemoveListener(a, &Listener::OnLoaded);  // gone already: nothing happens
  hub->_LoadSceneDone(SceneNameType::Apartment);
  EXPECT_EQ(log, std::vector<std::string>{"d:Apartment"});

  // Events nobody listens to call nobody: a removed listener stays silent, listeners of other events
  // hear nothing, and the one left is called once.
  int data = 0, alarms = 0;
  ph::ListenerId gone = hub->GetMyData.AddListener([&] { ++data; }, d);
  // True adds 1 and false adds 100, so a total of 1 means exactly one call, and with the right
  // value.
  hub->BaoJing.AddListener([&](bool on) { alarms += on ? 1 : 100; }, d);
  hub->GetMyData.RemoveListener(gone);
  log.clear();
  hub->_GetMyData();
  EXPECT_EQ(data, 0);
  EXPECT_EQ(alarms, 0);
  hub->_BaoJing(true);
  EXPECT_EQ(alarms, 1);
  EXPECT_TRUE(log.empty());
}

TEST(DestroyComponent, DestroysItsNodeWhenTimeIsUp) {
  ph::World w;
  ph::Ref<ph::Node> now = ph::Node::Create("Now");
  // The time is set after the component is added but before the first step, so the countdown uses
  // it from the start.
  now->AddComponent<Destroy>()->tiem = 0;
  ph::Ref<ph::Node> later = ph::Node::Create("Later");
  later->AddComponent<Destroy>()->tiem = 0.5f;
  w.Step();
  EXPECT_FALSE(now);
  // Together with the step above this makes 29 frames, about 0.483 s, just short of 0.5. Two more
  // frames pass the limit.
  w.StepFrames(28);
  EXPECT_TRUE(later);
  w.StepFrames(2);
  EXPECT_FALSE(later);
}

TEST(Extensions, AbsentSequencesAreNeitherEmptyNorFull) {
  std::vector<int> empty, full{1};
  const std::vector<int>* absent = nullptr;
  EXPECT_TRUE(Extensions::isNullOrDefault(absent));
  EXPECT_FALSE(Extensions::isNullOrDefault(&empty));
  // Despite its name, isNullOrEmpty answers false for a null pointer. Callers that must also catch
  // an absent sequence need isNullOrDefault as well.
  EXPECT_FALSE(Extensions::isNullOrEmpty(absent));
  EXPECT_TRUE(Extensions::isNullOrEmpty(&empty));
  EXPECT_FALSE(Extensions::isNullOrEmpty(&full));
}

TEST(Enums, NamesNumbersAndMusic) {
  // The names with and without the trailing underscore are two different sounds, and parsing must
  // not merge them.
  EXPECT_EQ(ParseSoundType("allFinished_"), SoundType::allFinished_);
  EXPECT_EQ(static_cast<int>(*ParseSoundType("allFinished")), 55);
  EXPECT_EQ(static_cast<int>(SceneNameType::Main_Start), 12);
  // A number outside the enum gives an empty name instead of failing.
  EXPECT_EQ(EnumName(static_cast<SceneNameType>(99)), "");
  EXPECT_EQ(RoomMusic(SceneNameType::Apartment), SoundType::apartment_Bg);
  EXPECT_EQ(RoomMusic(SceneNameType::Space_Room), SoundType::space_room_Bg);
  // A room without music gives no value, so callers have to check before they use the result.
  EXPECT_EQ(RoomMusic(SceneNameType::NumPaint), std::nullopt);
  EXPECT_EQ(EnumName(Dimensionality::_3D), "_3D");
}

}  // namespace
