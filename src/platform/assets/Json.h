// Thin views of JSON values for the content codecs. They keep the JSON library out of every file that
// registers a component (it is heavy to compile); the documents themselves live in the content loader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ph {

// A read-only view of one value of a parsed document; valid while the document lives.
// A view of a key that is not there reads as Missing.
class JsonIn {
 public:
  enum class Kind { Missing, Null, Bool, Integer, Float, String, Array, Object };

  JsonIn() = default;
  explicit JsonIn(const void* value) : j_(value) {}

  Kind GetKind() const;
  bool IsMissing() const { return j_ == nullptr; }
  bool IsNull() const { return GetKind() == Kind::Null; }
  bool IsBool() const { return GetKind() == Kind::Bool; }
  bool IsNumber() const { return GetKind() == Kind::Integer || GetKind() == Kind::Float; }
  // An integer, or a float with no fractional part.
  bool IsInteger() const;
  bool IsString() const { return GetKind() == Kind::String; }
  bool IsArray() const { return GetKind() == Kind::Array; }
  bool IsObject() const { return GetKind() == Kind::Object; }

  bool Bool() const;
  double Number() const;
  int64_t Integer() const;  // saturates outside the int64 range
  const std::string& String() const;

  size_t Size() const;  // elements of an array or members of an object, else 0
  JsonIn operator[](size_t i) const;
  JsonIn Get(std::string_view key) const;
  bool Has(std::string_view key) const { return !Get(key).IsMissing(); }
  // Members of an object in file order.
  std::vector<std::pair<std::string, JsonIn>> Members() const;

  // "a number", "a string", ... for messages.
  std::string KindName() const;
  // Compact text of the value, cut to about `maxLength` characters (for messages).
  std::string Dump(size_t maxLength = 60) const;

  const void* Raw() const { return j_; }

 private:
  const void* j_ = nullptr;
};

// A writable view of one value of a document being built.
class JsonOut {
 public:
  explicit JsonOut(void* value) : j_(value) {}
  void Null();
  void Bool(bool v);
  void Integer(int64_t v);
  void Number(double v);
  // Written with the fewest digits that read back as the same float (0.1f writes 0.1).
  void Float(float v);
  void String(std::string_view v);
  // Makes the value an array (if it is not one) and appends a null element to fill.
  JsonOut Push();
  // Makes the value an object (if it is not one) and returns the member `key` to fill.
  JsonOut Member(std::string_view key);
  // Turns a null into an empty array / object, so an empty list writes as [] rather than null.
  void MakeArray();
  void MakeObject();
  void* Raw() const { return j_; }

 private:
  void* j_;
};

}  // namespace ph
