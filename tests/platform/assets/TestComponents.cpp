/*
 * Ties the names used in content files to the members of the test types. A fixture's "label" under
 * "fields" reaches Probe::label, and an event binding with "method": "Hit" calls Probe::Hit.
 * Probe's awakes and seenInAwake are not registered, so content cannot set what the tests measure.
 */
#include "TestComponents.h"

#include "platform/assets/Registry.h"

namespace phtest {

// One list serves all probes. It is built on first use and lives until the program ends, so
// entries stay until a test clears them.
std::vector<std::string>& Probe::Log() {
  static std::vector<std::string> log;
  return log;
}

PH_ENUM(Fruit, {"apple", Fruit::apple}, {"tomato", Fruit::tomato}, {"carrot", Fruit::carrot})

PH_COMPONENT(Probe) {
  Field("label", &Probe::label);
  Field("count", &Probe::count);
  Field("fruit", &Probe::fruit);
  Field("target", &Probe::target);
  Field("text", &Probe::text);
  Field("peer", &Probe::peer);
  Field("onTap", &Probe::onTap);
  Method("Hit", &Probe::Hit);
  Method("Say", &Probe::Say);
  Method("Count", &Probe::Count);
  Method("Pick", &Probe::Pick);
  Method("Point", &Probe::Point);
  Method("Take", &Probe::Take);
}

// Entry is a plain struct and not a component. It appears in content as an element of AllKinds'
// entries.
PH_STRUCT(Entry) {
  Field("label", &Entry::label);
  Field("count", &Entry::count);
  Field("where", &Entry::where);
}

PH_COMPONENT(AllKinds) {
  Field("flag", &AllKinds::flag);
  Field("count", &AllKinds::count);
  Field("big", &AllKinds::big);
  Field("small", &AllKinds::small);
  Field("ratio", &AllKinds::ratio);
  Field("precise", &AllKinds::precise);
  Field("label", &AllKinds::label);
  Field("fruit", &AllKinds::fruit);
  Field("v2", &AllKinds::v2);
  Field("v3", &AllKinds::v3);
  Field("v4", &AllKinds::v4);
  Field("rot", &AllKinds::rot);
  Field("color", &AllKinds::color);
  Field("rect", &AllKinds::rect);
  Field("bounds", &AllKinds::bounds);
  Field("curve", &AllKinds::curve);
  Field("node", &AllKinds::node);
  Field("nodeRef", &AllKinds::nodeRef);
  Field("probe", &AllKinds::probe);
  Field("probeRef", &AllKinds::probeRef);
  Field("text", &AllKinds::text);
  Field("tpl", &AllKinds::tpl);
  Field("ints", &AllKinds::ints);
  Field("bools", &AllKinds::bools);
  Field("fruits", &AllKinds::fruits);
  Field("nodes", &AllKinds::nodes);
  Field("entries", &AllKinds::entries);
  Field("weights", &AllKinds::weights);
  Field("byFruit", &AllKinds::byFruit);
  Field("names", &AllKinds::names);
  Field("onTap", &AllKinds::onTap);
  Field("onChild", &AllKinds::onChild);
  // Goes through the getter and setter because tint_ is private, so each value set from content
  // also counts in tintSets.
  Property("tint", &AllKinds::Tint, &AllKinds::SetTint);
}

}  // namespace phtest
