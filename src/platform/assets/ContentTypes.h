// The registry's description of types (components and plain structs), their fields and methods, and the
// contexts the field codecs work in. Components are registered with PH_COMPONENT (Registry.h); this
// header is what that machinery is made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/assets/Json.h"
#include "platform/core/Object.h"

namespace ph {

class Node;
class Component;
class TypeInfo;

// ---- contexts ----

// Reading one content file. Problems are recorded, not thrown: the first one wins and the loader
// refuses the whole file with it.
class ParseCtx {
 public:
  virtual ~ParseCtx() = default;
  // Records `problem` (prefixed with the field being read) unless one is recorded already; returns false.
  bool Fail(std::string_view problem);
  bool Failed() const { return failed_; }
  const std::string& Problem() const { return problem_; }
  void Clear() {
    failed_ = false;
    problem_.clear();
  }

  // The field being read, for messages: "MyTitle.items[2].name".
  class Scope {
   public:
    Scope(ParseCtx& ctx, std::string segment) : ctx_(&ctx) { ctx.path_.push_back(std::move(segment)); }
    ~Scope() { ctx_->path_.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ParseCtx* ctx_;
  };
  std::string FieldPath() const;

  // References inside the file: a node by path from the file's roots ("Room/Table/Plate"); -1 when none.
  virtual int FindNode(std::string_view path) = 0;
  // The `index`-th component of node `node` whose registered type passes `accept`; -1 when none.
  virtual int FindComponent(int node, const std::function<bool(const TypeInfo&)>& accept, int index) = 0;

 private:
  std::vector<std::string> path_;
  std::string problem_;
  bool failed_ = false;
};

// Turning what was read into objects: the nodes and components made for the file's indices.
class BuildCtx {
 public:
  virtual ~BuildCtx() = default;
  virtual Node* NodeAt(int node) = 0;
  virtual Component* ComponentAt(int node, int component) = 0;
  Component* current = nullptr;  // the component whose fields are being set
};

// Copying a subtree: objects inside it map to their copies, everything else to itself.
class CopyCtx {
 public:
  virtual ~CopyCtx() = default;
  virtual Object* Map(Object* original) = 0;
  const Component* source = nullptr;  // the component being copied
  Component* copy = nullptr;          // and its copy
};

// Writing a subtree as content.
class WriteCtx {
 public:
  virtual ~WriteCtx() = default;
  // The node's path from the written roots; false for nodes outside them.
  virtual bool PathOf(const Node* node, std::string& out) = 0;
  const Component* current = nullptr;  // the component being written
};

template <class T>
using Deferred = std::function<void(T&, BuildCtx&)>;
using Setter = std::function<void(void* object, BuildCtx&)>;

// ---- fields and methods ----

// Room for a member pointer or a pair of accessor pointers, kept without std::function so that
// registering a field stays cheap to compile.
struct MemberAccess {
  alignas(std::max_align_t) unsigned char bytes[4 * sizeof(void*)] = {};
  template <class T>
  void Set(const T& v) {
    static_assert(sizeof(T) <= sizeof(bytes) && std::is_trivially_copyable_v<T>);
    std::memcpy(bytes, &v, sizeof(T));
  }
  template <class T>
  T Get() const {
    T v;
    std::memcpy(&v, bytes, sizeof(T));
    return v;
  }
};

// One field of a registered type. `object` pointers point at the type that registered the field.
struct FieldInfo {
  std::string name;
  std::string kind;  // "int", "list of Vector3", ... for messages
  MemberAccess access;
  bool (*parse)(const FieldInfo&, JsonIn, ParseCtx&, Setter&) = nullptr;
  void (*copy)(const FieldInfo&, const void* source, void* copy, CopyCtx&) = nullptr;
  void (*write)(const FieldInfo&, const void* object, JsonOut, WriteCtx&) = nullptr;

  bool Parse(JsonIn j, ParseCtx& ctx, Setter& out) const { return parse(*this, j, ctx, out); }
  void Copy(const void* source, void* copy_, CopyCtx& ctx) const { copy(*this, source, copy_, ctx); }
  void Write(const void* object, JsonOut out, WriteCtx& ctx) const { write(*this, object, out, ctx); }
};

// A constant argument of a content event binding, kept so it can be copied and written again.
struct ArgBox {
  virtual ~ArgBox() = default;
  virtual const void* Ptr() const = 0;
  virtual std::shared_ptr<ArgBox> Copy(CopyCtx& ctx) const = 0;
  virtual void Write(JsonOut out, WriteCtx& ctx) const = 0;
};

// A method that content event lists may call: no parameter, or one.
struct MethodInfo {
  std::string name;
  std::type_index param = typeid(void);  // void: no parameter
  std::string paramKind;
  MemberAccess access;
  void (*invoke)(const MethodInfo&, Object* target, const void* arg) = nullptr;
  // Reads a constant argument; null when the parameter type cannot be written in content.
  bool (*parseArg)(JsonIn, ParseCtx&, std::function<std::shared_ptr<ArgBox>(BuildCtx&)>&) = nullptr;

  // Calls it on `target` (a component of the registered type, or a node); `arg` points at a value of
  // the parameter's type, or is null.
  void Call(Object* target, const void* arg) const { invoke(*this, target, arg); }
};

// One content binding of an event list: call `method` on `target`, with a constant or the event's own
// argument (dynamic), or with none.
struct EventBinding {
  Ref<Object> target;
  const TypeInfo* type = nullptr;  // the target's registered type, or the Node type
  const MethodInfo* method = nullptr;
  std::shared_ptr<ArgBox> arg;
  bool dynamic = false;
  uint64_t listener = 0;  // the event list's listener that runs it; 0 when none was added
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int64_t>> values;  // in registration order
  bool Parse(std::string_view text, int64_t& out) const;
  const std::string* NameOf(int64_t value) const;
};

class TypeInfo {
 public:
  enum class Kind { Component, Struct, Node };
  struct FieldRef {
    const FieldInfo* info;
    const TypeInfo* owner;  // the type that registered it (for the pointer cast)
  };

  const std::string& Name() const { return name_; }
  std::type_index Type() const { return type_; }
  Kind GetKind() const { return kind_; }
  bool IsAbstract() const { return !factory_; }
  // A new default instance of a component type; null for abstract ones.
  std::unique_ptr<Component> Create() const;
  const TypeInfo* Base() const;
  // This type or one of its registered bases is `other`.
  bool IsA(const TypeInfo& other) const;
  // Instances of this type convert to C* (C need not be registered).
  template <class C>
  bool Produces() const {
    return ProducesErased(typeid(C), [](void (*thrower)()) {
      try {
        thrower();
      } catch (C*) {
        return true;
      } catch (...) {
      }
      return false;
    });
  }

  // Own and inherited fields, the base's first.
  const std::vector<FieldRef>& Fields() const;
  const FieldRef* FindField(std::string_view name) const;
  // Methods of that name, own first, then the bases'.
  std::vector<const MethodInfo*> FindMethods(std::string_view name) const;

  void* Cast(Component* c) const { return castComponent_ ? castComponent_(c) : static_cast<void*>(c); }
  const void* Cast(const Component* c) const { return Cast(const_cast<Component*>(c)); }

  // ---- registration (TypeBuilder) ----
  TypeInfo(std::string name, std::type_index type, Kind kind) : name_(std::move(name)), type_(type), kind_(kind) {}
  void SetFactory(std::function<std::unique_ptr<Component>()> f) { factory_ = std::move(f); }
  void SetCast(void* (*cast)(Component*)) { castComponent_ = cast; }
  void SetThrower(void (*thrower)()) { thrower_ = thrower; }
  void SetBase(std::type_index base) { base_ = base; }
  void AddField(FieldInfo f);
  void AddMethod(MethodInfo m);

 private:
  bool ProducesErased(std::type_index target, bool (*test)(void (*)())) const;
  void Flatten() const;

  std::string name_;
  std::type_index type_;
  Kind kind_;
  std::function<std::unique_ptr<Component>()> factory_;
  void* (*castComponent_)(Component*) = nullptr;
  void (*thrower_)() = nullptr;
  std::type_index base_ = typeid(void);
  std::vector<std::unique_ptr<FieldInfo>> ownFields_;
  std::vector<std::unique_ptr<MethodInfo>> ownMethods_;
  mutable std::vector<FieldRef> fields_;
  mutable uint64_t flattenedAt_ = 0;
  mutable std::unordered_map<std::type_index, bool> produces_;
};

// ---- registry lookups used by the codecs (Registry.cpp) ----
namespace detail {
const TypeInfo* FindType(std::type_index type);
const EnumInfo* FindEnum(std::type_index type);
// Content bindings recorded for an event list (by its address) of a live component.
void RecordBinding(const void* event, const Component* owner, EventBinding binding);
const std::vector<EventBinding>* BindingsOf(const void* event, const Component* owner);
void ClearBindings(const void* event, const Component* owner);
// Reads one binding entry {target, type, method, arg}; `eventArg` is the event's argument type (void for none).
bool ParseBinding(JsonIn entry, ParseCtx& ctx, std::type_index eventArg, std::function<EventBinding(BuildCtx&)>& out);
EventBinding CopyBinding(const EventBinding& b, CopyCtx& ctx);
void WriteBinding(const EventBinding& b, JsonOut out, WriteCtx& ctx);
// Component reference written as its node's path, or {path, type, index} when it is not the first
// candidate there; `accept` tells the candidates (components of the field's type).
void WriteComponentRef(const Component* c, bool (*accept)(const Component*), JsonOut out, WriteCtx& ctx);
// Reads a node / component reference; node index (and component index) or false.
bool ParseNodeRef(JsonIn j, ParseCtx& ctx, int& node);
bool ParseComponentRef(JsonIn j, ParseCtx& ctx, const std::function<bool(const TypeInfo&)>& accept,
                       const char* fieldKind, int& node, int& component);
}  // namespace detail

}  // namespace ph
