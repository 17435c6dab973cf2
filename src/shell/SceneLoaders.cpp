#include "shell/SceneLoaders.h"

#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

void AsyncLoading::Start() { StartRoutine(LoadMain()); }

ph::Routine AsyncLoading::LoadMain() {
  co_await ph::EndOfFrame();
  async = ph::SceneLoader::LoadSceneAsync("Main");
  async->allowSceneActivation = false;
  int target = 0, shown = 0;
  while (async->Progress() < 0.9f) {
    // A refused scene never reaches 0.9: stay here rather than wait for ever.
    if (async->Failed()) {
      ph::Log::Error("The main scene could not be loaded: " + async->Error());
      co_return;
    }
    target = static_cast<int>(async->Progress() * 100);
    if (shown < target) shown = target;
    co_await ph::EndOfFrame();
  }
  target = 100;
  while (shown < target) {
    ++shown;
    co_await ph::EndOfFrame();
  }
  async->allowSceneActivation = true;
  // "Main" replaces this scene at the start of the next frame, but this scene's nodes are only freed at
  // that frame's end: switched off now, its camera can't pass for the main camera while "Main" wakes.
  if (ph::Scene* own = GetNode()->GetScene())
    for (ph::Node* root : own->Roots()) root->SetActive(false);
}

void LoadingScene::Start() {
  ph::Log::Info("1111111112");
  async = ph::SceneLoader::LoadSceneAsync(scenename::SceneName);
  async->allowSceneActivation = false;
}

void LoadingScene::Update() {
  if (!async || async->Failed()) return;
  int target = async->Progress() >= 0.9f ? 100 : static_cast<int>(async->Progress() * 100);
  if (nowProcess < target) ++nowProcess;
  float shown = static_cast<float>(nowProcess) / 100.0f;
  if (ph::Image* img = image.Get()) img->color = ph::Color{1, 1, 1, shown};
  if (ph::Slider* bar = processBar.Get()) bar->SetValue(shown);
  if (nowProcess >= 100) async->allowSceneActivation = true;
}

void LoadingPanel::Awake() { image = GetComponent<ph::Image>(); }

void LoadingPanel::Update() {
  if (value > 0) value -= ph::Time::DeltaTime();
  if (ph::Image* img = image.Get()) img->color = ph::Color{1, 1, 1, value};
  if (value <= 0) ph::Destroy(GetNode());
}

void StartData::Start() { startScale = GetNode()->LossyScale(); }

PH_COMPONENT(AsyncLoading) {}
PH_COMPONENT(scenename) { Field("needClone", &scenename::needClone); }
PH_COMPONENT(LoadingScene) {
  Field("processBar", &LoadingScene::processBar);
  Field("image", &LoadingScene::image);
}
PH_COMPONENT(LoadingPanel) { Field("value", &LoadingPanel::value); }
PH_COMPONENT(StartData) {}
