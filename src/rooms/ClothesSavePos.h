// The clothes placement table: for every clothes name, where each body part's piece sits and which
// sprite it shows. Read from the resource "ClothesPosData"; written by the authoring path (ToSavePos).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "shell/Enums.h"
#include "shell/MonoSingleton.h"
#include "shell/OrderedMap.h"

struct ClothesPiese {
  std::string sprName;     // the piece's sprite; empty when the part shows none
  ph::Vector2 clothesPos;  // local position under the body-part node
  bool operator==(const ClothesPiese&) const = default;
};

struct SerClothesPos {
  OrderedMap<std::string, OrderedMap<BodyEnum, ClothesPiese>> AllClothesPos;
  bool operator==(const SerClothesPos&) const = default;
};

// {"AllClothesPos": {clothes: {"CLArm": {"sprName": "..", "clothesPos": {"x": .., "y": ..}}, ..}}}
std::string SerClothesPosToJson(const SerClothesPos& table);
// False (and `error`) when the text is not such a table; unknown members and body parts are skipped.
bool SerClothesPosFromJson(std::string_view text, SerClothesPos& table, std::string* error = nullptr);

// The clothes name of a sprite: its name up to the first "_" ("dress3_1" -> "dress3").
inline std::string_view ClothesName(std::string_view spriteName) { return spriteName.substr(0, spriteName.find('_')); }

struct MyPath {
  // The persistent data folder followed by "/".
  static std::string _MyPath();
};

class ClothesSavePos : public MonoSingleton<ClothesSavePos> {
 public:
  std::optional<SerClothesPos> dataInfo;

  // The table, read first when none is loaded; null when the resource is missing or unreadable.
  SerClothesPos* DataInfo();
  void DataInfo(SerClothesPos info) { dataInfo = std::move(info); }
  // Parses the resource "ClothesPosData"; logs an error and leaves the table absent without one.
  void ReadJson();
  // Makes `info` the table and writes it to _MyPath() + "ClothesPosData.json" (the authoring output
  // that goes into the resources); false (logged) when the file can't be written.
  bool CreateJson(SerClothesPos info);
  // Writes the current table (read first when none is loaded).
  bool CreateJson();
};

// Authoring: on start, records the clothes layout of the character it sits on under its clothes name
// and writes the table file. A second character with the same clothes name replaces the first (warned).
class ToSavePos : public ph::Component {
 protected:
  void Start() override;
};
