// The one component registry: every type that content files name, its fields and the methods content
// event lists may call. Register in the component's .cpp:
//
//   PH_COMPONENT(MyTitle) {
//     Base<Goods>();                       // inherit the fields and methods of a registered base
//     Field("Mytitle", &MyTitle::Mytitle);
//     Field("maxCount", &MyTitle::maxCount);
//     Property("color", &MyTitle::GetColor, &MyTitle::SetColor);
//     Method("Open", &MyTitle::Open);       // void Open() or void Open(T): T constant or the event's value
//   }
//   PH_STRUCT(AppInfo) { Field("name", &AppInfo::name); Field("picture", &AppInfo::picture); }
//   PH_ENUM(FoodEnum, {"tomato", FoodEnum::tomato}, {"apple", FoodEnum::apple});
//
// The registered name is the type's name without namespaces; PH_COMPONENT_AS(T, "Name") picks another.
// Every component type inherits "SetEnabled(bool)"; the pseudo-type "Node" offers "SetActive(bool)".
// Registration runs at static initialisation: the object file must be linked in (whole archive).
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/assets/Codecs.h"

namespace ph {

class ComponentRegistry {
 public:
  // By registered name ("MyTitle", "Node"), or by C++ type; null when unknown.
  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(std::type_index type);
  // The registered type of a live component (its exact C++ type); null when that type is unregistered.
  static const TypeInfo* TypeOf(const Component* c);
  static const EnumInfo* FindEnum(std::type_index type);
  // Enum values by their registered names (game code parses room names this way).
  template <class E>
  static bool ParseEnum(std::string_view name, E& out) {
    const EnumInfo* e = FindEnum(typeid(E));
    int64_t v = 0;
    if (!e || !e->Parse(name, v)) return false;
    out = static_cast<E>(v);
    return true;
  }
  // The registered name of an enum value, "" when it has none.
  template <class E>
  static std::string EnumName(E value) {
    const EnumInfo* e = FindEnum(typeid(E));
    const std::string* n = e ? e->NameOf(static_cast<int64_t>(value)) : nullptr;
    return n ? *n : std::string();
  }
  // Problems found while registering (duplicate names, unknown bases); also logged once.
  static std::vector<std::string> Problems();

  // Registration (used by the builders and macros).
  static TypeInfo* Register(std::unique_ptr<TypeInfo> info);
  static void RegisterEnum(std::type_index type, EnumInfo info);
};

// Strips namespaces from a stringized type name: "ph::SpriteRenderer" -> "SpriteRenderer".
std::string RegisteredNameOf(const char* typeName);

template <class C>
class TypeBuilder {
  static constexpr bool kComponent = std::is_base_of_v<Component, C>;

 public:
  explicit TypeBuilder(std::string name) {
    auto info = std::make_unique<TypeInfo>(std::move(name), typeid(C),
                                           kComponent ? TypeInfo::Kind::Component : TypeInfo::Kind::Struct);
    if constexpr (kComponent) {
      if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
        info->SetFactory([] { return std::unique_ptr<Component>(std::make_unique<C>()); });
      info->SetCast([](Component* c) -> void* { return static_cast<C*>(c); });
      info->SetThrower([] { throw static_cast<C*>(nullptr); });
    }
    info_ = ComponentRegistry::Register(std::move(info));
  }

  // Fields and methods of a registered base type come first.
  template <class B>
  void Base() {
    static_assert(std::is_base_of_v<B, C> && !std::is_same_v<B, C>);
    info_->SetBase(typeid(B));
  }

  template <class M, class O>
  void Field(std::string name, M O::*member) {
    static_assert(std::is_base_of_v<O, C>, "the member belongs to another type");
    static_assert(Codec<M>::kSupported, "this field type cannot be written in content");
    using Ptr = M C::*;
    FieldInfo f;
    f.name = std::move(name);
    f.kind = Codec<M>::Kind();
    f.access.Set(static_cast<Ptr>(member));
    f.parse = &MemberOps<M>::Parse;
    f.copy = &MemberOps<M>::Copy;
    f.write = &MemberOps<M>::Write;
    Add(std::move(f));
  }

  // A field read and written through accessors (for values whose change must be noticed).
  template <class G, class S>
  void Property(std::string name, G getter, S setter) {
    using T = std::decay_t<decltype((std::declval<const C&>().*getter)())>;
    static_assert(Codec<T>::kSupported, "this property type cannot be written in content");
    FieldInfo f;
    f.name = std::move(name);
    f.kind = Codec<T>::Kind();
    f.access.Set(typename PropertyOps<T, G, S>::Pair{getter, setter});
    f.parse = &PropertyOps<T, G, S>::Parse;
    f.copy = &PropertyOps<T, G, S>::Copy;
    f.write = &PropertyOps<T, G, S>::Write;
    Add(std::move(f));
  }

  template <class R, class O, class... A>
  void Method(std::string name, R (O::*fn)(A...)) {
    AddMethod<O, decltype(fn), A...>(std::move(name), fn);
  }
  template <class R, class O, class... A>
  void Method(std::string name, R (O::*fn)(A...) const) {
    AddMethod<O, decltype(fn), A...>(std::move(name), fn);
  }

 protected:
  TypeInfo* info_;

 private:
  void Add(FieldInfo f) { info_->AddField(std::move(f)); }

  template <class M>
  struct MemberOps {
    using Ptr = M C::*;
    static bool Parse(const FieldInfo& fi, JsonIn j, ParseCtx& ctx, Setter& out) {
      Deferred<M> d;
      if (!Codec<M>::Parse(j, ctx, d)) return false;
      out = [member = fi.access.Get<Ptr>(), d = std::move(d)](void* obj, BuildCtx& b) {
        d(static_cast<C*>(obj)->*member, b);
      };
      return true;
    }
    static void Copy(const FieldInfo& fi, const void* s, void* d, CopyCtx& ctx) {
      Ptr member = fi.access.Get<Ptr>();
      Codec<M>::Copy(static_cast<const C*>(s)->*member, static_cast<C*>(d)->*member, ctx);
    }
    static void Write(const FieldInfo& fi, const void* o, JsonOut out, WriteCtx& ctx) {
      Codec<M>::Write(static_cast<const C*>(o)->*fi.access.Get<Ptr>(), out, ctx);
    }
  };

  template <class T, class G, class S>
  struct PropertyOps {
    struct Pair {
      G first;
      S second;
    };
    static bool Parse(const FieldInfo& fi, JsonIn j, ParseCtx& ctx, Setter& out) {
      Deferred<T> d;
      if (!Codec<T>::Parse(j, ctx, d)) return false;
      out = [setter = fi.access.Get<Pair>().second, d = std::move(d)](void* obj, BuildCtx& b) {
        T v{};
        d(v, b);
        (static_cast<C*>(obj)->*setter)(std::move(v));
      };
      return true;
    }
    static void Copy(const FieldInfo& fi, const void* s, void* d, CopyCtx& ctx) {
      Pair acc = fi.access.Get<Pair>();
      T v{};
      Codec<T>::Copy((static_cast<const C*>(s)->*acc.first)(), v, ctx);
      (static_cast<C*>(d)->*acc.second)(std::move(v));
    }
    static void Write(const FieldInfo& fi, const void* o, JsonOut out, WriteCtx& ctx) {
      Codec<T>::Write((static_cast<const C*>(o)->*fi.access.Get<Pair>().first)(), out, ctx);
    }
  };

  template <class Fn, class... A>
  static void Invoke(const MethodInfo& m, Object* o, const void* arg) {
    C* c = static_cast<C*>(static_cast<Component*>(o));
    Fn fn = m.access.Get<Fn>();
    if constexpr (sizeof...(A) == 0) {
      (c->*fn)();
    } else {
      using P = typename EventArg<A...>::type;
      (c->*fn)(*const_cast<P*>(static_cast<const P*>(arg)));
    }
  }

  template <class O, class Fn, class... A>
  void AddMethod(std::string name, Fn fn) {
    static_assert(kComponent, "only components have methods content can call");
    static_assert(std::is_base_of_v<O, C>, "the method belongs to another type");
    static_assert(sizeof...(A) <= 1, "content can pass one argument at most");
    MethodInfo m;
    m.name = std::move(name);
    m.access.Set(fn);
    m.invoke = &Invoke<Fn, A...>;
    if constexpr (sizeof...(A) == 1) {
      using P = typename EventArg<A...>::type;
      m.param = typeid(P);
      m.paramKind = Codec<P>::Kind();
      if constexpr (Codec<P>::kSupported) m.parseArg = &detail::ParseArg<P>;
    }
    info_->AddMethod(std::move(m));
  }
};

template <class E>
struct EnumRegistrar {
  EnumRegistrar(const char* name, std::initializer_list<std::pair<const char*, E>> values) {
    EnumInfo info;
    info.name = RegisteredNameOf(name);
    for (auto& [n, v] : values) info.values.emplace_back(n, static_cast<int64_t>(v));
    ComponentRegistry::RegisterEnum(typeid(E), std::move(info));
  }
};

#define PH_CAT2_(a, b) a##b
#define PH_CAT_(a, b) PH_CAT2_(a, b)
#define PH_REGISTER_(T, NAME, ID)                              \
  namespace {                                                  \
  struct ID : ::ph::TypeBuilder<T> {                           \
    ID() : ::ph::TypeBuilder<T>(NAME) { Describe(); }          \
    void Describe();                                           \
  };                                                           \
  [[maybe_unused]] const ID PH_CAT_(ID, Instance_);            \
  }                                                            \
  void ID::Describe()

#define PH_COMPONENT(T) PH_REGISTER_(T, ::ph::RegisteredNameOf(#T), PH_CAT_(PhRegister_, __COUNTER__))
#define PH_COMPONENT_AS(T, NAME) PH_REGISTER_(T, NAME, PH_CAT_(PhRegister_, __COUNTER__))
#define PH_STRUCT(T) PH_REGISTER_(T, ::ph::RegisteredNameOf(#T), PH_CAT_(PhRegister_, __COUNTER__))
#define PH_ENUM(E, ...)                                                                               \
  namespace {                                                                                         \
  [[maybe_unused]] const ::ph::EnumRegistrar<E> PH_CAT_(phEnum_, __COUNTER__)(#E, {__VA_ARGS__}); \
  }

}  // namespace ph
