// Internal: one content file on its way from text to nodes, in steps so a scene can load over frames.
//   Open      read and parse the text, check the structure (node keys, names, transforms, types)
//   ReadFields read and check every field of a range of nodes (references, assets, values)
//   Build     make the nodes and components, set the fields; roots stay switched off
//   ActivateRoots switch the roots on as the file says (lifecycle calls run here)
// Nothing is made before Build, and Build cannot fail.
#pragma once

#include <memory>
#include <string>
#include <string_view>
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
    JsonIn fields;
    std::vector<std::pair<const TypeInfo*, Setter>> setters;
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
  };
  class Ctx;
  class Builder;

  bool Fail(const std::string& nodePath, std::string problem);
  bool ReadNode(JsonIn j, int parent, int depth, const std::string& defaultName);
  bool ReadTransform(JsonIn j, const char* key, NodeDesc& d, const std::string& path);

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

}  // namespace ph::detail
