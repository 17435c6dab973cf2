// The bridge to the app's native (Android) side: static methods and fields of native classes called by
// name, instance methods of native objects, and game-side proxies the native side calls back.
//
// On a phone the classes are the app's Java classes. On the desktop the stand-in of the app's Android
// side (DesktopNative.h) defines the classes the game uses, by the same names, methods and arguments, and
// shows what they would show. Every call the game makes is recorded for tests.
//
// Calls into the bridge are main-thread only. Proxies may be called back from any thread (a native
// alert reports its button on its own thread); they must hand the work to the main thread themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ph::native {

class Object;
using ObjectPtr = std::shared_ptr<Object>;

// A value crossing the bridge (Java's void, boolean, int, float, String, String[], object).
using Value = std::variant<std::monostate, bool, int32_t, float, std::string, std::vector<std::string>, ObjectPtr>;
using Args = std::vector<Value>;

// Something on the native side, or a game object handed to it (a proxy implementing a native interface).
class Object {
 public:
  explicit Object(std::string className) : className_(std::move(className)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  // The class name, or the interface name for a proxy.
  const std::string& ClassName() const { return className_; }
  // An instance method by name. The base knows none: an error in the log and an empty value.
  virtual Value Call(std::string_view method, const Args& args);

 private:
  std::string className_;
};

// The argument at `index` when it has type T, else null.
template <class T>
const T* ArgAs(const Args& args, size_t index) {
  return index < args.size() ? std::get_if<T>(&args[index]) : nullptr;
}

struct Bridge {
  // Whether there is a native side to call (the game treats this as running on Android). The desktop
  // has its stand-in, so true unless SetAvailable(false) (tests of the other platforms' paths).
  static bool Available();
  static void SetAvailable(bool available);

  // Each returns the empty value, with an error in the log, when the class, method or field is unknown
  // or there is no native side.
  static Value CallStatic(std::string_view className, std::string_view method, Args args = {});
  static Value GetStatic(std::string_view className, std::string_view field);
  static void SetStatic(std::string_view className, std::string_view field, Value value);
  static Value Call(const ObjectPtr& target, std::string_view method, Args args = {});
  // A new instance of a native class (its constructor with `args`); null, with an error in the log,
  // when the class has no constructor or there is no native side.
  static ObjectPtr New(std::string_view className, Args args = {});
  // The activity the app runs in (what native classes are given to show things in).
  static ObjectPtr CurrentActivity();

  // ---- the native side defines its classes ----
  using StaticMethod = std::function<Value(const Args& args)>;
  static void DefineStatic(std::string_view className, std::string_view method, StaticMethod fn);
  using Constructor = std::function<ObjectPtr(const Args& args)>;
  static void DefineConstructor(std::string_view className, Constructor fn);
  // A static field that exists (GetStatic of an unset one is an error, as an unknown one).
  static void DefineField(std::string_view className, std::string_view field, Value initial = {});

  // ---- records ----
  struct CallRecord {
    enum class Kind { CallStatic, GetStatic, SetStatic, Call, New } kind;
    std::string className;  // of the class, or of the target object
    std::string member;     // method or field
    Args args;              // SetStatic: the value
  };
  static std::vector<CallRecord> Calls();
  // Records of calls to `member` (any class), in order.
  static std::vector<CallRecord> CallsTo(std::string_view member);
  static void ClearCalls();
  // The desktop side as at start-up: classes and fields defined afresh, records cleared, available.
  static void Reset();
};

}  // namespace ph::native
