/*
 * Runs a ring of cards along one parameter v, reading each card's place, scale and alpha from
 * curves at its v. Refresh collects the cards and spaces them AddValue apart; after that, drags
 * and the animation in Update both shift them through Step and then Wrap, which carries cards past
 * one end to the other. Items has to stay in ascending v, because FindCurrent, Wrap and OnEndDrag
 * rely on that order. MoveEnd fires with Current after Refresh and when an animation reaches its
 * target.
 */
#include "props/ScrollFlow.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Registry.h"
#include "platform/core/Time.h"

using Item = UI_Control_ScrollFlow_Item;

void Item::Init(UI_Control_ScrollFlow* scroller) {
  parent = scroller;
  rect = GetComponent<ph::RectTransform>();
  img = GetComponent<ph::Image>();
  // The starting colour is kept because Drag writes it back with nothing but the alpha changed.
  if (ph::Image* i = img.Get()) color = i->color;
}

void Item::Drag(float d) {
  UI_Control_ScrollFlow* sc = parent.Get();
  if (!sc) return;
  v += d;
  ph::Node* node = GetNode();
  ph::Vector3 at = node->LocalPosition();
  p = {sc->PositionCurve.Evaluate(v) * sc->Width, at.y, at.z};
  node->SetLocalPosition(p);
  if (ph::Image* i = img.Get()) {
    ph::Color c = color;
    c.a = sc->ApaCurve.Evaluate(v);
    i->color = c;
  }
  sv = sc->ScaleCurve.Evaluate(v) * sc->MaxScale;
  s = {sv, sv, 1};
  node->SetLocalScale(s);
}

void UI_Control_ScrollFlow::Start() {
  if (Items.empty()) Refresh();
  AnimToEnd(-1);  // one sweep to the left as the scroller appears
}

void UI_Control_ScrollFlow::Refresh() {
  Items.clear();
  ph::Node* holder = Rect_ ? Rect_.Get() : GetNode();
  int index = 0;
  for (int i = 0; i < holder->ChildCount(); ++i) {
    auto* item = holder->GetChild(i)->GetComponent<Item>();
    if (!item) continue;
    Items.emplace_back(item);
    item->Init(this);
    // Drag takes a difference, so subtracting the present v puts the card on its slot whatever v
    // it had: index 2 lands on 0.1 + 0.2 * 2 = 0.5.
    item->Drag(StartValue + AddValue * static_cast<float>(index++) - item->v);
  }
  FindCurrent();
  int n = holder->ChildCount();
  // With five or more children VMax is the slot of the last one, 0.1 + 0.2 * 6 = 1.3 for seven;
  // with fewer it stays at 0.9.
  VMax = StartValue + AddValue * static_cast<float>(n >= 5 ? n - 1 : 4);
  MoveEnd.Invoke(Current.Get());
}

void UI_Control_ScrollFlow::FindCurrent() {
  // There is no early exit, so the last match stays: in ascending order, the card with the highest
  // v below 0.55. Without a match Current keeps its old card.
  for (auto& ref : Items)
    if (Item* it = ref.Get(); it && it->v - 0.5f < 0.05f) Current = it;
}

void UI_Control_ScrollFlow::Step(float d) {
  for (auto& ref : Items)
    if (Item* it = ref.Get()) it->Drag(d);
}

void UI_Control_ScrollFlow::Wrap(float d) {
  // Dead refs go first because the loops below dereference without a check. The size test also
  // keeps Items.size() - 1 from underflowing.
  std::erase_if(Items, [](const ph::Ref<Item>& r) { return !r; });
  if (Items.size() < 2) return;
  if (d < 0) {
    // Cards are gathered before they are moved, since ToLaster edits Items. With the defaults a
    // card leaves once its v is below 0.1 - 0.1 = 0.
    GotoLaserItems.clear();
    for (auto& ref : Items)
      if (ref->v < VMin - AddValue / 2) GotoLaserItems.push_back(ref);
    for (auto& ref : GotoLaserItems) ToLaster(ref.Get());
  } else if (d > 0) {
    GotoFirstItems.clear();
    // Going from the back moves the highest v first and so keeps the ring's order: five cards
    // shifted to 0.35 ... 0.95, 1.15 send 1.15 to 0.15, then 0.95 to -0.05.
    for (size_t i = Items.size() - 1; i >= 1; --i)
      if (Items[i]->v >= VMax) GotoFirstItems.push_back(Items[i]);
    for (auto& ref : GotoFirstItems) {
      std::erase(Items, ref);
      ref->Drag(Items.front()->v - AddValue - ref->v);
      Items.insert(Items.begin(), ref);
    }
  }
}

void UI_Control_ScrollFlow::ToLaster(Item* item) {
  ph::Ref<Item> ref(item);
  auto at = std::find(Items.begin(), Items.end(), ref);
  if (!item || at == Items.end()) return;
  Items.erase(at);
  float last = Items.empty() ? item->v - AddValue : Items.back()->v;
  item->Drag(last + AddValue - item->v);
  Items.push_back(ref);
}

void UI_Control_ScrollFlow::AnimToEnd(float k) {
  // k is a signed distance in v, not a position. Zero starts no animation, so no MoveEnd follows.
  AddV = k;
  Vk = k >= 0 ? 1.0f : -1.0f;
  Vtotal = 0;
  anim = k != 0;
}

void UI_Control_ScrollFlow::Update() {
  if (anim) {
    // At anim_speed 1 this is half a unit of v per second, so the opening sweep of -1 takes about
    // 2 s.
    CurrentV = ph::Time::DeltaTime() * anim_speed * Vk * 0.5f;
    VT = Vtotal + CurrentV;
    if ((Vk > 0 && VT >= AddV) || (Vk < 0 && VT <= AddV)) {
      CurrentV = AddV - Vtotal;  // end exactly on the slot
      anim = false;
    }
    Step(CurrentV);
    FindCurrent();
    Wrap(CurrentV);
    Vtotal += CurrentV;
    if (!anim) MoveEnd.Invoke(Current.Get());
  }
  SortDraw();
}

void UI_Control_ScrollFlow::SortDraw() {
  SortValues.clear();
  for (auto& ref : Items)
    if (Item* it = ref.Get(); it && it->v >= 0.1f && it->v <= 0.9f) SortValues.push_back(ref);
  // Ascending scale gives the biggest card the highest sibling index; equal scales keep their
  // order in Items.
  std::stable_sort(SortValues.begin(), SortValues.end(), [](const ph::Ref<Item>& a, const ph::Ref<Item>& b) { return a->sv < b->sv; });
  for (size_t i = 0; i < SortValues.size(); ++i) SortValues[i]->GetNode()->SetSiblingIndex(static_cast<int>(i));
}

void UI_Control_ScrollFlow::OnBeginDrag(ph::PointerEventData& e) {
  start_point = e.position;
  add_vect = {0, 0};
  anim = false;
}

void UI_Control_ScrollFlow::OnDrag(ph::PointerEventData& e) {
  add_vect = e.position - start_point;
  v = e.delta.x / Width;
  Step(v);
  Wrap(v);
}

void UI_Control_ScrollFlow::OnEndDrag(ph::PointerEventData&) {
  Item* first = nullptr;
  for (auto& ref : Items)
    if (Item* it = ref.Get(); it && it->v >= VMin) {
      first = it;
      break;
    }
  bool right = add_vect.x >= 0;
  add_vect = {0, 0};
  if (!first) return;
  // r is how far the first card at or above VMin lies past its slot. At v = 0.17 with the defaults
  // r is 0.07: after a drag to the right the cards go on by 0.13 to 0.3, after one to the left
  // back by 0.07 to 0.1.
  float r = std::fmod(first->v - VMin, AddValue);
  float target = right ? AddValue - r : -r;
  if (target != 0) AnimToEnd(target);
}

void UI_Control_ScrollFlow::OnPointerClick(ph::PointerEventData& e) {
  if ((e.position - e.pressPosition).Magnitude() > 1) return;  // that was a drag
  ph::Node* pressed = e.pointerPress ? e.pointerPress.Get() : e.rawPointerPress.Get();
  Item* card = nullptr;
  // The press may have landed on a child of a card, so climb until a card is found or the scroller
  // itself is reached.
  for (ph::Node* n = pressed; n && !card && n != GetNode(); n = n->Parent()) card = n->GetComponent<Item>();
  // Brings the card to the middle at 0.5: one at 0.7 gives -0.2, one already there gives 0 and
  // nothing moves.
  if (card) AnimToEnd(0.5f - card->v);
}

PH_COMPONENT(UI_Control_ScrollFlow_Item) { Field("v", &UI_Control_ScrollFlow_Item::v); }

PH_COMPONENT(UI_Control_ScrollFlow) {
  Field("Rect_", &UI_Control_ScrollFlow::Rect_);
  Field("Width", &UI_Control_ScrollFlow::Width);
  Field("MaxScale", &UI_Control_ScrollFlow::MaxScale);
  Field("StartValue", &UI_Control_ScrollFlow::StartValue);
  Field("AddValue", &UI_Control_ScrollFlow::AddValue);
  Field("VMin", &UI_Control_ScrollFlow::VMin);
  Field("VMax", &UI_Control_ScrollFlow::VMax);
  Field("PositionCurve", &UI_Control_ScrollFlow::PositionCurve);
  Field("ScaleCurve", &UI_Control_ScrollFlow::ScaleCurve);
  Field("ApaCurve", &UI_Control_ScrollFlow::ApaCurve);
  Field("anim_speed", &UI_Control_ScrollFlow::anim_speed);
  Method("Refresh", &UI_Control_ScrollFlow::Refresh);
  Method("AnimToEnd", &UI_Control_ScrollFlow::AnimToEnd);
}
