// How each field type is read from content, copied by Instantiate and written back. Included by
// Registry.h; a field type works in content when Codec<T>::kSupported.
//
// Content forms:
//   bool, integers, float/double     true, 3, 0.5 (integers refuse fractions and out-of-range values)
//   std::string                      "text"
//   enums (registered names)         "tomato"
//   Vector2 / Vector3 / Vector4      [x, y] / [x, y] or [x, y, z] / [x, y, z, w]
//   Quaternion                       z degrees (15) or Euler degrees [x, y, z]
//   Color                            "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] in 0..1
//   Rect                             [x, y, width, height]
//   Bounds                           {"center": [..], "size": [..]}
//   AnimationCurve                   [[time, value, inTangent, outTangent], ...] or
//                                    {"keys": [...], "preWrap": "Clamp", "postWrap": "Loop"}
//   Node*, Ref<Node>                 "Room/Table/Plate" (path from the file's roots), or null
//   component pointers / Ref<C>      "Room/Table" (its first C), or {"path": .., "type": .., "index": ..}
//   std::shared_ptr<Asset>           "Effect/Smoke_Food" (resource path through the asset's loader), or null
//   std::vector<T>                   [..]
//   std::map / unordered_map<K, V>   {"key": value}; keys are strings, enum names or integers
//   Event<> / Event<T>               [{"target": "Room/Door", "type": "Door", "method": "Open", "arg": ..}]
//   registered structs (PH_STRUCT)   {"field": value, ...}
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/assets/ContentTypes.h"
#include "platform/assets/Curve.h"
#include "platform/assets/Resources.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace ph {

// The fallback for types no specialization matches. It has no Parse, Copy or Write, so kSupported
// must be tested before those are used. The conditions on the partial specializations below must
// not overlap, or a type matching two of them would not compile.
template <class T, class Enable = void>
struct Codec {
  static constexpr bool kSupported = false;
  static std::string Kind() { return "unsupported type"; }
};

// Non-template readers and writers of the leaf kinds (Codecs.cpp).
namespace codec {
bool ReadBool(JsonIn j, ParseCtx& ctx, bool& out);
// `lo` and `hi` differ in signedness so that one function can hold the limits of signed and
// unsigned types alike.
bool ReadInteger(JsonIn j, ParseCtx& ctx, int64_t lo, uint64_t hi, int64_t& out);
bool ReadUnsigned(JsonIn j, ParseCtx& ctx, uint64_t hi, uint64_t& out);
bool ReadNumber(JsonIn j, ParseCtx& ctx, double& out);
bool ReadString(JsonIn j, ParseCtx& ctx, std::string& out);
bool ReadVector2(JsonIn j, ParseCtx& ctx, Vector2& out);
bool ReadVector3(JsonIn j, ParseCtx& ctx, Vector3& out);
bool ReadVector4(JsonIn j, ParseCtx& ctx, Vector4& out);
bool ReadRotation(JsonIn j, ParseCtx& ctx, Quaternion& out);
bool ReadColor(JsonIn j, ParseCtx& ctx, Color& out);
bool ReadRect(JsonIn j, ParseCtx& ctx, Rect& out);
bool ReadBounds(JsonIn j, ParseCtx& ctx, Bounds& out);
bool ReadCurve(JsonIn j, ParseCtx& ctx, AnimationCurve& out);
// `type` selects the registered names; the value travels as int64_t and the caller casts it back
// to its enum.
bool ReadEnum(JsonIn j, ParseCtx& ctx, std::type_index type, int64_t& out);
bool ReadAssetPath(JsonIn j, ParseCtx& ctx, std::string& out);  // false on null too (out empty, no failure)
bool FailMissingAsset(ParseCtx& ctx, const std::string& path, std::type_index type);
void WriteVector2(Vector2 v, JsonOut out);
void WriteVector3(Vector3 v, JsonOut out);
void WriteVector4(Vector4 v, JsonOut out);
void WriteRotation(Quaternion q, JsonOut out);
void WriteColor(Color c, JsonOut out);
void WriteRect(Rect r, JsonOut out);
void WriteBounds(const Bounds& b, JsonOut out);
void WriteCurve(const AnimationCurve& c, JsonOut out);
void WriteEnum(std::type_index type, int64_t value, JsonOut out);
void WriteNodeRef(const Node* n, JsonOut out, WriteCtx& ctx);
std::string EnumKind(std::type_index type);
// Map keys as text.
bool ReadKey(const std::string& text, ParseCtx& ctx, std::string& out);
bool ReadKeyInteger(const std::string& text, ParseCtx& ctx, int64_t& out);
bool ReadKeyEnum(const std::string& text, ParseCtx& ctx, std::type_index type, int64_t& out);
std::string KeyText(std::type_index enumType, int64_t value);
}  // namespace codec

// Makes the second half of a read whose result is already known. Parse runs once and the Deferred
// may run for many instances, so the lambda assigns a copy of `v` each time and keeps its own. For
// a shared_ptr this means every target shares one object.
template <class T>
Deferred<T> ConstantOf(T v) {
  return [v = std::move(v)](T& out, BuildCtx&) { out = v; };
}

// Shows the shape the other codecs follow. Parse validates the JSON and leaves a Deferred without
// touching a target; running that Deferred later fills one field. Copy moves a value between live
// objects, and Write turns it back into JSON.
template <>
struct Codec<bool> {
  static constexpr bool kSupported = true;
  static std::string Kind() { return "bool"; }
  static bool Parse(JsonIn j, ParseCtx& ctx, Deferred<bool>& out) {
    bool v = false;
    if (!codec::ReadBool(j, ctx, v)) return false;
    out = ConstantOf(v);
    return true;
  }
  static void Copy(const bool& s, bool& d, CopyCtx&) { d = s; }
  static void Write(bool v, JsonOut out, WriteCtx&) { out.Bool(v); }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr bool kSupported = true;
  static std::string Kind() { return "integer"; }
  static bool Parse(JsonIn j, ParseCtx& ctx, Deferred<T>& out) {
    // Eight-byte unsigned types have their own reader because its result is a uint64_t. The others
    // take their limits from numeric_limits, so uint8_t accepts 0 to 255 and 256 is reported as
    // out of range.
    if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8) {
      uint64_t v = 0;
      if (!codec::ReadUnsigned(j, ctx, std::numeric_limits<T>::max(), v)) return false;
      out = ConstantOf(static_cast<T>(v));
    } else {
      int64_t v = 0;
      if (!codec::ReadInteger(j, ctx, static_cast<int64_t>(std::numeric_limits<T>::min()),
                              static_cast<uint64_t>(std::numeric_limits<T>::max()), v))
        return false;
      out = ConstantOf(static_cast<T>(v));
    }
    return true;
  }
  static void Copy(const T& s, T& d, CopyCtx&) { d = s; }
  static void Write(T v, JsonOut out, WriteCtx&) {
    // Casting to int64_t would make values above its maximum come out negative, so this width goes
    // through double.
    if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8) out.Number(static_cast<double>(v));
    else out.Integer(static_cast<int64_t>(v));
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr bool kSupported = true;
  static std::string Kind() { return "number"; }
  static bool Parse(JsonIn j, ParseCtx& ctx, Deferred<T>& out) {
    double v = 0;
    if (!codec::ReadNumber(j, ctx, v)) return false;
    out = ConstantOf(static_cast<T>(v));
    return true;
  }
  static void Copy(const T& s, T& d, CopyCtx&) { d = s; }
  static void Write(T v, JsonOut out, WriteCtx&) {
    // A float is handed over without widening it first; as a double, 0.1f would be 0.10000000149
    // and so on.
    if constexpr (std::is_same_v<T, float>) out.Float(v);
    else out.Number(v);
  }
};

// The registry is looked up by typeid, so Parse needs the enum's names registered, while Copy
// works without them.
template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static constexpr bool kSupported = true;
  static std::string Kind() { return codec::EnumKind(typeid(T)); }
  static bool Parse(JsonIn j, ParseCtx& ctx, Deferred<T>& out) {
    int64_t v = 0;
    if (!codec::ReadEnum(j, ctx, typeid(T), v)) return false;
    out = ConstantOf(static_cast<T>(v));
    return true;
  }
  static void Copy(const T& s, T& d, CopyCtx&) { d = s; }
  static void Write(T v, JsonOut out, WriteCtx&) { codec::WriteEnum(typeid(T), static_cast<int64_t>(v), out); }
};

// Generates the codec of a plain value type. READ must take (JsonIn, ParseCtx&, T&) and return
// false on failure; WRITE takes (value, JsonOut). T has to be default constructible and copyable,
// because Parse starts from T v{} and the Deferred assigns copies.
#define PH_VALUE_CODEC_(T, KIND, READ, WRITE)                                   \
  template <>                                                                    \
  struct Codec<T> {                                                              \
    static constexpr bool kSupported = true;                                     \
    static std::string Kind() { return KIND; }                                   \
    static bool Parse(JsonIn j, ParseCtx& ctx, Deferred<T>& out) {               \
      T v{};                                                                     \
      if (!READ(j, ctx, v)) return false;                                        \
      out = ConstantOf(std::move(v));                                            \
      return true;                                                               \
    }                                                                            \
    static void Copy(const T& s, T& d, CopyCtx&) { d = s; }                     \
    static void Write(const T& v, JsonOut out, WriteCtx&) { WRITE(v, out); }     \
  };
// The macro calls WRITE(v, out) as a free function, while the string writer is a member of
// JsonOut; this bridges the two.
inline void WriteStringValue(const std::string& s, JsonOut out) { out.String(s); }
PH_VALUE_CODEC_(std::string, "string", codec::ReadString, WriteStringValue)
PH_VALUE_CODEC_(Vector2, "Vector2", codec::ReadVector2, codec::WriteVector2)
PH_VALUE_CODEC_(Vector3, "Vector3", codec::ReadVector3, codec::WriteVector3)
PH_VALUE_CODEC_(Vector4, "Vector4", codec::ReadVector4, codec::WriteVector4)
PH_VALUE_CODEC_(Quaternion, "rotation", codec::ReadRotation, codec::WriteRotation)
PH_VALUE_CODEC_(Color, "Color", codec::ReadColor, codec::WriteColor)
PH_VALUE_CODEC_(Rect, "Rect", codec::ReadRect, codec::WriteRect)
PH_VALUE_CODEC_(Bounds, "Bounds", codec::ReadBounds, codec::WriteBounds)
PH_VALUE_CODEC_(AnimationCurve, "curve", codec::ReadCurve, codec::WriteCurve)
#undef PH_VALUE_CODEC_

// ---- references ----

template <class P>
struct RefTraits;  // P is Node*, C*, Ref<Node> or Ref<C>
// Get and Make give raw pointers and Ref the same interface, so each reference codec below is
// written once for both.
template <class T>
struct RefTraits<T*> {
  using Target = T;
  static T* Get(T* p) { return p; }
  static T* Make(T* p) { return p; }
};
template <class T>
struct RefTraits<Ref<T>> {
  using Target = T;
  static T* Get(const Ref<T>& r) { return r.Get(); }
  static Ref<T> Make(T* p) { return Ref<T>(p); }
};
// True for exactly Node* and Ref<Node>; it selects the node reference codec.
template <class P>
inline constexpr bool kIsNodeRef = false;
template <>
inline constexpr bool kIsNodeRef<Node*> = true;
template <>
inline constexpr bool kIsNodeRef<Ref<Node>> = true;
// True for pointers and Refs to Component and its subclasses. T must be a complete type where this
// is evaluated, since is_base_of cannot judge a class that is only declared.
template <class P>
inline constexpr bool kIsComponentRef = false;
template <class T>
inline constexpr bool kIsComponentRef<T*> = std::is_base_of_v<Component, T>;
template <class T>
inline constexpr bool kIsComponentRef<Ref<T>> = std::is_base_of_v<Component, T>;

// Content names a node by path, but the node does not exist until an instance is built. Parse
// therefore keeps an index, and the Deferred asks the BuildCtx for that node, so the same parsed
// content gives each instance its own pointer.
template <class P>
struct Codec<P, std::enable_if_t<kIsNodeRef<P>>> {
  static constexpr bool kSupported = true;
  static std::string Kind() { return "node"; }
  static bool Parse(JsonIn j, ParseCtx& ctx, Deferred<P>& out) {
    int node = -1;
    if (!detail::ParseNodeRef(j, ctx, node)) return false;
    // A negative index stands for a null reference.
    out = [node](P& v, BuildCtx& b) { v = RefTraits<P>::Make(node < 0 ? nullptr : b.NodeAt(node)); };
    return true;
  }
  // The copy must point at whatever ctx maps the node to, not blindly at the source's node; a null
  // reference stays null and is never passed to Map.
  static void Copy(const P& s, P& d, CopyCtx& ctx) {
    Node* n = RefTraits<P>::Get(s);
    d = RefTraits<P>::Make(n ? static_cast<Node*>(ctx.Map(n)) : nullptr);
  }
  static void Write(const P& v, JsonOut out, WriteCtx& ctx) { codec::WriteNodeRef(RefTraits<P>::Get(v), out, ctx); }
};

template <class P>
struct Codec<P, std::enable_if_t<kIsComponentRef<P>>> {
  using C = typename RefTraits<P>::Target;
  static constexpr bool kSupported = true;
  static std::string Kind() { return "component"; }
  static bool Parse(JsonIn j, ParseCtx& ctx, Deferred<P>& out) {
    int node = -1, comp = -1;
    // The lambda carries the type C into the non-template parser, which can then tell the
    // component types that count as a C.
    if (!detail::ParseComponentRef(j, ctx, [](const TypeInfo& t) { return t.Produces<C>(); }, "component", node, comp))
      return false;
    out = [node, comp](P& v, BuildCtx& b) {
      // dynamic_cast adjusts the pointer to C, and gives null if the built component turns out not
      // to be one.
      v = RefTraits<P>::Make(node < 0 ? nullptr : dynamic_cast<C*>(b.ComponentAt(node, comp)));
    };
    return true;
  }
  // Works as for nodes, with a dynamic_cast because Map's result is not typed as C.
  static void Copy(const P& s, P& d, CopyCtx& ctx) {
    C* c = RefTraits<P>::Get(s);
    d = RefTraits<P>::Make(c ? dynamic_cast<C*>(ctx.Map(c)) : nullptr);
  }
  static void Write(const P& v, JsonOut out, WriteCtx& ctx) {
    detail::WriteComponentRef(RefTraits<P>::Get(v), [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; },
                              out, ctx);
  }
};

// ---- assets ----

template <class A>
struct Codec<std::shared_ptr<A>, std::enable_if_t<!std::is_base_of_v<Object, A>>> {
  static constexpr bool kSupported = true;
  static std::string Kind() { return "asset"; }
  // The asset is loaded here, during parsing, not when an instance is built. A path that gives
  // nothing thus fails the content with its location, and the instances built from it share one
  // asset. Dropping const lets a shared_ptr<const A> use the loader registered for A.
  static bool Parse(JsonIn j, ParseCtx& ctx, Deferred<std::shared_ptr<A>>& out) {
    std::string path;
    if (!codec::ReadAssetPath(j, ctx, path)) {
      if (ctx.Failed()) return false;
      // Null needs an explicit reset, because the target may already hold an asset, for example
      // one copied from a template.
      out = [](std::shared_ptr<A>& v, BuildCtx&) { v.reset(); };
      return true;
    }
    std::shared_ptr<A> asset = Resources::Load<std::remove_const_t<A>>(path);
    if (!asset) return codec::FailMissingAsset(ctx, path, typeid(std::remove_const_t<A>));
    out = ConstantOf(std::move(asset));
    return true;
  }
  static void Copy(const std::shared_ptr<A>& s, std::shared_ptr<A>& d, CopyCtx&) { d = s; }
  static void Write(const std::shared_ptr<A>& v, JsonOut out, WriteCtx&) {
    std::string path = v ? Resources::PathOf(v.get()) : std::string();
    // An asset for which Resources has no path, such as one made in code, cannot be named in
    // content and is written as null.
    if (path.empty()) out.Null();
    else out.String(path);
  }
};

// ---- containers ----

template <class T>
struct Codec<std::vector<T>, std::enable_if_t<Codec<T>::kSupported>> {
  static constexpr bool kSupported = true;
  static std::string Kind() { return "list of " + Codec<T>::Kind(); }
  static bool Parse(JsonIn j, ParseCtx& ctx, Deferred<std::vector<T>>& out) {
    if (!j.IsArray()) return ctx.Fail("expected a list, got " + j.KindName());
    // One Deferred per element, sized up front so that each Parse can fill its own slot. An empty
    // list is valid and yields an empty vector.
    std::vector<Deferred<T>> items(j.Size());
    for (size_t i = 0; i < items.size(); ++i) {
      ParseCtx::Scope scope(ctx, "[" + std::to_string(i) + "]");
      if (!Codec<T>::Parse(j[i], ctx, items[i])) return false;
    }
    out = [items = std::move(items)](std::vector<T>& v, BuildCtx& b) {
      // Clearing before resizing gives every element a fresh default. Resizing alone would keep
      // old elements, and a struct element would then hold on to fields the content does not name.
      // The full size is set before any item runs, so elements do not move in memory while they
      // are being filled.
      v.clear();
      v.resize(items.size());
      for (size_t i = 0; i < items.size(); ++i) {
        // std::vector<bool> packs its bits and has no bool& to offer, so the value goes through a
        // temporary.
        if constexpr (std::is_same_v<T, bool>) {
          bool tmp = false;
          items[i](tmp, b);
          v[i] = tmp;
        } else {
          items[i](v[i], b);
        }
      }
    };
    return true;
  }
  static void Copy(const std::vector<T>& s, std::vector<T>& d, CopyCtx& ctx) {
    // Cleared for the same reason as in Parse: an element's Copy may set only some of its members.
    d.clear();
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
      if constexpr (std::is_same_v<T, bool>) {
        d[i] = s[i];
      } else {
        Codec<T>::Copy(s[i], d[i], ctx);
      }
    }
  }
  static void Write(const std::vector<T>& v, JsonOut out, WriteCtx& ctx) {
    out.MakeArray();
    for (size_t i = 0; i < v.size(); ++i) {
      // v[i] is a bit proxy or a plain bool here, so it is written directly and not through the
      // element codec.
      if constexpr (std::is_same_v<T, bool>) out.Push().Bool(v[i]);
      else Codec<T>::Write(v[i], out.Push(), ctx);
    }
  }
};

// Object keys in JSON are text, so map keys need their own conversion. Text is the inverse of
// Read. bool is excluded although it counts as an integral type.
template <class K>
struct KeyCodec {
  static constexpr bool kSupported = std::is_same_v<K, std::string> || std::is_enum_v<K> ||
                                     (std::is_integral_v<K> && !std::is_same_v<K, bool>);
  static bool Read(const std::string& text, ParseCtx& ctx, K& out) {
    if constexpr (std::is_same_v<K, std::string>) {
      return codec::ReadKey(text, ctx, out);
    } else if constexpr (std::is_enum_v<K>) {
      int64_t v = 0;
      if (!codec::ReadKeyEnum(text, ctx, typeid(K), v)) return false;
      out = static_cast<K>(v);
      return true;
    } else {
      int64_t v = 0;
      if (!codec::ReadKeyInteger(text, ctx, v)) return false;
      out = static_cast<K>(v);
      return true;
    }
  }
  static std::string Text(const K& k) {
    if constexpr (std::is_same_v<K, std::string>) return k;
    else if constexpr (std::is_enum_v<K>) return codec::KeyText(typeid(K), static_cast<int64_t>(k));
    else return std::to_string(k);
  }
};

// Shared by std::map and std::unordered_map; M is the map type itself.
template <class M, class K, class V>
struct MapCodec {
  static constexpr bool kSupported = true;
  static std::string Kind() { return "map of " + Codec<V>::Kind(); }
  static bool Parse(JsonIn j, ParseCtx& ctx, Deferred<M>& out) {
    if (!j.IsObject()) return ctx.Fail("expected an object, got " + j.KindName());
    std::vector<std::pair<K, Deferred<V>>> items;
    for (auto& [text, value] : j.Members()) {
      ParseCtx::Scope scope(ctx, "[" + text + "]");
      K key{};
      if (!KeyCodec<K>::Read(text, ctx, key)) return false;
      Deferred<V> d;
      if (!Codec<V>::Parse(value, ctx, d)) return false;
      items.emplace_back(std::move(key), std::move(d));
    }
    out = [items = std::move(items)](M& m, BuildCtx& b) {
      m.clear();
      // m[k] creates a default value for its Deferred to fill. Two texts can mean one key: with
      // integer keys "1" and "01" both give 1, so the later Deferred runs on the same value and,
      // for a plain number, wins.
      for (auto& [k, d] : items) d(m[k], b);
    };
    return true;
  }
  static void Copy(const M& s, M& d, CopyCtx& ctx) {
    d.clear();
    // Keys are copied as they are; values go through their codec so that references inside them
    // are mapped to the copy.
    for (auto& [k, v] : s) Codec<V>::Copy(v, d[k], ctx);
  }
  static void Write(const M& m, JsonOut out, WriteCtx& ctx) {
    out.MakeObject();
    // Sorted by key text so unordered maps write the same every time.
    std::vector<std::pair<std::string, const V*>> items;
    // Pointers to the values avoid copying them; they stay valid because the map is not changed
    // during the write.
    for (auto& [k, v] : m) items.emplace_back(KeyCodec<K>::Text(k), &v);
    // std::map is already in a fixed order and skips the sort. The orders can differ: integer keys
    // 2 and 10 stay that way from a std::map, but sort as "10", "2" from an unordered one.
    if constexpr (!std::is_same_v<M, std::map<K, V>>)
      std::sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [text, v] : items) Codec<V>::Write(*v, out.Member(text), ctx);
  }
};

// Enabled only when both key and value have codecs; otherwise the map falls back to the
// unsupported primary template.
template <class K, class V>
struct Codec<std::map<K, V>, std::enable_if_t<KeyCodec<K>::kSupported && Codec<V>::kSupported>>
    : MapCodec<std::map<K, V>, K, V> {};
template <class K, class V>
struct Codec<std::unordered_map<K, V>, std::enable_if_t<KeyCodec<K>::kSupported && Codec<V>::kSupported>>
    : MapCodec<std::unordered_map<K, V>, K, V> {};

// ---- event lists ----

template <class... A>
struct EventArg {
  using type = void;
};
// With exactly one parameter the type is decayed, so an Event<const std::string&> takes
// std::string arguments. Events with none or several keep void above.
template <class A>
struct EventArg<A> {
  using type = std::decay_t<A>;
};

// An event's bindings are recorded outside it, looked up by the event's address and the object
// that holds it. Parse, Copy and Write work on those records, so listeners added directly by code
// are neither copied nor written.
template <class... A>
struct Codec<Event<A...>> {
  static constexpr bool kSupported = true;
  static std::string Kind() { return "event list"; }
  using Arg = typename EventArg<A...>::type;
  static std::type_index ArgType() { return typeid(Arg); }
  static bool Parse(JsonIn j, ParseCtx& ctx, Deferred<Event<A...>>& out) {
    if (!j.IsArray()) return ctx.Fail("expected a list of bindings, got " + j.KindName());
    std::vector<std::function<EventBinding(BuildCtx&)>> makers(j.Size());
    for (size_t i = 0; i < makers.size(); ++i) {
      ParseCtx::Scope scope(ctx, "[" + std::to_string(i) + "]");
      if (!detail::ParseBinding(j[i], ctx, ArgType(), makers[i])) return false;
    }
    out = [makers = std::move(makers)](Event<A...>& ev, BuildCtx& b) {
      // On an instance's copy this replaces the bindings the copy came with.
      if (const std::vector<EventBinding>* old = detail::BindingsOf(&ev, b.current)) {
        // Listeners are removed before the records are cleared, because the records hold the ids
        // needed to remove them. An id of 0 marks a binding that was never attached.
        for (const EventBinding& o : *old)
          if (o.listener) ev.RemoveListener(o.listener);
        detail::ClearBindings(&ev, b.current);
      }
      for (auto& make : makers) {
        EventBinding binding = make(b);
        // Attach comes before RecordBinding because it stores the listener id in the binding, and
        // the record needs that id for a later removal.
        Attach(ev, binding);
        detail::RecordBinding(&ev, b.current, std::move(binding));
      }
    };
    return true;
  }
  static void Copy(const Event<A...>& s, Event<A...>& d, CopyCtx& ctx) {
    const std::vector<EventBinding>* bindings = detail::BindingsOf(&s, ctx.source);
    if (!bindings) return;
    // All copies are made before any is recorded, so the list behind `bindings` is no longer being
    // read when RecordBinding changes the records.
    std::vector<EventBinding> copies;
    for (const EventBinding& b : *bindings) copies.push_back(detail::CopyBinding(b, ctx));
    for (EventBinding& b : copies) {
      Attach(d, b);
      detail::RecordBinding(&d, ctx.copy, std::move(b));
    }
  }
  static void Write(const Event<A...>& ev, JsonOut out, WriteCtx& ctx) {
    out.MakeArray();
    if (const std::vector<EventBinding>* bindings = detail::BindingsOf(&ev, ctx.current))
      for (const EventBinding& b : *bindings) detail::WriteBinding(b, out.Push(), ctx);
  }
  // Adds the binding as a listener owned by its target, so it is skipped once the target is gone.
  static void Attach(Event<A...>& ev, EventBinding& b) {
    // Drops any id left over from a binding this one was copied from.
    b.listener = 0;
    Object* target = b.target.Get();
    // Without a target or method nothing is attached, but the callers still record the binding
    // with id 0.
    if (!target || !b.method) return;
    const MethodInfo* method = b.method;
    Ref<Object> ref(target);
    // The listener shares ownership of the constant argument, so the pointer passed to Call stays
    // valid for as long as the listener exists.
    std::shared_ptr<ArgBox> arg = b.arg;
    bool dynamic = b.dynamic;
    b.listener = ev.AddListener(
        [method, ref, arg, dynamic](A... a) {
          Object* t = ref.Get();
          if (!t) return;
          // Only an event with a single parameter has a value of its own to pass on, so the
          // dynamic path is compiled for that case alone.
          if constexpr (sizeof...(A) == 1) {
            if (dynamic) {
              // A local copy of the decayed type gives the method a pointer to exactly the type
              // ArgType names. It lives only for the duration of the call.
              Arg value(a...);
              method->Call(t, &value);
              return;
            }
          }
          // Passes the constant from the content, or null when the binding has none.
          method->Call(t, arg ? arg->Ptr() : nullptr);
        },
        target);
  }
};

// ---- registered structs ----

namespace detail {
// Marks class templates that have their own handling, so the struct codec does not claim them as
// well. Without the entry for std::vector, a vector of a supported type would match two
// specializations. It also lets a vector of an unsupported type stay unsupported, where it would
// otherwise pass for a struct. A new templated codec with an Enable condition needs an entry here.
template <class T>
inline constexpr bool kCodecSpecial = false;
template <class T>
inline constexpr bool kCodecSpecial<std::vector<T>> = true;
template <class K, class V>
inline constexpr bool kCodecSpecial<std::map<K, V>> = true;
template <class K, class V>
inline constexpr bool kCodecSpecial<std::unordered_map<K, V>> = true;
template <class T>
inline constexpr bool kCodecSpecial<std::shared_ptr<T>> = true;
template <class T>
inline constexpr bool kCodecSpecial<Ref<T>> = true;
template <class... A>
inline constexpr bool kCodecSpecial<Event<A...>> = true;
template <class T>
inline constexpr bool kIsContentStruct =
    std::is_class_v<T> && !kCodecSpecial<T> && !std::is_base_of_v<Object, T> && std::is_default_constructible_v<T> &&
    !std::is_same_v<T, std::string> && !std::is_same_v<T, Vector2> && !std::is_same_v<T, Vector3> &&
    !std::is_same_v<T, Vector4> && !std::is_same_v<T, Quaternion> && !std::is_same_v<T, Color> &&
    !std::is_same_v<T, Rect> && !std::is_same_v<T, Bounds> && !std::is_same_v<T, AnimationCurve>;
// Appends type-erased setters that take the struct's address; the registered fields are found
// through `type`, so no template is needed for the work itself.
bool ParseStruct(std::type_index type, JsonIn j, ParseCtx& ctx, std::vector<Setter>& out);
void CopyStruct(std::type_index type, const void* s, void* d, CopyCtx& ctx);
// Writes the fields that differ from `defaults` (a new instance).
void WriteStruct(std::type_index type, const void* v, const void* defaults, JsonOut out, WriteCtx& ctx);
}  // namespace detail

// Plain structs registered with PH_STRUCT: read field by field; copied and written through their fields
// only (members that are not registered keep their defaults in a copy; fields at their defaults are
// not written).
template <class T>
struct Codec<T, std::enable_if_t<detail::kIsContentStruct<T>>> {
  static constexpr bool kSupported = true;
  // kSupported is true for any class that passes the compile-time test, whether registered or not;
  // registration is looked up only at run time, hence the fallback name.
  static std::string Kind() {
    const TypeInfo* t = detail::FindType(typeid(T));
    return t ? t->Name() : "unregistered struct";
  }
  static bool Parse(JsonIn j, ParseCtx& ctx, Deferred<T>& out) {
    std::vector<Setter> setters;
    if (!detail::ParseStruct(typeid(T), j, ctx, setters)) return false;
    // `v` is new (a new component, list element or argument), or the template's value in an instance's
    // copy: fields not named keep what they hold.
    out = [setters = std::move(setters)](T& v, BuildCtx& b) {
      for (auto& set : setters) set(&v, b);
    };
    return true;
  }
  static void Copy(const T& s, T& d, CopyCtx& ctx) { detail::CopyStruct(typeid(T), &s, &d, ctx); }
  static void Write(const T& v, JsonOut out, WriteCtx& ctx) {
    // Built anew on each write, so the comparison uses what T's own constructor and member
    // initializers give.
    const T defaults{};
    detail::WriteStruct(typeid(T), &v, &defaults, out, ctx);
  }
};

// ---- constant arguments of event bindings ----

namespace detail {
// Holds the fixed argument of a binding behind an untyped pointer. Ptr is valid only while the box
// lives, and the method that receives it must expect a P.
template <class P>
struct ArgBoxOf : ArgBox {
  P value{};
  const void* Ptr() const override { return &value; }
  std::shared_ptr<ArgBox> Copy(CopyCtx& ctx) const override {
    auto box = std::make_shared<ArgBoxOf<P>>();
    // Going through the codec maps a node or component argument to its counterpart in the copy;
    // sharing the box would leave it pointing at the source.
    Codec<P>::Copy(value, box->value, ctx);
    return box;
  }
  void Write(JsonOut out, WriteCtx& ctx) const override { Codec<P>::Write(value, out, ctx); }
};

// Checks the argument now and returns a maker for later. Each build gets its own box, so a
// reference argument resolves to the instance being built, not to one shared by all.
template <class P>
bool ParseArg(JsonIn j, ParseCtx& ctx, std::function<std::shared_ptr<ArgBox>(BuildCtx&)>& out) {
  Deferred<P> d;
  if (!Codec<P>::Parse(j, ctx, d)) return false;
  out = [d = std::move(d)](BuildCtx& b) -> std::shared_ptr<ArgBox> {
    auto box = std::make_shared<ArgBoxOf<P>>();
    d(box->value, b);
    return box;
  };
  return true;
}
}  // namespace detail

}  // namespace ph
