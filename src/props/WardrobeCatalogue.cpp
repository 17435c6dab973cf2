#include "props/WardrobeCatalogue.h"

#include <algorithm>

#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "placement/MoveCam.h"
#include "platform/render/Sprite.h"
#include "props/Clothes.h"
#include "rooms/ClothesSavePos.h"

std::string WardrobeCatalogue::SetOf(const UI_Control_ScrollFlow_Item* card) {
  const ph::Image* img = card ? card->GetComponent<ph::Image>() : nullptr;
  if (!img || !img->sprite) return {};
  std::string_view name = img->sprite->Name();
  if (auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return std::string(ClothesName(name));
}

void WardrobeCatalogue::Awake() {
  if (UI_Control_ScrollFlow* f = flow.Get()) f->MoveEnd.AddListener(this, &WardrobeCatalogue::Restock);
}

// The wardrobe is a part of its own in the same room.
void WardrobeCatalogue::Start() {
  for (ph::Node* room = GetNode()->Parent(); room && !wardrobe && !wardrobePath.empty(); room = room->Parent())
    wardrobe = room->Find(wardrobePath);
  if (!wardrobe) ph::Log::Error("WardrobeCatalogue " + GetNode()->Path() + ": no wardrobe at \"" + wardrobePath + "\"");
}

void WardrobeCatalogue::Restock(UI_Control_ScrollFlow_Item* current) {
  UI_Control_ScrollFlow* f = flow.Get();
  if (!f || !current) return;
  std::vector<std::string> sets;
  for (const auto& ref : f->Items)
    if (std::string s = SetOf(ref.Get()); !s.empty() && SetClothes::Wearable(s)) sets.push_back(s);
  std::string first = SetOf(current);
  auto at = std::find(sets.begin(), sets.end(), first);
  if (at == sets.end()) return;
  size_t start = static_cast<size_t>(at - sets.begin());
  ph::Node* w = wardrobe.Get();
  size_t i = 0;
  for (int c = 0; w && c < w->ChildCount(); ++c) {
    WardrobeClothes* spot = w->GetChild(c)->GetComponent<WardrobeClothes>();
    SetClothes* sc = spot ? spot->setclothes.Get() : nullptr;
    if (!sc) continue;
    // A set the child is carrying off already left the spot; the spot simply gets the new one.
    const std::string& want = sets[(start + i++) % sets.size()];
    if (sc->clothesName != want) sc->ChangeClothes(want);
  }
}

void WardrobeCatalogue::OnPointerDown(ph::PointerEventData&) {
  pressed_ = true;
  MoveCam::Instances()->canUse = false;
}

void WardrobeCatalogue::OnPointerUp(ph::PointerEventData&) {
  pressed_ = false;
  MoveCam::Instances()->canUse = true;
}

void WardrobeCatalogue::OnDisable() {
  if (!pressed_) return;
  pressed_ = false;
  if (MoveCam* cam = MoveCam::Existing()) cam->canUse = true;
}

PH_COMPONENT(WardrobeCatalogue) {
  Field("flow", &WardrobeCatalogue::flow);
  Field("wardrobePath", &WardrobeCatalogue::wardrobePath);
}
