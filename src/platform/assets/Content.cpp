/*
 * Loads templates into hidden node trees, copies node trees into the world and writes trees back
 * out as JSON. ContentFile reads a template file and builds it under the switched-off root that
 * TemplateHolder keeps for the current world; the resulting Template destroys that tree when it is
 * released. The Instantiate functions lead to Clone, which has CopyTree duplicate the tree
 * switched off, then places it and activates it last, so components wake with fields and position
 * in place. Nested template loads share two statics, the chain of paths being loaded and the last
 * refusal. TreeWriter produces the JSON, leaving out values that equal the defaults.
 */
#include "platform/assets/Content.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>
#include <unordered_map>

#include "platform/assets/AssetsInternal.h"
#include "platform/assets/ContentFile.h"
#include "platform/assets/JsonDoc.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace ph {

std::string ContentError::Message() const {
  std::string s = file + ": ";
  if (!nodePath.empty()) s += nodePath + ": ";
  return s + problem;
}

// ---- templates ----

namespace {
// `world` is the world the root was made in, `hooked` the one that already has the shutdown hook.
// They are separate so that a root destroyed while its world lives on is made again without adding
// a second hook.
struct Holder {
  World* world = nullptr;
  Ref<Node> root;
  World* hooked = nullptr;
};
Holder& H() {
  static Holder h;
  return h;
}

// Cuts at the first dot, not the last, so a double extension goes completely:
// "Food/Tomato.template.json" gives "Tomato". A name that starts with a dot gives "", which
// OpenText replaces with "Node".
std::string StemOf(const std::string& file) {
  size_t slash = file.find_last_of('/');
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  return name.substr(0, name.find('.'));
}

// Expects a file already opened in the Template shape, which has exactly one root, so
// roots.front() exists. Fields are parsed before the first node is made, so a refused file leaves
// no nodes behind. `error` may be null.
TemplatePtr BuildTemplate(detail::ContentFile& file, std::string resourcePath, ContentError* error) {
  if (!file.ReadAllFields()) {
    if (error) *error = file.Error();
    return nullptr;
  }
  Node* holder = detail::TemplateHolder();
  if (!holder) {
    if (error) *error = {file.Label(), "", "templates need a world"};
    return nullptr;
  }
  std::vector<Node*> roots = file.Build(holder);
  file.ActivateRoots(roots);  // their own flag only: the holder keeps them switched off
  return std::make_shared<Template>(roots.front()->Name(), std::move(resourcePath), roots.front());
}
}  // namespace

namespace detail {
// Templates are real node trees under one switched-off root in the world's template scene (never
// loaded), so their components can be read like any other and are never awake or found. The cache of templates goes with the world.
Node* TemplateHolder() {
  World* w = World::Current();
  if (!w) return nullptr;
  Holder& h = H();
  if (h.world != w || !h.root) {
    Node* root = Node::Create("[templates]", w->TemplateScene());
    root->SetActive(false);
    h.world = w;
    h.root = root;
  }
  if (h.hooked != w) {
    h.hooked = w;
    // Resetting the holder forgets both world pointers as well as the root. Without that, a later
    // world created at the same address would pass the comparisons above and get neither a new
    // root nor a hook.
    w->AddShutdownHook([] {
      Resources::ClearCache<Template>();
      H() = Holder{};
    });
  }
  return h.root.Get();
}

namespace {
// Templates being loaded, outermost first: an instance of one of them is a cycle.
std::vector<std::string>& LoadingChain() {
  static std::vector<std::string> chain;
  return chain;
}
// Why the last resource template was refused, for the message of the file that instances it.
std::string& LastRefusal() {
  static std::string problem;
  return problem;
}
}  // namespace

void RegisterTemplateLoader() {
  Resources::RegisterLoader<Template>("template", {".template.json"}, [](const AssetFile& f) -> TemplatePtr {
    detail::ContentFile file;
    ContentError error;
    TemplatePtr t;
    // The path stays on the chain while OpenFile runs, because that is when the templates this
    // file instances are loaded in turn. Push and pop must stay paired: a path left behind would
    // make later, harmless instances of it look like cycles.
    LoadingChain().push_back(f.resourcePath);
    if (file.OpenFile(f.filePath, ContentFile::Shape::Template, f.name)) t = BuildTemplate(file, f.resourcePath, &error);
    else error = file.Error();
    LoadingChain().pop_back();
    if (!t) {
      // When a nested template is refused, the file instancing it is refused too and writes here
      // after it, so the text left at the end is the outermost one, with the inner problem quoted
      // inside.
      LastRefusal() = error.Message();
      Log::Error("Template refused: " + error.Message());
    }
    return t;
  });
}

// Gives null with `problem` set to a text that ReadInstance puts into its own error. The cycle
// check has to come before Load, since loading a template that is still being read would start
// reading it again without end.
TemplatePtr LoadInstanceTemplate(std::string_view path, std::string& problem) {
  std::string norm;
  if (!Resources::NormalizePath(path, norm) || norm.empty()) {
    problem = "not a template path";
    return nullptr;
  }
  const auto& chain = LoadingChain();
  if (auto it = std::find(chain.begin(), chain.end(), norm); it != chain.end()) {
    problem = "instance cycle: ";
    // Lists the loop from the first time the path was entered. With Menu, A and B being loaded and
    // B asking for A, the text is "instance cycle: A -> B -> A"; Menu is not part of the loop and
    // is left out.
    for (; it != chain.end(); ++it) problem += *it + " -> ";
    problem += norm;
    return nullptr;
  }
  // Cleared first so that the message of an earlier, unrelated refusal cannot be reported for this
  // path.
  LastRefusal().clear();
  TemplatePtr t = Resources::Load<Template>(norm);
  if (t) return t;
  // Tells a path with no file behind it from a file that was refused. The general text is for a
  // load that failed without leaving a refusal.
  if (!Resources::Exists(norm, Resources::ExtensionsOf(typeid(Template)))) problem = "there is no template '" + norm + "'";
  else problem = LastRefusal().empty() ? std::string("the template cannot be loaded") : LastRefusal();
  return nullptr;
}
}  // namespace detail

// Takes over `root`: the destructor destroys that tree, so it must not be shared with another
// Template. It is held through a Ref because the world may destroy the node first.
Template::Template(std::string name, std::string resourcePath, Node* root)
    : name_(std::move(name)), resourcePath_(std::move(resourcePath)), root_(root) {}

Template::~Template() {
  // At program exit there is no world (and the object table may be gone): nothing to free then.
  if (World::Current())
    if (Node* r = root_.Get()) Destroy(r);
}

// Bypasses the resource loader: the file is not put on the loading chain and the template gets an
// empty resource path. The root's default name comes from the file name.
TemplatePtr Content::LoadTemplateFile(const std::string& file, ContentError* error) {
  detail::ContentFile f;
  if (!f.OpenFile(file, detail::ContentFile::Shape::Template, StemOf(file))) {
    if (error) *error = f.Error();
    return nullptr;
  }
  return BuildTemplate(f, "", error);
}

TemplatePtr Content::LoadTemplateText(std::string_view json, const std::string& fileName, ContentError* error) {
  detail::ContentFile f;
  if (!f.OpenText(json, fileName, detail::ContentFile::Shape::Template, StemOf(fileName))) {
    if (error) *error = f.Error();
    return nullptr;
  }
  return BuildTemplate(f, "", error);
}

// ---- copies ----

namespace {
std::string ReadableTypeName(const Component* c) {
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer that the caller must free, so the text is copied out
  // first. On failure the raw type name is used, and freeing null is harmless.
  char* name = abi::__cxa_demangle(typeid(*c).name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : typeid(*c).name();
  std::free(name);
  return out;
}

class CloneCtx : public CopyCtx {
 public:
  std::unordered_map<const Object*, Object*> map;
  // An object outside the copied tree is not in the map and comes back unchanged, so references to
  // it are shared between original and copy. Null comes back as null in the same way.
  Object* Map(Object* o) override {
    auto it = map.find(o);
    return it == map.end() ? o : it->second;
  }
};

// Keeps the original-to-copy map alive after Clone returns, which InstantiateComponent needs to
// find the copy of one component.
struct CloneResult {
  Node* root = nullptr;
  CloneCtx ctx;
};

// Copies the tree of `src` under `parent`, fields and all, with the copy's root switched off: nothing
// of it has run yet.
Node* CopyTree(const Node* src, Node* parent, std::string rootName, CloneCtx& ctx) {
  // The source tree is listed first: the copy may land inside it.
  struct Item {
    const Node* node;
    int parent;
  };
  // The list grows while it is walked, level by level, so a parent precedes its children and
  // siblings keep their order. A root with children A and B, and A1 under A, lists as root, A, B,
  // A1 with parent indexes -1, 0, 0, 1. A child waiting to be destroyed is skipped with everything
  // below it.
  std::vector<Item> items{{src, -1}};
  for (size_t i = 0; i < items.size(); ++i) {
    // The pointer is taken out of the list before the inner loop, as push_back may move the items.
    const Node* n = items[i].node;
    for (int c = 0; c < n->ChildCount(); ++c)
      if (!n->GetChild(c)->IsDestroyPending()) items.push_back({n->GetChild(c), static_cast<int>(i)});
  }
  std::vector<Node*> made(items.size());
  ctx.map.reserve(ctx.map.size() + items.size() * 3);  // a node and a component or two each
  std::vector<std::pair<const Component*, Component*>> comps;
  // First pass: makes the nodes and default components and records them in the map. Fields wait
  // for the second pass, because a field may refer to a node or component that comes later in the
  // list.
  for (size_t i = 0; i < items.size(); ++i) {
    const Node* s = items[i].node;
    Node* d = Node::Create(i == 0 ? rootName : s->Name(), i == 0 ? parent : made[static_cast<size_t>(items[i].parent)]);
    d->SetActive(i == 0 ? false : s->ActiveSelf());
    d->SetTag(s->Tag());
    d->SetLayer(s->Layer());
    d->SetLocalPosition(s->LocalPosition());
    d->SetLocalRotation(s->LocalRotation());
    d->SetLocalScale(s->LocalScale());
    made[i] = d;
    ctx.map[s] = d;
    for (int c = 0; c < s->ComponentCount(); ++c) {
      const Component* sc = s->GetComponentAt(c);
      if (sc->IsDestroyPending()) continue;
      const TypeInfo* t = ComponentRegistry::TypeOf(sc);
      if (!t || t->IsAbstract()) {
        Log::Warning("Instantiate: a component of '" + s->Path() + "' (" + ReadableTypeName(sc) +
                     ") is not registered and is left out of the copy");
        continue;
      }
      Component* dc = d->AddComponentRaw(t->Create());
      ctx.map[sc] = dc;
      comps.emplace_back(sc, dc);
    }
  }
  // Second pass: the map is complete, so references anywhere in the tree can be redirected.
  // `source` and `copy` tell the field copiers which pair is being worked on and are cleared
  // afterwards.
  for (auto& [sc, dc] : comps) {
    const TypeInfo* t = ComponentRegistry::TypeOf(sc);
    ctx.source = sc;
    ctx.copy = dc;
    dc->SetEnabled(sc->Enabled());
    for (const auto& f : t->Fields()) f.info->Copy(f.owner->Cast(sc), f.owner->Cast(dc), ctx);
  }
  ctx.source = nullptr;
  ctx.copy = nullptr;
  return made[0];
}

// Copies `src` under `parent`. `keepWorld`: place at the original's world position and rotation.
void Clone(const Node* src, Node* parent, const Vector3* position, const Quaternion* rotation, bool keepWorld,
           CloneResult& out) {
  Node* root = CopyTree(src, parent, src->Name() + "(Clone)", out.ctx);
  // Placement happens while the copy is still switched off, so Awake already sees the final
  // position. A position without a rotation means the identity rotation.
  if (position) {
    root->SetPosition(*position);
    root->SetRotation(rotation ? *rotation : Quaternion::identity());
  } else if (keepWorld) {
    // CopyTree copied the local transform, which is wrong once the original's parent is missing.
    // An original at local x 1 under an unrotated, unscaled parent at x 5 would land at 1; this
    // puts it at 6. Scale stays the local one.
    root->SetPosition(src->Position());
    root->SetRotation(src->Rotation());
  }
  out.root = root;
  // SetActive can run Awake, which may destroy the node. The Ref then reads as null, while the raw
  // pointer would dangle.
  Ref<Node> handle(root);
  root->SetActive(src->ActiveSelf());
  if (!handle) out.root = nullptr;  // destroyed at once by its own Awake
}

Node* InstantiateNode(const Node* src, Node* parent, const Vector3* position, const Quaternion* rotation,
                      bool keepWorld) {
  if (!src) {
    Log::Error("Instantiate: the original is missing");
    return nullptr;
  }
  if (!World::Current()) return nullptr;
  CloneResult r;
  Clone(src, parent, position, rotation, keepWorld, r);
  return r.root;
}

Node* InstantiateTemplate(const Template* t, Node* parent, const Vector3* position, const Quaternion* rotation) {
  if (!t || !t->Root()) {
    Log::Error(std::string("Instantiate: the template ") + (t ? "'" + t->Name() + "' is gone with its world" : "is missing"));
    return nullptr;
  }
  // A template is placed by its local transform, so keepWorld is false: its position under the
  // hidden root has no meaning in the scene.
  return InstantiateNode(t->Root(), parent, position, rotation, false);
}
}  // namespace

Node* Instantiate(const Template* original, Node* parent) { return InstantiateTemplate(original, parent, nullptr, nullptr); }
Node* Instantiate(const Template* original, Vector3 position, Quaternion rotation, Node* parent) {
  return InstantiateTemplate(original, parent, &position, &rotation);
}
Node* Instantiate(const Node* original, Node* parent) {
  // With a parent the local transform is kept relative to that parent; without one the world
  // placement is kept.
  return InstantiateNode(original, parent, nullptr, nullptr, parent == nullptr);
}
Node* Instantiate(const Node* original, Vector3 position, Quaternion rotation, Node* parent) {
  return InstantiateNode(original, parent, &position, &rotation, false);
}

namespace detail {
// Used by ContentFile::Build. Unlike Clone it neither places nor activates the copy, because Build
// still has overrides to apply. `copies` is replaced by the map from template nodes and components
// to their copies.
Node* CopyForInstance(const Node* src, Node* parent, std::string rootName,
                      std::unordered_map<const Object*, Object*>& copies) {
  CloneCtx ctx;
  Node* root = CopyTree(src, parent, std::move(rootName), ctx);
  copies = std::move(ctx.map);
  return root;
}

Component* InstantiateComponent(const Component* original, Node* parent, const Vector3* position,
                                const Quaternion* rotation) {
  if (!original || !original->GetNode()) {
    Log::Error("Instantiate: the original is missing");
    return nullptr;
  }
  if (!World::Current()) return nullptr;
  CloneResult r;
  Clone(original->GetNode(), parent, position, rotation, parent == nullptr && !position, r);
  if (!r.root) return nullptr;
  // Map gives the original back when the component has no copy, as happens for an unregistered
  // type. That case must become null, or the caller would take the original for its copy.
  Object* copy = r.ctx.Map(const_cast<Component*>(original));
  return copy == original ? nullptr : static_cast<Component*>(copy);
}
}  // namespace detail

// ---- writing ----

namespace {
// `roots` must be set before writing starts, since references are written as paths from those
// nodes.
class TreeWriter : public WriteCtx {
 public:
  std::vector<const Node*> roots;
  // Climbs from the node to the nearest listed root and joins the names in reverse: Plate, Table,
  // Room becomes "Room/Table/Plate", the form ContentFile resolves when reading. Returns false for
  // null or for a node outside the roots, which has no path in the file.
  bool PathOf(const Node* node, std::string& out) override {
    if (!node) return false;
    std::vector<const Node*> chain;
    const Node* n = node;
    for (; n; n = n->Parent()) {
      chain.push_back(n);
      if (std::find(roots.begin(), roots.end(), n) != roots.end()) break;
    }
    if (!n) return false;
    out.clear();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      if (!out.empty()) out += '/';
      out += (*it)->Name();
    }
    return true;
  }

  // Writes the node and its children recursively, leaving out properties at their defaults. No
  // "instance" key is ever written, so a node tree that came from a template is written out in
  // full.
  void WriteNode(const Node* n, JsonOut out) {
    out.Member("name").String(n->Name());
    if (!n->ActiveSelf()) out.Member("active").Bool(false);
    if (!n->Tag().empty()) out.Member("tag").String(n->Tag());
    if (n->Layer() != 0) out.Member("layer").Integer(n->Layer());
    if (n->LocalPosition() != Vector3::zero()) codec::WriteVector3(n->LocalPosition(), out.Member("position"));
    if (n->LocalRotation() != Quaternion::identity()) codec::WriteRotation(n->LocalRotation(), out.Member("rotation"));
    if (n->LocalScale() != Vector3::one()) codec::WriteVector3(n->LocalScale(), out.Member("scale"));
    bool any = false;
    for (int i = 0; i < n->ComponentCount(); ++i) {
      const Component* c = n->GetComponentAt(i);
      const TypeInfo* t = ComponentRegistry::TypeOf(c);
      if (!t) {
        Log::Warning("Writing content: a component of '" + n->Path() + "' is not registered and is left out");
        continue;
      }
      // The list is created at the first registered component, so a node with none gets no
      // "components" key.
      if (!any) out.Member("components").MakeArray();
      any = true;
      JsonOut jc = out.Member("components").Push();
      jc.Member("type").String(t->Name());
      if (!c->Enabled()) jc.Member("enabled").Bool(false);
      // Only fields that differ from a new instance's, so a written file reads like a written-by-hand one.
      std::unique_ptr<Component> fresh = t->Create();
      JsonDoc fields = JsonDoc::object();
      for (const auto& f : t->Fields()) {
        // Both values go through the same writer and are compared as JSON, so no field type needs
        // its own equality test. `current` is set to the component being written in each case. If
        // no fresh component could be made, the fields are written without comparison.
        JsonDoc value, plain;
        current = c;
        f.info->Write(f.owner->Cast(c), JsonOut(&value), *this);
        if (fresh) {
          current = fresh.get();
          f.info->Write(f.owner->Cast(fresh.get()), JsonOut(&plain), *this);
          if (value == plain) continue;
        }
        fields[f.info->name] = std::move(value);
      }
      current = nullptr;
      if (!fields.empty()) *static_cast<JsonDoc*>(jc.Member("fields").Raw()) = std::move(fields);
    }
    if (n->ChildCount() > 0) {
      JsonOut children = out.Member("children");
      children.MakeArray();
      for (int i = 0; i < n->ChildCount(); ++i) WriteNode(n->GetChild(i), children.Push());
    }
  }
};
}  // namespace

// A null root gives an empty object.
std::string Content::ToJson(const Node* root) {
  JsonDoc doc = JsonDoc::object();
  if (!root) return doc.dump(2);
  TreeWriter w;
  w.roots = {root};
  w.WriteNode(root, JsonOut(&doc));
  return doc.dump(2);
}

// The roots are registered together before the first is written, so a node in one tree can refer
// to a node in another. The list must not contain null.
std::string Content::SceneToJson(const std::vector<Node*>& roots) {
  JsonDoc doc = JsonDoc::object();
  TreeWriter w;
  w.roots.assign(roots.begin(), roots.end());
  JsonOut list = JsonOut(&doc).Member("roots");
  list.MakeArray();
  for (Node* r : roots) w.WriteNode(r, list.Push());
  return doc.dump(2);
}

}  // namespace ph
