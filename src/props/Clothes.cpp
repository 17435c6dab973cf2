/*
 * Moves sets of clothes between characters, hangers, wardrobe spots and the floor, with a set
 * passed along as a plain name. A wearer component stores that name and fires an undress and a
 * change event; listeners bound by each kind of owner do the drawing from the hub's sprite
 * catalogue and the placement table. Pressing a hanger or a wardrobe spot takes an object from the
 * pool, hands the finger over to it and then empties the source. On release the set goes onto an
 * overlapping wearer, whose old set drops off as a loose one, or else into a hand, onto a head or
 * into a slot. Listeners must be bound in Awake before a name is applied, or nothing is drawn.
 */
#include "props/Clothes.h"

#include <algorithm>
#include <vector>

#include "placement/HitSth.h"
#include "placement/MyTitle.h"
#include "placement/TouchUtil.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"
#include "props/Character.h"
#include "props/Furniture.h"
#include "rooms/ClothesSavePos.h"
#include "rooms/GameObjectPool.h"
#include "shell/FindHelper.h"
#include "shell/MyConst.h"
#include "shell/MyGlobal.h"

namespace {

// EnumName of each part is also the name of the child node looked up on the character, so nodes
// and enum names have to match.
constexpr BodyEnum kParts[] = {BodyEnum::CLArm, BodyEnum::CBody, BodyEnum::CRArm, BodyEnum::CLLeg, BodyEnum::CRLeg};

// May return null for a name the catalogue lacks, so callers check before use. Position in the
// list matters: the first sprite is the loose set's picture, the second the one used by wardrobe
// spots.
const std::vector<std::shared_ptr<ph::Sprite>>* SpritesOf(const std::string& name) {
  return MyGlobal::Instances()->allClothes_Spr.Get(name);
}

// Loaded on first use and then kept on the hub. When the resource does not exist the result stays
// null, so callers must test it before creating anything.
ph::TemplatePtr FloorTemplate() {
  MyGlobal* hub = MyGlobal::Instances();
  if (!hub->floorClothes && ph::Resources::Exists("FloorClothes"))
    hub->floorClothes = ph::Resources::Load<ph::Template>("FloorClothes");
  return hub->floorClothes;
}

// What a hanger or a dragged set shows of a set: its body piece, else its wardrobe picture.
std::shared_ptr<ph::Sprite> BodyPiece(const std::string& name) {
  const auto* sprites = SpritesOf(name);
  if (!sprites || name.empty()) return nullptr;
  // A set named "dress" looks for "dress_CBody" unless its table entry for the body gives a
  // non-empty sprite name, which then wins.
  std::string want = name + "_CBody";
  if (SerClothesPos* table = ClothesSavePos::Instances()->DataInfo())
    if (const auto* pieces = table->AllClothesPos.Get(name))
      if (const ClothesPiese* piece = pieces->Get(BodyEnum::CBody); piece && !piece->sprName.empty()) want = piece->sprName;
  for (const auto& s : *sprites)
    if (s->Name() == want) return s;
  // Index 1 needs two sprites or more; a set with fewer yields null and the picture goes blank.
  return sprites->size() > 1 ? (*sprites)[1] : nullptr;
}

// A wearer that shows a set as one picture (hangers, the dragged set).
void BindPicture(::SetClothes* sc, ph::Component* owner, ph::Ref<ph::SpriteRenderer>* renderer) {
  // The listeners hold the address of the owner's renderer field rather than the renderer, so the
  // field is read afresh at each event and must live as long as the listeners do.
  sc->undressClothes.AddListener(
      [renderer] {
        if (auto* r = renderer->Get()) r->sprite = nullptr;
      },
      owner);
  sc->changeClothes.AddListener(
      [renderer](const std::string& name) {
        if (auto* r = renderer->Get()) r->sprite = BodyPiece(name);
      },
      owner);
}

ph::TemplatePtr DragTemplate() {
  MyGlobal* hub = MyGlobal::Instances();
  if (!hub->dragedClothes_Obj && ph::Resources::Exists("DragedClothes"))
    hub->dragedClothes_Obj = ph::Resources::Load<ph::Template>("DragedClothes");
  return hub->dragedClothes_Obj;
}

void ShowPuff(ph::Vector3 at) {
  if (const ph::TemplatePtr& puff = MyGlobal::Instances()->Smoke_Food())
    GameObjectPool::Instances()->CreateObject("Effect/Smoke_Food", puff, at, ph::Quaternion::identity());
}

}  // namespace

// ---- wearers ----

void SetClothes::UndressClothes() {
  // The name is cleared before the event fires, so listeners already see an undressed wearer. Code
  // that still needs the old name has to copy it beforehand.
  clothesName.clear();
  if (undressClothes.ListenerCount() == 0) ph::Log::Error("没有绑定脱衣方法");
  undressClothes.Invoke();
}

// Undressing first blanks the pieces that the new set does not cover. The argument must not be
// this wearer's own clothesName: the undress step would empty it before it is stored and passed
// on.
void SetClothes::ChangeClothes(const std::string& name) {
  UndressClothes();
  clothesName = name;
  if (changeClothes.ListenerCount() == 0) {
    ph::Log::Error("没有绑定换装方法");
    return;
  }
  // The parent lookup ties the sound to characters, so a hanger or wardrobe spot outside one
  // changes silently.
  if (GetNode()->GetComponentInParent<Character>(true)) placement::PlayOnce(SoundType::changeClothes);
  changeClothes.Invoke(name);
}

// Asks for an entry in the placement table and nothing more; whether sprites exist is not checked.
// Both release handlers ask this before dressing a wearer.
bool SetClothes::Wearable(const std::string& name) {
  SerClothesPos* table = ClothesSavePos::Instances()->DataInfo();
  return table && table->AllClothesPos.Get(name) != nullptr;
}

// Ties a wearer's events to the character's part nodes. The nodes are looked up by name at each
// event, and a missing one is skipped.
void SetClothes::BindCharacter(SetClothes* wearer, Character* character) {
  ph::Node* body = character->GetNode();
  wearer->undressClothes.AddListener(
      [body] {
        for (BodyEnum part : kParts)
          if (ph::Node* n = FindHelper::FindChild(body, EnumName(part)))
            if (auto* r = n->GetComponent<ph::SpriteRenderer>()) r->sprite = nullptr;
      },
      character);
  wearer->changeClothes.AddListener(
      [body, character](const std::string& name) {
        SerClothesPos* table = ClothesSavePos::Instances()->DataInfo();
        const auto* pieces = table ? table->AllClothesPos.Get(name) : nullptr;
        const auto* sprites = SpritesOf(name);
        for (BodyEnum part : kParts) {
          ph::Node* n = FindHelper::FindChild(body, EnumName(part));
          const ClothesPiese* piece = pieces ? pieces->Get(part) : nullptr;
          // A part without a table entry keeps the blank sprite left by the undress step, so a set
          // may cover just some of the five parts.
          if (!n || !piece) continue;
          if (auto* r = n->GetComponent<ph::SpriteRenderer>(); r && sprites)
            for (const auto& s : *sprites)
              if (s->Name() == piece->sprName) {
                r->sprite = s;
                break;
              }
          // The table's offset is applied even when no sprite matched. Undressing does not move
          // the node back; the next set with an entry for this part overwrites the position.
          n->SetLocalPosition({piece->clothesPos.x, piece->clothesPos.y, 0});
        }
        ph::ColliderBase* bodyColl = character->body_Coll.Get();
        ShowPuff(bodyColl ? bodyColl->GetNode()->Position() : body->Position());
      },
      character);
}

// ---- loose sets ----

UndressedClothes::UndressedClothes() {
  hitTitles = {_MyTitleEnum::shelf, _MyTitleEnum::chair, _MyTitleEnum::rock};
  canHitCharacter = true;
}

void UndressedClothes::Start() {
  Goods::Start();
  startScale = GetNode()->LocalScale();
  dragMoveCam = GetComponent<DragMoveCam>();
  clothesColl = This_Coll();
  MyOnTouchDown.AddListener(this, &UndressedClothes::MouseDown);
  MyOnTouchUp.AddListener(this, &UndressedClothes::MouseUp);
}

// Dressing a wearer gives the node back to the pool right after the shrinking tween has started,
// so the normal size is restored here for the next use.
void UndressedClothes::OnDisable() {
  Goods::OnDisable();
  GetNode()->SetLocalScale(startScale);
  KillTweens();
}

// The name is stored even if the catalogue does not know it; the picture is then blank.
void UndressedClothes::SetClothes(const std::string& name) {
  clothesName = name;
  const auto* sprites = SpritesOf(name);
  if (auto* r = GetComponent<ph::SpriteRenderer>()) r->sprite = sprites && !sprites->empty() ? sprites->front() : nullptr;
}

// Running tweens are stopped first so that an unfinished shrink does not fight the new
// enlargement. The target comes from startScale, not the current size, so quick repeated presses
// stay at 1.2 times instead of growing to 1.44. The slot is looked up and emptied before the node
// moves to the active root.
void UndressedClothes::MouseDown() {
  ph::Node* node = GetNode();
  KillTweens();
  canMove = true;
  if (DragMoveCam* cam = dragMoveCam.Get()) cam->canMove = true;
  if (MyTitle* slot = MyTitle::SlotOf(node)) slot->TakeOut(node);
  placement::ToActiveRoot(node);
  ph::Tweens::Scale(node, startScale * 1.2f, 0.1f);
  SetThisSortingOrder(MyConst::DragAddSorting);
}

// The hand starts as null each frame, so target_Tf reflects the latest drag frame and a hand that
// was left behind is forgotten.
void UndressedClothes::OnTouchDrag() {
  ph::Node* hand = nullptr;
  hitSth()->_HitHand_OnDrag(This_Coll(), hand);
  target_Tf = hand;
}

// Lays a set down beside its wearer and returns it, or null when the template, the root or the
// component is missing. The drop point for a wearer at x = 3 is x = 2, for x = -3 it is -2, and x
// = 0 counts as the left side and gives 1.
UndressedClothes* UndressedClothes::ComeOff(const std::string& name, ph::Vector3 at, ph::Node* wearer) {
  ph::TemplatePtr floor = FloorTemplate();
  ph::Node* root = placement::ActiveRoot();
  if (!floor || !root) {
    ph::Log::Error("No FloorClothes template: the set \"" + name + "\" cannot be laid down");
    return nullptr;
  }
  ph::Node* n = GameObjectPool::Instances()->CreateObject("floorClothes", floor, at, ph::Quaternion::identity(), root);
  auto* loose = n ? n->GetComponent<UndressedClothes>() : nullptr;
  if (!loose) return nullptr;
  loose->SetClothes(name);
  // Dropped into the full chair of its wearer, the set would push the wearer out of its seat.
  if (auto* chair = dynamic_cast<Chair*>(MyTitle::SlotOf(wearer)); chair && chair->howDoWenSetFull == SetFull::useEndPos)
    for (ph::Collider2D* c : chair->GetNode()->GetComponents<ph::Collider2D>()) loose->wasInVessels.emplace_back(c);
  // One unit towards the middle of the screen, at the wearer's height; the drop keeps it in the room.
  HitSth::Instances()->LastTfReInVessel(n, {at.x > 0 ? at.x - 1 : at.x + 1, at.y});
  return loose;
}

// The old set is laid down while the wearer still carries its name, since ChangeClothes clears it.
// This also serves hangers, which skip the face change because they have no Character on their
// node.
void UndressedClothes::DressWearer(::SetClothes* w, const std::string& name) {
  std::string old = w->clothesName;
  if (!old.empty()) ComeOff(old, w->GetNode()->Position(), w->GetNode());
  w->ChangeClothes(name);
  if (auto* c = w->GetComponent<Character>()) {
    placement::PlayOnce(SoundType::changeClothes);
    // The timed callback holds a Ref and tests it, because the character may be gone by the time
    // the smile ends.
    ph::Ref<Character> who(c);
    c->ChangeFaceAMinites(CharacterFace::xiao, 1, [who] {
      if (Character* ch = who.Get()) ch->ChangeFace(CharacterFace::moren);
    });
  }
}

void UndressedClothes::MouseUp() {
  ph::Node* node = GetNode();
  canMove = false;
  if (DragMoveCam* cam = dragMoveCam.Get()) cam->canMove = false;
  SetThisSortingOrder(0);
  ph::Tweens::Scale(node, startScale, 0.1f);

  std::vector<::SetClothes*> wearers;
  ph::World::Current()->ForEachNode([&](ph::Node* n) {
    for (::SetClothes* w : n->GetComponents<::SetClothes>()) wearers.push_back(w);
    return true;
  }, false);
  // Lower z is tried first, so of two overlapping wearers at z = -1 and z = 0 the one at -1 gets
  // the set. Equal depths keep the order of the node walk.
  std::stable_sort(wearers.begin(), wearers.end(), [](::SetClothes* a, ::SetClothes* b) {
    return a->GetNode()->Position().z < b->GetNode()->Position().z;
  });
  ph::ColliderBase* own = This_Coll();
  for (::SetClothes* w : wearers) {
    ph::ColliderBase* hit = w->forHitColl.Get();
    if (w->GetNode()->Name() == clothesName || !hit || !hit->Usable() || !own || !HitSth::Overlap(hit, own)) continue;
    // A set without a placement entry ends the search but is not lost: control goes on to the
    // hand, head and slot below.
    if (!::SetClothes::Wearable(clothesName)) {
      ph::Log::Warning("Clothes \"" + clothesName + "\" have no placement entry: not dressed");
      break;
    }
    // A copy of the name is passed, so the argument does not depend on this object's field while
    // the wearer's listeners run.
    DressWearer(w, std::string(clothesName));
    node->SetPosition({0, 15, 0});
    GameObjectPool::Instances()->MyDestory(node);
    return;
  }
  // The remembered hand has priority. It is cleared before use so that a later release cannot pick
  // it up again; the slot search runs only if the head test fails too.
  if (ph::Node* hand = target_Tf.Get()) {
    target_Tf.Reset();
    hitSth()->_HitHand(hand, node, 1);
  } else if (!hitSth()->_HitTou(own)) {
    HitVessel();
  }
}

// ---- the dragged set ----

void DragedClothes::Awake() {
  // Reuses a wearer component already on the node and adds one otherwise. The picture goes to the
  // "CBody" child, or to the node's own renderer when there is no such child.
  Goods::Awake();
  setclothes = GetComponent<::SetClothes>();
  if (!setclothes) setclothes = GetNode()->AddComponent<::SetClothes>();
  ph::Node* body = FindHelper::FindChild(GetNode(), "CBody");
  clothes_SR = body ? body->GetComponent<ph::SpriteRenderer>() : GetComponent<ph::SpriteRenderer>();
  BindPicture(setclothes.Get(), this, &clothes_SR);
}

void DragedClothes::Start() {
  Goods::Start();
  dragMoveCam = GetComponent<DragMoveCam>();
  clothesColl = This_Coll();
  MyOnTouchUp.AddListener(this, &DragedClothes::_MouseUp);
}

// The object comes from a pool, so the hand from an earlier drag is dropped here. Setting canMove
// also arms _MouseUp, which ignores releases while it is false.
void DragedClothes::_StartDrag(const std::string& name) {
  clothesName = name;
  target_Tf.Reset();
  if (::SetClothes* sc = setclothes.Get()) sc->ChangeClothes(name);
  canMove = true;
  if (DragMoveCam* cam = dragMoveCam.Get()) cam->canMove = true;
}

void DragedClothes::OnTouchDrag() {
  ph::Node* hand = nullptr;
  hitSth()->_HitHand_OnDrag(This_Coll(), hand);
  target_Tf = hand;
}

// Can be reached twice for one release, through its own touch-up event and through the hanger that
// started the drag. Clearing canMove at once makes the second call return early.
void DragedClothes::_MouseUp() {
  if (!canMove) return;  // the release was handled already
  canMove = false;
  if (DragMoveCam* cam = dragMoveCam.Get()) cam->canMove = false;
  ph::Node* node = GetNode();
  ph::ColliderBase* own = This_Coll();
  std::string name = clothesName;

  bool dressed = false;
  if (own && ::SetClothes::Wearable(name)) {
    std::vector<::SetClothes*> wearers;
    ph::World::Current()->ForEachNode([&](ph::Node* n) {
      for (::SetClothes* w : n->GetComponents<::SetClothes>()) wearers.push_back(w);
      return true;
    }, false);
    for (::SetClothes* w : wearers) {
      ph::Node* wn = w->GetNode();
      // The dragged set carries a wearer component itself, so it must skip its own node; the name
      // test also skips other nodes with the same name.
      if (wn == node || wn->Name() == node->Name()) continue;
      ph::Node* body = nullptr;
      for (int i = 0; i < wn->ChildCount() && !body; ++i)
        if (wn->GetChild(i)->Name() == "Body") body = wn->GetChild(i);
      ph::ColliderBase* bodyColl = body ? body->GetComponent<ph::ColliderBase>() : nullptr;
      // The target is the collider on a direct child named "Body", not forHitColl as for loose
      // sets, so a wearer without that child is passed over. The first overlap in node order wins.
      if (!bodyColl || !bodyColl->Usable() || !HitSth::Overlap(bodyColl, own)) continue;
      UndressedClothes::DressWearer(w, name);
      dressed = true;
      break;
    }
  }
  if (!dressed) {
    // Not worn: the set lies down where it was let go, so it is never lost.
    ph::TemplatePtr floor = FloorTemplate();
    ph::Node* root = placement::ActiveRoot();
    ph::Node* n = floor && root ? GameObjectPool::Instances()->CreateObject("floorClothes", floor, node->Position(),
                                                                            ph::Quaternion::identity(), root)
                                : nullptr;
    if (auto* loose = n ? n->GetComponent<UndressedClothes>() : nullptr) {
      loose->SetClothes(name);
      // Same order as for a loose set's own release: remembered hand, then head, then slot.
      if (ph::Node* hand = target_Tf.Get()) hitSth()->_HitHand(hand, n, 1);
      else if (!hitSth()->_HitTou(loose->This_Coll())) loose->HitVessel();
    } else {
      ph::Log::Error("No FloorClothes template: the set \"" + name + "\" cannot be laid down");
    }
  }
  // Reached whether the set was worn or laid down, so the dragged object goes back to the pool in
  // both cases.
  target_Tf.Reset();
  node->SetPosition({0, 15, 0});
  GameObjectPool::Instances()->MyDestory(node);
}

// ---- hangers ----

void YijiaClothes::Awake() {
  setclothes = GetComponent<::SetClothes>();
  if (!setclothes) setclothes = GetNode()->AddComponent<::SetClothes>();
  ph::Node* body = FindHelper::FindChild(GetNode(), "CBody");
  clothes_SR = body ? body->GetComponent<ph::SpriteRenderer>() : nullptr;
  ::SetClothes* sc = setclothes.Get();
  // Giving the hanger its own collider as hit area makes it a target for a released loose set,
  // which is how clothes can be hung up again.
  sc->forHitColl = GetComponent<ph::ColliderBase>();
  BindPicture(sc, this, &clothes_SR);
  MyOnTouchDown.AddListener(this, &YijiaClothes::MouseDown);
  MyOnTouchUp.AddListener(this, &YijiaClothes::MouseUp);
}

void YijiaClothes::Start() {
  // The event is fired directly because ChangeClothes would undress first and so clear the very
  // string passed to it.
  if (::SetClothes* sc = setclothes.Get(); sc && !sc->clothesName.empty()) sc->changeClothes.Invoke(sc->clothesName);
}

void YijiaClothes::MouseDown() {
  ::SetClothes* sc = setclothes.Get();
  // The finger's number is saved before the field is reset to -1, since the dragged set needs it
  // below.
  int finger = FingerID;
  touchOn = false;
  // The dragged set takes the finger whole: one finger is counted on one held item only.
  FingerID = -1;
  std::string name;
  if (sc && !sc->clothesName.empty()) {
    name = sc->clothesName;
    if (ph::SpriteRenderer* r = clothes_SR.Get(); r && r->sprite) {
      const std::string& spr = r->sprite->Name();
      // Cuts the sprite name at the first underscore: "dress_CBody" gives "dress". Without an
      // underscore, find returns npos and the whole name is kept.
      name = spr.substr(0, spr.find('_'));
    }
  }
  ph::TemplatePtr drag = name.empty() ? nullptr : DragTemplate();
  ph::Node* n = drag ? GameObjectPool::Instances()->CreateObject("DragClothes", drag, GetNode()->Position(),
                                                                 ph::Quaternion::identity(), placement::ActiveRoot())
                     : nullptr;
  auto* dragged = n ? n->GetComponent<DragedClothes>() : nullptr;
  if (!dragged) {
    TouchFrame::Instances()->fingerCount -= 1;  // nothing took the finger over
    return;
  }
  dragClothes_Obj = dragged;
  dragged->_StartDrag(name);
  dragged->FingerID = finger;
  dragged->touchOn = true;
  // The touch positions are copied along so that the drag continues from the original press.
  dragged->startTouchPos = startTouchPos;
  dragged->touchPos = touchPos;
  dragged->SetThisSortingOrder(MyConst::DragAddSorting);
  // The hanger is emptied last, once the dragged set exists; after a failed creation it still has
  // its clothes. sc cannot be null here, because without it the name stays empty and no dragged
  // set is made.
  sc->UndressClothes();
  onUndressClothes.Invoke();
}

void YijiaClothes::MouseUp() {
  if (DragedClothes* d = dragClothes_Obj.Get()) d->_MouseUp();
}

// ---- wardrobe spots ----

void WardrobeClothes::Awake() {
  ph::Node* node = GetNode();
  setclothes = GetComponent<::SetClothes>();
  if (!setclothes) setclothes = node->AddComponent<::SetClothes>();
  clothes_SR = GetComponent<ph::SpriteRenderer>();
  ::SetClothes* sc = setclothes.Get();
  sc->forHitColl = GetComponent<ph::ColliderBase>();
  sc->undressClothes.AddListener(
      [this] {
        if (auto* r = clothes_SR.Get()) r->sprite = nullptr;
      },
      this);
  sc->changeClothes.AddListener(
      [this](const std::string& name) {
        const auto* sprites = SpritesOf(name);
        // An empty name leaves the current picture alone, while a set with fewer than two sprites
        // blanks it.
        if (auto* r = clothes_SR.Get(); r && !name.empty()) r->sprite = sprites && sprites->size() > 1 ? (*sprites)[1] : nullptr;
      },
      this);
  MyOnTouchDown.AddListener(this, &WardrobeClothes::MouseDown);
}

// The spot shows the set the scene gave it once the hub (and its sprite catalogue) is there.
void WardrobeClothes::Start() {
  if (::SetClothes* sc = setclothes.Get(); sc && !sc->clothesName.empty()) sc->changeClothes.Invoke(sc->clothesName);
}

void WardrobeClothes::MouseDown() {
  ::SetClothes* sc = setclothes.Get();
  int finger = FingerID;
  // The spot itself never moves and never gets the release: the loose set takes the finger.
  FingerID = -1;
  touchOn = false;
  if (!sc || sc->clothesName.empty()) {
    TouchFrame::Instances()->fingerCount -= 1;  // nothing took the finger over
    return;
  }
  ph::TemplatePtr floor = FloorTemplate();
  ph::Node* root = placement::ActiveRoot();
  ph::Node* n = floor && root ? GameObjectPool::Instances()->CreateObject("floorClothes", floor, GetNode()->Position(),
                                                                          ph::Quaternion::identity(), root)
                              : nullptr;
  auto* loose = n ? n->GetComponent<UndressedClothes>() : nullptr;
  // If no loose set could be made, the spot keeps its clothes and the finger is taken off the
  // count again.
  if (!loose) {
    TouchFrame::Instances()->fingerCount -= 1;
    return;
  }
  loose->SetClothes(sc->clothesName);
  undressClothes = loose;
  loose->FingerID = finger;
  loose->touchOn = true;
  // The loose set's own MouseDown is not called here, so the movement flag, touch data and sorting
  // order are set by hand.
  loose->canMove = true;
  loose->startTouchPos = startTouchPos;
  loose->touchPos = touchPos;
  loose->SetThisSortingOrder(MyConst::DragAddSorting);
  // Must come after the name was handed to the loose set, because undressing clears it.
  sc->UndressClothes();
}

PH_COMPONENT(SetClothes) {
  Field("clothesName", &SetClothes::clothesName);
  Field("forHitColl", &SetClothes::forHitColl);
  Field("undressClothes", &SetClothes::undressClothes);
  Field("changeClothes", &SetClothes::changeClothes);
  Method("UndressClothes", &SetClothes::UndressClothes);
  Method("ChangeClothes", &SetClothes::ChangeClothes);
}

PH_COMPONENT(UndressedClothes) {
  Base<Goods>();
  Field("clothesName", &UndressedClothes::clothesName);
  Method("SetClothes", &UndressedClothes::SetClothes);
}

PH_COMPONENT(DragedClothes) {
  Base<Goods>();
  Field("clothesName", &DragedClothes::clothesName);
  Method("_StartDrag", &DragedClothes::_StartDrag);
}

PH_COMPONENT(YijiaClothes) {
  Base<TouchItem>();
  Field("onUndressClothes", &YijiaClothes::onUndressClothes);
}

PH_COMPONENT(WardrobeClothes) {
  Base<TouchItem>();
  Field("clothes_SR", &WardrobeClothes::clothes_SR);
}
