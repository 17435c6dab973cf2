// Components and types the content tests load from fixture files.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/assets/Curve.h"
#include "platform/assets/Resources.h"
#include "platform/core/Event.h"
#include "platform/core/Node.h"

namespace phtest {

// The values run from 0 to 2, and Probe::Pick logs the number, so carrot appears as "Pick(2)".
enum class Fruit { apple, tomato, carrot };

// Records what happens to it; the calls list is shared so the order across probes shows.
class Probe : public ph::Component {
 public:
  static std::vector<std::string>& Log();

  std::string label;
  int count = 0;
  Fruit fruit = Fruit::apple;
  // Like peer, a plain pointer that does not own what it points to.
  ph::Node* target = nullptr;
  std::shared_ptr<ph::TextAsset> text;
  Probe* peer = nullptr;
  ph::Event<> onTap;

  int awakes = 0;
  std::string seenInAwake;  // label and target name as Awake saw them

  // The label is read at the moment of the call, so a log line shows the value after overrides.
  void Hit() { Log().push_back(label + ".Hit"); }
  void Say(std::string s) { Log().push_back(label + ".Say(" + s + ")"); }
  void Count(int n) { Log().push_back(label + ".Count(" + std::to_string(n) + ")"); }
  void Pick(Fruit f) { Log().push_back(label + ".Pick(" + std::to_string(static_cast<int>(f)) + ")"); }
  // A null node is logged as "null", so an empty argument still leaves a line.
  void Point(ph::Node* n) { Log().push_back(label + ".Point(" + (n ? n->Name() : "null") + ")"); }
  void Take(ph::Node* n) { Log().push_back(label + ".Take(" + (n ? n->Name() : "null") + ")"); }

 protected:
  // Takes a snapshot of the references as they stand now. Later changes to them do not alter it,
  // so a test can tell whether loading had finished by this point. With a target named Door and no
  // peer, a probe labelled "hall" records "hall/Door/-".
  void Awake() override {
    ++awakes;
    seenInAwake = label + "/" + (target ? target->Name() : "-") + "/" + (peer ? peer->label : "-");
    Log().push_back(label + ".Awake");
  }
};

struct Entry {
  std::string label;
  int count = 0;
  ph::Node* where = nullptr;
};

// Brings many kinds of field together on one component: numbers of several sizes, raw pointers
// beside Refs, shared assets, lists, maps keyed by string, enum and int, and events with and
// without an argument. A field added here can be used in content only once it is registered too.
class AllKinds : public ph::Component {
 public:
  bool flag = false;
  int count = 0;
  int64_t big = 0;
  uint8_t small = 0;
  float ratio = 0;
  double precise = 0;
  std::string label;
  Fruit fruit = Fruit::apple;
  ph::Vector2 v2;
  ph::Vector3 v3;
  ph::Vector4 v4;
  ph::Quaternion rot;
  ph::Color color;
  ph::Rect rect;
  ph::Bounds bounds;
  ph::AnimationCurve curve;
  ph::Node* node = nullptr;
  ph::Ref<ph::Node> nodeRef;
  Probe* probe = nullptr;
  ph::Ref<Probe> probeRef;
  std::shared_ptr<ph::TextAsset> text;
  ph::TemplatePtr tpl;
  std::vector<int> ints;
  std::vector<bool> bools;
  std::vector<Fruit> fruits;
  std::vector<ph::Node*> nodes;
  std::vector<Entry> entries;
  std::map<std::string, float> weights;
  std::map<Fruit, std::vector<ph::Node*>> byFruit;
  std::unordered_map<int, std::string> names;
  ph::Event<> onTap;
  ph::Event<ph::Node*> onChild;

  ph::Color Tint() const { return tint_; }
  // Counts its calls, so a test can tell a value that came through the setter from the default.
  void SetTint(ph::Color c) {
    tint_ = c;
    ++tintSets;
  }
  int tintSets = 0;

 private:
  ph::Color tint_ = ph::Color::white();
};

// Not registered: Instantiate leaves it out.
class Unregistered : public ph::Component {};

}  // namespace phtest
