/*
 * Reads a skeleton description from JSON into plain structs, looks up attachment positions in it,
 * and hands sprites to renderers. JSONPos parses the whole text on each call through
 * CSJsonFromText and then searches the default skin. The small helpers at the top turn a missing
 * or mistyped member into an empty string or zero, so an odd entry does not stop the rest from
 * loading. The OnSprite overloads work apart from the parsed description.
 */
#include "rooms/MyAllSprite.h"

#include <nlohmann/json.hpp>

#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "rooms/ClothesSavePos.h"

using Json = nlohmann::json;

namespace {
std::string Text(const Json& j) { return j.is_string() ? j.get<std::string>() : j.dump(); }
std::string Str(const Json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
float Num(const Json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_number() ? it->get<float>() : 0.0f;
}
}  // namespace

// Adds to `out` without clearing it, so pass a fresh one: a second call would append the bones and
// slots again. On failure `out` is untouched.
bool CSJsonFromText(std::string_view text, CSJson& out, std::string* error) {
  // The final false turns exceptions off; a syntax error then shows up as a discarded value,
  // tested next.
  Json root = Json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    if (error) *error = root.is_discarded() ? "not JSON" : "not a JSON object";
    return false;
  }
  if (auto s = root.find("skeleton"); s != root.end() && s->is_object())
    for (auto& [k, v] : s->items()) out.skeleton[k] = Text(v);
  if (auto b = root.find("bones"); b != root.end() && b->is_array())
    for (auto& e : *b)
      if (e.is_object()) out.bones.push_back({Str(e, "name")});
  if (auto s = root.find("slots"); s != root.end() && s->is_array())
    for (auto& e : *s)
      if (e.is_object()) out.slots.push_back({Str(e, "name"), Str(e, "bones"), Str(e, "attachment")});
  if (auto sk = root.find("skins"); sk != root.end() && sk->is_object())
    if (auto d = sk->find("default"); d != sk->end() && d->is_object())
      for (auto& [slot, attachments] : d->items()) {
        if (!attachments.is_object()) continue;
        for (auto& [name, place] : attachments.items()) {
          if (!place.is_object()) continue;
          // Sizes pass through float and lose their fraction: a width of 120.7 is kept as 120.
          out.skins.default_[slot][name] = {Num(place, "x"), Num(place, "y"), static_cast<int32_t>(Num(place, "width")),
                                            static_cast<int32_t>(Num(place, "height"))};
        }
      }
  if (auto a = root.find("animations"); a != root.end() && a->is_object())
    for (auto& [k, v] : a->items()) {
      // The entry is made before the type check, so an animation whose value is not an object is
      // still listed, with an empty map.
      auto& inner = out.animations[k];
      if (v.is_object())
        for (auto& [k2, v2] : v.items()) inner[k2] = Text(v2);
    }
  return true;
}

void MyAllSprite::OnSprite(std::string_view name, ph::SpriteRenderer* sr, const SpriteList& sprites) {
  for (auto& sprite : sprites) {
    if (!sprite) continue;
    std::string_view cut = ClothesName(sprite->Name());
    ph::Log::Info(std::string(cut));
    // The first match ends the search even when sr is null, so list order decides between sprites
    // that share a clothes name.
    if (cut == name) {
      if (sr) sr->sprite = sprite;
      return;
    }
  }
}

void MyAllSprite::OnSprite(ph::SpriteRenderer* sr, std::shared_ptr<ph::Sprite> sprite) {
  if (sr) sr->sprite = std::move(sprite);
}

ph::Vector3 MyAllSprite::JSONPos(std::string_view name, const ph::TextAsset* json) {
  CSJson doc;
  std::string why;
  if (!json || !CSJsonFromText(json->text, doc, &why)) {
    ph::Log::Error("JSONPos: the skeleton description " + std::string(json ? "could not be read: " + why : "is missing"));
    return {};
  }
  // These maps use the default string ordering, which cannot search by string_view, hence the
  // copy.
  std::string key(name);
  auto slot = doc.skins.default_.find(key);
  // One key serves for both the slot and the attachment inside it. A place of x 250, y -40 gives
  // (2.5, -0.4, 0).
  if (slot != doc.skins.default_.end())
    if (auto place = slot->second.find(key); place != slot->second.end())
      return {place->second.x / 100.0f, place->second.y / 100.0f, 0};
  ph::Log::Error("JSONPos: the skeleton description has no attachment \"" + key + "\" in slot \"" + key + "\"");
  return {};
}

PH_COMPONENT(MyAllSprite) {
  Field("Renwus", &MyAllSprite::Renwus);
  Field("offsetPos", &MyAllSprite::offsetPos);
  Field("spriteYF", &MyAllSprite::spriteYF);
  Field("CLArm", &MyAllSprite::CLArm);
  Field("CRArm", &MyAllSprite::CRArm);
  Field("CLLeg", &MyAllSprite::CLLeg);
  Field("CRLeg", &MyAllSprite::CRLeg);
  Field("CLLegS", &MyAllSprite::CLLegS);
  Field("CRLegS", &MyAllSprite::CRLegS);
  Field("CWing", &MyAllSprite::CWing);
  Field("CCape", &MyAllSprite::CCape);
  Field("json", &MyAllSprite::json);
}

PH_COMPONENT(SceneAllSprite) {
  Field("sprites", &SceneAllSprite::sprites);
  Field("textAsset", &SceneAllSprite::textAsset);
  Field("isrest", &SceneAllSprite::isrest);
  Field("demoItem", &SceneAllSprite::demoItem);
}
