/*
 * Sizes the tray's row from its cards and slides the neighbours when a card joins or leaves. Both
 * cases go through Shift, which moves the resting places in endPos, starts the slides and refits
 * the width.
 */
#include "props/FitScroll.h"

#include "placement/Goods.h"
#include "placement/MoveCam.h"
#include "platform/assets/Registry.h"
#include "platform/ui/UITweens.h"
#include "props/BanShi.h"

void FitScroll::Start() { Fit(); }

ph::RectTransform* FitScroll::Rect() {
  if (!rect) rect = ph::RectTransform::Of(GetNode());
  return rect.Get();
}

float FitScroll::CardWidth(const ph::Node* card) {
  const ph::RectTransform* r = card ? ph::RectTransform::Of(card) : nullptr;
  return r ? r->Size().x : 0.0f;
}

void FitScroll::Fit() { FitWithout(nullptr); }

// Leaves one card out of the sum; null counts them all. Cards 1 and 2 wide give 3 + 3 * 0.2 = 3.6.
void FitScroll::FitWithout(const ph::Node* leaving) {
  ph::RectTransform* r = Rect();
  if (!r) return;
  ph::Node* node = GetNode();
  int count = 0;
  float width = 0;
  for (int i = 0; i < node->ChildCount(); ++i)
    if (ph::Node* card = node->GetChild(i); card != leaving) {
      width += CardWidth(card);
      ++count;
    }
  width += kGap * static_cast<float>(count + 1);
  r->SetSizeWithCurrentAnchors(ph::RectTransform::Axis::Horizontal, width);
}

// sign +1: cards left of `card` move left, right of it move right (room for it); -1 closes its gap.
void FitScroll::Shift(ph::Node* card, float sign) {
  // The card's endPos must be set before this, as it decides which side each neighbour is on.
  // Without a Goods neither the neighbours nor the width change.
  Goods* moved = card ? card->GetComponent<Goods>() : nullptr;
  if (!moved) return;
  // Half the card plus half a gap: a card 2 wide moves each side by 1.1, opening 2.2 in all.
  float step = CardWidth(card) * 0.5f + 0.1f;
  float at = moved->endPos.x;
  ph::Node* node = GetNode();
  for (int i = 0; i < node->ChildCount(); ++i) {
    ph::Node* child = node->GetChild(i);
    Goods* g = child == card ? nullptr : child->GetComponent<Goods>();
    if (!g) continue;
    // endPos already holds the full earlier move, so cutting a slide short loses nothing.
    g->KillTweens();
    if (g->endPos.x < at) g->endPos.x -= sign * step;
    else if (g->endPos.x > at) g->endPos.x += sign * step;
    if (ph::RectTransform* r = ph::RectTransform::Of(child))
      g->ancherMove_Tween = ph::Tweens::AnchorPos(r, g->endPos, 0.3f);
  }
  // A card taken out may still be a child (it leaves after this call): it no longer counts.
  FitWithout(sign < 0 ? card : nullptr);
}

void FitScroll::AddCharacter(ph::Node* card) {
  if (!card) return;
  ph::Vector3 p = card->LocalPosition();
  card->SetLocalPosition({p.x, p.y, 0});
  Shift(card, 1);
}

void FitScroll::RemoveCharacter(ph::Node* card) { Shift(card, -1); }

void FitScroll::OnPointerDown(ph::PointerEventData&) {
  MoveCam::Instances()->canUse = false;
  if (BanShi* tray = BanShi::Existing()) tray->CloseBanshi_Coro();
}

void FitScroll::OnPointerUp(ph::PointerEventData&) {
  MoveCam::Instances()->canUse = true;
  if (BanShi* tray = BanShi::Existing()) tray->CloseBanshi_Coro();
}

PH_COMPONENT(FitScroll) {
  Field("rect", &FitScroll::rect);
  Method("Fit", &FitScroll::Fit);
}
