/*
 * Routes calls by class and member name to tables of functions, fields and constructors. The
 * public call, field and New entry points record the request first, then check that the native
 * side is available, then look up the target, so failed requests appear in the record too. A
 * failure is logged and gives an empty value or null. The desktop classes are installed the first
 * time the state is used, through the same Define functions that are open to others.
 */
#include "platform/sdk/native/NativeBridge.h"

#include <map>

#include "platform/core/Log.h"
#include "platform/sdk/native/DesktopNative.h"

namespace ph::native {

namespace {

// The std::less<> comparators let a string_view be looked up without building a std::string.
struct ClassDef {
  std::map<std::string, Bridge::StaticMethod, std::less<>> statics;
  std::map<std::string, Value, std::less<>> fields;
  Bridge::Constructor constructor;
};

struct State {
  std::map<std::string, ClassDef, std::less<>> classes;
  std::vector<Bridge::CallRecord> calls;
  ObjectPtr activity;
  bool available = true;
  bool installed = false;
};

// The bare state, without the installation that S() triggers; Reset needs it that way.
State& Raw() {
  static State s;
  return s;
}

// Installs on first use. The Define functions called by the installer come back through here and
// find the flag already set, which ends the recursion.
State& S() {
  State& s = Raw();
  if (!s.installed) {
    s.installed = true;  // before installing: the installer defines through this state
    s.activity = std::make_shared<Object>("android.app.Activity");
    InstallDesktopSide();
  }
  return s;
}

std::string Quote(std::string_view cls, std::string_view member) {
  return std::string(cls) + "." + std::string(member);
}

ClassDef* Find(State& s, std::string_view className) {
  auto it = s.classes.find(className);
  return it == s.classes.end() ? nullptr : &it->second;
}

// The named entry of one of a class's tables, or null.
template <class Map>
auto* Member(Map* table, std::string_view name) {
  using Mapped = typename Map::mapped_type;
  // A null table is accepted, so callers can pass on an unknown class without a check. The cast
  // gives both returns the same type, which auto* needs.
  if (!table) return static_cast<Mapped*>(nullptr);
  auto it = table->find(name);
  return it == table->end() ? static_cast<Mapped*>(nullptr) : &it->second;
}

// Callers record the request before this check, so a test can see what was tried while the bridge
// was unavailable.
bool Ready(State& s, std::string_view what) {
  if (s.available) return true;
  Log::Error("Native bridge: no native side for " + std::string(what));
  return false;
}

}  // namespace

// Overrides fall back to this for names they do not handle, so an unknown method is logged and
// gives an empty value.
Value Object::Call(std::string_view method, const Args&) {
  Log::Error("Native object " + className_ + " has no method " + std::string(method));
  return {};
}

bool Bridge::Available() { return S().available; }

void Bridge::SetAvailable(bool available) { S().available = available; }

Value Bridge::CallStatic(std::string_view className, std::string_view method, Args args) {
  State& s = S();
  // The record gets its own copy of args, since the originals are still passed to the method
  // below.
  s.calls.push_back({CallRecord::Kind::CallStatic, std::string(className), std::string(method), args});
  if (!Ready(s, Quote(className, method))) return {};
  ClassDef* cls = Find(s, className);
  StaticMethod* found = Member(cls ? &cls->statics : nullptr, method);
  if (!found) {
    Log::Error("Native bridge: no static method " + Quote(className, method));
    return {};
  }
  StaticMethod fn = *found;  // copy: the method may define others
  return fn(args);
}

Value Bridge::GetStatic(std::string_view className, std::string_view field) {
  State& s = S();
  s.calls.push_back({CallRecord::Kind::GetStatic, std::string(className), std::string(field), {}});
  if (!Ready(s, Quote(className, field))) return {};
  ClassDef* cls = Find(s, className);
  Value* found = Member(cls ? &cls->fields : nullptr, field);
  if (!found) {
    Log::Error("Native bridge: no static field " + Quote(className, field));
    return {};
  }
  return *found;
}

void Bridge::SetStatic(std::string_view className, std::string_view field, Value value) {
  State& s = S();
  s.calls.push_back({CallRecord::Kind::SetStatic, std::string(className), std::string(field), {value}});
  if (!Ready(s, Quote(className, field))) return;
  ClassDef* cls = Find(s, className);
  Value* found = Member(cls ? &cls->fields : nullptr, field);
  // Only a defined field can be set; a misspelt name is logged and does not create a new one.
  if (!found) {
    Log::Error("Native bridge: no static field " + Quote(className, field));
    return;
  }
  *found = std::move(value);
}

Value Bridge::Call(const ObjectPtr& target, std::string_view method, Args args) {
  State& s = S();
  // A null target is recorded under the class name "null", before the call is refused.
  s.calls.push_back({CallRecord::Kind::Call, target ? target->ClassName() : "null", std::string(method), args});
  if (!Ready(s, std::string(method))) return {};
  if (!target) {
    Log::Error("Native bridge: " + std::string(method) + " called on a null object");
    return {};
  }
  return target->Call(method, args);
}

ObjectPtr Bridge::New(std::string_view className, Args args) {
  State& s = S();
  // Constructions are recorded under the member name "<init>", so CallsTo("<init>") finds them for
  // all classes.
  s.calls.push_back({CallRecord::Kind::New, std::string(className), "<init>", args});
  if (!Ready(s, "new " + std::string(className))) return nullptr;
  ClassDef* cls = Find(s, className);
  // A class can exist with only statics or fields, such as the utility class, and then its
  // constructor is empty.
  if (!cls || !cls->constructor) {
    Log::Error("Native bridge: no constructor of " + std::string(className));
    return nullptr;
  }
  Constructor fn = cls->constructor;
  return fn(args);
}

ObjectPtr Bridge::CurrentActivity() {
  State& s = S();
  return s.available ? s.activity : nullptr;
}

void Bridge::DefineStatic(std::string_view className, std::string_view method, StaticMethod fn) {
  // The class entry is created when missing and a method of the same name is replaced, so a
  // desktop method can be overridden until Reset restores it.
  S().classes[std::string(className)].statics.insert_or_assign(std::string(method), std::move(fn));
}

void Bridge::DefineConstructor(std::string_view className, Constructor fn) {
  S().classes[std::string(className)].constructor = std::move(fn);
}

void Bridge::DefineField(std::string_view className, std::string_view field, Value initial) {
  S().classes[std::string(className)].fields.insert_or_assign(std::string(field), std::move(initial));
}

Value PeekStatic(std::string_view className, std::string_view field) {
  // Skips both the call record and the availability check, and answers an unknown class or field
  // with an empty value without logging.
  State& s = S();
  Value* found = Member(Find(s, className) ? &Find(s, className)->fields : nullptr, field);
  return found ? *found : Value{};
}

std::vector<Bridge::CallRecord> Bridge::Calls() { return S().calls; }

// Compares the member name only, so equal names from different classes and kinds of call all
// match, in the order they were made.
std::vector<Bridge::CallRecord> Bridge::CallsTo(std::string_view member) {
  std::vector<CallRecord> out;
  for (const CallRecord& c : S().calls)
    if (c.member == member) out.push_back(c);
  return out;
}

void Bridge::ClearCalls() { S().calls.clear(); }

void Bridge::Reset() {
  // Going through S() here could install the classes just to clear them again.
  State& s = Raw();
  s.classes.clear();
  s.calls.clear();
  s.available = true;
  s.installed = false;
  ResetDesktopSide();
  // Installs again at once, which also creates a new activity object, so a pointer kept from
  // before no longer equals CurrentActivity().
  S();
}

}  // namespace ph::native
