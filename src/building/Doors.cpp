/*
 * Connects what a player taps to room changes, and adjusts the scenery once a change is done. A
 * tap goes through OnTap or a button to a method that calls LoadSceneFakeAsync, with true for
 * going in and false for going back. In the other direction, LoadSceneDone tells doors, weather,
 * voices, music and the camera which room has come up. DoorType::isDoorOpen carries the state
 * between taps: on a shut door the first tap opens it and the second passes through.
 */
#include "building/Doors.h"

#include <algorithm>
#include <functional>

#include "placement/MyCollButton.h"
#include "placement/MyTitle.h"
#include "placement/TouchItem.h"
#include "platform/assets/Registry.h"
#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Selectable.h"
#include "props/Character.h"
#include "props/DayNight.h"
#include "rooms/AudioManager.h"
#include "rooms/SaveReadInfo.h"
#include "shell/DontDestory.h"
#include "shell/MyEvent.h"
#include "shell/MyGlobal.h"

namespace {

SceneNameType ActiveRoom() {
  MyGlobal* hub = MyGlobal::Existing();
  return hub ? hub->ActiveScene_Enum : SceneNameType::none;
}

void SetShown(const ph::Ref<ph::Node>& node, bool shown) {
  if (ph::Node* n = node.Get()) n->SetActive(shown);
}

// A door that names no room has nowhere to lead: the tap does nothing but say so.
bool Leads(const DoorType* door, const ph::Node* where) {
  // A missing DoorType also counts as leading nowhere, so callers can read the door once this
  // returns true.
  if (door && door->nextSceneNameType != SceneNameType::none) return true;
  ph::Log::Warning("Door \"" + where->Path() + "\" names no room: the tap does nothing");
  return false;
}

// A TouchItem wins when the node has both controls, so one tap is not handled twice.
void OnTap(ph::Component* self, ph::Node* node, std::function<void()> fn) {
  if (auto* item = node->GetComponent<TouchItem>()) item->MyOnTouchClick.AddListener(std::move(fn), self);
  else if (auto* button = node->GetComponent<MyCollButton>()) button->OnMouseClick.AddListener(std::move(fn), self);
  else ph::Log::Warning("\"" + node->Path() + "\" has neither a TouchItem nor a MyCollButton to tap");
}

void PlayOnce(SoundType id) { AudioManager::Instances()->PlaySound(id, true, false); }

}  // namespace

// ---- hall doors

void Main_OpenDoor::Start() {
  if (!doorType) doorType = GetNode()->GetComponent<DoorType>();
  nowSceneName = ActiveRoom();
  // Every hall door stands open: the first tap already goes in.
  SetShown(openDoor, true);
  SetShown(closeDoor, false);
  startIsDoorOpen = true;
  if (DoorType* d = doorType.Get()) d->isDoorOpen = true;
  OnTap(this, GetNode(), [this] { ClickDoor(); });
}

void Main_OpenDoor::ClickDoor() {
  DoorType* d = doorType.Get();
  if (!Leads(d, GetNode()) || !d->isDoorOpen) return;
  SetShown(openDoor, true);
  DontDestory::Instances()->LoadSceneFakeAsync(d->nextSceneNameType, true);
}

void Main_OpenDoor_DB::Start() {
  if (!doorType) doorType = GetNode()->GetComponent<DoorType>();
  if (!UAC) UAC = GetNode()->GetComponentInChildren<ph::Armature>(true);
  // The closed animation is whichever one the armature had last, so it must be read before
  // OpenDoor fades in another.
  if (ph::Armature* a = UAC.Get()) closeDoorName = a->LastAnimationName();
  nowSceneName = ActiveRoom();
  OnTap(this, GetNode(), [this] { OpenDoor(); });
}

// The first tap fades in the open animation and marks the door open; the next finds the mark and
// leads on. A door whose DoorType already says open leads on at the first tap.
void Main_OpenDoor_DB::OpenDoor() {
  DoorType* d = doorType.Get();
  if (!Leads(d, GetNode())) return;
  if (d->isDoorOpen) {
    Lead();
    return;
  }
  if (ph::Armature* a = UAC.Get()) a->FadeIn(openDoorName, -1, 1);
  PlayOnce(SoundType::openDoor);
  d->isDoorOpen = true;
}

void Main_OpenDoor_DB::Lead() { DontDestory::Instances()->LoadSceneFakeAsync(doorType->nextSceneNameType, true); }

void BackDoor_DB::GoBack() { DontDestory::Instances()->LoadSceneFakeAsync(doorType->nextSceneNameType, false); }

// ---- back doors

void BackDoor::Awake() { MyEvent::Instances()->LoadSceneDone.AddListener(this, &BackDoor::OnLoadSceneDone); }

void BackDoor::Start() {
  if (!doorType) doorType = GetNode()->GetComponent<DoorType>();
  nowSceneName = ActiveRoom();
  // At start the state comes from startIsDoorOpen, after a room change from
  // DoorType::defaultIsOpen. State and pictures are set together here, or a door drawn shut could
  // lead on at the first tap.
  if (DoorType* d = doorType.Get()) d->isDoorOpen = startIsDoorOpen;
  Show(startIsDoorOpen);
  OnTap(this, GetNode(), [this] { OpenDoor(); });
}

void BackDoor::Show(bool open) {
  SetShown(openDoor, open);
  SetShown(closeDoor, !open);
}

// The first tap on a shut door swaps the pictures, plays the sound and sets isDoorOpen; the second
// goes back. A door without a room is turned away before it can open.
void BackDoor::OpenDoor() {
  DoorType* d = doorType.Get();
  if (!Leads(d, GetNode())) return;
  if (d->isDoorOpen) {
    SetShown(openDoor, true);
    GoBack();
    return;
  }
  Show(true);
  PlayOnce(SoundType::openDoor);
  d->isDoorOpen = true;
}

// Tests the door itself, because it is also registered as a method and can be called without the
// check in OpenDoor.
void BackDoor::GoBack() {
  if (DoorType* d = doorType.Get()) DontDestory::Instances()->LoadSceneFakeAsync(d->nextSceneNameType, false);
}

void BackDoor::OnLoadSceneDone(SceneNameType room) {
  // The subscription is made in Awake, so the event can come before Start has filled doorType.
  DoorType* d = doorType ? doorType.Get() : GetNode()->GetComponent<DoorType>();
  if (!d) return;
  d->isDoorOpen = d->defaultIsOpen;
  // Back in its own room the door is shut again, so leaving takes the two taps once more.
  if (room == nowSceneName) Show(d->isDoorOpen);
}

// ---- plain links and the back button

void Main_LoadScene::Start() { OnTap(this, GetNode(), [this] { Enter(); }); }

void Main_LoadScene::Enter() {
  if (targetSceneName == SceneNameType::none) {
    ph::Log::Warning("\"" + GetNode()->Path() + "\" names no room: the tap does nothing");
    return;
  }
  DontDestory::Instances()->LoadSceneFakeAsync(targetSceneName, true);
}

void Back_Btn::Awake() { MyEvent::Instances()->LoadSceneDone.AddListener(this, &Back_Btn::OnLoadSceneDone); }

void Back_Btn::Start() {
  if (auto* button = GetNode()->GetComponent<ph::Button>()) button->onClick.AddListener([this] { GoBack(); }, this);
  else OnTap(this, GetNode(), [this] { GoBack(); });
}

void Back_Btn::OnLoadSceneDone(SceneNameType room) {
  GetNode()->SetActive(room != SceneNameType::Apartment && room != SceneNameType::Main_Start &&
                       room != SceneNameType::NumPaint);
}

void Back_Btn::GoBack() {
  // Raised before the load is asked for, so the click is announced ahead of the room change.
  MyEvent::Instances()->_BackScene_Click();
  DontDestory::Instances()->LoadSceneFakeAsync(backSceneName, false);
}

// ---- the sliding double door

void Apartment_Door::Awake() {
  ph::Node* left = leftDoor.Get();
  ph::Node* right = rightDoor.Get();
  // The leaves are authored open, so these positions must be read before a shut door moves them.
  // Read later, open and closed would be the same place and the leaves would not move.
  if (left) leftDoorOpenPosX = left->LocalPosition().x;
  if (right) rightDoorOpenPosX = right->LocalPosition().x;
  if (!isOpened) {
    if (left) left->SetLocalPosition({leftDoorClosePosX, left->LocalPosition().y, left->LocalPosition().z});
    if (right) right->SetLocalPosition({rightDoorClosePosX, right->LocalPosition().y, right->LocalPosition().z});
  }
  SetShown(heart, isOpened);
  if (auto* button = GetNode()->GetComponent<MyCollButton>()) button->OnMouseClick.AddListener(this, &Apartment_Door::Click);
}

void Apartment_Door::Click() {
  // The flag changes at the tap, not at the end of the slide, so a tap midway turns the leaves
  // round from where they are. The old slides are stopped so that they do not pull against the new
  // ones.
  isOpened = !isOpened;
  leftDoorMovex_Tween.Kill();
  rightDoorMovex_Tween.Kill();
  ph::Node* left = leftDoor.Get();
  ph::Node* right = rightDoor.Get();
  if (isOpened) {
    SetShown(heart, true);
    if (left) leftDoorMovex_Tween = ph::Tweens::LocalMoveX(left, leftDoorOpenPosX, 0.5f);
    if (right) rightDoorMovex_Tween = ph::Tweens::LocalMoveX(right, rightDoorOpenPosX, 0.5f);
  } else {
    // Opening shows the heart at once, while closing hides it after the left leaf's half-second
    // slide. Without a left leaf there is no slide to wait for, so it is hidden directly.
    if (left) {
      ph::Ref<ph::Node> h = heart;
      leftDoorMovex_Tween = ph::Tweens::LocalMoveX(left, leftDoorClosePosX, 0.5f).OnComplete([h] { SetShown(h, false); });
    } else {
      SetShown(heart, false);
    }
    if (right) rightDoorMovex_Tween = ph::Tweens::LocalMoveX(right, rightDoorClosePosX, 0.5f);
  }
}

// ---- a doorway that characters block

void BeachDoor::Start() {
  auto* vessel = GetNode()->GetComponent<Vessel>();
  if (!vessel) {
    ph::Log::Warning("BeachDoor \"" + GetNode()->Path() + "\" has no Vessel beside it");
    return;
  }
  vessel->onChildAdded.AddListener([this](ph::Node* c) { OnChild(c, 1); }, this);
  vessel->onChildRemoved.AddListener([this](ph::Node* c) { OnChild(c, -1); }, this);
}

// Things other than characters do not block the doorway. Two characters give 2; when one leaves, 1
// still blocks, and at 0 the parent's button can be clicked again.
void BeachDoor::OnChild(ph::Node* child, int delta) {
  if (!child || !child->GetComponent<Character>()) return;
  characterNum += delta;
  if (ph::Node* parent = GetNode()->Parent())
    if (auto* button = parent->GetComponent<MyCollButton>()) button->canClick = characterNum <= 0;
}

// ---- voices, weather, the flying animal, music

void Apartment::Awake() { MyEvent::Instances()->LoadSceneDone.AddListener(this, &Apartment::OnLoadSceneDone); }

void Apartment::OnLoadSceneDone(SceneNameType room) {
  if (room == SceneNameType::NumPaint) return;
  if (room == SceneNameType::Apartment) {
    PlayOnce(SoundType::apartmentOutSide_);
    return;
  }
  SaveReadInfo* save = SaveReadInfo::Instances();
  // This is a reference into the save data, so the room added below is in the record before
  // CreateJson is called. Rooms found in it return early, which keeps the voice to the first
  // visit.
  std::vector<SceneNameType>& went = save->DataInfo().wentInScene;
  if (std::find(went.begin(), went.end(), room) != went.end()) return;
  PlayOnce(SoundType::playPaint_);
  went.push_back(room);
  save->CreateJson();
}

void Main::Start() {
  // A MainWeather node found from the camera replaces the one set in bgWeather; if there is none,
  // that one stays.
  if (ph::Camera* cam = ph::Camera::Main())
    if (ph::Node* w = cam->GetNode()->Find("MainWeather")) bgWeather = w;
  MyEvent::Instances()->LoadSceneDone.AddListener(this, &Main::OnLoadSceneDone);
  // Covers the room that is already active, whose event may have passed before this subscription.
  SetShown(bgWeather, ActiveRoom() == SceneNameType::Apartment);
}

void Main::OnLoadSceneDone(SceneNameType room) { SetShown(bgWeather, room == SceneNameType::Apartment); }

void WindowSky::Start() {
  ChangeWeather* w = weather.Get();
  ph::Node* pattern = sky ? sky->Root() : nullptr;
  // Day and Night are looked for in the pattern before copying, so they can be looked up in the
  // copies without a test.
  if (!w || !windowSprite || !pattern || !pattern->Find("Day") || !pattern->Find("Night")) {
    ph::Log::Warning("WindowSky \"" + GetNode()->Path() +
                     "\" needs its weather, its window picture and a sky with Day and Night");
    return;
  }
  // Climbs to the topmost node, so that windows anywhere in the room get a sky, not just those
  // below this node.
  ph::Node* room = GetNode();
  while (room->Parent()) room = room->Parent();
  for (ph::SpriteRenderer* window : room->GetComponentsInChildren<ph::SpriteRenderer>(true)) {
    if (window->sprite != windowSprite) continue;  // loaded pictures are shared: one per file
    ph::Node* made = ph::Instantiate(sky, window->GetNode());
    made->SetName("WindowSky");
    made->SetLocalPosition({0, 0, 0});
    skies.emplace_back(made);
    // Just under the window's own frame and glass, whatever order the window is drawn in.
    auto* day = made->Find("Day")->GetComponent<ph::SpriteRenderer>();
    auto* night = made->Find("Night")->GetComponent<ph::SpriteRenderer>();
    // A copy missing either renderer adds nothing to the three lists, so the entries made here
    // stay in step.
    if (!day || !night) continue;
    // A window drawn at 10 gets its day at 8 and its night at 9, so night lies over day and the
    // window over both.
    day->sortingOrder = window->sortingOrder - 2;
    night->sortingOrder = window->sortingOrder - 1;
    w->day.emplace_back(day);
    w->night.emplace_back(night);
    w->day_order.push_back(day->sortingOrder);
  }
  // Called after the loop, so the new skies are already in the lists.
  w->InitDay();
}

namespace {
ph::Routine YiLongLoop(Main_YiLong* self) {
  while (true) {
    self->Tick();
    co_await ph::WaitForSeconds(1.0f);
  }
}
}  // namespace

void Main_YiLong::Start() { StartRoutine(YiLongLoop(this)); }

// Plays once per stay in view. With a view from -9 to 9, x = 3 starts the animation and clears
// canPlay, so staying there does not repeat it. It is set again when x is outside and the
// animation has ended. At exactly -9 or 9 nothing changes.
void Main_YiLong::Tick() {
  ph::Camera* cam = ph::Camera::Main();
  if (!cam) return;
  ph::Rect view = cam->WorldRect();
  float x = GetNode()->Position().x;
  ph::Armature* a = UAC.Get();
  if (canPlay && x > view.x && x < view.x + view.width) {
    canPlay = false;
    if (a) {
      a->GetNode()->SetActive(true);
      a->Play("hd", 1);
    }
  } else if (!canPlay && !(a && a->IsPlaying()) && (x < view.x || x > view.x + view.width)) {
    canPlay = true;
    if (a) a->GetNode()->SetActive(false);
  }
}

void RoomMusicPlayer::Awake() {
  MyEvent::Instances()->LoadSceneDone.AddListener(this, &RoomMusicPlayer::OnLoadSceneDone);
}

void RoomMusicPlayer::OnLoadSceneDone(SceneNameType room) {
  std::optional<SoundType> music = RoomMusic(room);
  if (!music) return;  // number painting, the start-screen room: what plays goes on
  AudioManager* audio = AudioManager::Instances();
  ph::AudioSource* channel = audio->musicAudioSource.Get();
  // The same tune goes on instead of being started again. This relies on clips being named as
  // SoundTypeName gives them; with no channel or no clip the music is simply started.
  if (channel && channel->Clip() && channel->Clip()->Name() == SoundTypeName(*music)) return;
  audio->PlayMusic(*music, true);
}

void HallOnly::Awake() { MyEvent::Instances()->LoadSceneDone.AddListener(this, &HallOnly::OnLoadSceneDone); }

void RoomView::Awake() { MyEvent::Instances()->LoadSceneDone.AddListener(this, &RoomView::OnLoadSceneDone); }

void RoomView::OnLoadSceneDone(SceneNameType) {
  MyGlobal* hub = MyGlobal::Existing();
  ph::Camera* cam = ph::Camera::Main();
  ph::Node* left = hub ? hub->leftRange.Get() : nullptr;
  ph::Node* right = hub ? hub->rightDownRange.Get() : nullptr;
  if (!cam || !left || !right) return;
  ph::Node* camNode = cam->GetNode();
  ph::Vector3 p = camNode->Position();
  // The camera must stay half a view inside both ends: ends at -20 and 20 with a view 18 wide
  // allow -11 to 11, so 15 becomes 11. Ends at -5 and 5 give lo = 4 and hi = -4, an order
  // std::clamp does not accept, so the middle, 0, is used.
  float half = cam->WorldRect().width / 2;
  float lo = left->Position().x + half, hi = right->Position().x - half;
  // A room narrower than the screen keeps its middle in view.
  float x = lo > hi ? (lo + hi) / 2 : std::clamp(p.x, lo, hi);
  if (x != p.x) camNode->SetPosition({x, p.y, p.z});
}

PH_COMPONENT(DoorType) {
  Field("nextSceneNameType", &DoorType::nextSceneNameType);
  Field("isDoorOpen", &DoorType::isDoorOpen);
  Field("defaultIsOpen", &DoorType::defaultIsOpen);
}
// The start state is not offered as a field, because Start opens the door whatever was set.
PH_COMPONENT(Main_OpenDoor) {
  Field("openDoor", &Main_OpenDoor::openDoor);
  Field("closeDoor", &Main_OpenDoor::closeDoor);
  Field("doorType", &Main_OpenDoor::doorType);
  Method("ClickDoor", &Main_OpenDoor::ClickDoor);
}
PH_COMPONENT(Main_OpenDoor_DB) {
  // The closed animation has no field, since Start reads its name from the armature.
  Field("openDoorName", &Main_OpenDoor_DB::openDoorName);
  Field("UAC", &Main_OpenDoor_DB::UAC);
  Field("doorType", &Main_OpenDoor_DB::doorType);
  Method("OpenDoor", &Main_OpenDoor_DB::OpenDoor);
}
PH_COMPONENT(BackDoor) {
  Field("openDoor", &BackDoor::openDoor);
  Field("closeDoor", &BackDoor::closeDoor);
  Field("doorType", &BackDoor::doorType);
  Field("startIsDoorOpen", &BackDoor::startIsDoorOpen);
  Method("OpenDoor", &BackDoor::OpenDoor);
  Method("GoBack", &BackDoor::GoBack);
}
PH_COMPONENT(BackDoor_DB) {
  Base<Main_OpenDoor_DB>();
  Method("GoBack", &BackDoor_DB::GoBack);
}
PH_COMPONENT(Main_LoadScene) { Field("targetSceneName", &Main_LoadScene::targetSceneName); }
PH_COMPONENT(Back_Btn) {
  Field("backSceneName", &Back_Btn::backSceneName);
  Method("GoBack", &Back_Btn::GoBack);
}
PH_COMPONENT(Apartment_Door) {
  Field("leftDoor", &Apartment_Door::leftDoor);
  Field("rightDoor", &Apartment_Door::rightDoor);
  // Only the closed positions are given as fields; Awake reads the open ones from the leaves.
  Field("leftDoorClosePosX", &Apartment_Door::leftDoorClosePosX);
  Field("rightDoorClosePosX", &Apartment_Door::rightDoorClosePosX);
  Field("isOpened", &Apartment_Door::isOpened);
  Field("heart", &Apartment_Door::heart);
}
PH_COMPONENT(BeachDoor) {}
PH_COMPONENT(Apartment) {}
PH_COMPONENT(Main) { Field("bgWeather", &Main::bgWeather); }
PH_COMPONENT(WindowSky) {
  Field("windowSprite", &WindowSky::windowSprite);
  Field("sky", &WindowSky::sky);
  Field("weather", &WindowSky::weather);
}
PH_COMPONENT(Main_YiLong) {
  Field("UAC", &Main_YiLong::UAC);
  Field("canPlay", &Main_YiLong::canPlay);
}
PH_COMPONENT(RoomMusicPlayer) {}
PH_COMPONENT(RoomView) {}
PH_COMPONENT(HallOnly) {}
