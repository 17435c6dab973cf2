// Internal: one content file on its way from text to nodes, in steps so a scene can load over frames.
//   Open      read and parse the text, check the structure (node keys, names, transforms, types);
//             the templates of instances are loaded here (through the resource cache) and mirrored
//   ReadFields read and check every field of a range of nodes (references, assets, values)
//   Build     make the nodes and components, set the fields; roots stay switched off
//   ActivateRoots switch the roots on as the file says (lifecycle calls run here)
// Nothing of the file is made before Build, and Build cannot fail.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/assets/ContentTypes.h"
#include "platform/assets/JsonDoc.h"

namespace ph::detail {

class ContentFile {
 public:
  enum class Shape { Template, Scene };

  ContentFile();
  ~ContentFile();
  ContentFile(const ContentFile&) = delete;
  ContentFile& operator=(const ContentFile&) = delete;

  // `label` names the file in messages; a template's root name defaults to `defaultRootName`.
  bool OpenFile(const std::string& file, Shape shape, std::string defaultRootName = {});
  bool OpenText(std::string_view text, std::string label, Shape shape, std::string defaultRootName = {});
  size_t NodeCount() const { return nodes_.size(); }
  // Reads the fields of nodes [from, from + count); false on the first problem.
  bool ReadFields(size_t from, size_t count);
  bool ReadAllFields() { return ReadFields(0, nodes_.size()); }
  size_t FieldsReadUpTo() const { return fieldsRead_; }

  // Roots under `parent`, or roots of the world's active scene when null; all switched off.
  std::vector<Node*> Build(Node* parent);
  void ActivateRoots(const std::vector<Node*>& roots);

  const ContentError& Error() const { return error_; }
  const std::string& Label() const { return label_; }

 private:
  struct CompDesc {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<JsonIn> fields;  // one object, or an instance's overrides of it
    std::vector<std::pair<const TypeInfo*, Setter>> setters;
    Ref<Component> source;  // in an instance: the template's component this one copies
  };
  struct NodeDesc {
    std::string name, tag, path;
    int layer = 0;
    bool active = true;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    int parent = -1;
    std::vector<int> children;
    std::vector<CompDesc> comps;
    // An instance's nodes mirror its template's tree: `source` is the template node each one copies;
    // the instance root holds the template.
    Ref<Node> source;
    TemplatePtr instance;
  };
  class Ctx;
  class Builder;

  bool Fail(const std::string& nodePath, std::string problem);
  bool ReadNode(JsonIn j, int parent, int depth, const std::string& defaultName);
  bool ReadInstance(JsonIn j, int parent, int depth, const std::string& parentPath, const std::string& defaultName);
  int Mirror(const Node* src, int parent, std::string name, int depth);
  bool ReadOverrides(JsonIn overrides, int root, int depth, const std::string& templatePath);
  bool ReadComponents(JsonIn list, int node);
  bool ReadChildren(JsonIn list, int node, int depth);
  // 1 when `key` is a node property (active, tag, layer, transform) read into `d`, 0 when it is not
  // one, -1 on a problem.
  int ReadProperty(const std::string& key, JsonIn value, NodeDesc& d);
  bool ReadTransform(JsonIn j, const char* key, NodeDesc& d, const std::string& path);
  void Link(int index, int parent);

  std::string label_;
  std::string defaultRootName_;
  Shape shape_ = Shape::Template;
  JsonDoc doc_;
  std::vector<NodeDesc> nodes_;
  std::vector<int> roots_;
  size_t fieldsRead_ = 0;
  ContentError error_;
  friend class Ctx;
};

// Where templates live: a switched-off root of the world, kept across scene loads.
Node* TemplateHolder();

// The template an instance names, through the resource cache; null and `problem` (the template
// file's own error, a cycle of instances, or a missing file) when it cannot be had.
TemplatePtr LoadInstanceTemplate(std::string_view path, std::string& problem);

// Copies a template tree for an instance: fields and references as Instantiate copies them, the root
// named `rootName` and switched off, no lifecycle call. `copies` maps each original node and
// component to its copy.
Node* CopyForInstance(const Node* src, Node* parent, std::string rootName,
                      std::unordered_map<const Object*, Object*>& copies);

}  // namespace ph::detail
