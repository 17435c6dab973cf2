// Every sound of the game. Each value's name is also the name of the clip that plays it (the clips
// live in the resource folders "Sounds" and "Sounds_en"), so names and numbers are fixed: never renumber
// or respell them. Values ending in "_" are spoken voice lines.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// Ties each sound's number to its spelled name in both directions, usable at compile time. The
// enumerators and kSoundTypeNames follow the same order from 0 without gaps, so SoundTypeName
// reads the table by index, and ParseSoundType searches it and turns the position found back into
// a value. A new sound therefore goes at the end of both lists, and kSoundTypeCount rises with it.
enum class SoundType : int32_t {
  click1 = 0,
  click2 = 1,
  click3 = 2,
  click4 = 3,
  eatFood1 = 4,
  eatFood2 = 5,
  CEEat = 6,
  changeClothes = 7,
  changeWeather = 8,
  openDoor = 9,
  openBanshi = 10,
  closeBanshi = 11,
  compoundFood = 12,
  clickLight = 13,
  mao = 14,
  lu = 15,
  shizi = 16,
  tuzi = 17,
  houzi = 18,
  niao = 19,
  hema = 20,
  gou = 21,
  zhu = 22,
  yang = 23,
  baozi = 24,
  banma = 25,
  niu = 26,
  apartment_Bg = 27,
  princess_room_Bg = 28,
  sports_room_Bg = 29,
  ins_room_Bg = 30,
  ocean_room_Bg = 31,
  puppy = 32,
  openChouTi = 33,
  closeChouTi = 34,
  addCoffee = 35,
  huaZhuang = 36,
  lianzi = 37,
  huasa = 38,
  openToilet = 39,
  flushToilet = 40,
  openCloseIceBox = 41,
  openCloseShelf = 42,
  eraser = 43,
  yaling_FallDown = 44,
  tableFootball = 45,
  sports_Door = 46,
  coffeeMechine = 47,
  waterPool = 48,
  dropWater = 49,
  camera = 50,
  guitar = 51,
  telescope = 52,
  selectColor = 53,
  showSuit = 54,
  allFinished = 55,
  finishOneKind = 56,
  paint = 57,
  // Differs from allFinished (55) only by the final underscore; leaving it out still compiles but
  // picks the other clip.
  allFinished_ = 58,
  apartmentOutSide_ = 59,
  howPaint_ = 60,
  paint23_ = 61,
  paint56_ = 62,
  playPaint_ = 63,
  welcome_ = 64,
  zoomIn_ = 65,
  biaoyang1 = 66,
  biaoyang2 = 67,
  biaoyang3 = 68,
  // The "_Bg" values form two runs, 27 to 31 and 69 to 72, so no single range test covers them.
  space_room_Bg = 69,
  royal_room_Bg = 70,
  ice_room_Bg = 71,
  bopu_room_Bg = 72,
  bell = 73,
  characterFloat = 74,
  iceboxDoor = 75,
  telephone = 76,
  yingwu = 77,
};

// One more than the last value. It sizes the name table and bounds both lookups; a table with too
// many names does not compile, but one with too few is filled up with empty names.
inline constexpr int kSoundTypeCount = 78;
// The last condition ties the count to the final enumerator, so appending a sound means changing
// the name checked here as well.
static_assert(static_cast<int32_t>(SoundType::apartment_Bg) == 27 && static_cast<int32_t>(SoundType::allFinished) == 55 &&
              static_cast<int32_t>(SoundType::allFinished_) == 58 && static_cast<int32_t>(SoundType::space_room_Bg) == 69 &&
              static_cast<int32_t>(SoundType::yingwu) == kSoundTypeCount - 1);

// Names in value order: kSoundTypeNames[int(v)] is the name of v.
inline constexpr std::array<std::string_view, kSoundTypeCount> kSoundTypeNames = {
    "click1", "click2", "click3", "click4", "eatFood1", "eatFood2", "CEEat", "changeClothes", "changeWeather",
    "openDoor", "openBanshi", "closeBanshi", "compoundFood", "clickLight", "mao", "lu", "shizi", "tuzi",
    "houzi", "niao", "hema", "gou", "zhu", "yang", "baozi", "banma", "niu", "apartment_Bg",
    "princess_room_Bg", "sports_room_Bg", "ins_room_Bg", "ocean_room_Bg", "puppy", "openChouTi",
    "closeChouTi", "addCoffee", "huaZhuang", "lianzi", "huasa", "openToilet", "flushToilet",
    "openCloseIceBox", "openCloseShelf", "eraser", "yaling_FallDown", "tableFootball", "sports_Door",
    "coffeeMechine", "waterPool", "dropWater", "camera", "guitar", "telescope", "selectColor", "showSuit",
    "allFinished", "finishOneKind", "paint", "allFinished_", "apartmentOutSide_", "howPaint_", "paint23_",
    "paint56_", "playPaint_", "welcome_", "zoomIn_", "biaoyang1", "biaoyang2", "biaoyang3", "space_room_Bg",
    "royal_room_Bg", "ice_room_Bg", "bopu_room_Bg", "bell", "characterFloat", "iceboxDoor", "telephone",
    "yingwu",
};

inline constexpr std::string_view SoundTypeName(SoundType v) {
  // An integer cast to SoundType can lie outside the list: 77 gives "yingwu", while -1 and 78 give
  // an empty view instead of reading past the table.
  auto i = static_cast<int32_t>(v);
  return i >= 0 && i < kSoundTypeCount ? kSoundTypeNames[static_cast<size_t>(i)] : std::string_view{};
}

// The value with exactly this name (case-sensitive), or none.
inline constexpr std::optional<SoundType> ParseSoundType(std::string_view name) {
  // The index is the value: "welcome_" matches at position 64 and becomes SoundType::welcome_.
  for (int32_t i = 0; i < kSoundTypeCount; ++i)
    if (kSoundTypeNames[static_cast<size_t>(i)] == name) return static_cast<SoundType>(i);
  return std::nullopt;
}
// Runs the parser during compilation: the table must hold "allFinished_" at position 58, and a
// differing capital must find nothing.
static_assert(ParseSoundType("allFinished_") == SoundType::allFinished_ && !ParseSoundType("AllFinished"));
