/*
 * Turns the JSON of a scene or template into live nodes in separate stages, so that a bad file is
 * refused before its nodes are made. OpenFile or OpenText parses the text and fills nodes_, a flat
 * list of descriptions linked by index, with instanced templates mirrored into it. ReadFields then
 * checks field values against the finished list and stores them as setters. Build creates the
 * nodes switched off and runs the setters, and ActivateRoots switches the roots on. The stages
 * must run in that order, and the first failure, kept in error_, stops the work.
 */
#include "platform/assets/ContentFile.h"

#include <algorithm>
#include <unordered_map>

#include "platform/assets/AssetsInternal.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/World.h"

namespace ph::detail {
namespace {
// Bounds the recursion of ReadNode and Mirror. Roots are at depth 0, and an instance counts on
// from the depth where it stands, so nesting templates does not get round the limit.
constexpr int kMaxDepth = 200;

// Strips the assets folder for messages: with root "assets", "assets/Scenes/Main.json" becomes
// "Scenes/Main.json". The test for '/' keeps "assets2/Main.json" whole, because there only the
// first letters match.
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
  // Gives an index into nodes_, or -1. For "Room/Table" the first round looks for Room among the
  // roots, the second for Table among Room's children; then i is 11, past the length of 10, and
  // the loop ends. An empty path and a leading, doubled or trailing slash yield an empty part and
  // fail. Among siblings with the same name the first one wins.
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
  // `index` counts just the accepted components, as && leaves it alone for the others. The result
  // is a position among the node's components, the same number ComponentAt takes later.
  int FindComponent(int node, const std::function<bool(const TypeInfo&)>& accept, int index) override {
    const auto& comps = f_.nodes_[static_cast<size_t>(node)].comps;
    for (size_t c = 0; c < comps.size(); ++c)
      if (accept(*comps[c].type) && index-- == 0) return static_cast<int>(c);
    return -1;
  }

 private:
  ContentFile& f_;
};

// Turns the indexes found while parsing into live objects when the setters run. Both tables run
// parallel to nodes_, and comps[n] to that node's component descriptions, so their order must not
// differ.
class ContentFile::Builder : public BuildCtx {
 public:
  std::vector<Node*> nodes;
  std::vector<std::vector<Component*>> comps;
  Node* NodeAt(int n) override { return nodes[static_cast<size_t>(n)]; }
  Component* ComponentAt(int n, int c) override { return comps[static_cast<size_t>(n)][static_cast<size_t>(c)]; }
};

ContentFile::ContentFile() = default;
ContentFile::~ContentFile() = default;

// Keeps the first problem: callers further up may fail again with a vaguer text, which is dropped.
// The result is false in both cases, so a caller can return it directly.
bool ContentFile::Fail(const std::string& nodePath, std::string problem) {
  if (!error_.Empty()) return false;
  error_.file = label_;
  error_.nodePath = nodePath;
  error_.problem = std::move(problem);
  return false;
}

// The label is set before failing so that the error names the file even though nothing was opened.
bool ContentFile::OpenFile(const std::string& file, Shape shape, std::string defaultRootName) {
  std::string text;
  if (!ReadWholeFile(file, text)) {
    label_ = LabelOf(file);
    return Fail("", "cannot read the file");
  }
  return OpenText(text, LabelOf(file), shape, std::move(defaultRootName));
}

// Parses the text and reads the node structure; component fields are merely collected here. The
// JsonIn values kept in the descriptions refer to doc_, so it must stay unchanged until ReadFields
// is done.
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
  // An unknown key refuses the file, so a misspelt one is not silently ignored. Without a "roots"
  // key, `roots` stays a missing value and the array check below reports it.
  for (auto& [key, value] : top.Members()) {
    if (key == "roots") roots = value;
    else return Fail("", "unknown key '" + key + "' (a scene file has \"roots\")");
  }
  if (!roots.IsArray()) return Fail("", "a scene file needs \"roots\": a list of nodes");
  for (size_t i = 0; i < roots.Size(); ++i)
    if (!ReadNode(roots[i], -1, 0, "Node")) return false;
  return true;
}

// Fills one of the three transform members according to `key`, which must be "position",
// "rotation" or "scale"; anything that is not one of the first two is read as a scale.
bool ContentFile::ReadTransform(JsonIn j, const char* key, NodeDesc& d, const std::string& path) {
  Ctx ctx(*this);
  ParseCtx::Scope scope(ctx, key);
  bool ok = true;
  // The string_view makes this compare text; comparing the char pointer itself would compare
  // addresses.
  if (std::string_view(key) == "position") {
    ok = codec::ReadVector3(j, ctx, d.position);
  } else if (std::string_view(key) == "rotation") {
    ok = codec::ReadRotation(j, ctx, d.rotation);
  } else {
    // A scale has shorter forms: 2 becomes (2, 2, 2), and [2, 3] becomes (2, 3, 1) with z left at
    // its neutral value.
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

// Returns 1 when the key was a node property and has been stored, 0 when it is something else for
// the caller to handle, and -1 when the value was bad and the error is already set. Plain nodes,
// instances and overrides share it, so the three accept the same values.
int ContentFile::ReadProperty(const std::string& key, JsonIn value, NodeDesc& d) {
  if (key == "active") {
    if (!value.IsBool()) {
      Fail(d.path, "'active' must be true or false, got " + value.KindName());
      return -1;
    }
    d.active = value.Bool();
  } else if (key == "tag") {
    if (!value.IsString()) {
      Fail(d.path, "'tag' must be a string, got " + value.KindName());
      return -1;
    }
    d.tag = value.String();
  } else if (key == "layer") {
    // IsInteger is tested first so that Integer is not asked of another kind of value. 0 and 31
    // pass; 32 and 1.5 are refused.
    if (!value.IsInteger() || value.Integer() < 0 || value.Integer() > 31) {
      Fail(d.path, "'layer' must be a whole number from 0 to 31, got " + value.Dump());
      return -1;
    }
    d.layer = static_cast<int>(value.Integer());
  } else if (key == "position" || key == "rotation" || key == "scale") {
    if (!ReadTransform(value, key.c_str(), d, d.path)) return -1;
  } else {
    return 0;
  }
  return 1;
}

// Takes indexes, not references, because nodes_ moves its elements as it grows. Entries are added
// in reading order, which becomes the order of the roots and siblings and decides which of two
// equal names is found first.
void ContentFile::Link(int index, int parent) {
  if (parent < 0) roots_.push_back(index);
  else nodes_[static_cast<size_t>(parent)].children.push_back(index);
}

// Appends to the components the node already has, so for an instance the added ones come after
// those of the template. Types are checked at once, but field values are kept unparsed, since they
// may refer to nodes that have not been read yet.
bool ContentFile::ReadComponents(JsonIn components, int node) {
  const std::string path = nodes_[static_cast<size_t>(node)].path;
  if (!components.IsArray()) return Fail(path, "'components' must be a list, got " + components.KindName());
  for (size_t i = 0; i < components.Size(); ++i) {
    JsonIn c = components[i];
    if (!c.IsObject()) return Fail(path, "a component must be an object {type, fields}, got " + c.KindName());
    CompDesc cd;
    JsonIn type;
    for (auto& [key, value] : c.Members()) {
      if (key == "type") {
        type = value;
      } else if (key == "enabled") {
        if (!value.IsBool()) return Fail(path, "'enabled' must be true or false, got " + value.KindName());
        cd.enabled = value.Bool();
      } else if (key == "fields") {
        if (!value.IsObject()) return Fail(path, "'fields' must be an object, got " + value.KindName());
        cd.fields.push_back(value);
      } else {
        return Fail(path, "unknown key '" + key + "' in a component (it has type, enabled, fields)");
      }
    }
    // Checked after the loop because "type" may stand anywhere in the object.
    if (!type.IsString()) return Fail(path, "a component needs a \"type\"");
    cd.type = ComponentRegistry::Find(type.String());
    if (!cd.type || cd.type->GetKind() != TypeInfo::Kind::Component)
      return Fail(path, "unknown component type '" + type.String() + "'");
    if (cd.type->IsAbstract()) return Fail(path, "component type '" + type.String() + "' cannot be made (abstract)");
    nodes_[static_cast<size_t>(node)].comps.push_back(std::move(cd));
  }
  return true;
}

bool ContentFile::ReadChildren(JsonIn children, int node, int depth) {
  if (!children.IsArray())
    return Fail(nodes_[static_cast<size_t>(node)].path, "'children' must be a list of nodes, got " + children.KindName());
  for (size_t i = 0; i < children.Size(); ++i)
    if (!ReadNode(children[i], node, depth + 1, "Node")) return false;
  return true;
}

// Reads one node and everything below it. The description is added to nodes_ before its children
// are read, so a parent has a lower index than its children; Build depends on that.
bool ContentFile::ReadNode(JsonIn j, int parent, int depth, const std::string& defaultName) {
  // A copy, not a reference: nodes_ may move while the children are read, and ReadInstance uses
  // this string throughout.
  std::string parentPath = parent < 0 ? std::string() : nodes_[static_cast<size_t>(parent)].path;
  auto pathWith = [&](const std::string& name) { return parentPath.empty() ? name : parentPath + "/" + name; };
  if (depth > kMaxDepth) return Fail(parentPath, "nodes nested deeper than " + std::to_string(kMaxDepth));
  if (!j.IsObject()) return Fail(parentPath, "a node must be an object, got " + j.KindName());
  if (j.Has("instance")) {
    // A template file's root is named after the file, instance or not.
    bool fileRoot = parent < 0 && shape_ == Shape::Template;
    return ReadInstance(j, parent, depth, parentPath, fileRoot ? defaultName : std::string());
  }

  NodeDesc d;
  d.name = defaultName;
  JsonIn name = j.Get("name");
  if (!name.IsMissing()) {
    if (!name.IsString()) return Fail(parentPath, "a node's name must be a string, got " + name.KindName());
    d.name = name.String();
  }
  // Set before the name is checked, so that the message about a bad name shows that name.
  d.path = pathWith(d.name);
  if (d.name.empty() || d.name.find('/') != std::string::npos)
    return Fail(d.path, "a node name must be non-empty and without '/'");
  d.parent = parent;

  // Children and components are set aside during the loop, since both need the node's index, which
  // exists once the description is in the list.
  JsonIn children, components;
  for (auto& [key, value] : j.Members()) {
    if (key == "name") continue;
    int property = ReadProperty(key, value, d);
    if (property < 0) return false;
    if (property > 0) continue;
    if (key == "children") children = value;
    else if (key == "components") components = value;
    else if (key == "overrides") return Fail(d.path, "'overrides' belong to an instance (a node with \"instance\")");
    else return Fail(d.path, "unknown key '" + key + "'");
  }

  int index = static_cast<int>(nodes_.size());
  nodes_.push_back(std::move(d));
  Link(index, parent);
  if (!components.IsMissing() && !ReadComponents(components, index)) return false;
  return children.IsMissing() || ReadChildren(children, index, depth);
}

// An instance: the template's tree mirrored as descs (so references, overrides and added nodes name
// its nodes as if they were written here), then the instance's own keys on top.
bool ContentFile::ReadInstance(JsonIn j, int parent, int depth, const std::string& parentPath,
                               const std::string& defaultName) {
  auto pathWith = [&](const std::string& name) { return parentPath.empty() ? name : parentPath + "/" + name; };
  JsonIn inst = j.Get("instance");
  if (!inst.IsString() || inst.String().empty())
    return Fail(parentPath, "'instance' must be a template path, got " + inst.Dump());
  const std::string& templatePath = inst.String();
  JsonIn name = j.Get("name");
  if (!name.IsMissing() && !name.IsString())
    return Fail(parentPath, "a node's name must be a string, got " + name.KindName());

  std::string problem;
  TemplatePtr t = LoadInstanceTemplate(templatePath, problem);
  // The first that applies: the name written here, the file's name for the root of a template
  // file, the template's own name. If the template did not load, the last part of its path serves
  // for the error: "Food/Tomato" gives "Tomato", and a path without '/' is used whole because npos
  // + 1 is 0.
  std::string ownName = name.IsString()    ? name.String()
                        : !defaultName.empty() ? defaultName
                        : t                    ? t->Name()
                                               : templatePath.substr(templatePath.rfind('/') + 1);
  std::string path = pathWith(ownName);
  if (ownName.empty() || ownName.find('/') != std::string::npos)
    return Fail(path, "a node name must be non-empty and without '/'");
  if (!t) return Fail(path, "instance '" + templatePath + "': " + problem);
  if (!t->Root()) return Fail(path, "instance '" + templatePath + "': the template is gone with its world");

  JsonIn overrides, components, children;
  // Collected now and applied after Mirror, which fills the description with the template's values
  // and would otherwise overwrite them.
  std::vector<std::pair<std::string, JsonIn>> properties;
  for (auto& [key, value] : j.Members()) {
    if (key == "instance" || key == "name") continue;
    if (key == "overrides") {
      if (!value.IsObject()) return Fail(path, "'overrides' must be an object {node path: {...}}, got " + value.KindName());
      overrides = value;
    } else if (key == "components") {
      components = value;
    } else if (key == "children") {
      children = value;
    } else if (key == "active" || key == "tag" || key == "layer" || key == "position" || key == "rotation" ||
               key == "scale") {
      properties.emplace_back(key, value);
    } else {
      return Fail(path, "unknown key '" + key + "' in an instance");
    }
  }

  int root = Mirror(t->Root(), parent, ownName, depth);
  if (root < 0) return false;
  // Keeps the template, and with it the nodes that the mirrored descriptions point at, alive until
  // Build. It also marks the description at which Build copies the whole tree; the mirrored nodes
  // below it do not get it.
  nodes_[static_cast<size_t>(root)].instance = t;
  // The order settles conflicts: the instance's own properties come first and overrides after
  // them, so a "position" under "." replaces one written directly on the instance. Added
  // components and children come last.
  for (auto& [key, value] : properties)
    if (ReadProperty(key, value, nodes_[static_cast<size_t>(root)]) < 0) return false;
  if (!overrides.IsMissing() && !ReadOverrides(overrides, root, depth, templatePath)) return false;
  if (!components.IsMissing() && !ReadComponents(components, root)) return false;
  return children.IsMissing() || ReadChildren(children, root, depth);
}

// Adds a description for `src` and recursively for its children, with the template's current
// values as starting values. Instances inside the template are already real nodes in its tree, so
// nesting needs no special case here. The whole tree is in the list before anything else is added,
// which Build relies on. Returns the index, or -1 after a failure.
int ContentFile::Mirror(const Node* src, int parent, std::string name, int depth) {
  NodeDesc d;
  d.name = std::move(name);
  d.path = parent < 0 ? d.name : nodes_[static_cast<size_t>(parent)].path + "/" + d.name;
  if (depth > kMaxDepth) {
    Fail(d.path, "nodes nested deeper than " + std::to_string(kMaxDepth));
    return -1;
  }
  d.parent = parent;
  d.source = src;
  d.active = src->ActiveSelf();
  d.tag = src->Tag();
  d.layer = src->Layer();
  d.position = src->LocalPosition();
  d.rotation = src->LocalRotation();
  d.scale = src->LocalScale();
  // The same components the copy will have (Instantiate leaves out unregistered ones).
  d.comps.reserve(static_cast<size_t>(src->ComponentCount()));
  for (int c = 0; c < src->ComponentCount(); ++c) {
    const Component* sc = src->GetComponentAt(c);
    const TypeInfo* type = sc->IsDestroyPending() ? nullptr : ComponentRegistry::TypeOf(sc);
    // Must skip the same components as CopyTree; a description for one that is not copied could be
    // named by references and overrides without having a copy.
    if (!type || type->IsAbstract()) continue;
    CompDesc& cd = d.comps.emplace_back();
    cd.type = type;
    cd.enabled = sc->Enabled();
    cd.source = sc;
  }
  int index = static_cast<int>(nodes_.size());
  nodes_.push_back(std::move(d));
  Link(index, parent);
  nodes_[static_cast<size_t>(index)].children.reserve(static_cast<size_t>(src->ChildCount()));
  for (int c = 0; c < src->ChildCount(); ++c) {
    const Node* child = src->GetChild(c);
    if (child->IsDestroyPending()) continue;
    if (Mirror(child, index, child->Name(), depth + 1) < 0) return -1;
  }
  return index;
}

// Changes the mirrored descriptions, not the template, so other instances of it are unaffected.
bool ContentFile::ReadOverrides(JsonIn overrides, int root, int depth, const std::string& templatePath) {
  // Both texts are copies, because adding children for one key may move nodes_ before the next key
  // is handled.
  const std::string rootPath = nodes_[static_cast<size_t>(root)].path;
  const std::string where = " of instance '" + templatePath + "'";
  for (auto& [key, value] : overrides.Members()) {
    // The node: "." the root, else names down the template's own tree (not nodes added here).
    int target = root, targetDepth = depth;
    if (key != ".") {
      size_t i = 0;
      // Each step goes down one name and one level. With the instance at depth 0, "Shelf/Board1"
      // ends at depth 2, so children added there are read at depth 3. An empty part sets the
      // target to -1, which refuses "", "Shelf/" and "Shelf//Board1".
      while (target >= 0 && i <= key.size()) {
        size_t slash = key.find('/', i);
        if (slash == std::string::npos) slash = key.size();
        std::string_view part = std::string_view(key).substr(i, slash - i);
        int next = -1;
        for (int c : nodes_[static_cast<size_t>(target)].children)
          if (nodes_[static_cast<size_t>(c)].source && nodes_[static_cast<size_t>(c)].name == part) {
            next = c;
            break;
          }
        target = part.empty() ? -1 : next;
        ++targetDepth;
        i = slash + 1;
      }
    }
    if (target < 0) return Fail(rootPath, "overrides: no node '" + key + "'" + where);
    const std::string targetPath = nodes_[static_cast<size_t>(target)].path;
    if (!value.IsObject())
      return Fail(targetPath, "overrides: '" + key + "' must be an object of node properties and components, got " +
                                  value.KindName());
    JsonIn components, children;
    for (auto& [k, v] : value.Members()) {
      // The reference into nodes_ is good for this call, as ReadProperty adds no nodes. Names that
      // are not properties fall through to the cases below and finally count as component types.
      int property = ReadProperty(k, v, nodes_[static_cast<size_t>(target)]);
      if (property < 0) return false;
      if (property > 0) continue;
      if (k == "children") {
        children = v;
        continue;
      }
      if (k == "components") {
        components = v;
        continue;
      }
      if (k == "name") return Fail(targetPath, "overrides: a node inside an instance keeps its name");
      // "Type" is the node's first component of that type (or a type derived from it), "Type#1" the second.
      std::string typeName = k;
      int nth = 0;
      if (size_t hash = k.find('#'); hash != std::string::npos) {
        std::string digits = k.substr(hash + 1);
        // Three digits at most, so stoi below can neither overflow nor meet a sign or a space.
        if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
          return Fail(targetPath, "overrides: '" + k + "': expected Type or Type#N");
        typeName = k.substr(0, hash);
        nth = std::stoi(digits);
      }
      const TypeInfo* type = ComponentRegistry::Find(typeName);
      if (!type || type->GetKind() != TypeInfo::Kind::Component)
        return Fail(targetPath, "overrides: unknown key or component type '" + k + "'");
      CompDesc* found = nullptr;
      for (CompDesc& c : nodes_[static_cast<size_t>(target)].comps)
        if (c.source && c.type->IsA(*type) && nth-- == 0) {
          found = &c;
          break;
        }
      if (!found) return Fail(targetPath, "overrides: no component '" + k + "' on this node" + where);
      if (!v.IsObject()) return Fail(targetPath, "overrides: " + k + ": expected an object of fields, got " + v.KindName());
      // Two keys can reach the same component, such as "Type" and "Type#0". Their objects are both
      // kept and applied in the order they were added.
      found->fields.push_back(v);
    }
    if (!components.IsMissing() && !ReadComponents(components, target)) return false;
    if (!children.IsMissing() && !ReadChildren(children, target, targetDepth)) return false;
  }
  return true;
}

// Parses the collected field objects of the nodes from `from` on, at most `count` of them, so the
// work can be done in portions. The whole structure must have been read first, since a reference
// may name a node near the end of the file. Setters are appended, so the same range must not be
// read twice.
bool ContentFile::ReadFields(size_t from, size_t count) {
  if (!error_.Empty()) return false;
  size_t end = std::min(nodes_.size(), from + count);
  for (size_t n = from; n < end; ++n) {
    NodeDesc& d = nodes_[n];
    for (CompDesc& c : d.comps) {
      if (c.fields.empty()) continue;  // most of an instance's components
      Ctx ctx(*this);
      // This scope and the one for the field below put their names into the message, which then
      // reads like "MyTitle.maxCount: ...".
      ParseCtx::Scope compScope(ctx, c.type->Name());
      for (JsonIn fields : c.fields) {
        for (auto& [key, value] : fields.Members()) {
          const TypeInfo::FieldRef* f = c.type->FindField(key);
          if (!f) {
            ctx.Fail("unknown field '" + key + "'");
            return Fail(d.path, ctx.Problem());
          }
          ParseCtx::Scope fieldScope(ctx, key);
          Setter set;
          if (!f->info->Parse(value, ctx, set)) {
            // A parser may return false without giving a reason; this makes sure that the error
            // has a text, because an empty problem counts as no error.
            if (!ctx.Failed()) ctx.Fail("cannot read this value");
            return Fail(d.path, ctx.Problem());
          }
          // The value is parsed but not applied, as no component exists yet. The owner type is
          // stored with it, so that Build can cast the component to the type the setter expects.
          c.setters.emplace_back(f->owner, std::move(set));
        }
      }
    }
  }
  // A high-water mark: reading an earlier range again does not lower it.
  fieldsRead_ = std::max(fieldsRead_, end);
  return true;
}

// Call it after the fields were read without error. It returns the roots in file order, switched
// off; ActivateRoots must follow for their own active flags to take effect.
std::vector<Node*> ContentFile::Build(Node* parent) {
  Builder b;
  b.nodes.resize(nodes_.size());
  b.comps.resize(nodes_.size());
  std::vector<Node*> roots;
  std::unordered_map<const Object*, Object*> copies;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const NodeDesc& d = nodes_[i];
    // Already made, because a parent's index is lower than its children's.
    Node* under = d.parent < 0 ? parent : b.nodes[static_cast<size_t>(d.parent)];
    Node* n = nullptr;
    // One map is enough even with several instances: Mirror lists a template's tree without a gap,
    // so its nodes have looked up their copies before the next instance clears the map.
    if (d.instance && d.source) {
      // The whole template tree at once; its descs (the ones that follow) pick their copies.
      copies.clear();
      n = CopyForInstance(d.source.Get(), under, d.name, copies);
    } else if (d.source) {
      auto it = copies.find(d.source.Get());
      n = it != copies.end() ? static_cast<Node*>(it->second) : nullptr;
    }
    if (!n) n = Node::Create(d.name, under);  // a plain node, or a template node gone since it was read
    if (d.parent < 0) {
      n->SetActive(false);  // switched on by ActivateRoots, once everything is in place
      roots.push_back(n);
    } else {
      n->SetActive(d.active);  // under a switched-off root: no lifecycle calls yet
    }
    // Set on copied nodes too, since the description holds the template's values with the
    // overrides already applied.
    n->SetTag(d.tag);
    n->SetLayer(d.layer);
    n->SetLocalPosition(d.position);
    n->SetLocalRotation(d.rotation);
    n->SetLocalScale(d.scale);
    b.nodes[i] = n;
    for (const CompDesc& c : d.comps) {
      Component* made = nullptr;
      if (c.source) {
        auto it = copies.find(c.source.Get());
        if (it != copies.end()) made = static_cast<Component*>(it->second);
      }
      // An entry is added for each description, copied or new, so that position c here is the same
      // component as position c in d.comps. A component added by the file, or one whose copy is
      // not found, is created fresh.
      b.comps[i].push_back(made ? made : n->AddComponentRaw(c.type->Create()));
    }
  }
  // Runs once the nodes and components of the whole file exist, because a setter may ask the
  // builder for one that comes later. On a copied component the setters replace the overridden
  // fields, and the rest keep what CopyTree gave them.
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const NodeDesc& d = nodes_[i];
    for (size_t c = 0; c < d.comps.size(); ++c) {
      Component* comp = b.comps[i][c];
      // Tells the setters which component they are working on.
      b.current = comp;
      comp->SetEnabled(d.comps[c].enabled);
      for (auto& [owner, set] : d.comps[c].setters) set(owner->Cast(comp), b);
    }
  }
  return roots;
}

// `roots` must be the list Build returned: its order matches roots_, so position i pairs each node
// with its own active flag. A root destroyed in the meantime is skipped. Lifecycle calls can start
// here, when the fields are set.
void ContentFile::ActivateRoots(const std::vector<Node*>& roots) {
  // Handles first: an Awake may destroy a later root.
  std::vector<Ref<Node>> refs(roots.begin(), roots.end());
  for (size_t i = 0; i < refs.size() && i < roots_.size(); ++i)
    if (Node* r = refs[i].Get()) r->SetActive(nodes_[static_cast<size_t>(roots_[i])].active);
}

}  // namespace ph::detail
