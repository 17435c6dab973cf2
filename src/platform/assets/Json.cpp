/*
 * Reads and writes single JSON values through untyped pointers that are cast back to JsonDoc here.
 * The typed getters look at GetKind and answer a value of the wrong kind with a default such as
 * false, 0 or a Missing view, so a codec can probe without catching exceptions. The writers
 * overwrite the value they point at; Push and Member first make it a container if needed, then
 * return a view of the slot to fill.
 */
#include "platform/assets/Json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/assets/JsonDoc.h"

namespace ph {
namespace {
const JsonDoc& J(const void* p) { return *static_cast<const JsonDoc*>(p); }
JsonDoc& W(void* p) { return *static_cast<JsonDoc*>(p); }
// String returns a reference, so its fallback must outlive the call.
const std::string kEmpty;
}  // namespace

JsonIn::Kind JsonIn::GetKind() const {
  if (!j_) return Kind::Missing;
  switch (J(j_).type()) {
    case JsonDoc::value_t::null: return Kind::Null;
    case JsonDoc::value_t::boolean: return Kind::Bool;
    case JsonDoc::value_t::number_integer:
    case JsonDoc::value_t::number_unsigned: return Kind::Integer;
    case JsonDoc::value_t::number_float: return Kind::Float;
    case JsonDoc::value_t::string: return Kind::String;
    case JsonDoc::value_t::array: return Kind::Array;
    case JsonDoc::value_t::object: return Kind::Object;
    default: return Kind::Null;
  }
}

bool JsonIn::IsInteger() const {
  Kind k = GetKind();
  if (k == Kind::Integer) return true;
  if (k != Kind::Float) return false;
  double d = J(j_).get<double>();
  // Infinity equals its own floor, so it has to be ruled out first; 3.0 passes and 3.5 does not.
  return std::isfinite(d) && std::floor(d) == d;
}

bool JsonIn::Bool() const { return GetKind() == Kind::Bool && J(j_).get<bool>(); }

double JsonIn::Number() const { return IsNumber() ? J(j_).get<double>() : 0.0; }

int64_t JsonIn::Integer() const {
  const JsonDoc& j = J(j_);
  switch (GetKind()) {
    case Kind::Integer:
      if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        // A plain cast would turn values above the int64 maximum negative.
        return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                               : static_cast<int64_t>(u);
      }
      return j.get<int64_t>();
    case Kind::Float: {
      double d = j.get<double>();
      // Casting a double outside the int64 range is undefined, so both limits sit just inside it.
      // The negated test also catches NaN, which ends up as the minimum.
      if (!(d > -9.2e18)) return std::numeric_limits<int64_t>::min();
      if (!(d < 9.2e18)) return std::numeric_limits<int64_t>::max();
      return static_cast<int64_t>(d);
    }
    default: return 0;
  }
}

const std::string& JsonIn::String() const {
  if (GetKind() != Kind::String) return kEmpty;
  return J(j_).get_ref<const std::string&>();
}

size_t JsonIn::Size() const {
  Kind k = GetKind();
  return (k == Kind::Array || k == Kind::Object) ? J(j_).size() : 0;
}

JsonIn JsonIn::operator[](size_t i) const {
  if (GetKind() != Kind::Array || i >= J(j_).size()) return JsonIn();
  return JsonIn(&J(j_)[i]);
}

JsonIn JsonIn::Get(std::string_view key) const {
  if (GetKind() != Kind::Object) return JsonIn();
  const JsonDoc& j = J(j_);
  auto it = j.find(std::string(key));
  return it == j.end() ? JsonIn() : JsonIn(&*it);
}

std::vector<std::pair<std::string, JsonIn>> JsonIn::Members() const {
  std::vector<std::pair<std::string, JsonIn>> out;
  if (GetKind() != Kind::Object) return out;
  // Keys are copied, but the views point into the document.
  for (auto it = J(j_).begin(); it != J(j_).end(); ++it) out.emplace_back(it.key(), JsonIn(&it.value()));
  return out;
}

std::string JsonIn::KindName() const {
  switch (GetKind()) {
    case Kind::Missing: return "nothing";
    case Kind::Null: return "null";
    case Kind::Bool: return "a bool";
    case Kind::Integer:
    case Kind::Float: return "a number";
    case Kind::String: return "a string";
    case Kind::Array: return "a list";
    case Kind::Object: return "an object";
  }
  return "?";
}

std::string JsonIn::Dump(size_t maxLength) const {
  if (!j_) return "(missing)";
  std::string s = J(j_).dump();
  // The dots come on top of the limit, so 60 can give 63 characters.
  if (s.size() > maxLength) s = s.substr(0, maxLength) + "...";
  return s;
}

void JsonOut::Null() { W(j_) = nullptr; }
void JsonOut::Bool(bool v) { W(j_) = v; }
void JsonOut::Integer(int64_t v) { W(j_) = v; }
void JsonOut::Number(double v) { W(j_) = std::isfinite(v) ? JsonDoc(v) : JsonDoc(nullptr); }

void JsonOut::Float(float v) {
  if (!std::isfinite(v)) {
    W(j_) = nullptr;
    return;
  }
  char buf[32];
  // Widening 0.1f directly would write 0.10000000149011612; going through the shortest float text
  // gives the double 0.1.
  auto res = std::to_chars(buf, buf + sizeof(buf), v);
  double d = 0;
  std::from_chars(buf, res.ptr, d);
  // Whole values write without a fraction, 2.0f as 2; below 1e15 the cast is exact.
  if (std::floor(d) == d && std::fabs(d) < 1e15) W(j_) = static_cast<int64_t>(d);
  else W(j_) = d;
}

void JsonOut::String(std::string_view v) { W(j_) = std::string(v); }

JsonOut JsonOut::Push() {
  JsonDoc& j = W(j_);
  if (!j.is_array()) j = JsonDoc::array();
  j.push_back(nullptr);
  // The view points into the array's storage, which a later Push may move, so fill this element
  // before adding the next.
  return JsonOut(&j.back());
}

JsonOut JsonOut::Member(std::string_view key) {
  JsonDoc& j = W(j_);
  if (!j.is_object()) j = JsonDoc::object();
  // Ordered objects keep their members in a vector, so adding another key can move this one too. A
  // key that exists already is returned with its value kept.
  return JsonOut(&j[std::string(key)]);
}

void JsonOut::MakeArray() {
  if (!W(j_).is_array()) W(j_) = JsonDoc::array();
}

void JsonOut::MakeObject() {
  if (!W(j_).is_object()) W(j_) = JsonDoc::object();
}

}  // namespace ph
