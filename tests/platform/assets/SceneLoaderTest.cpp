/*
 * Follows scene changes made at once and in the background. The tests step the world w and watch
 * the active scene's name, the Probe log and Refs to nodes. A Ref turns false once its node is
 * destroyed, which shows what a load removed and what it kept.
 */
#include "AssetsTestSupport.h"
#include "platform/assets/SceneLoader.h"

using namespace ph;
using namespace phtest;

TEST_F(AssetsTest, LoadingAtOnceReplacesTheSceneButKeepsKeptNodes) {
  ASSERT_TRUE(SceneLoader::LoadScene("First"));
  EXPECT_EQ(SceneLoader::ActiveSceneName(), "First");
  Ref<Node> hall = w.ActiveScene()->GetRoot(0);
  ASSERT_TRUE(hall);
  EXPECT_EQ(hall->GetComponent<Probe>()->seenInAwake, "hall/Door/-");
  Node* kept = Node::Create("Kept");
  kept->AddComponent<Probe>()->label = "kept";
  w.KeepAcrossLoads(kept);
  Ref<Node> keptRef = kept;

  ASSERT_TRUE(SceneLoader::LoadScene("Second"));
  EXPECT_EQ(SceneLoader::ActiveSceneName(), "Second");
  // No step is needed: outside a frame, the old scene is gone by the time LoadScene returns.
  EXPECT_FALSE(hall);
  ASSERT_TRUE(keptRef);
  EXPECT_EQ(w.ActiveScene()->GetRoot(0)->Name(), "Room");
  w.Step();
  EXPECT_TRUE(keptRef);

  // Inside a frame the old scene goes at the frame's end.
  struct Loader : Component {
    void Update() override {
      // The node carrying this component survives the load and goes on updating, so without done
      // it would load the scene again each frame.
      if (!done) done = SceneLoader::LoadScene("First");
    }
    bool done = false;
  };
  Ref<Node> room = w.ActiveScene()->GetRoot(0);
  kept->AddComponent<Loader>();
  w.Step();  // Loader starts
  w.Step();  // Loader loads
  EXPECT_EQ(SceneLoader::ActiveSceneName(), "First");
  EXPECT_FALSE(room);
  EXPECT_TRUE(keptRef);
}

TEST_F(AssetsTest, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  ASSERT_TRUE(SceneLoader::LoadScene("First"));
  SceneLoader::SetNodesPerFrame(3);  // Second has 12 nodes: checked over four frames
  auto op = SceneLoader::LoadSceneAsync("Second");
  // Set before the first step, so the load has no chance to switch scenes.
  op->allowSceneActivation = false;
  EXPECT_EQ(op->Progress(), 0.0f);

  std::vector<float> seen;
  // Forty frames far outlast the four needed for checking, so the later ones show the load
  // waiting.
  for (int i = 0; i < 40; ++i) {
    w.Step();
    seen.push_back(op->Progress());
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(SceneLoader::ActiveSceneName(), "First");
  }
  SceneLoader::SetNodesPerFrame(64);
  // Holding at 90 percent also means that nothing in the new scene has woken.
  EXPECT_FALSE(Logged("room.Awake"));
  EXPECT_GT(seen[0], 0.0f);
  EXPECT_LT(seen[3], 0.9f);  // still checking after four frames
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  EXPECT_FLOAT_EQ(seen.back(), 0.9f);

  op->allowSceneActivation = true;
  w.Step();
  EXPECT_TRUE(op->IsDone());
  EXPECT_FALSE(op->Failed());
  EXPECT_EQ(op->Progress(), 1.0f);
  EXPECT_EQ(SceneLoader::ActiveSceneName(), "Second");
  EXPECT_TRUE(Logged("room.Awake"));

  // Allowed from the start, it finishes on its own.
  auto again = SceneLoader::LoadSceneAsync("First");
  for (int i = 0; i < 10 && !again->IsDone(); ++i) w.Step();
  EXPECT_TRUE(again->IsDone());
  EXPECT_EQ(SceneLoader::ActiveSceneName(), "First");
}

TEST_F(AssetsTest, RefusedOrMissingScenesInTheBackgroundChangeNothing) {
  ASSERT_TRUE(SceneLoader::LoadScene("First"));
  // Counted after First is in place, so the comparison at the end sees only what the two refused
  // loads leave behind.
  uint32_t live = ObjectTable::LiveCount();
  auto bad = SceneLoader::LoadSceneAsync("Bad_NodePath");
  auto missing = SceneLoader::LoadSceneAsync("Nowhere");
  // A missing file is known at once and fails before any step, while the bad scene is refused only
  // as frames run.
  EXPECT_TRUE(missing->IsDone());
  EXPECT_TRUE(missing->Failed());
  w.StepFrames(5);
  EXPECT_TRUE(bad->IsDone());
  EXPECT_TRUE(bad->Failed());
  EXPECT_NE(bad->Error().find("Scenes/Bad_NodePath.json: Yard/Bench: "), std::string::npos) << bad->Error();
  EXPECT_LT(bad->Progress(), 0.9f);
  EXPECT_EQ(SceneLoader::ActiveSceneName(), "First");
  EXPECT_EQ(ObjectTable::LiveCount(), live);
  EXPECT_FALSE(SceneLoader::LoadScene("../Scenes/First"));
}
