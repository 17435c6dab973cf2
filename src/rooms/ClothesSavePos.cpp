#include "rooms/ClothesSavePos.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/DataFolder.h"
#include "shell/FindHelper.h"

using Json = nlohmann::ordered_json;

namespace {
// The float's shortest decimal form, so 0.1f is written 0.1.
double Shortest(float f) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  *r.ptr = '\0';
  return std::strtod(buf, nullptr);
}
}  // namespace

std::string SerClothesPosToJson(const SerClothesPos& table) {
  Json all = Json::object();
  for (auto& [clothes, parts] : table.AllClothesPos) {
    Json j = Json::object();
    for (auto& [part, piece] : parts) {
      std::string_view name = EnumName(part);
      if (name.empty()) continue;
      j[std::string(name)] = {{"sprName", piece.sprName},
                              {"clothesPos", {{"x", Shortest(piece.clothesPos.x)}, {"y", Shortest(piece.clothesPos.y)}}}};
    }
    all[clothes] = std::move(j);
  }
  Json root = {{"AllClothesPos", std::move(all)}};
  return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool SerClothesPosFromJson(std::string_view text, SerClothesPos& table, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  Json root = Json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) return fail("not JSON");
  if (!root.is_object()) return fail("not a JSON object");
  auto all = root.find("AllClothesPos");
  if (all == root.end() || !all->is_object()) return fail("no \"AllClothesPos\" object");
  table.AllClothesPos.clear();
  for (auto& [clothes, parts] : all->items()) {
    auto& out = table.AllClothesPos[clothes];
    if (!parts.is_object()) continue;
    for (auto& [partName, piece] : parts.items()) {
      std::optional<BodyEnum> part = ParseEnum<BodyEnum>(partName);
      if (!part || !piece.is_object()) continue;
      ClothesPiese p;
      if (auto s = piece.find("sprName"); s != piece.end() && s->is_string()) p.sprName = s->get<std::string>();
      if (auto pos = piece.find("clothesPos"); pos != piece.end() && pos->is_object()) {
        if (auto x = pos->find("x"); x != pos->end() && x->is_number()) p.clothesPos.x = x->get<float>();
        if (auto y = pos->find("y"); y != pos->end() && y->is_number()) p.clothesPos.y = y->get<float>();
      }
      out[*part] = std::move(p);
    }
  }
  return true;
}

std::string MyPath::_MyPath() { return ph::DataFolder::Path().string() + "/"; }

SerClothesPos* ClothesSavePos::DataInfo() {
  if (!dataInfo) ReadJson();
  return dataInfo ? &*dataInfo : nullptr;
}

void ClothesSavePos::ReadJson() {
  std::optional<std::string> text = ph::Resources::LoadText("ClothesPosData");
  if (!text) {
    ph::Log::Error(
        "The clothes position data \"ClothesPosData\" is missing from the resources; serialise one and add it there");
    return;
  }
  SerClothesPos table;
  std::string why;
  if (!SerClothesPosFromJson(*text, table, &why)) {
    ph::Log::Error("The clothes position data \"ClothesPosData\" could not be read: " + why);
    return;
  }
  dataInfo = std::move(table);
}

bool ClothesSavePos::CreateJson(SerClothesPos info) {
  dataInfo = std::move(info);
  std::string file = MyPath::_MyPath() + "ClothesPosData.json";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << SerClothesPosToJson(*dataInfo);
  out.close();
  if (!out) {
    ph::Log::Error("Could not write " + file);
    return false;
  }
  return true;
}

bool ClothesSavePos::CreateJson() {
  SerClothesPos* table = DataInfo();
  return table && CreateJson(*table);
}

void ToSavePos::Start() {
  auto spriteOf = [](ph::Node* n) -> const ph::Sprite* {
    ph::SpriteRenderer* sr = n ? n->GetComponent<ph::SpriteRenderer>() : nullptr;
    return sr ? sr->sprite.get() : nullptr;
  };
  const ph::Sprite* body = spriteOf(FindHelper::FindChild(GetNode(), "CBody"));
  if (!body) {
    ph::Log::Error("ToSavePos on \"" + GetNode()->Path() + "\": no sprite on \"CBody\", nothing recorded");
    return;
  }
  std::string key(ClothesName(body->Name()));
  ClothesSavePos* save = ClothesSavePos::Instances();
  SerClothesPos* table = save->DataInfo();
  if (!table) return;  // logged: authoring starts from an existing table
  OrderedMap<BodyEnum, ClothesPiese> pieces;
  for (auto& [name, part] : EnumNames<BodyEnum>::items) {
    ph::Node* node = FindHelper::FindChild(GetNode(), name);
    ClothesPiese piece;
    if (const ph::Sprite* s = spriteOf(node)) {
      piece.sprName = s->Name();
      piece.clothesPos = {node->LocalPosition().x, node->LocalPosition().y};
    }
    pieces[part] = piece;
  }
  if (table->AllClothesPos.contains(key))
    ph::Log::Warning("Clothes \"" + key + "\" recorded again from \"" + GetNode()->Path() + "\"; the new layout replaces the old");
  table->AllClothesPos[key] = std::move(pieces);
  save->CreateJson();
}

PH_COMPONENT(ToSavePos) {}

PH_COMPONENT(ClothesSavePos) {}
