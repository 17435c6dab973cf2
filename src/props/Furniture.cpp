/*
 * Drives furniture from events: Start methods add listeners, and later work happens when a slot
 * gains or loses a child, a button is tapped, or a shared MyEvent is raised. Chair and Bed_Bed act
 * on items that carry a Character and pass over others. ToiletPaper and its sheets work as a pair:
 * the roll counts sheets and remembers the hanging one, and a sheet tells the roll when it is
 * pulled off or thrown away.
 */
#include "props/Furniture.h"

#include "placement/CharacterParts.h"
#include "placement/Goods.h"
#include "platform/assets/Registry.h"
#include "platform/physics/Collider.h"
#include "props/Character.h"
#include "rooms/GameObjectPool.h"
#include "shell/FindHelper.h"
#include "shell/MyEvent.h"

namespace {

void Show(ph::Node* n, bool on) {
  if (n) n->SetActive(on);
}

// Later children are drawn in front.
void StackInDepth(ph::Node* node, float z) {
  for (int i = 0; i < node->ChildCount(); ++i) {
    ph::Node* child = node->GetChild(i);
    ph::Vector3 p = child->Position();
    // Counted from z and not from the child's present depth, so repeated calls give the same
    // result: z = 2 puts three children at 2, 1.99 and 1.98.
    child->SetPosition({p.x, p.y, z - 0.01f * static_cast<float>(i)});
  }
}

}  // namespace

// ---- chair ----

Chair::Chair() {
  Mytitle = _MyTitleEnum::chair;
  maxCount = 1;
  XPointCount = 1;
  YPointCount = 1;
  howDoWenSetFull = SetFull::useEndPos;
  onlyInclude = true;
}

void Chair::Start() {
  Vessel::Start();
  onChildAdded.AddListener([this](ph::Node* item) { CharacterSitDown(item, true); }, this);
  onChildRemoved.AddListener([this](ph::Node* item) { CharacterSitDown(item, false); }, this);
}

void Chair::CharacterSitDown(ph::Node* item, bool isSitDown) {
  Character* c = item ? item->GetComponent<Character>() : nullptr;
  if (!c) return;
  if (!isSitDown) {
    c->ResetLimbsRotate();
    return;
  }
  c->LLeg_Tween.Kill();
  c->RLeg_Tween.Kill();
  if (ph::Node* l = c->LLeg_Tf.Get()) c->LLeg_Tween = ph::Tweens::LocalRotate(l, {0, 0, -20}, 0.2f);
  if (ph::Node* r = c->RLeg_Tf.Get()) c->RLeg_Tween = ph::Tweens::LocalRotate(r, {0, 0, 20}, 0.2f);
}

// ---- stool and table ----

void Stool::Start() {
  ph::Vector3 p = GetNode()->Position();
  // Depth follows height: a stool at y = -3 gets z = -3 and stands in front of one at y = -1.
  GetNode()->SetPosition({p.x, p.y, p.y});
  MyEvent::Instances()->StoolAddChara.AddListener(this, &Stool::PutCharacter);
}

// The event names no stool, so a stool restacks its own children whichever one was sat on.
void Stool::PutCharacter() { StackInDepth(GetNode(), GetNode()->Position().z); }

void Table::Start() { MyEvent::Instances()->TableAddSth.AddListener(this, &Table::PutSth); }

void Table::PutSth() { StackInDepth(GetNode(), GetNode()->Position().z); }

// ---- bed and quilt ----

void Bed_Bed::Start() {
  ph::Node* node = GetNode();
  z_Particle = FindHelper::FindChild(node, "Z_Particle");
  if (!myCollButton) myCollButton = GetComponent<MyCollButton>();
  if (MyTitle* slot = GetComponent<MyTitle>()) {
    slot->onChildAdded.AddListener(this, &Bed_Bed::LieDown);
    slot->onChildRemoved.AddListener(this, &Bed_Bed::GetUp);
  }
  if (MyCollButton* b = myCollButton.Get()) b->OnMouseClick.AddListener(this, &Bed_Bed::Tap);
}

void Bed_Bed::LieDown(ph::Node* item) {
  Character* c = item ? item->GetComponent<Character>() : nullptr;
  if (!c) return;
  c->rotateTween.Kill();
  ph::Node* node = GetNode();
  // The bed's first child sets the lying pose by its own rotation, so the order of the bed's
  // children matters; with none, the pose is zero rotation.
  ph::Vector3 lying = node->ChildCount() > 0 ? node->GetChild(0)->LocalEulerAngles() : ph::Vector3{};
  c->rotateTween = ph::Tweens::LocalRotate(item, lying, 0.3f);
  Show(z_Particle.Get(), true);
  c->ChangeFace(CharacterFace::shuijiao);
  c->SetBodyVesselCanUse(false);
}

void Bed_Bed::GetUp(ph::Node* item) {
  Character* c = item ? item->GetComponent<Character>() : nullptr;
  if (!c) return;
  c->rotateTween.Kill();
  c->rotateTween = ph::Tweens::LocalRotate(item, {0, 0, 0}, 0.2f);
  Show(z_Particle.Get(), false);
  c->ChangeFace(CharacterFace::moren);
  c->SetBodyVesselCanUse(true);
}

void Bed_Bed::Tap() {
  ph::Node* q = quilt.Get();
  MyCollButton* b = myCollButton.Get();
  if (!q || !b) return;
  isOpened = !isOpened;
  // Refuses taps for the half second of the move, so isOpened can't flip again before the quilt
  // has reached its size.
  b->canClick = false;
  ph::Ref<MyCollButton> button(b);
  // OnKill also runs after completion, and frees the button when the quilt goes away mid-move.
  ph::Tweens::Scale(q, isOpened ? openScale : ph::Vector3{1, 1, 1}, 0.5f).OnKill([button] {
    if (MyCollButton* bb = button.Get()) bb->canClick = true;
  });
}

void Quilt::Start() {
  closeScale = GetNode()->LocalScale();
  if (MyCollButton* b = GetComponent<MyCollButton>()) b->OnMouseClick.AddListener(this, &Quilt::Tap);
}

void Quilt::Tap() {
  isOPened = !isOPened;
  // Taps are taken mid-move here: the old tween is dropped and the new one sets out from the
  // present size.
  scale_Tween.Kill();
  scale_Tween = ph::Tweens::Scale(GetNode(), isOPened ? openScale : closeScale, 0.5f);
}

// ---- bathtub ----

void BathTub::Awake() { vessel = GetComponent<MyTitle>(); }

void BathTub::Start() {
  ph::Node* node = GetNode();
  bubble_Part = FindHelper::FindChild(node, "Bubble");
  water_Part = FindHelper::FindChild(node, "Waterdrops");
  if (MyTitle* slot = vessel.Get()) {
    slot->onChildAdded.AddListener([this](ph::Node*) {
      Show(bubble_Part.Get(), true);
      OpenCloseWater(true);
    }, this);
    // The water runs while anyone is still in the tub.
    slot->onChildRemoved.AddListener([this](ph::Node*) {
      // Needs itemCount to be lowered before this list is raised; otherwise the last one out would
      // leave the water running.
      if (vessel && vessel->itemCount > 0) return;
      Show(bubble_Part.Get(), false);
      OpenCloseWater(false);
    }, this);
  }
  // Reads the water node instead of a separate flag, so a tap turns off water that someone getting
  // in has turned on. The bubbles stay as they are.
  if (MyCollButton* b = pentou.Get())
    b->OnMouseClick.AddListener([this] { OpenCloseWater(!(water_Part && water_Part->ActiveSelf())); }, this);
}

void BathTub::OnEnable() {
  if (vessel && vessel->itemCount > 0) sourceItem.Play(SoundType::huasa);
}

void BathTub::OpenCloseWater(bool isOpen) {
  Show(water_Part.Get(), isOpen);
  if (isOpen) {
    if (water_Part && water_Part->ActiveSelf()) sourceItem.Play(SoundType::huasa);
  } else {
    sourceItem.Stop();
  }
}

// ---- toilet ----

void ToiletChair::Start() {
  if (MyTitle* slot = GetComponent<MyTitle>()) {
    slot->onChildAdded.AddListener([this](ph::Node*) { Block(); }, this);
    slot->onChildRemoved.AddListener([this](ph::Node*) { Block(); }, this);
  }
}

// Serves both arrival and departure by working from the count, so it needs no memory of who sat
// down.
void ToiletChair::Block() {
  MyTitle* slot = GetComponent<MyTitle>();
  MyCollButton* flush = GetNode()->GetComponentInParent<MyCollButton>(true);
  if (slot && flush) flush->canClick = slot->itemCount <= 0;
}

// ---- paper roll ----

void ToiletPaper::Start() { CreatePaper(); }

void ToiletPaper::CreatePaper() {
  // createdCount covers the hanging sheet and those pulled off but not yet thrown away.
  if (createdCount >= maxCount || !toCreate_Obj) return;
  // The offset is added to the world position: a roll at (1, 2) with an offset of (0, -0.5) starts
  // the sheet at (1, 1.5). The slide below then ends at a position local to the roll.
  ph::Vector3 at = GetNode()->Position() + startLocalPos;
  ph::Node* sheet = GameObjectPool::Instances()->CreateObject(toCreate_Obj->Name(), toCreate_Obj, at,
                                                               ph::Quaternion::identity(), GetNode());
  if (!sheet) return;
  // A pooled sheet is switched on before it is put under the roll: tell it where it hangs.
  if (auto* item = sheet->GetComponent<ToiletPaperItem>()) {
    item->toiltePaper = this;
    item->canCreatePaper = true;
  }
  ph::Tween move = ph::Tweens::LocalMove(sheet, endLocalPos, 0.5f);
  if (auto* goods = sheet->GetComponent<Goods>()) goods->localMove_Tween = move;
  createdPaper = sheet;
  ++createdCount;
}

void ToiletPaper::AddPaper() {
  // With maxCount 10 and ten sheets pulled off, none hangs. Throwing one away lowers the count to
  // 9, and CreatePaper hangs a new one and brings it back to 10. While a sheet still hangs, just
  // the count drops.
  if (createdCount > 0) --createdCount;
  if (!createdPaper) CreatePaper();
}

void ToiletPaperItem::OnEnable() {
  ToiletPaper* roll = GetNode()->GetComponentInParent<ToiletPaper>(true);
  canCreatePaper = roll != nullptr;
  if (roll) toiltePaper = roll;
}

void ToiletPaperItem::Start() {
  if (!toiltePaper) toiltePaper = GetNode()->GetComponentInParent<ToiletPaper>(true);
  if (auto* goods = GetComponent<Goods>()) {
    // Added here and not in OnEnable, which runs again when the pool reuses the sheet and would
    // double them.
    goods->MyOnTouchDown.AddListener(this, &ToiletPaperItem::TouchDown);
    goods->OnInTrash.AddListener(this, &ToiletPaperItem::InTrash);
  }
}

void ToiletPaperItem::TouchDown() {
  ToiletPaper* roll = toiltePaper.Get();
  if (!canCreatePaper || !roll) return;
  // Matters when CreatePaper refuses at the limit: AddPaper would otherwise take the pulled sheet
  // for one still hanging and make no new one.
  if (roll->createdPaper == GetNode()) roll->createdPaper.Reset();
  // One new sheet per pull: later touches of the loose sheet do nothing here.
  canCreatePaper = false;
  roll->CreatePaper();
}

void ToiletPaperItem::InTrash() {
  if (ToiletPaper* roll = toiltePaper.Get()) roll->AddPaper();
}

PH_COMPONENT(Chair) {
  Base<Vessel>();
}
PH_COMPONENT(Stool) { Method("PutCharacter", &Stool::PutCharacter); }
PH_COMPONENT(Table) { Method("PutSth", &Table::PutSth); }
PH_COMPONENT(Bed_Bed) {
  Field("quilt", &Bed_Bed::quilt);
  Field("openScale", &Bed_Bed::openScale);
  Field("isOpened", &Bed_Bed::isOpened);
  Field("myCollButton", &Bed_Bed::myCollButton);
}
PH_COMPONENT(Quilt) {
  Field("openScale", &Quilt::openScale);
  Field("isOPened", &Quilt::isOPened);
}
PH_COMPONENT(BathTub) {
  Field("pentou", &BathTub::pentou);
  Method("OpenCloseWater", &BathTub::OpenCloseWater);
}
PH_COMPONENT(ToiletChair) {}
PH_COMPONENT(ToiletPaper) {
  Field("toCreate_Obj", &ToiletPaper::toCreate_Obj);
  Field("startLocalPos", &ToiletPaper::startLocalPos);
  Field("endLocalPos", &ToiletPaper::endLocalPos);
  Field("maxCount", &ToiletPaper::maxCount);
  Method("CreatePaper", &ToiletPaper::CreatePaper);
  Method("AddPaper", &ToiletPaper::AddPaper);
}
PH_COMPONENT(ToiletPaperItem) {}
