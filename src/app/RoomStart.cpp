#include "app/RoomStart.h"

#include "platform/camera/Camera.h"
#include "shell/DontDestory.h"
#include "shell/FindHelper.h"
#include "shell/MyGlobal.h"

namespace ph::app {

bool StartInRoom(const std::string& room, std::string& error) {
  MyGlobal* hub = MyGlobal::Existing();
  if (!hub) {
    error = "the scene has no rooms (start it with --scene Main)";
    return false;
  }
  std::optional<SceneNameType> target = ParseEnum<SceneNameType>(room);
  const ph::Ref<ph::Node>* root = target && *target != SceneNameType::Loading ? hub->allSceneObj.Get(*target) : nullptr;
  if (!root || !root->Get()) {
    error = "there is no room '" + room + "' in Main; its rooms are:";
    for (auto& [name, ref] : hub->allSceneObj)
      if (name != SceneNameType::Loading && ref.Get()) error += " " + std::string(EnumName(name));
    return false;
  }
  // As if the last switch had ended here: no room left behind, nothing counted as a visit from the apartment.
  DontDestory* switcher = DontDestory::Instances();
  switcher->lastSceneName = *target;
  switcher->nextSceneName = *target;
  if (!switcher->EnableScene(*target)) {
    error = "room '" + room + "' cannot be shown";
    return false;
  }
  // The cover's timers stop with its root; the mask it would have lifted goes now.
  if (const ph::Ref<ph::Node>* cover = hub->allSceneObj.Get(SceneNameType::Loading))
    if (ph::Node* c = cover->Get()) c->SetActive(false);
  if (ph::Camera* cam = ph::Camera::Main())
    if (ph::Node* mask = FindHelper::FindChild(cam->GetNode(), "LoadingMask")) mask->SetActive(false);
  return true;
}

}  // namespace ph::app
