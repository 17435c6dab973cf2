/*
 * Builds the main scene's lookup tables once, then prepares each room as it is announced. The
 * constructor fills the recipes; Awake loads templates and sprites, indexes the room roots and
 * subscribes to LoadSceneDone; the start routine raises that event a frame later for the initial
 * room. On each announcement OnLoadSceneDone finds the shown root through ActiveScene_Enum, takes
 * its limits and ground line, places the camera, and updates the saved record and the analytics
 * timers.
 */
#include "shell/MyGlobal.h"

#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "rooms/AudioManager.h"
#include "rooms/SaveReadInfo.h"
#include "rooms/SelectRoomMag.h"
#include "shell/AdMobBannerAds.h"
#include "shell/DontDestory.h"
#include "shell/FindHelper.h"
#include "shell/FoodTitle.h"
#include "shell/InAppReview.h"
#include "shell/MyEvent.h"
#include "shell/MyFlurry.h"

namespace {

// The eight themed rooms and their names in the analytics events.
const char* AnalyticsName(SceneNameType room) {
  // The null result doubles as the test for whether a room is tracked: Apartment, Main_Start and
  // NumPaint have no name here, so they get no enter, exit or duration events.
  switch (room) {
    case SceneNameType::Princess_Room: return "公主房";
    case SceneNameType::Sports_Room: return "运动房";
    case SceneNameType::Ins_Room: return "ins房";
    case SceneNameType::Ocean_Room: return "地中海";
    case SceneNameType::Space_Room: return "科幻房";
    case SceneNameType::Royal_Room: return "宫廷房";
    case SceneNameType::Ice_Room: return "冰雪房";
    case SceneNameType::Bopu_Room: return "波普房";
    default: return nullptr;
  }
}

const ph::TemplatePtr& LoadOnce(ph::TemplatePtr& cache, const char* path) {
  // cache refers to the caller's own member, so the template stays there for later calls; a load
  // that gave null is tried again next time.
  if (!cache) cache = ph::Resources::Load<ph::Template>(path);
  return cache;
}

}  // namespace

MyGlobal::MyGlobal() {
  using F = FoodEnum;
  const std::pair<std::vector<F>, F> recipes[] = {
      {{F::tomato, F::tomato}, F::tomatoSauce},     {{F::tomato, F::egg}, F::tomatoOmelette},
      {{F::tomato, F::beef}, F::tomatoBeef},        {{F::tomato, F::cheese}, F::tomatoCheese},
      {{F::tomato, F::bread}, F::sandwich},         {{F::vegetable, F::egg}, F::vegetableEgg},
      {{F::vegetable, F::sausage}, F::kebab_vegetable}, {{F::vegetable, F::beef}, F::steak},
      {{F::egg, F::bread}, F::eggsToast},           {{F::carrot, F::sausage}, F::kebab_carrot},
      {{F::apple, F::apple}, F::jam_apple},         {{F::apple, F::bread}, F::applePie},
      {{F::grape, F::grape}, F::jam_grape},         {{F::beef, F::bread}, F::hamburger},
  };
  // The key is the ingredient list in this order, compared element by element: {tomato, egg} finds
  // tomatoOmelette, while {egg, tomato} is a different key.
  for (auto& [ingredients, dish] : recipes) compoundTarget[ingredients] = dish;
}

void MyGlobal::Awake() {
  // Without a main camera, the parent set in the scene stays.
  if (ph::Camera* cam = ph::Camera::Main()) ondragParent = cam->GetNode();
  floorClothes = ph::Resources::Load<ph::Template>("FloorClothes");
  for (auto& ref : sceneObj) {
    ph::Node* root = ref.Get();
    if (!root) continue;
    std::optional<SceneNameType> room = ParseEnum<SceneNameType>(root->Name());
    if (!room) {
      ph::Log::Error("Room root \"" + root->Name() + "\" is not named after a room");
      continue;
    }
    // On a duplicate name the first root stays in the map, in line with ActiveScene_Tf, which also
    // takes the first match in sceneObj.
    if (!allSceneObj.TryAdd(*room, ref)) ph::Log::Error("Two room roots are named \"" + root->Name() + "\"");
  }
  for (const char* folder : {"yifu_Floor", "yifu"}) {
    for (auto& sprite : ph::Resources::LoadAll<ph::Sprite>(folder)) {
      const std::string& name = sprite->Name();
      // A sprite named "hat_2" goes under "hat"; with no "_" in the name, find gives npos and
      // substr keeps the whole name.
      allClothes_Spr[name.substr(0, name.find('_'))].push_back(sprite);
    }
  }
  dragedClothes_Obj = ph::Resources::Load<ph::Template>("DragedClothes");
  for (auto& food : ph::Resources::LoadAll<ph::Template>("Food")) {
    FoodTitle* title = food->GetComponent<FoodTitle>();
    if (!title) {
      ph::Log::Error("Food template \"" + food->Name() + "\" has no FoodTitle");
      continue;
    }
    // The first template loaded for a kind is kept; a later one is only logged.
    if (!myFood.TryAdd(title->foodType, food))
      ph::Log::Error("Two food templates are of kind \"" + std::string(EnumName(title->foodType)) + "\"");
  }
  // Indexing alone adds an empty list, so each room in EnumNames has an entry even before it has
  // points.
  for (auto& [name, room] : EnumNames<SceneNameType>::items) characterPoints[room];
  MyEvent::Instances()->LoadSceneDone.AddListener(this, &MyGlobal::OnLoadSceneDone);
}

void MyGlobal::Start() { StartRoutine(StartRoutineBody()); }

ph::Routine MyGlobal::StartRoutineBody() {
  MyDataInfo& data = SaveReadInfo::Instances()->DataInfo();
  // The count stops at 2: a stored 0 becomes 1, 1 becomes 2, and 2 stays, so it tells early runs
  // from later ones but is no total.
  if (data.OpenGameTimes <= 1) ++data.OpenGameTimes;
  if (ph::Camera* cam = ph::Camera::Main())
    if (ph::Node* mask = FindHelper::FindChild(cam->GetNode(), "LoadingMask"))
      LoadingMask = mask->GetComponent<ph::ColliderBase>();
  // The first announcement waits one frame, so listeners added in the meantime receive it too.
  co_await ph::NextFrame();
  MyEvent::Instances()->_LoadSceneDone(ActiveScene_Enum);
}

ph::Node* MyGlobal::ActiveScene_Tf() const {
  std::string_view name = EnumName(ActiveScene_Enum);
  for (auto& ref : sceneObj)
    if (ph::Node* root = ref.Get(); root && root->Name() == name) return root;
  return nullptr;
}

const ph::TemplatePtr& MyGlobal::Smoke_Food() { return LoadOnce(smoke_Food, "Effect/Smoke_Food"); }
const ph::TemplatePtr& MyGlobal::ShowSpecial_Effect() { return LoadOnce(showSpecial_Effect, "Effect/ShowSpecial"); }
const ph::TemplatePtr& MyGlobal::HotSmoke_Effect() { return LoadOnce(_hotSmoke_Effect, "Effect/Hotsmoke"); }

void MyGlobal::MoveY(bool positive, float duration) {
  ph::Camera* cam = ph::Camera::Main();
  if (!cam) return;
  if (positive) ph::Tweens::MoveY(cam->GetNode(), -1.3f, duration).SetEase(ph::Ease::InQuad);
  else ph::Tweens::MoveY(cam->GetNode(), 0.0f, duration).SetEase(ph::Ease::OutQuart);
}

ph::Vector2 MyGlobal::Fit_InScreen(ph::ColliderBase* coll, ph::Vector3 dropPos, ph::Tween& moveX_Tween,
                                   ph::Tween& moveY_Tween) {
  ph::Vector2 out{dropPos.x, dropPos.y};
  if (!coll || !leftRange || !rightDownRange) return out;
  ph::Node* prop = coll->GetNode();
  // Half the collider's width, applied equally on both sides of dropPos.x, so the limits hold for
  // the prop's edges and not just its centre.
  float e = coll->Bounds().extents.x;
  float left = leftRange->Position().x;
  ph::Vector3 rightDown = rightDownRange->Position();
  // With left = -5, e = 1 and dropPos.x = -4.5, the prop's edge would lie at -5.5, so its centre
  // goes to -5 + 1 = -4. The old tween is killed first, or two would drive x at once.
  if (left > dropPos.x - e) {
    out.x = left + e;
    moveX_Tween.Kill();
    moveX_Tween = ph::Tweens::MoveX(prop, out.x, 0.3f);
  } else if (rightDown.x < dropPos.x + e) {
    out.x = rightDown.x - e;
    moveX_Tween.Kill();
    moveX_Tween = ph::Tweens::MoveX(prop, out.x, 0.3f);
  }
  // The vertical test uses dropPos.y itself, with no half height: with the floor at -3, a drop at
  // -4 rises to -3. A drop above the floor is left alone, as there is no upper limit.
  if (dropPos.y < rightDown.y) {
    out.y = rightDown.y;
    moveY_Tween.Kill();
    moveY_Tween = ph::Tweens::MoveY(prop, out.y, 0.3f);
  }
  return out;
}

void MyGlobal::OnLoadSceneDone(SceneNameType r) {
  if (r == SceneNameType::Main_Start) {
    AudioManager* audio = AudioManager::Instances();
    ph::AudioSource* music = audio->musicAudioSource.Get();
    // Music whose clip is already apartment_Bg is left alone, so returning to the start screen
    // does not restart it.
    if (!music || !music->Clip() || music->Clip()->Name() != "apartment_Bg") audio->PlayMusic(SoundType::apartment_Bg, true);
  } else {
    AdMobBannerAds::Instances()->ShowBanner();
    if (r != SceneNameType::Apartment) SelectRoomMag::Instances()->canRoom = true;
  }

  // The root comes from ActiveScene_Enum, not from r, so that field must be set to the new room
  // before LoadSceneDone is raised.
  ph::Node* root = ActiveScene_Tf();
  ph::Node* left = root ? root->Find("Left") : nullptr;
  if (!left) return;  // the previous room's limits and line stay
  leftRange = left;
  rightDownRange = root->Find("Right");
  if (ph::Node* line = root->Find("GroundLine")) groundLine = line;  // the props' ground line follows it

  DontDestory* hub = DontDestory::Instances();
  if (ph::Camera* cam = ph::Camera::Main()) {
    ph::Node* camNode = cam->GetNode();
    // A room with an entry in sceneCamPos gets only its x back, and the camera's y and z stay.
    // Main_Start gets the fixed position with or without an entry; any other room without one
    // leaves the camera where it is.
    if (hub->sceneCamPos.contains(r)) {
      if (r == SceneNameType::Main_Start) {
        camNode->SetPosition({0, 0, 50});
      } else if (const float* x = hub->sceneCamPos.Get(ActiveScene_Enum)) {
        ph::Vector3 p = camNode->Position();
        p.x = *x;
        camNode->SetPosition(p);
      }
    } else if (r == SceneNameType::Main_Start) {
      camNode->SetPosition({0, 0, 50});
    }
  }

  SaveReadInfo* save = SaveReadInfo::Instances();
  SceneNameType last = hub->lastSceneName;
  // Counts each move out of Apartment, whatever the destination; CreateJson comes after the
  // increment so that it works on the new count.
  if (last == SceneNameType::Apartment && r != SceneNameType::Apartment) {
    ++save->DataInfo().GetInRoom;
    save->CreateJson();
  }
  // The flag is set before the review is requested, so later visits to Apartment skip this block
  // while it stays set.
  if (r == SceneNameType::Apartment && !save->DataInfo().isClose) {
    save->DataInfo().isClose = true;
    ph::Log::Error("应用内评分");
    InAppReview::Instances()->Review();
  }

  // Going from Princess_Room to Apartment logs "公主房退出" and ends the timer "公主房时长"; Apartment has
  // no name, so nothing starts below. The timer's name must be built exactly as in the StartTime
  // call, or EndTime won't find it.
  if (const char* lastName = AnalyticsName(last); lastName && r != last) {
    MyFlurry::LogEvent(std::string(lastName) + "退出");
    MyFlurry::EndTime(std::string(lastName) + "时长");
  }
  if (last == SceneNameType::NumPaint) return;
  if (const char* name = AnalyticsName(r)) {
    MyFlurry::LogEvent(std::string(name) + "进入");
    MyFlurry::StartTime(std::string(name) + "时长");
  }
}

PH_COMPONENT(MyGlobal) {
  Field("ondragParent", &MyGlobal::ondragParent);
  Field("ondragZPos", &MyGlobal::ondragZPos);
  Field("referenceCamera", &MyGlobal::referenceCamera);
  Field("ActiveScene_Enum", &MyGlobal::ActiveScene_Enum);
  Field("sceneObj", &MyGlobal::sceneObj);
}
