/*
 * Gives tappable furniture its two states and keeps the count of how dark the rooms are. The
 * components look up their parts by child name or position in Start, put their listener on a
 * button or touch item, and flip a state on each accepted tap. Both lamp classes report to
 * RoomDarkness, which holds one shared count and passes changes on to the overlay and to
 * onChanged. Moving parts run on tweens or armature animations; the two doors and the armature
 * lamp refuse taps until the movement has ended, while the drawer can be reversed halfway.
 */
#include "props/Toggles.h"

#include <algorithm>

#include "placement/MyTitle.h"
#include "placement/TouchItem.h"
#include "platform/assets/Registry.h"
#include "platform/render/SpriteRenderer.h"
#include "props/DayNight.h"
#include "placement/TouchUtil.h"
#include "shell/FindHelper.h"
#include "shell/MyEvent.h"

namespace {

void Show(ph::Node* n, bool on) {
  if (n) n->SetActive(on);
}

MyCollButton* ButtonOf(ph::Component* c) { return c->GetComponent<MyCollButton>(); }

// Prefers a Collider2D and falls back on whatever other collider the node has; a null component
// gives null.
ph::ColliderBase* ColliderOf(ph::Component* c) {
  if (!c) return nullptr;
  if (auto* c2 = c->GetComponent<ph::Collider2D>()) return c2;
  return c->GetComponent<ph::ColliderBase>();
}

}  // namespace

// ---- darkness ----

int RoomDarkness::steps = 0;

ph::Event<int>& RoomDarkness::onChanged() {
  // A function-local static is built on first use, so listeners can be added whatever the order of
  // static initialisation.
  static ph::Event<int> e;
  return e;
}

void RoomDarkness::ChangeLight(bool addDark, int multiple) {
  // Clamped at zero: one step made brighter by 2 gives 0, not -1. Listeners get the clamped count,
  // the overlay the raw change.
  steps = std::max(0, steps + (addDark ? multiple : -multiple));
  // The dark overlay is what the player sees (made here when the scene has none yet); it keeps each
  // room's lamp darkness under the night's.
  if (MyGlobalLight* light = MyGlobalLight::Instances()) light->ChangeLight(addDark, static_cast<float>(multiple));
  onChanged().Invoke(steps);
}

// ---- drawer ----

void OpenCloseDrawer::Start() {
  ph::Node* node = GetNode();
  drawerObj = FindHelper::FindChild(node, "Drawer");
  opened_Obj = FindHelper::FindChild(node, "Opened");
  closed_Obj = FindHelper::FindChild(node, "Closed");
  if (MyCollButton* b = ButtonOf(this)) b->OnMouseClick.AddListener([this] { ChangeOpenClose(!isOpened, false); }, this);
  // Applies the starting state through the same path as a tap; isInit leaves out the sound.
  ChangeOpenClose(isOpened, true);
}

void OpenCloseDrawer::ChangeOpenClose(bool open, bool isInit) {
  isOpened = open;
  // Stops a slide still under way, so that a quick second tap doesn't leave two tweens pulling the
  // drawer to different places.
  move_.Kill();
  ph::Node* drawer = drawerObj.Get();
  if (open) {
    if (!isInit) placement::PlayOnce(SoundType::openChouTi);
    // On opening, the pictures change before the slide; on closing, shut changes them after it, so
    // the inside stays visible while the drawer moves. Without a "Drawer" node they change at
    // once.
    Show(closed_Obj.Get(), false);
    Show(opened_Obj.Get(), true);
    if (drawer) move_ = ph::Tweens::LocalMove(drawer, openStateLocalPos, 0.2f);
  } else {
    if (!isInit) placement::PlayOnce(SoundType::closeChouTi);
    auto shut = [this] {
      Show(closed_Obj.Get(), true);
      Show(opened_Obj.Get(), false);
    };
    if (drawer) move_ = ph::Tweens::LocalMove(drawer, closeStateLocalPos, 0.2f).OnComplete(shut);
    else shut();
  }
}

// ---- shelves ----

void OpenCloseShelf::FindParts() {
  opened_Obj = FindHelper::FindChild(GetNode(), "Opened");
  closed_Obj = FindHelper::FindChild(GetNode(), "Closed");
}

void OpenCloseShelf::Start() {
  FindParts();
  if (MyCollButton* b = ButtonOf(this))
    b->OnMouseClick.AddListener([this] {
      // ChangeOpenClose is virtual, so a cupboard applies its own version here. The event is fired
      // by the tap alone: the starting state set below makes no sound through
      // PlaySound_OpenCloseShelf.
      ChangeOpenClose(!isOpened);
      onOpenCloseShelf.Invoke(isOpened);
    }, this);
  ChangeOpenClose(isOpened);
}

void OpenCloseShelf::ChangeOpenClose(bool open) {
  isOpened = open;
  Show(closed_Obj.Get(), !open);
  Show(opened_Obj.Get(), open);
}

void OpenCloseShelf_Coll::FindParts() {
  OpenCloseShelf::FindParts();
  if (!opened_Obj || !closed_Obj) ph::Log::Warning("OpenCloseShelf_Coll: " + GetNode()->Path() + " needs \"Opened\" and \"Closed\"");
}

void OpenCloseShelf_Coll::ChangeOpenClose(bool open) {
  // Unlike the plain shelf, this doesn't deactivate "Opened". It switches that node's own sprite
  // and the colliders in and below it, so things kept inside stay active while the cupboard is
  // shut.
  isOpened = open;
  Show(closed_Obj.Get(), !open);
  ph::Node* inside = opened_Obj.Get();
  if (!inside) return;
  if (auto* sprite = inside->GetComponent<ph::SpriteRenderer>()) sprite->SetEnabled(open);
  for (ph::ColliderBase* c : inside->GetComponentsInChildren<ph::ColliderBase>(true)) c->SetEnabled(open);
  for (Vessel* v : inside->GetComponentsInChildren<Vessel>(true))
    for (ph::Collider2D* c : v->GetNode()->GetComponents<ph::Collider2D>()) c->SetEnabled(open);
}

void PlaySound_OpenCloseShelf::Start() {
  OpenCloseShelf* shelf = GetComponent<OpenCloseShelf>();  // the collider cupboard is one too
  if (!shelf) return;
  shelf->onOpenCloseShelf.AddListener([this](bool open) { placement::PlayOnce(open ? openSound : closeSound); }, this);
}

// ---- lamps ----

void OpenLight::Start() {
  ph::Node* node = GetNode();
  if (node->ChildCount() > 0) light_SR = node->GetChild(0);
  // A lamp without a child counts as off.
  bool off = !light_SR || !light_SR->ActiveSelf();
  RoomDarkness::ChangeLight(off, 1);
  if (MyCollButton* b = ButtonOf(this)) b->OnMouseClick.AddListener(this, &OpenLight::Toggle);
}

void OpenLight::Toggle() {
  placement::PlayOnce(SoundType::clickLight);
  ph::Node* light = light_SR.Get();
  if (!light) return;
  light->SetActive(!light->ActiveSelf());
  // ActiveSelf is read after the switch, so this is the new state: a light just turned off adds a
  // step, one just turned on takes one away.
  RoomDarkness::ChangeLight(!light->ActiveSelf(), 1);
}

void OpenLightDB::Start() {
  UAC = GetNode()->GetComponentInChildren<ph::Armature>(true);
  if (TouchItem* item = GetComponent<TouchItem>()) item->MyOnTouchClick.AddListener(this, &OpenLightDB::PlayDBAmin);
  ph::Armature* a = UAC.Get();
  if (!a) return;
  a->onComplete.AddListener([this](std::string name) { Completed(name); }, this);
  // With no start animation named, the armature's last one is faded in again.
  std::string start = startAnimName.empty() ? a->LastAnimationName() : startAnimName;
  if (!start.empty()) a->FadeIn(start, 0.2f);
}

void OpenLightDB::PlayDBAmin() {
  ph::Armature* a = UAC.Get();
  if (!isPlayDown || !a) return;
  // Closed to taps until Completed sets it again; a tap in the middle of a transition is dropped.
  isPlayDown = false;
  // isOpen still holds the old state here: a lamp that was open is going out, so the room gets
  // darker. The choice of transition below needs the old state too, and only then is it flipped.
  RoomDarkness::ChangeLight(isOpen, 1);
  // A lamp can use one animation for both ways: a back-play flag runs it at speed -1.
  bool back = isOpen ? isCloseBackPlay : isOpenBackPlay;
  const std::string& name = isOpen ? toCloseName : toOpenName;
  isOpen = !isOpen;
  // An unknown transition would never complete and leave the lamp deaf to taps.
  if (!a->Play(name, 1, back ? -1.0f : 1.0f)) Completed(name);
}

void OpenLightDB::Completed(const std::string&) {
  ph::Armature* a = UAC.Get();
  if (!a) return;
  // By now isOpen is the state just reached. A closed lamp without a closed animation is held on
  // the opening one at speed 0. The listener ignores the animation's name, so the end of a resting
  // animation comes through here as well and starts it again.
  if (isOpen) a->FadeIn(openedName, 0.2f, 1);
  else if (!closedName.empty()) a->Play(closedName, 1);
  else a->Play(toOpenName, 1, 0);
  isPlayDown = true;
}

// ---- shown outside the apartment ----

void HideInApartment::Awake() {
  // Hidden until the first LoadSceneDone tells which room it is, so nothing shows too early in the
  // apartment. The leading :: picks the helper above, not the member of the same name.
  for (auto& o : objs) ::Show(o.Get(), false);
}

void HideInApartment::Start() { MyEvent::Instances()->LoadSceneDone.AddListener(this, &HideInApartment::Show); }

void HideInApartment::Show(SceneNameType room) {
  for (auto& o : objs) ::Show(o.Get(), room != SceneNameType::Apartment);
}

// ---- curtain and sliding door ----

namespace {

// The curtain's and the sliding door's parts: "Opened" hidden at start; the button's collider, off
// while the door moves, keeps taps out until it stops.
template <class Door>
void FindDoorParts(Door* door) {
  ph::Node* node = door->GetNode();
  door->opened = FindHelper::FindChild(node, "Opened");
  door->closed = FindHelper::FindChild(node, "Closed");
  // A button set in the scene wins over the one on this node. The collider is looked up afterwards
  // because it has to be the one that this button uses.
  if (!door->myCollButton) door->myCollButton = ButtonOf(door);
  door->coll = ColliderOf(door->myCollButton.Get());
  Show(door->opened.Get(), false);
}

// Moves "Closed" with the tween `move` makes; once shut again "Opened" is hidden. Taps come back at the end.
template <class Door, class Move>
void MoveDoor(Door* door, ph::Tween& tween, bool opening, Move move) {
  if (ph::ColliderBase* c = door->coll.Get()) c->SetEnabled(false);
  // Captures refs by value rather than the door, so the callback doesn't depend on the door still
  // being there when the tween ends.
  auto done = [opened = door->opened, coll = door->coll, opening] {
    if (!opening) Show(opened.Get(), false);
    if (ph::ColliderBase* c = coll.Get()) c->SetEnabled(true);
  };
  // "Opened" appears before the movement, as the moving part uncovers it; on closing it stays
  // until done hides it.
  if (opening) Show(door->opened.Get(), true);
  tween.Kill();
  if (ph::Node* part = door->closed.Get()) tween = move(part).OnComplete(done);
  else done();
}

}  // namespace

void PrincessToiletDoor::Start() {
  FindDoorParts(this);
  if (MyCollButton* b = myCollButton.Get()) b->OnMouseClick.AddListener(this, &PrincessToiletDoor::Tap);
}

void PrincessToiletDoor::Tap() {
  isOpened = !isOpened;
  placement::PlayOnce(SoundType::lianzi);
  // The curtain folds to a fifth of its width and back to full width, in 0.5 s either way.
  const float scaleX = isOpened ? 0.2f : 1.0f;
  MoveDoor(this, tween_, isOpened, [scaleX](ph::Node* curtain) { return ph::Tweens::ScaleX(curtain, scaleX, 0.5f); });
}

void SportToiletDoor::Start() {
  FindDoorParts(this);
  // The place in the scene is the shut position, to which closing returns.
  if (ph::Node* door = closed.Get()) startPosX = door->LocalPosition().x;
  if (MyCollButton* b = myCollButton.Get()) b->OnMouseClick.AddListener(this, &SportToiletDoor::Tap);
}

void SportToiletDoor::Tap() {
  placement::PlayOnce(SoundType::sports_Door);
  // forword is still the direction of this tap: true slides from startPosX to 3.581. It is flipped
  // after MoveDoor has taken it as the opening flag.
  const float x = forword ? kOpenX : startPosX;
  MoveDoor(this, tween_, forword, [x](ph::Node* door) { return ph::Tweens::LocalMoveX(door, x, 0.5f); });
  forword = !forword;
}

PH_COMPONENT(OpenCloseDrawer) {
  Field("isOpened", &OpenCloseDrawer::isOpened);
  Field("openStateLocalPos", &OpenCloseDrawer::openStateLocalPos);
  Field("closeStateLocalPos", &OpenCloseDrawer::closeStateLocalPos);
}
PH_COMPONENT(OpenCloseShelf) {
  Field("isOpened", &OpenCloseShelf::isOpened);
  Field("onOpenCloseShelf", &OpenCloseShelf::onOpenCloseShelf);
}
PH_COMPONENT(OpenCloseShelf_Coll) { Base<OpenCloseShelf>(); }
PH_COMPONENT(PlaySound_OpenCloseShelf) {
  Field("openSound", &PlaySound_OpenCloseShelf::openSound);
  Field("closeSound", &PlaySound_OpenCloseShelf::closeSound);
}
PH_COMPONENT(OpenLight) {}
PH_COMPONENT(OpenLightDB) {
  Field("startAnimName", &OpenLightDB::startAnimName);
  Field("isOpenBackPlay", &OpenLightDB::isOpenBackPlay);
  Field("toOpenName", &OpenLightDB::toOpenName);
  Field("openedName", &OpenLightDB::openedName);
  Field("isCloseBackPlay", &OpenLightDB::isCloseBackPlay);
  Field("toCloseName", &OpenLightDB::toCloseName);
  Field("closedName", &OpenLightDB::closedName);
  Field("isOpen", &OpenLightDB::isOpen);
  Method("PlayDBAmin", &OpenLightDB::PlayDBAmin);
}
PH_COMPONENT(HideInApartment) { Field("objs", &HideInApartment::objs); }
PH_COMPONENT(PrincessToiletDoor) {
  Field("myCollButton", &PrincessToiletDoor::myCollButton);
  Field("isOpened", &PrincessToiletDoor::isOpened);
}
// startPosX isn't listed, as Start reads it from the door's own position.
PH_COMPONENT(SportToiletDoor) {
  Field("myCollButton", &SportToiletDoor::myCollButton);
  Field("forword", &SportToiletDoor::forword);
}
