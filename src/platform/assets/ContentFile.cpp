#include "platform/assets/ContentFile.h"

#include <algorithm>

#include "platform/assets/AssetsInternal.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/World.h"

namespace ph::detail {
namespace {
constexpr int kMaxDepth = 200;

std::string LabelOf(const std::string& file) {
  const std::string& root = Resources::Root();
  if (file.size() > root.size() + 1 && file.compare(0, root.size(), root) == 0 && file[root.size()] == '/')
    return file.substr(root.size() + 1);
  return file;
}
}  // namespace

// Reading fields: references resolve against the file's own nodes.
class ContentFile::Ctx : public ParseCtx {
 public:
  explicit Ctx(ContentFile& f) : f_(f) {}
  int FindNode(std::string_view path) override {
    int cur = -1;
    bool first = true;
    size_t i = 0;
    while (i <= path.size()) {
      size_t slash = path.find('/', i);
      if (slash == std::string_view::npos) slash = path.size();
      std::string_view part = path.substr(i, slash - i);
      if (part.empty()) return -1;
      const std::vector<int>& among = first ? f_.roots_ : f_.nodes_[static_cast<size_t>(cur)].children;
      int next = -1;
      for (int n : among)
        if (f_.nodes_[static_cast<size_t>(n)].name == part) {
          next = n;
          break;
        }
      if (next < 0) return -1;
      cur = next;
      first = false;
      i = slash + 1;
    }
    return cur;
  }
  int FindComponent(int node, const std::function<bool(const TypeInfo&)>& accept, int index) override {
    const auto& comps = f_.nodes_[static_cast<size_t>(node)].comps;
    for (size_t c = 0; c < comps.size(); ++c)
      if (accept(*comps[c].type) && index-- == 0) return static_cast<int>(c);
    return -1;
  }

 private:
  ContentFile& f_;
};

class ContentFile::Builder : public BuildCtx {
 public:
  std::vector<Node*> nodes;
  std::vector<std::vector<Component*>> comps;
  Node* NodeAt(int n) override { return nodes[static_cast<size_t>(n)]; }
  Component* ComponentAt(int n, int c) override { return comps[static_cast<size_t>(n)][static_cast<size_t>(c)]; }
};

ContentFile::ContentFile() = default;
ContentFile::~ContentFile() = default;

bool ContentFile::Fail(const std::string& nodePath, std::string problem) {
  if (!error_.Empty()) return false;
  error_.file = label_;
  error_.nodePath = nodePath;
  error_.problem = std::move(problem);
  return false;
}

bool ContentFile::OpenFile(const std::string& file, Shape shape, std::string defaultRootName) {
  std::string text;
  if (!ReadWholeFile(file, text)) {
    label_ = LabelOf(file);
    return Fail("", "cannot read the file");
  }
  return OpenText(text, LabelOf(file), shape, std::move(defaultRootName));
}

bool ContentFile::OpenText(std::string_view text, std::string label, Shape shape, std::string defaultRootName) {
  label_ = std::move(label);
  shape_ = shape;
  defaultRootName_ = defaultRootName.empty() ? std::string("Node") : std::move(defaultRootName);
  try {
    doc_ = JsonDoc::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    std::string what = e.what();
    // nlohmann prefixes "[json.exception.parse_error.101] "; the rest says where and what.
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    return Fail("", "malformed JSON: " + what);
  }
  JsonIn top(&doc_);
  if (shape == Shape::Template) {
    if (!top.IsObject()) return Fail("", "a template file holds one node object, got " + top.KindName());
    return ReadNode(top, -1, 0, defaultRootName_);
  }
  if (!top.IsObject()) return Fail("", "a scene file is an object {\"roots\": [...]}, got " + top.KindName());
  JsonIn roots;
  for (auto& [key, value] : top.Members()) {
    if (key == "roots") roots = value;
    else return Fail("", "unknown key '" + key + "' (a scene file has \"roots\")");
  }
  if (!roots.IsArray()) return Fail("", "a scene file needs \"roots\": a list of nodes");
  for (size_t i = 0; i < roots.Size(); ++i)
    if (!ReadNode(roots[i], -1, 0, "Node")) return false;
  return true;
}

bool ContentFile::ReadTransform(JsonIn j, const char* key, NodeDesc& d, const std::string& path) {
  Ctx ctx(*this);
  ParseCtx::Scope scope(ctx, key);
  bool ok = true;
  if (std::string_view(key) == "position") {
    ok = codec::ReadVector3(j, ctx, d.position);
  } else if (std::string_view(key) == "rotation") {
    ok = codec::ReadRotation(j, ctx, d.rotation);
  } else {
    if (j.IsNumber()) {
      float s = static_cast<float>(j.Number());
      d.scale = {s, s, s};
    } else if (j.IsArray() && j.Size() == 2) {
      Vector2 v;
      ok = codec::ReadVector2(j, ctx, v);
      d.scale = {v.x, v.y, 1};
    } else {
      ok = codec::ReadVector3(j, ctx, d.scale);
    }
  }
  if (!ok) return Fail(path, ctx.Problem());
  return true;
}

bool ContentFile::ReadNode(JsonIn j, int parent, int depth, const std::string& defaultName) {
  std::string parentPath = parent < 0 ? std::string() : nodes_[static_cast<size_t>(parent)].path;
  auto pathWith = [&](const std::string& name) { return parentPath.empty() ? name : parentPath + "/" + name; };
  if (depth > kMaxDepth) return Fail(parentPath, "nodes nested deeper than " + std::to_string(kMaxDepth));
  if (!j.IsObject()) return Fail(parentPath, "a node must be an object, got " + j.KindName());

  NodeDesc d;
  d.name = defaultName;
  JsonIn name = j.Get("name");
  if (!name.IsMissing()) {
    if (!name.IsString()) return Fail(parentPath, "a node's name must be a string, got " + name.KindName());
    d.name = name.String();
  }
  d.path = pathWith(d.name);
  if (d.name.empty() || d.name.find('/') != std::string::npos)
    return Fail(d.path, "a node name must be non-empty and without '/'");
  d.parent = parent;

  JsonIn children, components;
  for (auto& [key, value] : j.Members()) {
    if (key == "name") continue;
    if (key == "active") {
      if (!value.IsBool()) return Fail(d.path, "'active' must be true or false, got " + value.KindName());
      d.active = value.Bool();
    } else if (key == "tag") {
      if (!value.IsString()) return Fail(d.path, "'tag' must be a string, got " + value.KindName());
      d.tag = value.String();
    } else if (key == "layer") {
      if (!value.IsInteger() || value.Integer() < 0 || value.Integer() > 31)
        return Fail(d.path, "'layer' must be a whole number from 0 to 31, got " + value.Dump());
      d.layer = static_cast<int>(value.Integer());
    } else if (key == "position" || key == "rotation" || key == "scale") {
      if (!ReadTransform(value, key.c_str(), d, d.path)) return false;
    } else if (key == "children") {
      if (!value.IsArray()) return Fail(d.path, "'children' must be a list of nodes, got " + value.KindName());
      children = value;
    } else if (key == "components") {
      if (!value.IsArray()) return Fail(d.path, "'components' must be a list, got " + value.KindName());
      components = value;
    } else {
      return Fail(d.path, "unknown key '" + key + "'");
    }
  }

  for (size_t i = 0; i < components.Size(); ++i) {
    JsonIn c = components[i];
    if (!c.IsObject()) return Fail(d.path, "a component must be an object {type, fields}, got " + c.KindName());
    CompDesc cd;
    JsonIn type;
    for (auto& [key, value] : c.Members()) {
      if (key == "type") {
        type = value;
      } else if (key == "enabled") {
        if (!value.IsBool()) return Fail(d.path, "'enabled' must be true or false, got " + value.KindName());
        cd.enabled = value.Bool();
      } else if (key == "fields") {
        if (!value.IsObject()) return Fail(d.path, "'fields' must be an object, got " + value.KindName());
        cd.fields = value;
      } else {
        return Fail(d.path, "unknown key '" + key + "' in a component (it has type, enabled, fields)");
      }
    }
    if (!type.IsString()) return Fail(d.path, "a component needs a \"type\"");
    cd.type = ComponentRegistry::Find(type.String());
    if (!cd.type || cd.type->GetKind() != TypeInfo::Kind::Component)
      return Fail(d.path, "unknown component type '" + type.String() + "'");
    if (cd.type->IsAbstract()) return Fail(d.path, "component type '" + type.String() + "' cannot be made (abstract)");
    d.comps.push_back(std::move(cd));
  }

  int index = static_cast<int>(nodes_.size());
  nodes_.push_back(std::move(d));
  if (parent < 0) roots_.push_back(index);
  else nodes_[static_cast<size_t>(parent)].children.push_back(index);
  for (size_t i = 0; i < children.Size(); ++i)
    if (!ReadNode(children[i], index, depth + 1, "Node")) return false;
  return true;
}

bool ContentFile::ReadFields(size_t from, size_t count) {
  if (!error_.Empty()) return false;
  size_t end = std::min(nodes_.size(), from + count);
  for (size_t n = from; n < end; ++n) {
    NodeDesc& d = nodes_[n];
    for (CompDesc& c : d.comps) {
      Ctx ctx(*this);
      ParseCtx::Scope compScope(ctx, c.type->Name());
      for (auto& [key, value] : c.fields.Members()) {
        const TypeInfo::FieldRef* f = c.type->FindField(key);
        if (!f) {
          ctx.Fail("unknown field '" + key + "'");
          return Fail(d.path, ctx.Problem());
        }
        ParseCtx::Scope fieldScope(ctx, key);
        Setter set;
        if (!f->info->Parse(value, ctx, set)) {
          if (!ctx.Failed()) ctx.Fail("cannot read this value");
          return Fail(d.path, ctx.Problem());
        }
        c.setters.emplace_back(f->owner, std::move(set));
      }
    }
  }
  fieldsRead_ = std::max(fieldsRead_, end);
  return true;
}

std::vector<Node*> ContentFile::Build(Node* parent) {
  Builder b;
  b.nodes.resize(nodes_.size());
  b.comps.resize(nodes_.size());
  std::vector<Node*> roots;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const NodeDesc& d = nodes_[i];
    Node* under = d.parent < 0 ? parent : b.nodes[static_cast<size_t>(d.parent)];
    Node* n = Node::Create(d.name, under);
    if (d.parent < 0) {
      n->SetActive(false);  // switched on by ActivateRoots, once everything is in place
      roots.push_back(n);
    } else {
      n->SetActive(d.active);  // under a switched-off root: no lifecycle calls yet
    }
    n->SetTag(d.tag);
    n->SetLayer(d.layer);
    n->SetLocalPosition(d.position);
    n->SetLocalRotation(d.rotation);
    n->SetLocalScale(d.scale);
    b.nodes[i] = n;
    for (const CompDesc& c : d.comps) b.comps[i].push_back(n->AddComponentRaw(c.type->Create()));
  }
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const NodeDesc& d = nodes_[i];
    for (size_t c = 0; c < d.comps.size(); ++c) {
      Component* comp = b.comps[i][c];
      b.current = comp;
      comp->SetEnabled(d.comps[c].enabled);
      for (auto& [owner, set] : d.comps[c].setters) set(owner->Cast(comp), b);
    }
  }
  return roots;
}

void ContentFile::ActivateRoots(const std::vector<Node*>& roots) {
  // Handles first: an Awake may destroy a later root.
  std::vector<Ref<Node>> refs(roots.begin(), roots.end());
  for (size_t i = 0; i < refs.size() && i < roots_.size(); ++i)
    if (Node* r = refs[i].Get()) r->SetActive(nodes_[static_cast<size_t>(roots_[i])].active);
}

}  // namespace ph::detail
