/*
 * Switches rooms inside the main scene in two halves. LoadSceneFakeAsync checks the target,
 * records where to go and the way back, and has the loading cover raised; the cover later calls
 * EnableScene with nextSceneName, which swaps the room roots. Rooms are found through the root map
 * of MyGlobal, so without that hub a switch is refused. AsyncLoad is a separate path that loads an
 * engine scene instead.
 */
#include "shell/DontDestory.h"

#include "platform/assets/Registry.h"
#include "platform/assets/SceneLoader.h"
#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/sdk/Dialog.h"
#include "platform/ui/EventSystem.h"
#include "shell/AdMobInterstitialAds.h"
#include "shell/DelayToInvoke.h"
#include "shell/MyEvent.h"
#include "shell/MyGlobal.h"
#include "shell/SceneProperty.h"

namespace {

constexpr const char* kStorePrefix = "market://details?id=";

// The main scene's hub, without making one where there is none (outside "Main").
MyGlobal* SceneHub() { return MyGlobal::Existing(); }

// Gives null alike for no hub, a room not in the map and a root that is gone, so callers need only
// one test.
ph::Node* RootOf(MyGlobal* hub, SceneNameType room) {
  if (!hub) return nullptr;
  const ph::Ref<ph::Node>* root = hub->allSceneObj.Get(room);
  return root ? root->Get() : nullptr;
}

// A number that is no value of the enum is written as digits, so 42 appears as "42".
std::string Quoted(SceneNameType room) {
  std::string_view name = EnumName(room);
  return "\"" + (name.empty() ? std::to_string(static_cast<int>(room)) : std::string(name)) + "\"";
}

}  // namespace

void DontDestory::LoadSceneFakeAsync(SceneNameType nextName, bool inOrOut) {
  MyGlobal* hub = SceneHub();
  if (!hub) {
    ph::Log::Error("Room switch to " + Quoted(nextName) + " outside the main scene: ignored");
    return;
  }
  // Where the switch will end, checked before anything changes so a bad target leaves all as it was.
  SceneNameType target = !inOrOut && !sceneNameLayer.empty() ? sceneNameLayer.back() : nextName;
  if (!RootOf(hub, target)) {
    ph::Log::Error("Room switch to " + Quoted(target) + ": the main scene has no room root of that name; staying in " +
                   Quoted(hub->ActiveScene_Enum));
    return;
  }

  SceneNameType active = hub->ActiveScene_Enum;
  lastSceneName = active;
  // The mask stays on until the cover closes and lifts it.
  if (ph::ColliderBase* mask = hub->LoadingMask.Get()) mask->GetNode()->SetActive(true);
  // Going from Apartment into Ice_Room pushes Apartment; going back then pops Apartment and
  // ignores nextName.
  if (inOrOut) {
    nextSceneName = nextName;
    sceneNameLayer.push_back(active);
  } else if (sceneNameLayer.empty()) {
    nextSceneName = nextName;
  } else {
    ph::Log::Info("Back to " + Quoted(sceneNameLayer.back()));
    nextSceneName = sceneNameLayer.back();
    sceneNameLayer.pop_back();
  }
  // The old room is still the one shown here, as the cover changes rooms only later, so this x
  // belongs to the room being left.
  if (ph::Camera* cam = ph::Camera::Main()) sceneCamPos[active] = cam->GetNode()->Position().x;

  StartRoutine(DelayToInvoke::DelayToInvokeDo([] { MyEvent::Instances()->_GetMyData(); }, 1.5f));

  // Going in, the cover is raised right after the ad is asked for, and NumPaint is entered without
  // an ad. Going back, the cover waits for the ad's callback.
  if (nextName != SceneNameType::NumPaint && inOrOut) AdMobInterstitialAds::Instances()->ShowAds();
  if (inOrOut) {
    ShowLoading();
  } else {
    // The callback may run after this component is gone, so it holds a Ref and tests it instead of
    // capturing this.
    ph::Ref<DontDestory> self(this);
    AdMobInterstitialAds::Instances()->ShowAds([self] {
      if (DontDestory* d = self.Get()) d->ShowLoading();
    });
  }
}

void DontDestory::ShowLoading() {
  if (ph::Node* cover = RootOf(SceneHub(), SceneNameType::Loading)) cover->SetActive(true);
  else ph::Log::Error("The main scene has no loading cover (root \"Loading\")");
}

void DontDestory::DisableAllScene() {
  MyGlobal* hub = SceneHub();
  if (!hub) return;
  // The cover's root is spared because its timers must still lift the mask and close it; switching
  // it off would drop them.
  for (auto& [room, root] : hub->allSceneObj)
    if (room != SceneNameType::Loading && root) root->SetActive(false);
}

bool DontDestory::EnableScene(SceneNameType sceneName) {
  MyGlobal* hub = SceneHub();
  ph::Node* root = RootOf(hub, sceneName);
  // Tested before the other roots go off, so a missing root can't leave the scene without a room.
  if (!root) {
    ph::Log::Error("Cannot show room " + Quoted(sceneName) + ": the main scene has no room root of that name");
    return false;
  }
  DisableAllScene();
  // Set before the root goes on, so components enabled with it already read the new active room.
  hub->ActiveScene_Enum = sceneName;
  root->SetActive(true);
  return true;
}

void DontDestory::AsyncLoad(SceneNameType nextName) {
  nextSceneName = nextName;
  // Called from a tap in "Start": this node may have been made this frame and not be started yet.
  ph::World::Current()->KeepAcrossLoads(GetNode());
  // In the background with activation allowed: the scene is replaced between frames, never under the
  // caller's feet.
  ph::SceneLoader::LoadSceneAsync("Loading");
}

bool DontDestory::IsPointerOverGameObject(ph::Vector2 mousePosition) {
  // A dialog of the platform (rating prompt, native alert) is modal: the room under it takes no touch.
  return ph::Dialogs::IsOpen() || ph::EventSystem::IsPointerOverUI(mousePosition);
}

float DontDestory::HalfScreenWidth_World() { return SceneProperty::Instances()->HalfScreenWidth_World(); }

void DontDestory::OpenMarket_Link(const std::string& marketLink) { ph::System::OpenUrl(marketLink); }

void DontDestory::OpenMarket_BkgName(const std::string& BkgName) { ph::System::OpenUrl(kStorePrefix + BkgName); }

void DontDestory::OpenHuaweiMarket(const std::string& appID) { ph::System::OpenUrl(kStorePrefix + appID); }

void DontDestory::Awake() { ph::Log::SetEnabled(true); }

void DontDestory::Start() { ph::World::Current()->KeepAcrossLoads(GetNode()); }

PH_COMPONENT(DontDestory) {
  Method("ShowLoading", &DontDestory::ShowLoading);
  Method("DisableAllScene", &DontDestory::DisableAllScene);
  Method("EnableScene", &DontDestory::EnableScene);
  Method("AsyncLoad", &DontDestory::AsyncLoad);
}
