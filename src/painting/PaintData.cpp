/*
 * Turns a picture's name and text files into checked data, or into a message saying what is wrong.
 * The infos text is parsed into layers, and each layer's file name is split to learn its kind and
 * colour number. The numbers in use can then be listed and matched against the picture's line in
 * the colour table. The parsers build their result in a local and hand it over only on success,
 * while the colour lookup carries its error inside its result.
 */
#include "painting/PaintData.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

namespace paint {

// Only digits at the very end go: "a1b2" gives "a1b", and a name of digits alone gives an empty
// family.
std::string FamilyOf(std::string_view picture) {
  size_t end = picture.size();
  while (end > 0 && picture[end - 1] >= '0' && picture[end - 1] <= '9') --end;
  return std::string(picture.substr(0, end));
}

std::string FolderOf(std::string_view picture) { return "Paint/" + FamilyOf(picture) + "/" + std::string(picture); }

// Without a "." find gives npos and the whole text is the name; "a.b.svg" gives "a".
std::string ItemInfo::Name() const { return n.substr(0, n.find('.')); }

namespace {

// Empty pieces are kept, so "a..b" gives three and empty text gives one. The result therefore has
// at least one element, and FindColours can read fields[0] unchecked. The pieces are views into s
// and must not outlive its text.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t from = 0;
  for (;;) {
    size_t at = s.find(sep, from);
    out.push_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return out;
    from = at + 1;
  }
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool ReadItem(const nlohmann::json& j, ItemInfo& out, const std::string& where, std::string& error) {
  if (!j.is_object()) {
    error = where + " is not an object";
    return false;
  }
  // The types are checked first because the library's value() throws on a field of the wrong type.
  // A missing field is fine and becomes 0 below.
  for (const char* key : {"x", "y"}) {
    auto it = j.find(key);
    if (it != j.end() && !it->is_number()) {
      error = where + "." + key + " is not a number";
      return false;
    }
  }
  auto n = j.find("n");
  if (n == j.end() || !n->is_string()) {
    error = where + " has no file name \"n\"";
    return false;
  }
  out.x = j.value("x", 0.0f);
  out.y = j.value("y", 0.0f);
  out.n = n->get<std::string>();
  const std::string name = out.Name();
  // Name() has cut the extension, so ".svg" is empty and refused here.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos) {
    error = where + " has a file name that is no layer name: \"" + out.n + "\"";
    return false;
  }
  return true;
}

}  // namespace

bool ParseLayerName(std::string_view name, LayerName& out, std::string& error) {
  auto tokens = Split(name, '_');
  if (tokens.size() < 3) {
    error = "layer \"" + std::string(name) + "\" has fewer than three \"_\" parts";
    return false;
  }
  LayerName result;
  if (tokens[2] == "0") result.kind = LayerKind::Region;
  else if (tokens[2] == "1") result.kind = LayerKind::Label;
  if (result.kind != LayerKind::Decoration) {
    // The length test comes first, since substr(3) throws on a token shorter than three
    // characters.
    std::string_view digits = tokens[0].size() > 3 ? tokens[0].substr(3) : std::string_view();
    int num = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), num);
    // The whole rest must be one number: "col12" gives 12, while "col", "col3x", "col0" and a
    // value too large for int are refused. Decorations skip this test and keep number 0.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || num < 1) {
      error = "layer \"" + std::string(name) + "\" carries no colour number after its first three characters";
      return false;
    }
    result.num = num;
  }
  out = result;
  return true;
}

bool ParseInfo(std::string_view text, Info& out, std::string& error) {
  // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
  // catches.
  nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "infos is not a JSON object";
    return false;
  }
  Info info;
  for (const char* key : {"width", "height"}) {
    auto it = j.find(key);
    if (it != j.end() && !it->is_number()) {
      error = std::string("infos.") + key + " is not a number";
      return false;
    }
  }
  info.width = j.value("width", 0.0f);
  info.height = j.value("height", 0.0f);
  auto line = j.find("line");
  if (line == j.end()) {
    error = "infos has no line layer";
    return false;
  }
  if (!ReadItem(*line, info.line, "line", error)) return false;
  auto items = j.find("items");
  if (items == j.end() || !items->is_array()) {
    error = "infos has no items list";
    return false;
  }
  std::map<int, std::pair<int, int>> counts;  // number -> regions, labels
  std::set<std::string> names{info.line.Name()};  // progress is kept by layer name: each must be unique
  for (size_t i = 0; i < items->size(); ++i) {
    ItemInfo item;
    if (!ReadItem((*items)[i], item, "items[" + std::to_string(i) + "]", error)) return false;
    LayerName layer;
    if (!ParseLayerName(item.Name(), layer, error)) return false;
    if (!names.insert(item.Name()).second) {
      error = "layer \"" + item.Name() + "\" appears twice";
      return false;
    }
    if (layer.kind == LayerKind::Region) ++counts[layer.num].first;
    if (layer.kind == LayerKind::Label) ++counts[layer.num].second;
    info.items.push_back(std::move(item));
  }
  // Runs in ascending number order, so the lowest mismatch is reported. Two regions and one label
  // for number 2 give "colour 2 has 2 regions but 1 labels".
  for (auto& [num, c] : counts) {
    if (c.first != c.second) {
      error = "colour " + std::to_string(num) + " has " + std::to_string(c.first) + " regions but " +
              std::to_string(c.second) + " labels";
      return false;
    }
  }
  // Labels without regions have failed above, so any entry left proves there is a region; only a
  // picture of pure decoration ends here.
  if (counts.empty()) {
    error = "infos has no region to paint";
    return false;
  }
  out = std::move(info);
  return true;
}

std::vector<int> ColourNumbers(const Info& info) {
  std::vector<int> nums;
  std::string ignored;
  for (const ItemInfo& item : info.items) {
    LayerName layer;
    if (ParseLayerName(item.Name(), layer, ignored) && layer.kind == LayerKind::Region) nums.push_back(layer.num);
  }
  // unique() drops only neighbouring repeats, so the sort must come first: regions 2, 1, 2 become
  // 1, 2.
  std::sort(nums.begin(), nums.end());
  nums.erase(std::unique(nums.begin(), nums.end()), nums.end());
  return nums;
}

bool ParseColourToken(std::string_view token, ph::Color& out) {
  if (token.size() < 6) return false;
  std::string html = "#" + std::string(token.substr(0, 6));
  for (size_t i = 1; i < html.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(html[i]))) return false;
  return ph::Color::TryParseHtml(html.c_str(), out);
}

ColourLine FindColours(std::string_view table, std::string_view picture) {
  ColourLine result;
  // An empty name would otherwise match the first blank line of the table.
  if (picture.empty()) return result;
  for (std::string_view line : Split(table, '\n')) {
    auto fields = Split(line, ',');
    if (Trim(fields[0]) != picture) continue;
    result.found = true;
    if (fields.size() < 2) return result;  // a name and no colours
    // Token 0 is skipped, so "x.FF0000.00FF00." splits into four, loses the empty last one and
    // gives red as colour 1 and green as colour 2. An empty token in the middle is an error, since
    // dropping it would shift the later numbers.
    auto tokens = Split(Trim(fields[1]), '.');
    if (tokens.size() > 1 && tokens.back().empty()) tokens.pop_back();  // a closing "." is no colour
    for (size_t i = 1; i < tokens.size(); ++i) {
      ph::Color c;
      if (!ParseColourToken(tokens[i], c)) {
        result.colours.clear();
        result.error = "colour " + std::to_string(i) + " of \"" + std::string(picture) + "\" is not RRGGBB: \"" +
                       std::string(tokens[i]) + "\"";
        return result;
      }
      result.colours.push_back(c);
    }
    return result;
  }
  return result;
}

}  // namespace paint
