// The number-paint picture's files read as data: the folder of a picture, its "infos" description, the
// names of its layers and its line of the colour table. Pure functions, no engine state, so every error
// is a message and never a crash.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace paint {

// "g23" -> "g": the name without its trailing decimal digits.
std::string FamilyOf(std::string_view picture);
// "g23" -> "Paint/g/g23".
std::string FolderOf(std::string_view picture);

// One layer: its origin in pixels relative to the picture node (100 px a world unit) and its file name.
struct ItemInfo {
  float x = 0, y = 0;
  std::string n;
  // The text before the first "."; the layer's asset and node name.
  std::string Name() const;
};

struct Info {
  float width = 0, height = 0;
  ItemInfo line;               // line art, in front of everything
  std::vector<ItemInfo> items;  // the other layers, back to front
};

enum class LayerKind { Region, Label, Decoration };

struct LayerName {
  LayerKind kind = LayerKind::Decoration;
  int num = 0;  // colour number, for regions and labels
};

// Reads a layer name ("col3_a_0"): token 0 is three characters and the colour number, token 2 "0" a
// region, "1" a label, anything else decoration. False with `error` set when the name has fewer than
// three "_" tokens, or a region or label carries no number of at least 1.
bool ParseLayerName(std::string_view name, LayerName& out, std::string& error);

// Parses and checks an infos text: a JSON object with a line layer and items whose names parse, no
// empty or path-like layer name (the name is a file in the picture's folder), and for every colour
// number as many labels as regions (the k-th region of a number pairs with its k-th label). False with
// `error` naming the first problem; `out` is then left as it was.
bool ParseInfo(std::string_view text, Info& out, std::string& error);

// The colour numbers a picture uses, ascending.
std::vector<int> ColourNumbers(const Info& info);

// The picture's line of the colour table: lines "name,first.RRGGBB.RRGGBB..."; the first line whose
// first field is exactly `picture` (surrounding blanks and a carriage return ignored) gives colours
// 1, 2, 3, ... from the second field's tokens after the first. A token must begin with six hex digits;
// what follows them is ignored.
struct ColourLine {
  bool found = false;
  std::vector<ph::Color> colours;
  std::string error;  // set when the line was found but a token is not a colour (colours then empty)
};
ColourLine FindColours(std::string_view table, std::string_view picture);

// "#RRGGBB" of the first six characters of a token; false when they are not six hex digits.
bool ParseColourToken(std::string_view token, ph::Color& out);

}  // namespace paint
