/*
 * Carries out the second half of a room switch, once DontDestory has raised the cover. Enabling
 * Loading starts two timers: the first shows the next room through DontDestory::EnableScene and
 * announces it, the second lifts the touch mask and switches the cover off. The target is read
 * from nextSceneName only when the first timer fires. Load chooses what the cover shows, and
 * FollowMainCamera keeps its node centred on the view.
 */
#include "shell/Loading.h"

#include "platform/assets/Registry.h"
#include "platform/assets/SceneLoader.h"
#include "platform/camera/Camera.h"
#include "platform/core/Random.h"
#include "rooms/AudioManager.h"
#include "rooms/SaveReadInfo.h"
#include "rooms/SelectRoomMag.h"
#include "shell/DelayToInvoke.h"
#include "shell/DontDestory.h"
#include "shell/MyEvent.h"
#include "shell/MyGlobal.h"

void Loading::OnEnable() {
  AudioManager::Instances()->StopAllSound();
  // In the scene "Start" only the sounds are stopped; no timer runs, so the cover doesn't close by
  // itself.
  if (ph::SceneLoader::ActiveSceneName() == "Start") return;
  // Two timers, as the cover's two moments are independent of each other.
  StartRoutine(DelayToInvoke::DelayToInvokeDo([this] { ShowNextRoom(); }, delayTime - 0.5f));
  // With the default delayTime of 3 the room changes at 2.5 s and the cover goes at 3 s, so the
  // change happens out of sight.
  StartRoutine(DelayToInvoke::DelayToInvokeDo([this] { LiftMaskAndClose(); }, delayTime));
}

void Loading::ShowNextRoom() {
  DontDestory* hub = DontDestory::Instances();
  SceneNameType next = hub->nextSceneName;
  SaveReadInfo* save = SaveReadInfo::Instances();
  if (save->DataInfo().firstInGame && next == SceneNameType::Apartment) {
    save->DataInfo().firstInGame = false;
    save->CreateJson();
  }
  // A room that can't be shown is not announced either: the room under the cover stays.
  if (hub->EnableScene(next)) MyEvent::Instances()->_LoadSceneDone(next);
}

void Loading::LiftMaskAndClose() {
  if (MyGlobal* hub = MyGlobal::Existing())
    if (ph::ColliderBase* mask = hub->LoadingMask.Get()) mask->GetNode()->SetActive(false);
  CloseLoading();
}

void Loading::CloseLoading() {
  // Existing is used so that closing never creates the event component just to remove a listener.
  if (MyEvent* events = MyEvent::Existing()) events->CloseInterstitialAds.RemoveListener(this, &Loading::CloseLoading);
  GetNode()->SetActive(false);
  if (SelectRoomMag::CloseLoaidng.ListenerCount() > 0) SelectRoomMag::CloseLoaidng.Invoke();
}

void Load::OnEnable() {
  // The count is taken before it is raised: the first cover gets 0 and a random picture, the
  // second gets 1 and the promotion view.
  int32_t n = showLoadTimes++;
  if (ph::Node* cp = cpLoadObj.Get()) cp->SetActive(n % 2 != 0);
  for (auto& obj : objs)
    if (obj) obj->SetActive(false);
  if (n % 2 == 0 && !objs.empty()) {
    auto& pick = objs[static_cast<size_t>(ph::Random::Range(0, static_cast<int>(objs.size())))];
    if (pick) pick->SetActive(true);
  }
}

void FollowMainCamera::Follow() {
  ph::Camera* cam = ph::Camera::Main();
  if (!cam) return;
  ph::Vector3 c = cam->GetNode()->Position();
  ph::Vector3 p = GetNode()->Position();
  // The position is written only when x or y differs, and the node keeps its own z.
  if (p.x != c.x || p.y != c.y) GetNode()->SetPosition({c.x, c.y, p.z});
}

PH_COMPONENT(Loading) {
  Field("delayTime", &Loading::delayTime);
  Method("CloseLoading", &Loading::CloseLoading);
}

PH_COMPONENT(Load) {
  Field("cpLoadObj", &Load::cpLoadObj);
  Field("objs", &Load::objs);
}

PH_COMPONENT(FollowMainCamera) {}
