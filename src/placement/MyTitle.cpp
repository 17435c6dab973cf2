/*
 * Keeps props as children of slot nodes and handles their entry, overflow, hovering and removal.
 * Vessel::InVessel stores the item through PutInSth, moves whatever that pushed out, and then
 * gives the new item to the hit resolution. Trash replaces this path with a shrink tween that ends
 * in OnInTrash. PutInSth and TakeOut keep itemCount, which the overflow lookup depends on, and
 * raise the events by which StackGoods switches its container's collider. The polygon test at the
 * end stands apart and keeps no state.
 */
#include "placement/MyTitle.h"

#include <cmath>
#include <limits>

#include "placement/Goods.h"
#include "placement/HitSth.h"
#include "placement/MyGroundLine.h"
#include "placement/TouchUtil.h"
#include "platform/assets/Registry.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"

// ---- MyTitle ----

void MyTitle::Awake() {
  // Props placed in the slot by the content are held from the start.
  for (int i = 0; i < GetNode()->ChildCount(); ++i)
    if (GetNode()->GetChild(i)->GetComponent<Goods>()) ++itemCount;
}

MyTitle* MyTitle::SlotOf(const ph::Node* item) {
  ph::Node* parent = item ? item->Parent() : nullptr;
  return parent ? parent->GetComponent<MyTitle>() : nullptr;
}

ph::Node* MyTitle::PutInSth(ph::Node* tran) {
  ph::Node* node = GetNode();
  itemCount += 1;
  tran->SetParent(node, true);
  tran->SetAsLastSibling();  // items keep the order they came in: the oldest is the first of them
  ph::Node* pushed = nullptr;
  if (maxCount != -1 && itemCount > maxCount) {
    // The items are the last itemCount children, so the oldest comes right after the positioning
    // points. With 2 points and maxCount 1, a second item makes 4 children and the index is 4 - 2
    // = 2.
    int index = node->ChildCount() - itemCount;
    if (index >= 0 && index < node->ChildCount()) pushed = node->GetChild(index);
    if (pushed) {
      placement::ToActiveRoot(pushed);
      itemCount = std::max(0, itemCount - 1);
      if (Goods* g = pushed->GetComponent<Goods>()) g->SetThisSortingOrder(0);
      onChildRemoved.Invoke(pushed);
    }
  }
  // Raised after onChildRemoved, so when one item replaces another, StackGoods ends with the
  // collider off.
  onChildAdded.Invoke(tran);
  return pushed;
}

void MyTitle::TakeOut(ph::Node* tran) {
  itemCount -= 1;
  onChildRemoved.Invoke(tran);
}

// ---- Vessel ----

void Vessel::InVessel(ph::Node* tran) { InVessel(tran, tran->Position()); }

void Vessel::InVessel(ph::Node* tran, ph::Vector3 dropPos) {
  Goods* item = tran->GetComponent<Goods>();
  if (item)
    if (auto* own = GetComponent<ph::Collider2D>()) item->wasInVessels.emplace_back(own);
  ph::Node* p = PutInSth(tran);
  if (p) {
    Goods* out = p->GetComponent<Goods>();
    // Tweens still running on the pushed-out item would compete with the move chosen below.
    if (out) out->KillTweens();
    switch (howDoWenSetFull) {
      case SetFull::toOtherBox:
        if (out) out->HitVessel();
        break;
      case SetFull::useEndPos: {
        p->SetPosition({p->Position().x, p->Position().y, endPos.y});
        float y = p->Position().y;
        // From above endPos.y the item bounces down, 1 unit taking 0.5 s; otherwise it slides
        // straight to endPos in 0.2 s.
        if (endPos.y < y) {
          float duration = 0.5f * std::sqrt(y - endPos.y);
          ph::Tween tx = ph::Tweens::MoveX(p, endPos.x, 0.3f);
          ph::Tween ty = ph::Tweens::MoveY(p, endPos.y, duration).SetEase(ph::Ease::OutBounce);
          if (out) {
            out->moveX_Tween = tx;
            out->moveY_Tween = ty;
            out->fallDown_Coro = StartRoutine(out->FallDown(0.3f * duration));
          }
        } else {
          ph::Tween t = ph::Tweens::Move(p, {endPos.x, endPos.y, endPos.y}, 0.2f);
          if (out) out->move_Tween = t;
        }
        break;
      }
      case SetFull::useGroundLine:
        MyGroundLine::Instances()->DropDown(p);
        break;
      case SetFull::noMove:
        break;
    }
  }
  HowDoInVessel(tran, dropPos);
}

void Vessel::HowDoInVessel(ph::Node* tran, ph::Vector3 dropPos) {
  Goods* item = tran->GetComponent<Goods>();
  ph::ColliderBase* coll = item ? item->This_Coll() : tran->GetComponent<ph::ColliderBase>();
  HitSth::Instances()->_HitRock(coll, dropPos, this);
}

void Vessel::HitSth_Drag() {
  // Runs on every hover frame, not just the first, so overrides must bear repeated calls.
  StartHitSth_Drag();
  leftTime = 0.5f;
  // One countdown serves the whole hover; later frames only refill leftTime.
  if (!counting) {
    counting = true;
    StartRoutine(HoverCountdown());
  }
}

void Vessel::OnDisable() {
  if (!counting) return;
  counting = false;
  leftTime = 0;
  EndHitSth_Drag();
}

ph::Routine Vessel::HoverCountdown() {
  // Every hover frame puts leftTime back to 0.5, so this ends 0.5 s after the last one.
  while (true) {
    if (leftTime <= 0) {
      EndHitSth_Drag();
      counting = false;
      co_return;
    }
    leftTime -= ph::Time::DeltaTime();
    co_await ph::NextFrame();
  }
}

// ---- Trash ----

ph::Node* Trash::Lid() {
  // The search repeats until the child is found. EndHitSth_Drag and OnDisable read just the cached
  // reference, since the lid moves only through MoveLid, which has filled it by then.
  if (!gaizi) gaizi = GetNode()->Find("Gaizi");
  return gaizi.Get();
}

void Trash::MoveLid(float y, float delay) {
  ph::Node* lid = Lid();
  if (!lid) return;
  lidTween_.Kill();
  lidTarget_ = y;
  lidTween_ = ph::Tweens::LocalMoveY(lid, y, 0.2f).SetDelay(delay);
}

void Trash::HitSth_Drag() {
  Vessel::HitSth_Drag();
  if (ph::Node* lid = Lid(); lid && lid->LocalPosition().y != 0.3f) {
    // A closing tween has target 0, so hovering during the closing replaces it and opens the lid
    // again.
    if (!lidTween_.IsActive() || lidTarget_ != 0.3f) MoveLid(0.3f, 0);  // one opening, not one per frame
  }
}

void Trash::EndHitSth_Drag() {
  // Opening takes 0.2 s and the countdown ends about 0.5 s after the last hover frame, so the lid
  // has normally reached 0.3 by then. A lid already on its way down is left alone.
  if (ph::Node* lid = gaizi.Get(); lid && lid->LocalPosition().y == 0.3f) MoveLid(0, 0);
}

void Trash::OnDisable() {
  Vessel::OnDisable();
  // Must follow Vessel::OnDisable, which can start a closing tween through EndHitSth_Drag; that
  // tween would otherwise outlive the reset below.
  lidTween_.Kill();
  if (ph::Node* lid = gaizi.Get()) {
    ph::Vector3 p = lid->LocalPosition();
    lid->SetLocalPosition({p.x, 0, p.z});
  }
}

// InVessel here bypasses PutInSth and adds nothing to itemCount, so the base version would take
// off an item that was never counted.
void Trash::TakeOut(ph::Node*) {}

void Trash::InVessel(ph::Node* tran, ph::Vector3) {
  Goods* item = tran->GetComponent<Goods>();
  // Its bottom point, looked up before the item becomes a child too; without one, the bin itself.
  ph::Node* bottom = GetNode()->ChildCount() > 0 ? GetNode()->GetChild(0) : GetNode();
  if (bottom == tran) bottom = GetNode();  // a bin taking back what it already held
  ph::Vector3 target = bottom->Position();
  tran->SetParent(GetNode(), true);
  ph::Tween ty = ph::Tweens::MoveY(tran, target.y, 0.5f);
  ph::Tween tx = ph::Tweens::MoveX(tran, target.x, 0.3f);
  if (item) {
    item->moveY_Tween = ty;
    item->moveX_Tween = tx;
    // Keeps physics queries from finding the item while it shrinks.
    if (ph::ColliderBase* c = item->This_Coll()) c->SetEnabled(false);
  }
  ph::Ref<Trash> self(this);
  ph::Ref<ph::Node> node(tran);
  // The shrink ends after 0.3 + 0.5 = 0.8 s, later than both moves. Bin and item are captured as
  // references and checked again because either may be gone by then.
  ph::Tweens::Scale(tran, 0.0f, 0.5f).SetDelay(0.3f).OnComplete([self, node] {
    Goods* g = node ? node->GetComponent<Goods>() : nullptr;
    if (g) {
      g->moveY_Tween.Kill();
      g->moveX_Tween.Kill();
    }
    if (Trash* bin = self.Get()) bin->MoveLid(0, 0.5f);
    // Comes last because a listener may destroy or reuse the item.
    if (g) g->OnInTrash.Invoke();
  });
}

void Trash::Reset() {
  Mytitle = _MyTitleEnum::trash;
  XPointCount = 1;
  YPointCount = 1;
  putInEase = ph::Ease::OutCubic;
}

// ---- StackGoods ----

void StackGoods::Start() {
  if (!vessel) vessel = GetNode()->GetComponentInChildren<Vessel>(true);
  Vessel* v = vessel.Get();
  if (!v) return;
  ph::Ref<Vessel> ref(v);
  auto setCollider = [ref](bool on) {
    if (Vessel* vv = ref.Get())
      if (auto* c = vv->GetComponent<ph::Collider2D>()) c->SetEnabled(on);
  };
  v->onChildAdded.AddListener([setCollider](ph::Node*) { setCollider(false); }, this);
  v->onChildRemoved.AddListener([setCollider](ph::Node*) { setCollider(true); }, this);
  // A stack the room starts with (plates laid on plates) is closed already: a drop must not reach a
  // lower plate and push the one above it out.
  setCollider(v->itemCount == 0);
}

// ---- MyHelper ----

bool MyHelper::IsInPolygon(ph::Vector3 checkPoint, const std::vector<ph::Vector3>& polygon, bool& isUp,
                           ph::Vector3& hitPoint) {
  isUp = false;
  float lowest = -std::numeric_limits<float>::max();
  hitPoint = {lowest, lowest, lowest};
  size_t n = polygon.size();
  int above = 0;
  for (size_t k = 1; k <= n; ++k) {
    // The modulo joins the last point to the first, closing the outline.
    ph::Vector3 a = polygon[k - 1], b = polygon[k % n];
    // A vertical edge has no single height at this x, and the interpolation would divide by zero.
    if (a.x == b.x) continue;
    // The range is open on the left and closed on the right, so a shared corner counts once: at x
    // = 2, the edge from 0 to 2 counts and the one from 2 to 4 does not.
    if (!(std::min(a.x, b.x) < checkPoint.x && checkPoint.x <= std::max(a.x, b.x))) continue;
    float e = a.y + (b.y - a.y) * (checkPoint.x - a.x) / (b.x - a.x);
    // A sloped edge qualifies only from the point's height down, a level edge at any height; the
    // highest one wins.
    if ((a.y == b.y || checkPoint.y >= e) && e > hitPoint.y) hitPoint = {checkPoint.x, e, checkPoint.z};
    if (checkPoint.y <= e) ++above;
  }
  // An odd number of edges above means inside. For a square from (0, 0) to (2, 2), the point (1,
  // 1) has one above it, (1, -1) has two and is outside, and (1, 3) has none and sets isUp.
  if (above % 2 == 1) return false;
  if (above > 0) return true;
  // An empty polygon ends here too, as outside with isUp set.
  isUp = true;
  return true;
}

PH_COMPONENT(MyTitle) {
  Field("Mytitle", &MyTitle::Mytitle);
  Field("maxCount", &MyTitle::maxCount);
  Field("XPointCount", &MyTitle::XPointCount);
  Field("YPointCount", &MyTitle::YPointCount);
  Field("putInEase", &MyTitle::putInEase);
  Field("howDoWenSetFull", &MyTitle::howDoWenSetFull);
  Field("endPos", &MyTitle::endPos);
  Field("limitWidth", &MyTitle::limitWidth);
  Field("limitHeight", &MyTitle::limitHeight);
  Field("onlyInclude", &MyTitle::onlyInclude);
  Field("onChildAdded", &MyTitle::onChildAdded);
  Field("onChildRemoved", &MyTitle::onChildRemoved);
  Field("onEatFood", &MyTitle::onEatFood);
}

PH_COMPONENT(Vessel) { Base<MyTitle>(); }
PH_COMPONENT(Trash) { Base<Vessel>(); }
PH_COMPONENT(StackGoods) { Field("vessel", &StackGoods::vessel); }
