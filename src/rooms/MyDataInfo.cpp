/*
 * Turns the saved record into JSON text and back. Writing builds one ordered document, member by
 * member, and dumps it. Reading parses the text, then passes each member through Reader, which
 * shares the parsed root and the result so that its methods can add warnings. A bad member
 * therefore costs only itself, while a text that is no JSON object fails as a whole. Member names
 * are spelled out in both directions, so a new field has to be added to both functions.
 */
#include "rooms/MyDataInfo.h"

#include <limits>

#include <nlohmann/json.hpp>

using JsonDoc = nlohmann::ordered_json;

namespace {

// Starting from an explicit array makes an empty list come out as [] and not as null.
JsonDoc StringList(const std::vector<std::string>& list) {
  JsonDoc a = JsonDoc::array();
  for (auto& s : list) a.push_back(s);
  return a;
}

std::string Kind(const JsonDoc& j) {
  switch (j.type()) {
    case JsonDoc::value_t::null: return "null";
    case JsonDoc::value_t::boolean: return "a bool";
    case JsonDoc::value_t::string: return "a string";
    case JsonDoc::value_t::array: return "an array";
    case JsonDoc::value_t::object: return "an object";
    default: return "a number";
  }
}

// Holds references only, so it must not outlive the parsed document or the result it reports into.
struct Reader {
  const JsonDoc& root;
  MyDataInfoRead& out;

  // A null pointer means the member is absent; a member that is present with the JSON value null
  // gives a valid pointer, and callers tell the two apart.
  const JsonDoc* Member(const char* name) const {
    auto it = root.find(name);
    return it == root.end() ? nullptr : &*it;
  }
  void Wrong(const std::string& where, const char* expected, const JsonDoc& found) {
    out.warnings.push_back(where + ": expected " + expected + ", found " + Kind(found) + "; ignored");
  }

  void Bool(const char* name, bool& field) {
    const JsonDoc* j = Member(name);
    if (!j) return;
    if (j->is_boolean()) field = j->get<bool>();
    else Wrong(name, "a bool", *j);
  }
  // Writes `v` only on success, which lets Int pass the record's field directly and keep its old
  // value on failure.
  static bool AsInt32(const JsonDoc& j, int32_t& v) {
    constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    if (j.is_number_integer()) {
      // Unsigned values are checked before the signed read: 18446744073709551615 read as int64_t
      // would turn into -1 and pass the range test.
      if (j.is_number_unsigned()) {
        auto u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(hi)) return false;
        v = static_cast<int32_t>(u);
        return true;
      }
      auto i = j.get<int64_t>();
      if (i < lo || i > hi) return false;
      v = static_cast<int32_t>(i);
      return true;
    }
    if (j.is_number_float()) {
      double d = j.get<double>();
      if (d != static_cast<double>(static_cast<int64_t>(d)) || d < lo || d > hi) return false;
      v = static_cast<int32_t>(d);
      return true;
    }
    return false;
  }
  void Int(const char* name, int32_t& field) {
    const JsonDoc* j = Member(name);
    if (!j) return;
    if (!AsInt32(*j, field)) Wrong(name, "a 32-bit integer", *j);
  }
  // Here null is a real value that clears the field, whereas Bool and Int warn about a null and
  // leave the field as it is.
  void OptString(const char* name, std::optional<std::string>& field) {
    const JsonDoc* j = Member(name);
    if (!j) return;
    if (j->is_string()) field = j->get<std::string>();
    else if (j->is_null()) field.reset();
    else Wrong(name, "a string or null", *j);
  }
  // `where` is the path shown in warnings, such as finishenArea.cat[1] for the second element. A
  // skipped element leaves no gap, so later ones move up.
  std::vector<std::string> Strings(const std::string& where, const JsonDoc& j) {
    std::vector<std::string> list;
    if (j.is_null()) return list;
    if (!j.is_array()) {
      Wrong(where, "an array of strings", j);
      return list;
    }
    for (size_t i = 0; i < j.size(); ++i) {
      if (j[i].is_string()) list.push_back(j[i].get<std::string>());
      else Wrong(where + "[" + std::to_string(i) + "]", "a string", j[i]);
    }
    return list;
  }
  // Null when the member is missing, null or not an object (warned).
  const JsonDoc* Object(const char* name) {
    const JsonDoc* j = Member(name);
    if (!j || j->is_null()) return nullptr;
    if (!j->is_object()) {
      Wrong(name, "an object", *j);
      return nullptr;
    }
    return j;
  }
};

}  // namespace

std::string MyDataInfoToJson(const MyDataInfo& info) {
  JsonDoc j = JsonDoc::object();
  j["firstInGame"] = info.firstInGame;
  j["OpenGameTimes"] = info.OpenGameTimes;
  j["GetInRoom"] = info.GetInRoom;
  j["isClose"] = info.isClose;
  JsonDoc suites = JsonDoc::object();
  for (auto& [room, list] : info.unlockSuites) {
    std::string_view name = EnumName(room);
    // A room number that is no value cannot be written as a name; it has no suites to show anyway.
    if (!name.empty()) suites[std::string(name)] = StringList(list);
  }
  j["unlockSuites"] = std::move(suites);
  JsonDoc areas = JsonDoc::object();
  for (auto& [picture, list] : info.finishenArea) areas[picture] = StringList(list);
  j["finishenArea"] = std::move(areas);
  j["hitScale"] = info.hitScale;
  JsonDoc went = JsonDoc::array();
  // Numbers are written without a name lookup, so a room value that has no name survives here,
  // unlike in unlockSuites.
  for (SceneNameType room : info.wentInScene) went.push_back(static_cast<int32_t>(room));
  j["wentInScene"] = std::move(went);
  j["InPaintSceneTimes"] = info.InPaintSceneTimes;
  j["dateVersion"] = info.dateVersion;
  if (info.storeVersion_ios) j["storeVersion_ios"] = *info.storeVersion_ios;
  else j["storeVersion_ios"] = nullptr;
  // The replace handler matters because the default one throws on invalid UTF-8, and a single bad
  // string would then stop the whole record from being written.
  return j.dump(-1, ' ', false, JsonDoc::error_handler_t::replace);
}

// Both error returns come before the first write to `record`, so a failed read leaves it as
// passed.
MyDataInfoRead MyDataInfoFromJson(std::string_view text, MyDataInfo& record) {
  MyDataInfoRead out;
  JsonDoc root = JsonDoc::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) {
    out.error = "not JSON";
    return out;
  }
  if (!root.is_object()) {
    out.error = "JSON " + Kind(root) + ", not an object";
    return out;
  }
  out.ok = true;
  Reader r{root, out};
  r.Bool("firstInGame", record.firstInGame);
  r.Int("OpenGameTimes", record.OpenGameTimes);
  r.Int("GetInRoom", record.GetInRoom);
  r.Bool("isClose", record.isClose);
  if (const JsonDoc* suites = r.Object("unlockSuites")) {
    // Set even for an empty object. SaveReadInfo::ReadJson fills in default rooms only when this
    // stays false, so an empty map that was stored stays empty.
    out.hadUnlockSuites = true;
    // Cleared only once an object is known to be there; a missing, null or mistyped member leaves
    // the caller's map alone.
    record.unlockSuites.clear();
    for (auto& [name, list] : suites->items()) {
      std::optional<SceneNameType> room = ParseEnum<SceneNameType>(name);
      if (!room) {
        out.warnings.push_back("unlockSuites: \"" + name + "\" is no room; ignored");
        continue;
      }
      record.unlockSuites[*room] = r.Strings("unlockSuites." + name, list);
    }
  }
  if (const JsonDoc* areas = r.Object("finishenArea")) {
    record.finishenArea.clear();
    for (auto& [picture, list] : areas->items()) record.finishenArea[picture] = r.Strings("finishenArea." + picture, list);
  }
  r.Bool("hitScale", record.hitScale);
  if (const JsonDoc* went = r.Member("wentInScene"); went && !went->is_null()) {
    if (!went->is_array()) {
      r.Wrong("wentInScene", "an array of room numbers", *went);
    } else {
      record.wentInScene.clear();
      for (size_t i = 0; i < went->size(); ++i) {
        int32_t v = 0;
        // Only the 32-bit range is checked, not whether the number names a room, so unknown
        // numbers are kept and written back on the next save.
        if (Reader::AsInt32((*went)[i], v)) record.wentInScene.push_back(static_cast<SceneNameType>(v));
        else r.Wrong("wentInScene[" + std::to_string(i) + "]", "a room number", (*went)[i]);
      }
    }
  }
  r.Int("InPaintSceneTimes", record.InPaintSceneTimes);
  r.Int("dateVersion", record.dateVersion);
  r.OptString("storeVersion_ios", record.storeVersion_ios);
  return out;
}
