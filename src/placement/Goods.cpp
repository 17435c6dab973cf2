/*
 * Decides where a released prop lands and what becomes of it after the waste bin. A drop casts a
 * ray downwards, filters the containers it meets by recent use, size and kind, and hands the prop
 * to one of them or to the ground line. Start() prepares what that filter reads: the accepted
 * kinds in hitTitles and the starting container in wasInVessels, which the next touch empties.
 * OnInTrash leads to the rebuild step, which brings the prop back or returns it to the pool.
 */
#include "placement/Goods.h"

#include <algorithm>
#include <cmath>

#include "placement/HitSth.h"
#include "placement/MyTitle.h"
#include "placement/TouchUtil.h"
#include "platform/assets/Registry.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/SpriteRenderer.h"
#include "rooms/GameObjectPool.h"
#include "shell/MyGlobal.h"
#include "placement/MyGroundLine.h"

namespace {

void KillAndClear(ph::Tween& t) {
  t.Kill();
  t.Reset();
}

// The nearest Vessel above the node (not on the node itself).
Vessel* ContainerAbove(const ph::Node* node) {
  ph::Node* parent = node->Parent();
  return parent ? parent->GetComponentInParent<Vessel>(true) : nullptr;
}

}  // namespace

// ---- lookups ----

HitSth* Goods::hitSth() {
  if (!hitSth_) hitSth_ = HitSth::Instances();
  return hitSth_.Get();
}

ph::ColliderBase* Goods::This_Coll() const {
  // Only a found collider ends the search early; while there is none, each call looks again. A
  // ph::Collider is preferred, and any other collider serves as the fallback.
  if (ph::ColliderBase* c = this_Coll_.Get()) return c;
  ph::ColliderBase* c = GetComponent<ph::Collider>();
  if (!c) c = GetComponent<ph::ColliderBase>();
  const_cast<Goods*>(this)->this_Coll_ = c;
  return c;
}

int32_t Goods::ThisSortingOrder() const {
  // A sorting group wins over the sprite renderer. The component lookups behind the cached
  // references let this work before Awake() has filled them.
  if (auto* g = sortingGroup_.Get()) return g->sortingOrder;
  if (auto* g = GetComponent<ph::SortingGroup>()) return g->sortingOrder;
  if (auto* r = spriteRenderer_.Get()) return r->sortingOrder;
  if (auto* r = GetComponent<ph::SpriteRenderer>()) return r->sortingOrder;
  return 0;
}

void Goods::SetThisSortingOrder(int32_t order) {
  ph::SortingGroup* g = sortingGroup_.Get();
  if (!g) g = GetComponent<ph::SortingGroup>();
  if (g) {
    g->sortingOrder = order;
    return;
  }
  ph::SpriteRenderer* r = spriteRenderer_.Get();
  if (!r) r = GetComponent<ph::SpriteRenderer>();
  if (r) r->sortingOrder = order;
}

// ---- lifecycle ----

void Goods::Awake() {
  sortingGroup_ = GetComponent<ph::SortingGroup>();
  spriteRenderer_ = GetComponent<ph::SpriteRenderer>();
  This_Coll();
}

void Goods::Start() {
  // Appended last, so the bin has the lowest priority among the kinds listed in content.
  if (canInTrash) hitTitles.push_back(_MyTitleEnum::trash);
  // The container the prop starts in counts as already entered, so a drop before the first touch
  // does not put it in there again.
  if (Vessel* v = ContainerAbove(GetNode()))
    for (ph::Collider2D* c : v->GetNode()->GetComponents<ph::Collider2D>()) wasInVessels.emplace_back(c);
  MyOnTouchDown.AddListener(
      [this] {
        StopRoutine(fallDown_Coro);  // handles stop a routine whichever component runs it
        fallDown_Coro = {};
        // A fresh grab makes every container eligible again, including the one the prop is taken
        // from.
        wasInVessels.clear();
      },
      this);
  OnInTrash.AddListener(this, &Goods::RebuildAndInVessel);
}

void Goods::Reset() {
  auto* box = GetComponent<ph::BoxCollider>();
  if (!box) box = GetNode()->AddComponent<ph::BoxCollider>();
  // Width and height only grow, but depth is overwritten: a box of 0.5 by 1.2 by 1 becomes 0.7 by
  // 1.2 by 20.
  box->size = {std::max(box->size.x, 0.7f), std::max(box->size.y, 0.7f), 20};
  offset = {0, 0.2f, 0};
}

// ---- tweens and routines ----

void Goods::KillTweens() {
  KillAndClear(rotateTween);
  KillAndClear(ancherMove_Tween);
  KillAndClear(moveX_Tween);
  KillAndClear(moveY_Tween);
  KillAndClear(localMove_Tween);
  KillAndClear(move_Tween);
}

ph::Routine Goods::FallDown(float timer) {
  ph::Ref<Goods> self(this);  // the prop may be gone when the wait ends
  co_await ph::WaitForSeconds(timer);
  if (Goods* g = self.Get()) g->OnFallDown.Invoke();
}

// ---- drop test ----

void Goods::HitVessel() {
  float up = MyGroundLine::Instances()->inGroundMoveUp;
  ph::Vector3 p = GetNode()->Position();
  HitVessel({p.x, p.y + up});
}

void Goods::HitVessel(ph::Vector2 rayOrigin) {
  ph::Node* self = GetNode();
  ph::ColliderBase* own = This_Coll();
  // Without a collider the size is zero, so the width and height limits below reject nothing.
  ph::Vector3 ownSize = own ? own->Bounds().size() : ph::Vector3{};
  float groundHere = MyGroundLine::Instances()->PointFromGround(self->Position());

  // Few containers lie under one ray: small fixed buffers keep this free of allocations.
  struct Candidate {
    Vessel* v;
    bool near;
  };
  std::vector<ph::RaycastHit2D> hits = ph::Physics2D::RaycastDown(rayOrigin);
  std::vector<Candidate> candidates;
  candidates.reserve(hits.size());
  for (const ph::RaycastHit2D& hit : hits) {
    Vessel* v = hit.collider->GetNode()->GetComponent<Vessel>();
    if (!v) continue;
    if (std::find(wasInVessels.begin(), wasInVessels.end(), ph::Ref<ph::Collider2D>(hit.collider)) != wasInVessels.end())
      continue;
    ph::Vector3 size = hit.collider->Bounds().size();
    // The container may be up to a fifth smaller than the prop: a prop 1.0 wide fits one of 0.8
    // but not one of 0.7. Height works the same way.
    if (v->limitWidth && size.x < 0.8f * ownSize.x) continue;
    if (v->limitHeight && size.y < 0.8f * ownSize.y) continue;
    if (std::find(hitTitles.begin(), hitTitles.end(), v->Mytitle) == hitTitles.end()) continue;
    ph::Node* vn = v->GetNode();
    // A prop can be a container itself; entering itself or one of its own children would make a
    // loop in the node tree.
    if (vn == self || vn->IsChildOf(self)) continue;
    // Near means that the ray meets the container practically at its origin, at the point of
    // release.
    bool near = hit.distance < 0.01f;
    ph::Bounds b = hit.collider->Bounds();
    // A container further down counts only if its top edge is above the ground height for this
    // position; a near one counts regardless.
    if (b.center.y + b.extents.y > groundHere || near) candidates.push_back({v, near});
  }

  ph::Vector3 drop{rayOrigin.x, rayOrigin.y, 0};
  bool anyNear = std::any_of(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.near; });
  // With nothing near, the first container in the ray's hit order wins, whatever its place in
  // hitTitles, and those marked onlyInclude are passed over.
  if (!anyNear) {
    for (const Candidate& c : candidates)
      if (!c.v->onlyInclude) {
        c.v->InVessel(self, drop);
        return;
      }
  } else {
    // Near containers are chosen by the prop's own priority, then by hit order, and onlyInclude is
    // not asked. With hitTitles of A, B, a near B met first still loses to a near A. Each
    // candidate's kind is in hitTitles, so this branch always finds one.
    for (_MyTitleEnum kind : hitTitles)
      for (const Candidate& c : candidates)
        if (c.near && c.v->Mytitle == kind) {
          c.v->InVessel(self, drop);
          return;
        }
  }
  // Reached when there is no candidate, or when none is near and all are onlyInclude.
  MyGroundLine::Instances()->DropDown(self, drop);
}

// ---- rebuild ----

void Goods::RebuildAndInVessel() {
  ph::ColliderBase* coll = This_Coll();
  if (canRebuild) {
    // The bin is excluded, as a prop lying under it would otherwise go straight back in. A
    // maxCount of -1 means no limit; with 3, a container already counting 3 items is full.
    if (Vessel* v = ContainerAbove(GetNode()); v && v->Mytitle != _MyTitleEnum::trash) {
      // Back into its start container only if there is room: it never pushes out what lies there now
      // (the dish just cooked in its place). Without room it comes back loose at its start place.
      if (v->maxCount != -1 && v->itemCount >= v->maxCount) placement::ToActiveRoot(GetNode());
      else v->InVessel(GetNode());
    }
    // Stops whatever tweens the prop still keeps before the rebuild animation starts; a prop
    // without a collider gets no animation.
    KillTweens();
    if (coll) hitSth()->RebuildAnim(coll);
  } else {
    // Scale and collider are restored before the pool takes the prop.
    GetNode()->SetLocalScale({1, 1, 1});
    if (coll) coll->SetEnabled(true);
    // A pooled prop waits outside any slot: a switched-off child would upset the slot's oldest-item rule.
    if (MyTitle::SlotOf(GetNode())) placement::ToActiveRoot(GetNode());
    GameObjectPool::Instances()->MyDestory(GetNode());
  }
}

PH_COMPONENT(Goods) {
  Base<TouchItem>();
  Field("endPos", &Goods::endPos);
  Field("hitTitles", &Goods::hitTitles);
  Field("canHitCharacter", &Goods::canHitCharacter);
  Field("canRebuild", &Goods::canRebuild);
  Field("canInTrash", &Goods::canInTrash);
  Field("OnInTrash", &Goods::OnInTrash);
  Field("OnFallDown", &Goods::OnFallDown);
  Method("RebuildAndInVessel", &Goods::RebuildAndInVessel);
  Method("KillTweens", &Goods::KillTweens);
}
