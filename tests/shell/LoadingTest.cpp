// The loading cover's pictures, the cover outside the main scene, and the loaders of engine scenes.
#include "shell/Loading.h"

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "platform/assets/SceneLoader.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/ui/Graphic.h"
#include "rooms/AudioManager.h"
#include "shell/MyEvent.h"
#include "shell/SceneLoaders.h"

namespace {

using shelltest::ShellFixture;

// Runs loader and cover tests on the shell fixture, with scene files written into its assets
// folder as each test needs them.
class LoadingTest : public ShellFixture {
 protected:
  // The count is static and outlives each cover, and its parity decides what is shown, so every
  // test starts from zero.
  LoadingTest() { Load::showLoadTimes = 0; }
  void Scene(const std::string& name, const std::string& json) {
    shelltest::WriteFile(assets_ / "Scenes" / (name + ".json"), json);
  }
};

TEST_F(LoadingTest, PicturesAlternateWithThePromotionView) {
  for (bool withPromotion : {true, false}) {
    SCOPED_TRACE(withPromotion);
    Load::showLoadTimes = 0;
    ph::Node* cover = ph::Node::Create("Loading");
    // Hidden before the component is added, so that the first counted showing is the one in the
    // loop.
    cover->SetActive(false);
    Load* load = cover->AddComponent<Load>();
    ph::Node* promo = withPromotion ? ph::Node::Create("cp", cover) : nullptr;
    load->cpLoadObj = promo;
    for (const char* name : {"a", "b", "c"}) load->objs.emplace_back(ph::Node::Create(name, cover));
    for (int n = 0; n < 6; ++n) {
      cover->SetActive(true);
      int shown = 0;
      for (auto& pic : load->objs) shown += pic->ActiveSelf() ? 1 : 0;
      // Covers 1, 3 and 5 show exactly one picture, whichever it is. Covers 2, 4 and 6 show none,
      // even when there is no promotion view to take their place.
      EXPECT_EQ(shown, n % 2 == 0 ? 1 : 0) << "cover " << n + 1;
      if (promo) {
        EXPECT_EQ(promo->ActiveSelf(), n % 2 == 1) << "cover " << n + 1;
      }
      cover->SetActive(false);
    }
    EXPECT_EQ(Load::showLoadTimes, 6);
    ph::DestroyImmediate(cover);
  }
}

TEST_F(LoadingTest, InTheStartSceneTheCoverOnlySilences) {
  world->ReplaceActiveScene("Start");
  int announced = 0;
  MyEvent::Instances()->LoadSceneDone.AddListener([&](SceneNameType) { ++announced; });
  // Ten seconds of sound, so it cannot run out by itself before the cover is shown.
  std::vector<int16_t> samples(22050 * 10, 1000);
  AudioSourceItem* loop =
      AudioManager::Instances()->PlaySound(ph::AudioClip::Create("waterPool", samples, 22050), false, true);
  ASSERT_TRUE(loop);
  world->Step();
  ASSERT_TRUE(loop->audioSource->IsPlaying());
  ph::Node* cover = ph::Node::Create("Loading");
  cover->SetActive(false);
  cover->AddComponent<Loading>();
  cover->SetActive(true);
  EXPECT_FALSE(loop->audioSource->IsPlaying());
  // The silenced source is also taken off the list of those in use.
  EXPECT_TRUE(AudioManager::Instances()->usedSoundAudioSourceList.empty());
  // Time enough for a cover to finish; here it neither announces a scene nor hides itself.
  world->StepSeconds(3.5);
  EXPECT_EQ(announced, 0);
  EXPECT_TRUE(cover->ActiveSelf());
}

TEST_F(LoadingTest, MainWaitsForTheCountAndAMissingOneIsReported) {
  Scene("Main", R"({"roots": [{"name": "Hall"}]})");
  ph::Node* loader = ph::Node::Create("Loader");
  loader->AddComponent<AsyncLoading>();
  int frames = 0;
  // The frame limit ends the loop if the scene never switches; the assertion after it then fails.
  while (ph::SceneLoader::ActiveSceneName() != "Main" && frames < 300) {
    world->Step();
    ++frames;
  }
  ASSERT_EQ(ph::SceneLoader::ActiveSceneName(), "Main");
  // The file is read at once; the switch still waits for the count to go from what was measured to 100.
  EXPECT_GE(frames, 50);
  EXPECT_LE(frames, 110);

  // With the file gone, a second loader must report the failure and leave the current scene
  // active.
  std::filesystem::remove(assets_ / "Scenes" / "Main.json");
  ph::LogCapture log;
  ph::Node::Create("Loader")->AddComponent<AsyncLoading>();
  world->StepFrames(200);
  EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "could not be loaded"));
  EXPECT_EQ(ph::SceneLoader::ActiveSceneName(), "Main");
}

TEST_F(LoadingTest, GenericLoaderShowsItsProgressThenSwitches) {
  Scene("Garden", R"({"roots": [{"name": "Lawn"}]})");
  // The loader takes its target from this global, so it is set before the loader is made and
  // cleared at the end.
  scenename::SceneName = "Garden";
  ph::Node* node = ph::Node::Create("Loader");
  auto* image = node->AddComponent<ph::Image>();
  LoadingScene* loader = node->AddComponent<LoadingScene>();
  loader->image = image;
  int last = 0;
  for (int f = 0; f < 300 && ph::SceneLoader::ActiveSceneName() != "Garden"; ++f) {
    world->Step();
    // The loader belonged to the scene just replaced, so it is not touched after the switch.
    if (ph::SceneLoader::ActiveSceneName() == "Garden") break;
    EXPECT_GE(loader->nowProcess, last);
    // The count climbs by at most one a frame, however quickly the file is read.
    EXPECT_LE(loader->nowProcess - last, 1);
    last = loader->nowProcess;
    // The picture's opacity follows the count: 37 gives 0.37.
    EXPECT_FLOAT_EQ(image->color.a, static_cast<float>(last) / 100.0f);
  }
  EXPECT_EQ(ph::SceneLoader::ActiveSceneName(), "Garden");
  // The switch comes only after 100 has been shown.
  EXPECT_EQ(last, 100);
  scenename::SceneName.clear();
}

TEST_F(LoadingTest, PanelFadesOutOverASecondAndGoes) {
  ph::Node* panel = ph::Node::Create("Panel");
  auto* image = panel->AddComponent<ph::Image>();
  panel->AddComponent<LoadingPanel>();
  // The reference turns false once the node is destroyed, where a plain pointer would dangle.
  ph::Ref<ph::Node> ref(panel);
  world->StepSeconds(0.5);
  EXPECT_NEAR(image->color.a, 0.5f, 0.02f);
  // Brings the total to 1.05 seconds, just past the one-second fade.
  world->StepSeconds(0.55);
  EXPECT_FALSE(ref);
}

}  // namespace
