// The game's shared enumerations. Their names are also names outside the code (room root nodes, body-part
// nodes) and their numbers are written into the saved record, so never renumber or respell them.
// Header-only: the rooms library uses these without linking the shell.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "shell/SoundType.h"

// The rooms and screens that are root nodes of the main scene; each root is named after its value.
enum class SceneNameType : int32_t {
  Apartment = 0,
  Princess_Room = 1,
  Sports_Room = 2,
  Ins_Room = 3,
  Ocean_Room = 4,
  Loading = 5,
  NumPaint = 6,
  Space_Room = 7,
  Royal_Room = 8,
  Ice_Room = 9,
  Bopu_Room = 10,
  none = 11,
  Main_Start = 12,
};

// The kind of a slot or drop target.
enum class _MyTitleEnum : int32_t {
  rock = 0,
  chair = 1,
  shelf = 2,
  trash = 3,
  justCharacter = 4,
  food = 5,
  neverIn = 6,
  door = 7,
  yijia = 8,
  Glasses = 9,
  characters_hand = 10,
  characters_Tou = 11,
  characters_body = 12,
  character_Mouth = 13,
  huati = 14,
  basketry = 15,
  juiceMachine = 16,
  dish = 17,
  testTube = 18,
  marshmallow = 19,
  stove = 20,
  gaizi_yellow = 21,
  gaizi_blue = 22,
  groundWater = 23,
  maojin = 24,
  coffeeKettle = 25,
};

// What a full slot does with one more item.
enum class SetFull : int32_t { noMove = 0, useGroundLine = 1, useEndPos = 2, toOtherBox = 3 };

// Kinds of food; 15 to 28 are dishes cooked from two ingredients.
enum class FoodEnum : int32_t {
  other = 0,
  water = 1,
  flower = 2,
  hay = 3,
  tomato = 4,
  vegetable = 5,
  egg = 6,
  carrot = 7,
  apple = 8,
  grape = 9,
  sausage = 10,
  beef = 11,
  cheese = 12,
  bread = 13,
  tomatoSauce = 14,
  tomatoOmelette = 15,
  vegetableEgg = 16,
  jam_apple = 17,
  jam_grape = 18,
  kebab_vegetable = 19,
  kebab_carrot = 20,
  tomatoBeef = 21,
  steak = 22,
  tomatoCheese = 23,
  sandwich = 24,
  eggsToast = 25,
  applePie = 26,
  hamburger = 27,
  chickenFood = 28,
};

enum class CharacterFace : int32_t { moren = 0, xiao = 1, chi = 2, shuijiao = 3 };

// Body parts that carry clothes pieces; each is also the name of the child node drawing that piece.
enum class BodyEnum : int32_t { CLArm = 0, CBody = 1, CRArm = 2, CLLeg = 3, CRLeg = 4 };

// Target store of a rating or store link. android is minus two.
enum class Paltform : int32_t { ios = 1, android = -2 };

// Which kind of collider a model button adds to itself.
enum class _Space : int32_t { _2D = 0, _3D = 1 };
// The same choice for a model drag.
enum class Dimensionality : int32_t { _2D = 0, _3D = 1 };

namespace Util {
// Direction of a constant-speed move.
enum class Direction : int32_t { up = 0, down = 1, left = 2, right = 3 };
}  // namespace Util

// ---- names ----
// EnumNames<E>::items lists every value with its exact name, in declaration order.
template <class E>
struct EnumNames;

#define PH_ENUM_ITEM(E, v) std::pair<std::string_view, E>{#v, E::v}

template <>
struct EnumNames<SceneNameType> {
  using E = SceneNameType;
  static constexpr std::array items{
      PH_ENUM_ITEM(E, Apartment),  PH_ENUM_ITEM(E, Princess_Room), PH_ENUM_ITEM(E, Sports_Room),
      PH_ENUM_ITEM(E, Ins_Room),   PH_ENUM_ITEM(E, Ocean_Room),    PH_ENUM_ITEM(E, Loading),
      PH_ENUM_ITEM(E, NumPaint),   PH_ENUM_ITEM(E, Space_Room),    PH_ENUM_ITEM(E, Royal_Room),
      PH_ENUM_ITEM(E, Ice_Room),   PH_ENUM_ITEM(E, Bopu_Room),     PH_ENUM_ITEM(E, none),
      PH_ENUM_ITEM(E, Main_Start),
  };
};

template <>
struct EnumNames<_MyTitleEnum> {
  using E = _MyTitleEnum;
  static constexpr std::array items{
      PH_ENUM_ITEM(E, rock),           PH_ENUM_ITEM(E, chair),           PH_ENUM_ITEM(E, shelf),
      PH_ENUM_ITEM(E, trash),          PH_ENUM_ITEM(E, justCharacter),   PH_ENUM_ITEM(E, food),
      PH_ENUM_ITEM(E, neverIn),        PH_ENUM_ITEM(E, door),            PH_ENUM_ITEM(E, yijia),
      PH_ENUM_ITEM(E, Glasses),        PH_ENUM_ITEM(E, characters_hand), PH_ENUM_ITEM(E, characters_Tou),
      PH_ENUM_ITEM(E, characters_body), PH_ENUM_ITEM(E, character_Mouth), PH_ENUM_ITEM(E, huati),
      PH_ENUM_ITEM(E, basketry),       PH_ENUM_ITEM(E, juiceMachine),    PH_ENUM_ITEM(E, dish),
      PH_ENUM_ITEM(E, testTube),       PH_ENUM_ITEM(E, marshmallow),     PH_ENUM_ITEM(E, stove),
      PH_ENUM_ITEM(E, gaizi_yellow),   PH_ENUM_ITEM(E, gaizi_blue),      PH_ENUM_ITEM(E, groundWater),
      PH_ENUM_ITEM(E, maojin),         PH_ENUM_ITEM(E, coffeeKettle),
  };
};

template <>
struct EnumNames<SetFull> {
  using E = SetFull;
  static constexpr std::array items{PH_ENUM_ITEM(E, noMove), PH_ENUM_ITEM(E, useGroundLine),
                                    PH_ENUM_ITEM(E, useEndPos), PH_ENUM_ITEM(E, toOtherBox)};
};

template <>
struct EnumNames<FoodEnum> {
  using E = FoodEnum;
  static constexpr std::array items{
      PH_ENUM_ITEM(E, other),           PH_ENUM_ITEM(E, water),          PH_ENUM_ITEM(E, flower),
      PH_ENUM_ITEM(E, hay),             PH_ENUM_ITEM(E, tomato),         PH_ENUM_ITEM(E, vegetable),
      PH_ENUM_ITEM(E, egg),             PH_ENUM_ITEM(E, carrot),         PH_ENUM_ITEM(E, apple),
      PH_ENUM_ITEM(E, grape),           PH_ENUM_ITEM(E, sausage),        PH_ENUM_ITEM(E, beef),
      PH_ENUM_ITEM(E, cheese),          PH_ENUM_ITEM(E, bread),          PH_ENUM_ITEM(E, tomatoSauce),
      PH_ENUM_ITEM(E, tomatoOmelette),  PH_ENUM_ITEM(E, vegetableEgg),   PH_ENUM_ITEM(E, jam_apple),
      PH_ENUM_ITEM(E, jam_grape),       PH_ENUM_ITEM(E, kebab_vegetable), PH_ENUM_ITEM(E, kebab_carrot),
      PH_ENUM_ITEM(E, tomatoBeef),      PH_ENUM_ITEM(E, steak),          PH_ENUM_ITEM(E, tomatoCheese),
      PH_ENUM_ITEM(E, sandwich),        PH_ENUM_ITEM(E, eggsToast),      PH_ENUM_ITEM(E, applePie),
      PH_ENUM_ITEM(E, hamburger),       PH_ENUM_ITEM(E, chickenFood),
  };
};

template <>
struct EnumNames<CharacterFace> {
  using E = CharacterFace;
  static constexpr std::array items{PH_ENUM_ITEM(E, moren), PH_ENUM_ITEM(E, xiao), PH_ENUM_ITEM(E, chi),
                                    PH_ENUM_ITEM(E, shuijiao)};
};

template <>
struct EnumNames<BodyEnum> {
  using E = BodyEnum;
  static constexpr std::array items{PH_ENUM_ITEM(E, CLArm), PH_ENUM_ITEM(E, CBody), PH_ENUM_ITEM(E, CRArm),
                                    PH_ENUM_ITEM(E, CLLeg), PH_ENUM_ITEM(E, CRLeg)};
};

template <>
struct EnumNames<Paltform> {
  using E = Paltform;
  static constexpr std::array items{PH_ENUM_ITEM(E, ios), PH_ENUM_ITEM(E, android)};
};

template <>
struct EnumNames<_Space> {
  using E = _Space;
  static constexpr std::array items{PH_ENUM_ITEM(E, _2D), PH_ENUM_ITEM(E, _3D)};
};

template <>
struct EnumNames<Dimensionality> {
  using E = Dimensionality;
  static constexpr std::array items{PH_ENUM_ITEM(E, _2D), PH_ENUM_ITEM(E, _3D)};
};

template <>
struct EnumNames<Util::Direction> {
  using E = Util::Direction;
  static constexpr std::array items{PH_ENUM_ITEM(E, up), PH_ENUM_ITEM(E, down), PH_ENUM_ITEM(E, left),
                                    PH_ENUM_ITEM(E, right)};
};

template <>
struct EnumNames<SoundType> {
  static constexpr auto items = [] {
    std::array<std::pair<std::string_view, SoundType>, kSoundTypeCount> a{};
    for (int32_t i = 0; i < kSoundTypeCount; ++i)
      a[static_cast<size_t>(i)] = {kSoundTypeNames[static_cast<size_t>(i)], static_cast<SoundType>(i)};
    return a;
  }();
};

#undef PH_ENUM_ITEM

// The exact name of a value; empty for a number that is no value.
template <class E>
constexpr std::string_view EnumName(E v) {
  for (auto& [name, value] : EnumNames<E>::items)
    if (value == v) return name;
  return {};
}

// The value with exactly this name (case-sensitive), or none.
template <class E>
constexpr std::optional<E> ParseEnum(std::string_view name) {
  for (auto& [n, value] : EnumNames<E>::items)
    if (n == name) return value;
  return std::nullopt;
}

// Whether a number is one of E's values (a stored or authored number may be any int).
template <class E>
constexpr bool IsEnumValue(int64_t number) {
  for (auto& [n, value] : EnumNames<E>::items)
    if (static_cast<int64_t>(value) == number) return true;
  return false;
}

// The room music of a room: its name in lower case followed by "_Bg" (none for rooms without music).
inline std::optional<SoundType> RoomMusic(SceneNameType room) {
  std::string name(EnumName(room));
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ParseSoundType(name + "_Bg");
}

static_assert(ParseEnum<SceneNameType>("Ice_Room") == SceneNameType::Ice_Room && !ParseEnum<SceneNameType>("ice_room"));
static_assert(static_cast<int32_t>(Paltform::android) == -2 && !IsEnumValue<Paltform>(2));
