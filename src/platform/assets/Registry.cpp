/*
 * Holds the process-wide tables of types, enums and event bindings, and uses them to parse, copy
 * and write component references, bindings and structs. Registration fills the tables and queues
 * its problems, which the type lookups log later. Parsing checks names and paths against the
 * registry and yields node and component indices, setters or maker functions; these touch real
 * objects only when run with a BuildCtx. Field lists are flattened lazily, because a base may
 * register after the types derived from it.
 */
#include "platform/assets/Registry.h"

#include <algorithm>
#include <typeinfo>

#include "platform/assets/JsonDoc.h"
#include "platform/core/Log.h"

namespace ph {
namespace {

struct RegistryState {
  // Owns the types. The maps hold plain pointers, which stay valid when this vector grows because
  // each TypeInfo has its own allocation.
  std::vector<std::unique_ptr<TypeInfo>> types;
  std::unordered_map<std::string, TypeInfo*> byName;
  std::unordered_map<std::type_index, TypeInfo*> byType;
  std::unordered_map<std::type_index, EnumInfo> enums;
  std::vector<std::string> problems;
  // Index of the first problem not yet logged.
  size_t problemsLogged = 0;
  uint64_t generation = 1;  // bumped by every registration; flattened field lists follow it
  TypeInfo* componentType = nullptr;
  TypeInfo* nodeType = nullptr;

  // Component and Node go in through Add, not ComponentRegistry::Register: that calls R(), whose
  // static is still being constructed at this point. AddMethod is usable here because it does not
  // call R(); AddField does.
  RegistryState() {
    auto comp = std::make_unique<TypeInfo>("Component", typeid(Component), TypeInfo::Kind::Component);
    comp->SetThrower([] { throw static_cast<Component*>(nullptr); });
    MethodInfo setEnabled;
    setEnabled.name = "SetEnabled";
    setEnabled.param = typeid(bool);
    setEnabled.paramKind = "bool";
    setEnabled.invoke = [](const MethodInfo&, Object* o, const void* a) {
      static_cast<Component*>(o)->SetEnabled(*static_cast<const bool*>(a));
    };
    setEnabled.parseArg = &detail::ParseArg<bool>;
    comp->AddMethod(std::move(setEnabled));
    componentType = Add(std::move(comp));

    auto node = std::make_unique<TypeInfo>("Node", typeid(Node), TypeInfo::Kind::Node);
    MethodInfo setActive;
    setActive.name = "SetActive";
    setActive.param = typeid(bool);
    setActive.paramKind = "bool";
    setActive.invoke = [](const MethodInfo&, Object* o, const void* a) {
      static_cast<Node*>(o)->SetActive(*static_cast<const bool*>(a));
    };
    setActive.parseArg = &detail::ParseArg<bool>;
    node->AddMethod(std::move(setActive));
    nodeType = Add(std::move(node));
  }

  TypeInfo* Add(std::unique_ptr<TypeInfo> info) {
    TypeInfo* raw = info.get();
    types.push_back(std::move(info));
    byName[raw->Name()] = raw;
    byType[raw->Type()] = raw;
    return raw;
  }
};

RegistryState& R() {
  // Built on first use, so registrations from other source files work in whatever order their
  // static initialisers run.
  static RegistryState r;
  return r;
}

// Each problem is logged once, at the first lookup after it was found (registration runs before the
// log is set up).
void LogProblemsOnce() {
  RegistryState& r = R();
  while (r.problemsLogged < r.problems.size()) Log::Error("Component registry: " + r.problems[r.problemsLogged++]);
}

// ---- content bindings of event lists ----

struct BindingEntry {
  // The table is keyed by the event's address, which a later object can occupy again; comparing
  // the owner tells the two apart.
  Ref<Object> owner;
  std::vector<EventBinding> bindings;
};
struct BindingTable {
  std::unordered_map<const void*, BindingEntry> entries;
  // Entry count at which RecordBinding next drops entries whose owner is gone.
  size_t sweepAt = 256;
};
BindingTable& Bindings() {
  static BindingTable t;
  return t;
}

}  // namespace

// ---- ParseCtx ----

bool ParseCtx::Fail(std::string_view problem) {
  // The first problem wins: an inner codec reports the precise cause, and callers that fail after
  // it cannot replace it. The result is false in both cases, so a parser can return this call
  // directly.
  if (failed_) return false;
  failed_ = true;
  std::string where = FieldPath();
  problem_ = where.empty() ? std::string(problem) : where + ": " + std::string(problem);
  return false;
}

std::string ParseCtx::FieldPath() const {
  std::string out;
  for (const auto& seg : path_) {
    // Index segments attach without a dot: "items", "[2]", "name" becomes items[2].name.
    if (!out.empty() && seg[0] != '[') out += '.';
    out += seg;
  }
  return out;
}

// ---- EnumInfo ----

bool EnumInfo::Parse(std::string_view text, int64_t& out) const {
  // On failure `out` keeps its old value.
  for (auto& [n, v] : values)
    if (n == text) {
      out = v;
      return true;
    }
  return false;
}

// If two names share a value, the one registered first is returned. The pointer refers into
// `values`.
const std::string* EnumInfo::NameOf(int64_t value) const {
  for (auto& [n, v] : values)
    if (v == value) return &n;
  return nullptr;
}

// ---- TypeInfo ----

std::unique_ptr<Component> TypeInfo::Create() const { return factory_ ? factory_() : nullptr; }

const TypeInfo* TypeInfo::Base() const {
  RegistryState& r = R();
  // A component without a declared base still inherits from Component, which is how it gets
  // SetEnabled. Component itself, Node and structs without a base end the chain here.
  if (base_ == typeid(void)) return (kind_ == Kind::Component && this != r.componentType) ? r.componentType : nullptr;
  auto it = r.byType.find(base_);
  // Looked up on each call, since the base may register later than this type. Until it does, a
  // component falls back to Component.
  return it == r.byType.end() ? r.componentType : it->second;
}

// Walks up the base chain, starting with this type, so a type is also itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    if (t == &other) return true;
  return false;
}

// Answers whether this component type fits `target` by handing its thrower to the test. A handler
// for a base pointer also catches a pointer to a derived class, so a throw can settle the relation
// without a compile-time link between the two types. Throwing is slow, hence the cache; the answer
// depends on C++ types alone and does not go stale.
bool TypeInfo::ProducesErased(std::type_index target, bool (*test)(void (*)())) const {
  if (kind_ != Kind::Component || !thrower_) return false;
  auto it = produces_.find(target);
  if (it != produces_.end()) return it->second;
  bool result = test(thrower_);
  produces_[target] = result;
  return result;
}

// Rebuilds fields_ as the base's fields followed by the type's own, unless nothing was registered
// since the last time. The base flattens itself first through Fields(), so the whole chain is
// brought up to date.
void TypeInfo::Flatten() const {
  uint64_t gen = R().generation;
  if (flattenedAt_ == gen) return;
  flattenedAt_ = gen;
  fields_.clear();
  // Checked here rather than when the base is declared, because at that moment it may just not
  // have registered yet.
  if (base_ != typeid(void) && !R().byType.count(base_)) {
    std::string p = "the base of " + name_ + " is not registered; its fields are left out";
    // Each new registration causes another flatten, so the same message could otherwise pile up.
    if (std::find(R().problems.begin(), R().problems.end(), p) == R().problems.end()) R().problems.push_back(p);
  }
  if (const TypeInfo* b = Base()) fields_ = b->Fields();
  for (auto& f : ownFields_) {
    FieldRef ref{f.get(), this};
    bool replaced = false;
    // A field that repeats a base field's name takes over its slot: base {a, b} with own {b, c}
    // gives a, own b, c.
    for (auto& existing : fields_)
      if (existing.info->name == f->name) {
        existing = ref;
        replaced = true;
      }
    if (!replaced) fields_.push_back(ref);
  }
}

// The reference, and pointers from FindField, hold until a later registration makes the list
// rebuild.
const std::vector<TypeInfo::FieldRef>& TypeInfo::Fields() const {
  Flatten();
  return fields_;
}

const TypeInfo::FieldRef* TypeInfo::FindField(std::string_view name) const {
  for (const FieldRef& f : Fields())
    if (f.info->name == name) return &f;
  return nullptr;
}

// Collects the overloads from this type up through its bases. Derived methods come first, and
// ParseBinding takes the first that fits, so they win over inherited ones.
std::vector<const MethodInfo*> TypeInfo::FindMethods(std::string_view name) const {
  std::vector<const MethodInfo*> out;
  for (const TypeInfo* t = this; t; t = t->Base())
    for (auto& m : t->ownMethods_)
      if (m->name == name) out.push_back(m.get());
  return out;
}

void TypeInfo::AddField(FieldInfo f) {
  // The first registration of a name stays; the repeat is reported and dropped.
  for (auto& existing : ownFields_)
    if (existing->name == f.name) {
      R().problems.push_back("field '" + f.name + "' of " + name_ + " is registered twice");
      return;
    }
  ownFields_.push_back(std::make_unique<FieldInfo>(std::move(f)));
  // Types derived from this one have copied its fields into their own lists, so the counter has to
  // invalidate them all.
  ++R().generation;
}

// No generation bump is needed, as FindMethods reads the own lists directly. The separate
// allocation keeps MethodInfo addresses stable for the bindings that store them.
void TypeInfo::AddMethod(MethodInfo m) { ownMethods_.push_back(std::make_unique<MethodInfo>(std::move(m))); }

// ---- ComponentRegistry ----

std::string RegisteredNameOf(const char* typeName) {
  std::string s(typeName);
  size_t colons = s.rfind("::");
  return colons == std::string::npos ? s : s.substr(colons + 2);
}

TypeInfo* ComponentRegistry::Register(std::unique_ptr<TypeInfo> info) {
  RegistryState& r = R();
  if (r.types.empty())  // messages then name components as content files do
    Component::SetTypeNameResolver([](const Component& c) -> const char* {
      const TypeInfo* t = ComponentRegistry::TypeOf(&c);
      return t ? t->Name().c_str() : nullptr;
    });
  // The new type may be the missing base of one that was flattened already, so cached field lists
  // must be rebuilt.
  ++r.generation;
  if (r.byName.count(info->Name())) {
    r.problems.push_back("type name '" + info->Name() + "' is registered twice; the later one is ignored");
    // Keep it alive (its builder still adds fields to it) but out of the lookups.
    r.types.push_back(std::move(info));
    return r.types.back().get();
  }
  return r.Add(std::move(info));
}

void ComponentRegistry::RegisterEnum(std::type_index type, EnumInfo info) {
  RegistryState& r = R();
  if (r.enums.count(type)) r.problems.push_back("enum " + info.name + " is registered twice");
  // Unlike a repeated type name, a repeated enum replaces the earlier entry.
  r.enums[type] = std::move(info);
}

const TypeInfo* ComponentRegistry::Find(std::string_view name) {
  LogProblemsOnce();
  auto it = R().byName.find(std::string(name));
  return it == R().byName.end() ? nullptr : it->second;
}

const TypeInfo* ComponentRegistry::Find(std::type_index type) {
  LogProblemsOnce();
  auto it = R().byType.find(type);
  return it == R().byType.end() ? nullptr : it->second;
}

const TypeInfo* ComponentRegistry::TypeOf(const Component* c) {
  if (!c) return nullptr;
  // typeid on the dereferenced pointer gives the dynamic type, so an unregistered subclass of a
  // registered type is not found.
  const TypeInfo* t = Find(typeid(*c));
  // A plain Component has an entry, but only as the common base, and counts as unregistered here.
  return (t && t->GetKind() == TypeInfo::Kind::Component && t != R().componentType) ? t : nullptr;
}

const EnumInfo* ComponentRegistry::FindEnum(std::type_index type) {
  auto it = R().enums.find(type);
  return it == R().enums.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Problems() { return R().problems; }

// ---- lookups for the codecs ----

namespace detail {

const TypeInfo* FindType(std::type_index type) { return ComponentRegistry::Find(type); }
const EnumInfo* FindEnum(std::type_index type) { return ComponentRegistry::FindEnum(type); }

void RecordBinding(const void* event, const Component* owner, EventBinding binding) {
  BindingTable& t = Bindings();
  BindingEntry& e = t.entries[event];
  // A different owner at the same address means the stored bindings belong to an earlier event, so
  // the list starts afresh.
  if (e.owner.Get() != owner) {
    e.owner = Ref<Object>(owner);
    e.bindings.clear();
  }
  e.bindings.push_back(std::move(binding));
  // Doubling the threshold spreads the cost of the full scan. If 200 of 256 entries survive, the
  // next sweep comes at 400; if 50 survive, at 256 again.
  if (t.entries.size() >= t.sweepAt) {
    std::erase_if(t.entries, [](const auto& kv) { return !kv.second.owner; });
    t.sweepAt = std::max<size_t>(256, t.entries.size() * 2);
  }
}

const std::vector<EventBinding>* BindingsOf(const void* event, const Component* owner) {
  auto& entries = Bindings().entries;
  auto it = entries.find(event);
  if (it == entries.end() || !owner || it->second.owner.Get() != owner) return nullptr;
  return &it->second.bindings;
}

// Empties the list but keeps the entry, so BindingsOf then returns an empty list rather than null.
void ClearBindings(const void* event, const Component* owner) {
  auto& entries = Bindings().entries;
  auto it = entries.find(event);
  if (it != entries.end() && owner && it->second.owner.Get() == owner) it->second.bindings.clear();
}

// Returning true with node at -1 means an explicit null reference; on failure the problem is in
// ctx.
bool ParseNodeRef(JsonIn j, ParseCtx& ctx, int& node) {
  node = -1;
  if (j.IsNull()) return true;
  if (!j.IsString()) return ctx.Fail("expected a node path, got " + j.KindName());
  node = ctx.FindNode(j.String());
  if (node < 0) return ctx.Fail("no node '" + j.String() + "' in this file");
  return true;
}

// Accepts null, a bare path string, or an object with 'path' and optional 'type' and 'index'. The
// component must pass `accept`, the field's own restriction, and also be of the named type if
// there is one. As in ParseNodeRef, true with both results at -1 is a null reference.
bool ParseComponentRef(JsonIn j, ParseCtx& ctx, const std::function<bool(const TypeInfo&)>& accept,
                       const char* fieldKind, int& node, int& component) {
  node = component = -1;
  if (j.IsNull()) return true;
  std::string path;
  const TypeInfo* named = nullptr;
  int64_t index = 0;
  if (j.IsString()) {
    path = j.String();
  } else if (j.IsObject()) {
    for (auto& [key, value] : j.Members()) {
      if (key == "path") {
        if (!value.IsString()) return ctx.Fail("'path' must be a string");
        path = value.String();
      } else if (key == "type") {
        if (!value.IsString()) return ctx.Fail("'type' must be a string");
        named = ComponentRegistry::Find(value.String());
        if (!named || named->GetKind() != TypeInfo::Kind::Component)
          return ctx.Fail("unknown component type '" + value.String() + "'");
      } else if (key == "index") {
        if (!value.IsInteger() || value.Integer() < 0) return ctx.Fail("'index' must be a whole number >= 0");
        index = value.Integer();
      } else {
        return ctx.Fail("unknown key '" + key + "' in a component reference");
      }
    }
    // Catches a missing 'path' as well as an empty one.
    if (path.empty()) return ctx.Fail("a component reference needs a 'path'");
  } else {
    return ctx.Fail(std::string("expected a ") + fieldKind + " reference (a node path), got " + j.KindName());
  }
  node = ctx.FindNode(path);
  if (node < 0) return ctx.Fail("no node '" + path + "' in this file");
  component = ctx.FindComponent(
      node, [&](const TypeInfo& t) { return accept(t) && (!named || t.IsA(*named)); }, static_cast<int>(index));
  if (component < 0) {
    std::string what = named ? named->Name() : std::string("component of the field's type");
    if (index > 0) what += " number " + std::to_string(index);
    return ctx.Fail("node '" + path + "' has no " + what);
  }
  return true;
}

// Writes the shortest form that ParseComponentRef can resolve: a bare path if `c` is the first
// accepted component on its node, else path and type, plus an index if needed. A component whose
// node has no path in this context is written as null.
void WriteComponentRef(const Component* c, bool (*accept)(const Component*), JsonOut out, WriteCtx& ctx) {
  std::string path;
  if (!c || !ctx.PathOf(c->GetNode(), path)) {
    out.Null();
    return;
  }
  Node* n = c->GetNode();
  const TypeInfo* type = ComponentRegistry::TypeOf(c);
  int first = -1, index = 0;
  for (int i = 0; i < n->ComponentCount(); ++i) {
    const Component* other = n->GetComponentAt(i);
    if (!accept(other)) continue;
    if (first < 0) first = i;
    // Stops before counting `c`, so index is the number of earlier matches. For components A, B, B
    // with the last as `c`, first is 0 and index is 1.
    if (other == c) break;
    const TypeInfo* ot = ComponentRegistry::TypeOf(other);
    if (type && ot && ot->IsA(*type)) ++index;
  }
  if (first < 0 || n->GetComponentAt(first) == c || !type) {
    out.String(path);
    return;
  }
  out.Member("path").String(path);
  out.Member("type").String(type->Name());
  // Left out at 0, which is the parser's default.
  if (index > 0) out.Member("index").Integer(index);
}

// Resolves the target, type and method now, so mistakes are reported while parsing, and leaves in
// `out` a function that makes the binding once the objects exist.
bool ParseBinding(JsonIn entry, ParseCtx& ctx, std::type_index eventArg, std::function<EventBinding(BuildCtx&)>& out) {
  if (!entry.IsObject()) return ctx.Fail("a binding must be an object {target, type, method, arg}, got " + entry.KindName());
  // These start as Missing, so the checks after the loop also catch absent keys.
  JsonIn target, type, method, arg;
  for (auto& [key, value] : entry.Members()) {
    if (key == "target") target = value;
    else if (key == "type") type = value;
    else if (key == "method") method = value;
    else if (key == "arg") arg = value;
    else return ctx.Fail("unknown key '" + key + "' in a binding");
  }
  if (!target.IsString()) return ctx.Fail("a binding needs a 'target' node path");
  if (!type.IsString()) return ctx.Fail("a binding needs a 'type' (a component type or \"Node\")");
  if (!method.IsString()) return ctx.Fail("a binding needs a 'method' name");
  int node = ctx.FindNode(target.String());
  if (node < 0) return ctx.Fail("no node '" + target.String() + "' in this file");
  const TypeInfo* t = ComponentRegistry::Find(type.String());
  // Node passes this test; structs do not, as they cannot be targets.
  if (!t || t->GetKind() == TypeInfo::Kind::Struct) return ctx.Fail("unknown component type '" + type.String() + "'");
  // Stays -1 for a Node binding, which later selects the node itself as the target.
  int comp = -1;
  if (t->GetKind() == TypeInfo::Kind::Component) {
    comp = ctx.FindComponent(node, [t](const TypeInfo& c) { return c.IsA(*t); }, 0);
    if (comp < 0) return ctx.Fail("node '" + target.String() + "' has no " + t->Name());
  }
  std::vector<const MethodInfo*> candidates = t->FindMethods(method.String());
  if (candidates.empty()) return ctx.Fail(t->Name() + " has no method '" + method.String() + "' content can call");

  const MethodInfo* chosen = nullptr;
  bool dynamic = false;
  std::function<std::shared_ptr<ArgBox>(BuildCtx&)> makeArg;
  std::string label = t->Name() + "." + method.String();
  if (!arg.IsMissing()) {
    std::vector<const MethodInfo*> withArg;
    for (auto* m : candidates)
      if (m->parseArg) withArg.push_back(m);
    if (withArg.empty()) return ctx.Fail(label + " takes no constant argument");
    ParseCtx::Scope scope(ctx, "arg");
    // Overloads: the first whose parameter reads the value.
    for (auto* m : withArg) {
      if (m->parseArg(arg, ctx, makeArg)) {
        chosen = m;
        break;
      }
      // Drops the problem of a failed overload so that the next can report its own. The last one's
      // is kept and explains the failure when none fits.
      if (m != withArg.back()) ctx.Clear();
    }
    // No Fail here: the last parseArg has already recorded the problem.
    if (!chosen) return false;
  } else {
    // Without a constant, a method without parameters is preferred, even if the event carries a
    // value that an overload could take.
    for (auto* m : candidates)
      if (m->param == typeid(void)) {
        chosen = m;
        break;
      }
    // The event's value must have exactly the parameter's type; an int event does not match a
    // float parameter.
    if (!chosen && eventArg != typeid(void))
      for (auto* m : candidates)
        if (m->param == eventArg) {
          chosen = m;
          dynamic = true;
          break;
        }
    if (!chosen) return ctx.Fail(label + " needs an argument ('arg': " + candidates.front()->paramKind + ")");
  }
  // Captures indices rather than objects, so the function can run for each build and find that
  // build's own node and component. The captured type and method are owned by the registry.
  out = [node, comp, t, chosen, dynamic, makeArg](BuildCtx& b) {
    EventBinding e;
    e.target = comp < 0 ? static_cast<Object*>(b.NodeAt(node)) : static_cast<Object*>(b.ComponentAt(node, comp));
    e.type = t;
    e.method = chosen;
    e.dynamic = dynamic;
    if (makeArg) e.arg = makeArg(b);
    return e;
  };
  return true;
}

EventBinding CopyBinding(const EventBinding& b, CopyCtx& ctx) {
  EventBinding e = b;
  Object* target = b.target.Get();
  // The target goes through the copy context, so it can be redirected to its counterpart; type and
  // method are shared with the source.
  e.target = target ? ctx.Map(target) : nullptr;
  if (b.arg) e.arg = b.arg->Copy(ctx);
  return e;
}

void WriteBinding(const EventBinding& b, JsonOut out, WriteCtx& ctx) {
  Object* target = b.target.Get();
  const Node* node = nullptr;
  if (auto* n = dynamic_cast<Node*>(target)) node = n;
  else if (auto* c = dynamic_cast<Component*>(target)) node = c->GetNode();
  std::string path;
  if (node && ctx.PathOf(node, path)) out.Member("target").String(path);
  else out.Member("target").Null();
  out.Member("type").String(b.type ? b.type->Name() : "");
  out.Member("method").String(b.method ? b.method->name : "");
  // Written only for a constant; a missing 'arg' is what makes ParseBinding choose a parameterless
  // method or the event's value.
  if (b.arg) b.arg->Write(out.Member("arg"), ctx);
}

// Turns each member into a setter, in file order, without touching an object. Fields not in the
// file get no setter and so keep the value they have.
bool ParseStruct(std::type_index type, JsonIn j, ParseCtx& ctx, std::vector<Setter>& out) {
  const TypeInfo* t = ComponentRegistry::Find(type);
  if (!t || t->GetKind() != TypeInfo::Kind::Struct) return ctx.Fail("this struct type is not registered for content");
  if (!j.IsObject()) return ctx.Fail("expected an object (" + t->Name() + "), got " + j.KindName());
  for (auto& [key, value] : j.Members()) {
    const TypeInfo::FieldRef* f = t->FindField(key);
    if (!f) return ctx.Fail("unknown field '" + key + "' of " + t->Name());
    // Puts the key on the field path, so a nested problem names the whole route to it.
    ParseCtx::Scope scope(ctx, key);
    Setter set;
    if (!f->info->Parse(value, ctx, set)) return false;
    out.push_back(std::move(set));
  }
  return true;
}

void CopyStruct(std::type_index type, const void* s, void* d, CopyCtx& ctx) {
  const TypeInfo* t = ComponentRegistry::Find(type);
  if (!t) return;
  for (const auto& f : t->Fields()) f.info->Copy(s, d, ctx);
}

void WriteStruct(std::type_index type, const void* v, const void* defaults, JsonOut out, WriteCtx& ctx) {
  // Done before any field, so a struct equal to its defaults writes as {} rather than null.
  out.MakeObject();
  const TypeInfo* t = ComponentRegistry::Find(type);
  if (!t) return;
  for (const auto& f : t->Fields()) {
    // Both sides are written to scratch documents and compared as JSON, so field types need no
    // equality operator. With a default of 1, a field holding 1 is left out and one holding 2 is
    // written.
    JsonDoc value, plain;
    f.info->Write(v, JsonOut(&value), ctx);
    f.info->Write(defaults, JsonOut(&plain), ctx);
    if (value != plain) *static_cast<JsonDoc*>(out.Member(f.info->name).Raw()) = std::move(value);
  }
}

}  // namespace detail
}  // namespace ph
