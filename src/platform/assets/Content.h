// Content files (scenes and templates) and copies of node trees.
//
// A node:
//   {"name": "Table", "active": true, "tag": "", "layer": 0,
//    "position": [x, y, z], "rotation": 15 or [x, y, z], "scale": 1 or [x, y] or [x, y, z],
//    "components": [{"type": "MyTitle", "enabled": true, "fields": {"maxCount": 3, ...}}],
//    "children": [ ...nodes ]}
// Everything but "name" may be left out (the defaults are those above); the transform is local.
// A template file (<Resources>/<path>.template.json) is one node; its root's name defaults to the file
// name. A scene file (<assets>/Scenes/<name>.json) is {"roots": [ ...nodes ]}. Field forms: Codecs.h.
// References name nodes by their path from the file's roots: "Room/Table/Plate".
//
// An instance places a template (by resource path) as a node of the file:
//   {"instance": "Food/Tomato", "name": "Tomato2", "active": .., "position": .., "rotation": ..,
//    "scale": .., "tag": .., "layer": ..,
//    "overrides": {".":            {"Food": {"offset": [0, 0.3]}},
//                  "Leaf":         {"active": false, "SpriteRenderer": {"color": "#ff0000"}},
//                  "Shelf/Board1": {"children": [ ...nodes added there ], "components": [ ... ]}},
//    "components": [ ...added to the instance root ],
//    "children": [ ...added under the instance root ]}
// The name defaults to the template root's (to the file's, for the root of a template file); the
// other properties left out keep the template's. Keys of "overrides" are node paths inside the
// template ("." its root); each holds node properties, nodes and components to add, and component
// types with the fields to set ("Type" the node's first component of that type, "Type#1" the second).
// A field set there replaces the template's value (lists, maps and event lists whole; a struct only in
// the fields it names). Names inside an instance stay as the template has them. Everything in the
// instance is named from this file like its own nodes ("Room/Tomato2/Leaf"), and values of overrides
// are read here; references inside the template point into the copy. Instances nest; a template that
// instances itself, directly or not, is refused.
//
// Loading reads and checks the whole file before it makes anything: an unknown type, field, enum
// name, node path or asset, or a value of the wrong kind, refuses the file with an error naming the
// file, the node path and the problem, and nothing of it is made.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace ph {

struct ContentError {
  std::string file;      // relative to the assets folder when it lies inside it
  std::string nodePath;  // "Room/Table"; empty for problems of the whole file
  std::string problem;
  // "Scenes/Main.json: Room/Table: MyTitle.maxCount: expected a whole number, got a string"
  std::string Message() const;
  bool Empty() const { return problem.empty(); }
};

// A loaded template: its own node tree, never active (no lifecycle calls run on it). Read its
// components freely; changes reach every later copy.
class Template {
 public:
  Template(std::string name, std::string resourcePath, Node* root);
  ~Template();
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  const std::string& Name() const { return name_; }
  // "" for a template read from a plain file.
  const std::string& ResourcePath() const { return resourcePath_; }
  // Null once the world it was loaded in is gone.
  Node* Root() const { return root_.Get(); }
  template <class C>
  C* GetComponent() const {
    Node* r = Root();
    return r ? r->GetComponent<C>() : nullptr;
  }

 private:
  std::string name_;
  std::string resourcePath_;
  Ref<Node> root_;
};
using TemplatePtr = std::shared_ptr<Template>;

// Copies. A copy's root is named "<name>(Clone)"; components are copied field by field through the
// registry (unregistered components are left out, with a warning), and references into the copied
// subtree point at the copies. With a parent and no placement the copy keeps the local transform; with
// a placement it gets that world position and rotation. A copy of a live node without a parent keeps
// the original's world position and rotation. The copy runs Awake/OnEnable at once when it lands active.
// Null (log error) for a missing original.
Node* Instantiate(const Template* original, Node* parent = nullptr);
Node* Instantiate(const Template* original, Vector3 position, Quaternion rotation, Node* parent = nullptr);
inline Node* Instantiate(const TemplatePtr& original, Node* parent = nullptr) {
  return Instantiate(original.get(), parent);
}
inline Node* Instantiate(const TemplatePtr& original, Vector3 position, Quaternion rotation, Node* parent = nullptr) {
  return Instantiate(original.get(), position, rotation, parent);
}
Node* Instantiate(const Node* original, Node* parent = nullptr);
Node* Instantiate(const Node* original, Vector3 position, Quaternion rotation, Node* parent = nullptr);

namespace detail {
Component* InstantiateComponent(const Component* original, Node* parent, const Vector3* position,
                                const Quaternion* rotation);
}
// Copies the component's node; returns the copy of the component.
template <class C>
C* Instantiate(const C* original, Node* parent = nullptr) {
  return dynamic_cast<C*>(detail::InstantiateComponent(original, parent, nullptr, nullptr));
}
template <class C>
C* Instantiate(const C* original, Vector3 position, Quaternion rotation, Node* parent = nullptr) {
  return dynamic_cast<C*>(detail::InstantiateComponent(original, parent, &position, &rotation));
}

struct Content {
  // Templates from outside the resources (tools, tests); not cached. Null and `error` when refused.
  static TemplatePtr LoadTemplateFile(const std::string& file, ContentError* error = nullptr);
  static TemplatePtr LoadTemplateText(std::string_view json, const std::string& fileName,
                                      ContentError* error = nullptr);
  // Writes a tree as a template file, or roots as a scene file: the fields that differ from a new
  // instance's (one is made per component to compare).
  static std::string ToJson(const Node* root);
  static std::string SceneToJson(const std::vector<Node*>& roots);
};

}  // namespace ph
