/*
 * Drives touch and idle behaviour in two ways: some components subscribe to touch or click events
 * in Start, while others poll input or advance a motion in Update. The dispenser has the longest
 * path: it takes a prop from the pool, copies its own finger to it and raises the prop's
 * touch-down list, either at once or after the prop's Start. Nodes and components that may vanish
 * are held as refs and resolved at use. Timed motions scale by the frame's delta time, except for
 * the fixed step in Translate.
 */
#include "placement/Widgets.h"

#include <algorithm>
#include <string>

#include "placement/MoveCam.h"
#include "placement/MyCollButton.h"
#include "placement/TouchUtil.h"
#include "platform/assets/Registry.h"
#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "rooms/GameObjectPool.h"
#include "shell/CommonUtil.h"
#include "shell/DelayToInvoke.h"
#include "shell/MyConst.h"
#include "placement/Goods.h"

namespace {

// Without a main camera the raw screen pixels serve as world coordinates, so callers get a point
// either way.
ph::Vector3 PointerWorld() {
  ph::Camera* cam = ph::Camera::Main();
  ph::Vector2 m = ph::Input::MousePosition();
  return cam ? cam->ScreenToWorldPoint({m.x, m.y, 0}) : ph::Vector3{m.x, m.y, 0};
}

}  // namespace

// ---- Move_Star ----

void Move_Star::Update() {
  ph::Node* target = target_Tf.Get();
  if (!moving_ || !target) return;
  ph::Node* n = GetNode();
  ph::Vector3 from = n->Position(), to = target->Position();
  ph::Vector3 d = to - from;
  float dist = d.Magnitude(), step = speed * ph::Time::DeltaTime();
  // Landing on the target when the step covers the distance prevents overshoot and avoids dividing
  // by a zero dist. With speed 20 and a frame of 0.05 s the step is 1, so a node 4 units away
  // moves a quarter of the way.
  n->SetPosition(step >= dist ? to : from + d * (step / dist));
  if ((to - n->Position()).Magnitude() < finishedDis) {
    // Nothing here sets this back, so a finished mover stays idle even if its target moves away
    // later.
    moving_ = false;
    onMoveFinished.Invoke();
  }
}

// The depth is set once per call, so a node that moves vertically needs another call to keep z
// equal to y.
void SetZPos::SetPos(ph::Node* node) {
  if (!node) return;
  ph::Vector3 p = node->Position();
  node->SetPosition({p.x, p.y, p.y});
}

// ---- DragToCreateSth ----

void DragToCreateSth::Start() { MyOnTouchDown.AddListener(this, &DragToCreateSth::Create); }

namespace {

// Raises a new prop's touch-down list in the start phase, right after the prop's own Start has added
// the listeners that perform its grab (it was enabled after them, so it starts after them).
class GrabWhenStarted : public ph::Component {
 public:
  ph::Ref<TouchItem> prop;

 protected:
  // The prop may be gone or already released when this start phase comes, hence both checks. The
  // helper then removes itself, so it raises the grab at most once.
  void Start() override {
    if (TouchItem* p = prop.Get(); p && p->touchOn) p->MyOnTouchDown.Invoke();
    ph::Destroy(this);
  }
};

}  // namespace

void DragToCreateSth::Create() {
  if (!toCreate_Obj) return;
  GameObjectPool* pool = GameObjectPool::Instances();
  // Asked before CreateObject, because the answer must describe the pool as it was before this
  // prop was taken from it.
  bool reused = pool->FindUsable(toCreate_Obj->Name()) != nullptr;  // a pooled prop has started before
  ph::Node* made = pool->CreateObject(toCreate_Obj->Name(), toCreate_Obj, startTouchPos, ph::Quaternion::identity(),
                                      placement::ActiveRoot());
  if (!made) return;
  created_ = made;
  TouchItem* prop = made->GetComponent<TouchItem>();
  if (Goods* g = made->GetComponent<Goods>()) g->SetThisSortingOrder(MyConst::DragAddSorting);
  if (DragMoveCam* cam = made->GetComponent<DragMoveCam>()) cam->canMove = true;
  if (!prop) return;
  // A reused prop still has the listeners its earlier Start added, so its grab can be raised at
  // once.
  if (reused) prop->MyOnTouchDown.Invoke();
  // The finger now carries the new prop; the dispenser stays where it is.
  prop->FingerID = FingerID;
  prop->startTouchPos = startTouchPos;
  prop->touchPos = startTouchPos;
  prop->canMove = true;
  prop->touchOn = true;
  // Cleared only after the prop has copied the id; otherwise the prop would get -1 and follow no
  // finger.
  FingerID = -1;
  touchOn = false;
  // A prop made just now has no listeners before its Start: its grab waits for it.
  if (!reused) made->AddComponent<GrabWhenStarted>()->prop = prop;
}

// ---- ClickToCreateEffect ----

void ClickToCreateEffect::Start() {
  if (MyCollButton* b = GetComponent<MyCollButton>()) b->OnMouseClick.AddListener(this, &ClickToCreateEffect::Puff);
}

void ClickToCreateEffect::Puff() {
  if (!effect) return;
  ph::Vector3 at;
  // A createPoint that still exists wins over the click position.
  if (ph::Node* p = createPoint.Get()) at = p->Position();
  else if (MyCollButton* b = GetComponent<MyCollButton>()) at = b->touchPos;
  GameObjectPool::Instances()->CreateObject(effect->Name(), effect, at, ph::Quaternion::identity());
}

// ---- DragEffect ----

void DragEffect::Start() {
  TouchItem* toy = GetComponent<TouchItem>();
  if (!toy) return;
  toy->MyOnTouchDown.AddListener(this, &DragEffect::Down);
  toy->MyOnTouchUp.AddListener(this, &DragEffect::Up);
}

void DragEffect::Down() {
  ph::ParticleSystem* smoke = smoke_Part.Get();
  if (!smoke) return;
  // The node may have been inactive, so it is switched on before the rate is set. Up leaves it
  // active, which lets the remaining particles live out their time.
  smoke->GetNode()->SetActive(true);
  smoke->rateOverTime = 20;
}

void DragEffect::Up() {
  if (ph::ParticleSystem* smoke = smoke_Part.Get()) smoke->rateOverTime = 0;
}

// ---- Effect ----

void Effect::OnEnable() {
  // The delayed call captures a ref and a copy of the flag instead of this component, so it does
  // nothing if the node has gone. Changes to isDestory or delayTime during the wait count only
  // from the next enable.
  ph::Ref<ph::Node> node(GetNode());
  bool destroy = isDestory;
  StartRoutine(DelayToInvoke::DelayToInvokeDo(
      [node, destroy] {
        if (ph::Node* n = node.Get()) {
          if (destroy) ph::Destroy(n);
          else n->SetActive(false);
        }
      },
      delayTime));
}

// ---- SpriteDrag ----

namespace Util {

void SpriteDrag::Start() { sr_ = GetComponent<ph::SpriteRenderer>(); }

void SpriteDrag::Update() {
  ph::Vector3 w = PointerWorld();
  if (ph::Input::GetMouseButtonDown(0)) {
    ph::Log::Info("(" + std::to_string(w.x) + ", " + std::to_string(w.y) + ")");
    // The test point has z 0, so the sprite's bounds must include that plane. A press outside the
    // bounds also clears isDrag.
    if (ph::SpriteRenderer* sr = sr_.Get()) isDrag = sr->bounds().Contains({w.x, w.y, 0});
  }
  if (isDrag) GetNode()->SetPosition({w.x + offset.x, w.y + offset.y, 0});
  // Checked after the move, so the sprite still takes the pointer's position in the frame of
  // release.
  if (ph::Input::GetMouseButtonUp(0)) isDrag = false;
}

}  // namespace Util

// ---- SpriteButton ----

void SpriteButton::Start() {
  own_ = GetComponent<ph::SpriteRenderer>();
  // The list is gathered once, but it holds refs, so each press reads the current sorting orders
  // and skips renderers that are gone.
  all_.clear();
  ph::World::Current()->ForEachNode(
      [this](ph::Node* n) {
        if (n->GetComponent<SpriteButton>())
          if (auto* sr = n->GetComponent<ph::SpriteRenderer>()) all_.emplace_back(sr);
        return true;
      },
      true);
}

void SpriteButton::Update() {
  ph::SpriteRenderer* sr = own_.Get();
  if (!Util::CommonUtil::SpriteBtn(sr)) return;
  for (auto& r : all_)
    if (ph::SpriteRenderer* other = r.Get()) MaxLayer = std::max(MaxLayer, other->sortingOrder);
  // With overlapping buttons at orders 3 and 7 the maximum is 7, and only the second one fires.
  // Buttons that share the highest order all fire.
  if (sr->sortingOrder == MaxLayer) MyOnClick.Invoke();
}

// ---- ModelDrag ----

void ModelDrag::Start() {
  ph::Node* n = GetNode();
  // Mouse picking needs a collider of the chosen dimension. A box of the other kind is removed,
  // and a new box is added only when no collider of the right kind exists, so a custom shape is
  // kept.
  if (dimensionality == Dimensionality::_2D) {
    if (auto* box = n->GetComponent<ph::BoxCollider>()) ph::Destroy(box);
    if (!n->GetComponent<ph::Collider2D>()) n->AddComponent<ph::BoxCollider2D>();
  } else {
    if (auto* box = n->GetComponent<ph::BoxCollider2D>()) ph::Destroy(box);
    if (!n->GetComponent<ph::Collider>()) n->AddComponent<ph::BoxCollider>();
  }
}

void ModelDrag::OnMouseDown() { isClick = true; }

void ModelDrag::OnMouseDrag() {
  // Drag calls count only between a press and a release on this component.
  if (!isClick) return;
  ph::Vector3 w = PointerWorld();
  ph::Node* n = GetNode();
  n->SetPosition({w.x + offset.x, w.y + offset.y, n->Position().z + offset.z});
}

void ModelDrag::OnMouseUp() { isClick = false; }

// ---- ModelButton ----

void ModelButton::Awake() {
  ph::Node* n = GetNode();
  auto drop = [](ph::ColliderBase* c) {
    c->SetEnabled(false);  // out of every query now; the component goes at the end of the frame
    ph::Destroy(c);
  };
  if (_space == _Space::_3D) {
    if (!n->GetComponent<ph::Collider>())
      if (auto* c2 = n->GetComponent<ph::Collider2D>()) drop(c2);
  } else {
    if (!n->GetComponent<ph::Collider2D>())
      if (auto* c3 = n->GetComponent<ph::Collider>()) drop(c3);
  }
}

bool ModelButton::Pressed(ph::Vector2 screen) const {
  ph::Camera* cam = ph::Camera::Main();
  if (!cam) return false;
  if (_space == _Space::_3D) {
    ph::RaycastHit hit;
    ph::Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
    // The nearest hit has to be this node, so another collider in front of the button blocks the
    // press.
    return ph::Physics::Raycast(ray, hit) && hit.node() == GetNode();
  }
  // A 2D button keeps only 2D colliders, which a 3D ray never meets: look through the camera instead.
  auto hits = ph::Physics::PickAll(*cam, screen);
  return !hits.empty() && hits.front().node() == GetNode();
}

void ModelButton::Update() {
  for (const ph::Touch& t : ph::Input::Touches()) {
    if (t.phase == ph::TouchPhase::Began && Pressed(t.position)) {
      // A later press by another finger takes over, and the button then waits for that finger's
      // release.
      FingerID = t.fingerId;
      ph::Log::Info("有" + std::to_string(ph::Input::TouchCount()) + "手指" + std::to_string(t.fingerId) +
                    GetNode()->Name());
    } else if (t.phase == ph::TouchPhase::Ended && t.fingerId == FingerID) {
      ph::Log::Info(std::to_string(t.fingerId) + "尝试成功！！");
      // The release is matched by finger id alone, wherever it happens. The id is reset before the
      // event, so listeners find the button ready for a new press.
      FingerID = INT_MIN;
      MyOnClick.Invoke();
    }
  }
}

// ---- Rotate_Util ----

void Rotate_Util::OnPress() {
  ph::Node* n = GetNode();
  ph::Vector3 e = n->LocalEulerAngles();
  // A frame of 0.02 s turns the node by 10 degrees.
  n->SetLocalEulerAngles({e.x, e.y, e.z + ph::Time::DeltaTime() * kSpeed});
  lastPointer_ = ph::Input::MousePosition();
  seen_ = true;
}

void Rotate_Util::OnDragRotate() {
  ph::Vector2 now = ph::Input::MousePosition();
  // Vertical pointer motion as an axis value: screen pixels this frame, a tenth each.
  float dy = seen_ ? (now.y - lastPointer_.y) * 0.1f : 0;
  // Stored on each call, so the next one measures only new motion. Moving up 10 pixels gives dy 1,
  // which in a 0.02 s frame turns the node by -10 degrees; the first call without a press gives 0.
  lastPointer_ = now;
  seen_ = true;
  ph::Node* n = GetNode();
  ph::Vector3 e = n->LocalEulerAngles();
  n->SetLocalEulerAngles({e.x, e.y, e.z + ph::Time::DeltaTime() * kSpeed * -dy});
}

// ---- idle motions ----

void Rotate::Start() { start_ = GetNode()->EulerAngles(); y_ = start_.y; }

void Rotate::Update() {
  // The angle is accumulated in y_ and not read back from the node, so Euler conversion cannot
  // disturb it. Wrapping keeps it small however long the spin runs.
  y_ = ph::Mathf::Repeat360(y_ + 100 * ph::Time::DeltaTime());
  GetNode()->SetEulerAngles({start_.x, y_, start_.z});
}

void scale::Update() {
  float dt = ph::Time::DeltaTime();
  time += dt;
  if (time < scaletiem) return;
  // The direction is chosen before the step, so the size can pass a limit by up to one step before
  // it turns. At speed 0.6 the 0.15 range takes a quarter of a second each way.
  if (current_ >= 1) shrinking_ = true;
  else if (current_ <= 0.85f) shrinking_ = false;
  current_ += (shrinking_ ? -speed : speed) * dt;
  GetNode()->SetLocalScale({current_, current_, current_});
}

void Translate::Update() {
  if (ph::Node* g = G.Get()) {
    ph::Vector3 e = g->LocalEulerAngles();
    // The step is per frame, so 60 frames a second give 180 degrees a second and other frame rates
    // give other speeds.
    g->SetLocalEulerAngles({e.x, e.y, e.z + 3});
  }
}

void SpriteAlpha::Update() {
  // alpha_ starts at 0, so the first rise covers the full range and takes 1.25 s at speed 0.8.
  // Later fades cover 0.7 and take about 0.88 s.
  if (alpha_ <= 0.3f) rising_ = true;
  else if (alpha_ >= 1) rising_ = false;
  alpha_ += (rising_ ? Speed : -Speed) * ph::Time::DeltaTime();
  if (ph::Image* logo = Logo.Get()) logo->color = {1, 1, 1, alpha_};
}

PH_COMPONENT(Move_Star) {
  Field("speed", &Move_Star::speed);
  Field("target_Tf", &Move_Star::target_Tf);
  Field("finishedDis", &Move_Star::finishedDis);
  Field("onMoveFinished", &Move_Star::onMoveFinished);
}
PH_COMPONENT(DragToCreateSth) {
  Base<TouchItem>();
  Field("toCreate_Obj", &DragToCreateSth::toCreate_Obj);
}
PH_COMPONENT(ClickToCreateEffect) {
  Field("effect", &ClickToCreateEffect::effect);
  Field("createPoint", &ClickToCreateEffect::createPoint);
}
PH_COMPONENT(DragEffect) { Field("smoke_Part", &DragEffect::smoke_Part); }
PH_COMPONENT(Effect) {
  Field("isDestory", &Effect::isDestory);
  Field("delayTime", &Effect::delayTime);
}
PH_COMPONENT(Util::SpriteDrag) {
  Field("isDrag", &Util::SpriteDrag::isDrag);
  Field("offset", &Util::SpriteDrag::offset);
}
PH_COMPONENT(SpriteButton) { Field("MyOnClick", &SpriteButton::MyOnClick); }
PH_COMPONENT(ModelDrag) {
  Field("dimensionality", &ModelDrag::dimensionality);
  Field("offset", &ModelDrag::offset);
  Field("isClick", &ModelDrag::isClick);
}
PH_COMPONENT(ModelButton) {
  Field("_space", &ModelButton::_space);
  Field("MyOnClick", &ModelButton::MyOnClick);
  Field("isClick", &ModelButton::isClick);
}
// This component has no Update, so it turns only when these registered methods are called.
PH_COMPONENT(Rotate_Util) {
  Method("OnPress", &Rotate_Util::OnPress);
  Method("OnDragRotate", &Rotate_Util::OnDragRotate);
}
PH_COMPONENT(Rotate) {}
PH_COMPONENT(scale) {
  Field("time", &scale::time);
  Field("speed", &scale::speed);
  Field("scaletiem", &scale::scaletiem);
}
PH_COMPONENT(Translate) { Field("G", &Translate::G); }
PH_COMPONENT(SpriteAlpha) {
  Field("Logo", &SpriteAlpha::Logo);
  Field("Speed", &SpriteAlpha::Speed);
}
