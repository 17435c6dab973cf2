// The one record kept across launches, stored as one JSON text under the preference key "data".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/Enums.h"
#include "shell/OrderedMap.h"

// Members are written in this order, named as the fields.
struct MyDataInfo {
  bool firstInGame = false;
  int32_t OpenGameTimes = 0;   // launches, stops at 2
  int32_t GetInRoom = 0;       // rooms entered from the apartment
  bool isClose = false;        // the first in-app review has been asked for
  // Per room, the pictures finished in number painting (each unlocks the suite of that name).
  OrderedMap<SceneNameType, std::vector<std::string>> unlockSuites;
  // Per picture still being painted, the region nodes already filled.
  OrderedMap<std::string, std::vector<std::string>> finishenArea;
  bool hitScale = true;        // the painting zoom hint is still to be shown
  std::vector<SceneNameType> wentInScene;  // rooms entered once; stored as numbers
  int32_t InPaintSceneTimes = 0;
  int32_t dateVersion = 0;     // 2 once migrated
  std::optional<std::string> storeVersion_ios;  // null until migrated

  bool operator==(const MyDataInfo&) const = default;
};

// The stored text: compact JSON, members in field order, maps in insertion order, rooms of unlockSuites
// as names and of wentInScene as numbers, null for an unset string; quotes, backslashes and control
// characters escaped, everything else written as UTF-8 (bytes that are not UTF-8 become U+FFFD).
std::string MyDataInfoToJson(const MyDataInfo& info);

struct MyDataInfoRead {
  bool ok = false;                    // the text is a JSON object; `record` holds what it says
  std::string error;                  // why not, when not ok
  std::vector<std::string> warnings;  // members that were ignored or read in part (wrong types, unknown rooms)
  bool hadUnlockSuites = false;       // the text carried an unlockSuites object
};

// Reads a stored text into `record`, which the caller passes freshly constructed. Unknown members are
// ignored; a missing member, or one of the wrong type (warned), keeps the record's value; lists skip
// elements of the wrong type. Missing or null lists and maps read as empty.
MyDataInfoRead MyDataInfoFromJson(std::string_view text, MyDataInfo& record);
