/*
 * Turns the running game into one JSON object and answers questions about it. DumpState runs the
 * kSections table in order, each function reading the world or an existing singleton and giving
 * null, zero or an empty value when its source is absent. ResolveStatePath splits a path, uses
 * IsCollection to choose between a plain Walk and a PickEntry followed by a Walk, and returns a
 * pointer into the snapshot it was given, so that snapshot must outlive the result.
 * MatchesExpected then compares such a value with an expected one, calling itself for nested lists
 * and objects.
 */
#include "app/StateDump.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "ads/AdMobBannerAds.h"
#include "ads/AdMobInterstitialAds.h"
#include "app/StateDumpGadgets.h"
#include "app/StateDumpPaint.h"
#include "placement/Goods.h"
#include "placement/MyTitle.h"
#include "placement/TouchItem.h"
#include "platform/camera/Camera.h"
#include "platform/core/Time.h"
#include "props/Appliances.h"
#include "props/Furniture.h"
#include "props/Toggles.h"
#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "props/BanShi.h"
#include "props/Character.h"
#include "props/FitScroll.h"
#include "promo/PromoState.h"
#include "shell/FindHelper.h"
#include "shell/FoodTitle.h"
#include "platform/sdk/Ads.h"
#include "rooms/AudioManager.h"
#include "rooms/GameObjectPool.h"
#include "rooms/SaveReadInfo.h"
#include "shell/DontDestory.h"
#include "shell/MyGlobal.h"

namespace ph::app {
namespace {
using nlohmann::json;

// Only singletons that already exist: the dump must not make or initialise one.
template <class T>
T* Known() {
  return T::HasInstance() ? T::Instances() : nullptr;
}

json Vec(Vector3 v) { return {{"x", v.x}, {"y", v.y}, {"z", v.z}}; }
// Both arms are wrapped in json so that the conditional has one type; a missing node becomes a
// JSON null and the key stays in the entry.
json PathOrNull(const Node* n) { return n ? json(n->Path()) : json(nullptr); }

json Room(const World&) {
  MyGlobal* hub = Known<MyGlobal>();
  return hub ? json(std::string(EnumName(hub->ActiveScene_Enum))) : json(nullptr);
}

// The layer list is copied front to back, so "backStack/0" is its first element. Without a
// DontDestory the result is an empty list, not null.
json BackStack(const World&) {
  json list = json::array();
  if (DontDestory* dd = Known<DontDestory>())
    for (SceneNameType r : dd->sceneNameLayer) list.push_back(std::string(EnumName(r)));
  return list;
}

json Music(const World&) {
  AudioManager* audio = Known<AudioManager>();
  AudioSource* channel = audio ? audio->musicAudioSource.Get() : nullptr;
  // A clip that is assigned but not playing also gives null, so the name alone tells that music is
  // on.
  return channel && channel->Clip() && channel->IsPlaying() ? json(channel->Clip()->Name()) : json(nullptr);
}

json CameraPos(const World&) {
  Camera* cam = Camera::Main();
  return cam ? Vec(cam->GetNode()->Position()) : json(nullptr);
}

json FingerCount(const World&) {
  TouchFrame* tf = Known<TouchFrame>();
  return tf ? tf->fingerCount : 0;
}

// The trailing true of ForEachNode takes in inactive nodes, which is why each entry carries its
// own "active" flag.
json Items(const World& world) {
  json list = json::array();
  world.ForEachNode(
      [&](Node* n) {
        TouchItem* item = n->GetComponent<TouchItem>();
        if (!item) return true;
        // typeid on a dereferenced polymorphic object gives its dynamic type, so an entry names
        // the derived component although it was found as a TouchItem.
        json e = {{"path", n->Path()}, {"name", n->Name()}, {"type", FullTypeName(typeid(static_cast<const ph::Component&>(*item)))}};
        auto* goods = dynamic_cast<Goods*>(item);
        // Items that are not Goods still get "start" and "sortingOrder", set to null. With the
        // same keys in each entry, a path to the field resolves to null and does not fail as an
        // unknown field.
        e["start"] = goods ? PathOrNull(goods->startParent.Get()) : json(nullptr);
        MyTitle* slot = MyTitle::SlotOf(n);
        e["slot"] = PathOrNull(slot ? slot->GetNode() : nullptr);
        e["position"] = Vec(n->Position());
        e["scale"] = Vec(n->LocalScale());
        e["sortingOrder"] = goods ? json(goods->ThisSortingOrder()) : json(nullptr);
        e["active"] = n->ActiveInHierarchy();
        list.push_back(std::move(e));
        return true;
      },
      true);
  return list;
}

json Slots(const World& world) {
  json list = json::array();
  world.ForEachNode(
      [&](Node* n) {
        MyTitle* slot = n->GetComponent<MyTitle>();
        if (!slot) return true;
        json children = json::array();
        // Only direct children count, and they come from the node tree, while itemCount below is
        // the slot's own counter. Writing both lets a reader compare the two.
        for (int i = 0; i < n->ChildCount(); ++i)
          if (Node* c = n->GetChild(i); c->GetComponent<TouchItem>()) children.push_back(c->Path());
        list.push_back({{"path", n->Path()},
                        {"name", n->Name()},
                        {"kind", std::string(EnumName(slot->Mytitle))},
                        {"itemCount", slot->itemCount},
                        {"maxCount", slot->maxCount},
                        {"active", n->ActiveInHierarchy()},
                        {"children", std::move(children)}});
        return true;
      },
      true);
  return list;
}

json Pool(const World&) {
  json pool = json::object();
  GameObjectPool* p = Known<GameObjectPool>();
  if (!p) return pool;
  for (const auto& [key, nodes] : p->cache) {
    // Refs whose node is gone give null and are left out of both counts. A key holding three refs,
    // one of them dead and one switched off, reports total 2 and active 1.
    int total = 0, active = 0;
    for (const Ref<Node>& r : nodes)
      if (Node* n = r.Get()) {
        ++total;
        active += n->ActiveSelf() ? 1 : 0;
      }
    pool[key] = {{"total", total}, {"active", active}};
  }
  return pool;
}

json Record(const World&) {
  SaveReadInfo* save = Known<SaveReadInfo>();
  if (!save || !save->dataInfo) return nullptr;
  // The record goes through its stored text, so the dump has the same shape as the save. The false
  // argument stops parse from throwing; it returns a discarded value on bad text, which is turned
  // into null because a discarded value cannot be written as JSON.
  json r = json::parse(MyDataInfoToJson(*save->dataInfo), nullptr, false);
  return r.is_discarded() ? json(nullptr) : r;
}

// The home's fittings: what is open, lit, filled and occupied.
json Fittings(const World& world) {
  json list = json::array();
  // A fitting is occupied when the MyTitle on its own node counts at least one item; with no
  // MyTitle there it is reported as free.
  auto occupied = [](const Component* c) {
    const MyTitle* slot = c->GetComponent<MyTitle>();
    return slot && slot->itemCount > 0;
  };
  auto shown = [](const Ref<Node>& n) { return n && n->ActiveSelf(); };
  world.ForEachNode(
      [&](Node* n) {
        // The entry starts as null and becomes an object on the first e["..."] assignment, so it
        // stays null for a node with none of these components. The blocks share keys such as
        // "open" and "occupied": if one node has two matching components, the later block
        // overwrites the earlier value.
        json e;
        if (auto* d = n->GetComponent<OpenCloseDrawer>()) e["open"] = d->isOpened;
        if (auto* sh = n->GetComponent<OpenCloseShelf>()) e["open"] = sh->isOpened;
        if (auto* c = n->GetComponent<PrincessToiletDoor>()) e["open"] = c->isOpened;
        // This door keeps no open flag that is read here; open is taken as the opposite of
        // forword.
        if (auto* d = n->GetComponent<SportToiletDoor>()) e["open"] = !d->forword;
        if (auto* l = n->GetComponent<OpenLight>()) e["lit"] = shown(l->light_SR);
        if (auto* l = n->GetComponent<OpenLightDB>()) e["lit"] = l->isOpen;
        if (auto* b = n->GetComponent<Bed_Bed>()) e["occupied"] = occupied(b), e["quiltUp"] = b->isOpened;
        if (auto* q = n->GetComponent<Quilt>()) e["quiltUp"] = q->isOPened;
        if (auto* c = n->GetComponent<Chair>()) e["occupied"] = occupied(c);
        if (auto* t = n->GetComponent<ToiletChair>()) e["occupied"] = occupied(t);
        if (auto* b = n->GetComponent<BathTub>()) {
          // Both values come from child nodes being switched on. A missing water or foam node
          // counts as not shown, since shown tests the ref before it asks ActiveSelf.
          e["occupied"] = occupied(b), e["water"] = shown(b->water_Part);
          e["foamed"] = shown(Ref<Node>(n->Find("Foam")));  // the bubble bottle's foam
        }
        // A plant is a food kind the watering can looks for; watered, it shows its bloom.
        if (n->GetComponent<FoodTitle>())
          if (Node* bloom = n->Find("Bloom")) e["bloomed"] = bloom->ActiveSelf();
        if (auto* r = n->GetComponent<ToiletPaper>()) e["sheetsOut"] = r->createdCount, e["hanging"] = bool(r->createdPaper);
        if (auto* c = n->GetComponent<Cup>()) e["filled"] = !c->isEmpty;
        if (auto* s = n->GetComponent<Stove>()) e["fire"] = s->isFireOpen, e["occupied"] = occupied(s);
        if (auto* w = n->GetComponent<WaterPool>()) e["running"] = w->isOpenWater;
        if (auto* g = n->GetComponent<Dining_Guo>()) {
          // Steam over what the pot holds: rising, and stopped but not yet gone.
          int rising = 0, fading = 0;
          // The smoke nodes sit two levels below the vessel, as children of the items in it. Two
          // items with a "Hotsmoke" each, one of which also has a "Hotsmoke (fading)", give steam
          // 2 and fadingSteam 1. Without a vessel both stay 0.
          if (Vessel* v = g->vessel.Get())
            for (int i = 0; i < v->GetNode()->ChildCount(); ++i) {
              Node* item = v->GetNode()->GetChild(i);
              for (int k = 0; k < item->ChildCount(); ++k) {
                const std::string& name = item->GetChild(k)->Name();
                rising += name == "Hotsmoke" ? 1 : 0;
                fading += name == "Hotsmoke (fading)" ? 1 : 0;
              }
            }
          e["steam"] = rising, e["fadingSteam"] = fading;
        }
        // This test must come before path and name are added, because those would turn the null
        // into an object and list each node of the world as a fitting.
        if (e.is_null()) return true;
        e["path"] = n->Path();
        e["name"] = n->Name();
        list.push_back(std::move(e));
        return true;
      },
      true);
  return list;
}

// The value is static, so it is read without asking for an instance.
json Darkness(const World&) { return RoomDarkness::steps; }

long CountNodes(const World& world, bool activeOnly) {
  long n = 0;
  world.ForEachNode(
      [&](Node* node) {
        // The conditional binds looser than ||, so this reads as (!activeOnly || active) ? 1 : 0.
        // With activeOnly false each node adds 1 and its active state is not asked.
        n += !activeOnly || node->ActiveInHierarchy() ? 1 : 0;
        return true;
      },
      true);
  return n;
}
json LiveNodes(const World& world) { return CountNodes(world, false); }
json ActiveNodes(const World& world) { return CountNodes(world, true); }

// Where a character is: "tray", "carried" (under the camera), or the room root it stands in.
std::string PlaceOf(const Character& c) {
  // The tray is tested first because it overrides whatever the parents say. Otherwise the climb
  // ends at the first ancestor with a Camera or at the topmost node, whose name is the answer; a
  // character without a parent gives its own name.
  if (c.InTray()) return "tray";
  const Node* n = c.GetNode();
  while (n->Parent()) {
    n = n->Parent();
    if (n->GetComponent<Camera>()) return "carried";
  }
  return std::string(n->Name());
}

json Characters(const World& world) {
  json list = json::array();
  world.ForEachNode(
      [&](Node* n) {
        Character* c = n->GetComponent<Character>();
        if (!c) return true;
        MyTitle* slot = MyTitle::SlotOf(n);
        json limbs = json::object();
        // A limb that is not found is left out of the object, not written as null. DeltaAngle from
        // 0 brings the angle into the range -180 to 180, so a limb turned to 350 degrees reads as
        // -10 and small swings either way stay near zero.
        for (const char* limb : {"LArm", "RArm", "LLeg", "RLeg"})
          if (Node* l = FindHelper::FindChild(n, limb)) limbs[limb] = Mathf::DeltaAngle(0, l->LocalEulerAngles().z);
        json clothes = nullptr;
        if (Node* body = n->Find("Body/CBody"))
          if (auto* r = body->GetComponent<SpriteRenderer>(); r && r->sprite) {
            std::string name(r->sprite->Name());
            // The clothes are the sprite name up to its first underscore, so a sprite "Red_Body"
            // would give "Red". Without an underscore find returns npos and substr keeps the whole
            // name. With no body node, renderer or sprite the value stays null.
            clothes = name.substr(0, name.find('_'));
          }
        list.push_back({{"path", n->Path()},
                        {"name", n->Name()},
                        {"room", PlaceOf(*c)},
                        {"position", Vec(n->Position())},
                        {"parent", PathOrNull(n->Parent())},
                        {"slot", PathOrNull(slot ? slot->GetNode() : nullptr)},
                        {"face", std::string(EnumName(c->Face()))},
                        {"clothes", clothes},
                        {"throughDoor", c->isThroughDoor},
                        {"sortingOrder", c->ThisSortingOrder()},
                        {"rotation", Mathf::DeltaAngle(0, n->LocalEulerAngles().z)},
                        {"limbs", std::move(limbs)},
                        {"active", n->ActiveInHierarchy()}});
        return true;
      },
      true);
  return list;
}

json Tray(const World&) {
  BanShi* tray = Known<BanShi>();
  // Null means there is no tray at all; a tray without content still gives an object with an empty
  // row and width 0.
  if (!tray) return nullptr;
  json row = json::array();
  float width = 0;
  if (Node* content = tray->Content()) {
    for (int i = 0; i < content->ChildCount(); ++i) row.push_back(std::string(content->GetChild(i)->Name()));
    if (auto* r = RectTransform::Of(content)) width = r->Size().x;
  }
  Node* open = tray->open_Btn ? tray->open_Btn->GetNode() : nullptr;
  return {{"open", tray->IsOpen()}, {"openButton", open && open->ActiveSelf()}, {"row", std::move(row)}, {"width", width}};
}

// The ad placements and what they leave behind: the volumes, the cool-down, the banner.
json Ads(const World&) {
  json a = json::object();
  // The volumes are null without an AudioManager, so a missing manager can be told from a volume
  // of 0.
  const AudioManager* audio = Known<AudioManager>();
  a["soundVolume"] = audio ? json(audio->soundVolume) : json(nullptr);
  a["musicVolume"] = audio ? json(audio->musicVolume) : json(nullptr);
  // This flag and the Showing call below are static, so they are read even when no interstitial
  // singleton exists.
  a["sdkStarted"] = AdMobInterstitialAds::isInitMobileAdsSDK;
  a["fullScreenShown"] = ph::ads::AdsStandIn::Showing() != nullptr;
  const AdMobInterstitialAds* inter = Known<AdMobInterstitialAds>();
  a["offered"] = inter ? inter->offered : 0;
  a["shown"] = inter ? inter->shown : 0;
  a["finished"] = inter ? inter->finished : 0;
  a["coolDown"] = inter && inter->NoAds;
  // Seconds left until noAdsUntil, held at 0 from below. With noAdsUntil at 30 and the clock at
  // 12.5 it gives 17.5; at 31 with NoAds still set it gives 0, not -1.
  a["coolDownLeft"] = inter && inter->NoAds ? std::max(0.0, inter->noAdsUntil - ph::Time::TimeSinceStart()) : 0.0;
  const AdMobBannerAds* banner = Known<AdMobBannerAds>();
  a["bannerShown"] = banner && banner->isShow;
  a["bannerHeight"] = banner ? banner->HeightInPixels() : 0.0f;
  return a;
}

json Promo(const World&) { return CPNS::PromoState(); }

// One row of the table. The name is both the key in the snapshot and the first segment of a path,
// so it must be unique and hold no slash. The default for collection lets plain sections be
// written with two values.
struct Section {
  const char* name;
  json (*dump)(const World&);
  bool collection = false;  // a list of objects with a "path", picked by selector
};
// The snapshot's sections, in the order written.
const Section kSections[] = {
    {"room", Room},
    {"backStack", BackStack},
    {"music", Music},
    {"camera", CameraPos},
    {"fingerCount", FingerCount},
    {"items", Items, true},
    {"slots", Slots, true},
    {"characters", Characters, true},
    {"tray", Tray},
    {"pool", Pool},
    {"fittings", Fittings, true},
    {"darkness", Darkness},
    {"record", Record},
    {"liveNodes", LiveNodes},
    {"activeNodes", ActiveNodes},
    {"ads", Ads},
    {"dayNight", DayNightState},
    {"gadgets", GadgetStates, true},
    {"paint", PaintState},
    {"promo", Promo},
};

// A name that is not in the table, such as "frame", counts as no collection and is then walked key
// by key.
bool IsCollection(const std::string& section) {
  for (const Section& s : kSections)
    if (section == s.name) return s.collection;
  return false;
}

// The result has at least one element, which lets ResolveStatePath read segs[0] unchecked.
// "camera/x" gives "camera" and "x", an empty string gives one empty segment, and a double slash
// gives an empty segment between its neighbours.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  size_t at = 0;
  while (true) {
    size_t slash = s.find('/', at);
    // On the last segment slash is npos; the length is then huge and substr cuts it to the end of
    // the string.
    out.push_back(s.substr(at, slash - at));
    if (slash == std::string::npos) return out;
    at = slash + 1;
  }
}

// Whether path ends with tail by whole segments ("A/B/Plate" ends with "Plate" and "B/Plate").
bool EndsWithSegments(const std::string& path, const std::string& tail) {
  // An empty tail matches nothing, so a selector that starts with "@" picks no entry. The size
  // test also keeps the subtraction on the next line from wrapping round.
  if (tail.empty() || path.size() < tail.size()) return false;
  if (path.compare(path.size() - tail.size(), tail.size(), tail) != 0) return false;
  // The character before the tail must be a slash, so "Plate" does not match "Table/BigPlate".
  // Equal sizes are tested first because there is no character before the tail in that case.
  return path.size() == tail.size() || path[path.size() - tail.size() - 1] == '/';
}

// Follows segs from index `from` downwards and returns a pointer to the value inside the snapshot,
// or null with error set. If from is already past the end, as for the path "room", the starting
// value itself is returned. `shown` names that start and grows with each step, so a message tells
// how far the path got.
const json* Walk(const json* at, const std::vector<std::string>& segs, size_t from, const std::string& shown,
                 std::string& error) {
  std::string where = shown;
  for (size_t i = from; i < segs.size(); ++i) {
    const std::string& s = segs[i];
    if (at->is_object()) {
      auto it = at->find(s);
      if (it == at->end()) {
        error = "no \"" + s + "\" in " + where;
        return nullptr;
      }
      at = &*it;
    } else if (at->is_array()) {
      size_t index = 0;
      // Only digits are accepted, and at most eight of them, so stoul neither throws nor
      // overflows. "-1" or "1a" is reported as a missing element.
      bool number = !s.empty() && s.find_first_not_of("0123456789") == std::string::npos && s.size() < 9;
      if (number) index = std::stoul(s);
      if (!number || index >= at->size()) {
        error = where + " has no element " + s + " (it has " + std::to_string(at->size()) + ")";
        return nullptr;
      }
      at = &(*at)[index];
    } else {
      // Numbers, strings, booleans and null have nothing below them, so a further segment is an
      // error that quotes the value found.
      error = where + " is " + at->dump() + ", it has no \"" + s + "\"";
      return nullptr;
    }
    where += "/" + s;
  }
  return at;
}

// Splits the selector at its first "@" into a path tail and an optional start tail, then collects
// each entry that fits. Exactly one match succeeds; the pointers stay valid because the list is
// not changed here.
const json* PickEntry(const json& list, const std::string& section, const std::string& selector, std::string& error) {
  std::string tail = selector, start;
  if (size_t at = selector.find('@'); at != std::string::npos) {
    tail = selector.substr(0, at);
    start = selector.substr(at + 1);
  }
  std::vector<const json*> found;
  for (const json& e : list) {
    if (!EndsWithSegments(e.value("path", ""), tail)) continue;
    if (!start.empty()) {
      auto s = e.find("start");
      // Entries with no start, or a null one, can't satisfy a selector that asks for one and are
      // dropped.
      if (s == e.end() || !s->is_string() || !EndsWithSegments(s->get<std::string>(), start)) continue;
    }
    found.push_back(&e);
  }
  if (found.size() == 1) return found.front();
  if (found.empty()) {
    error = "no entry of " + section + " matches \"" + selector + "\"";
  } else {
    error = "\"" + selector + "\" matches " + std::to_string(found.size()) + " entries of " + section + ":";
    // At most four matches are named, with their start where they have one, so that the caller can
    // see which longer selector would tell them apart.
    for (size_t i = 0; i < found.size() && i < 4; ++i) {
      const json& e = *found[i];
      error += " " + e.value("path", "");
      if (e.contains("start") && e["start"].is_string()) error += " (from " + e["start"].get<std::string>() + ")";
      error += i + 1 < found.size() ? "," : "";
    }
    if (found.size() > 4) error += " ...";
  }
  return nullptr;
}

// Used for mismatch messages only: rounds to four decimals, so 0.123456 prints as 0.1235 and float
// noise stays out of the text.
std::string Number(double v) {
  std::ostringstream s;
  s << std::round(v * 1e4) / 1e4;
  return s.str();
}
}  // namespace

json DumpState(const World& world) {
  json snap = json::object();
  snap["frame"] = world.FrameCount();
  for (const Section& s : kSections) snap[s.name] = s.dump(world);
  return snap;
}

bool WriteStateDump(const World& world, const std::string& path, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << DumpState(world).dump(1) << "\n";
  // Closing flushes what is still buffered, so the stream is tested only afterwards; a write that
  // fails at the flush is then reported too, as is a file that did not open.
  out.close();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

const json* ResolveStatePath(const json& snapshot, const std::string& path, std::string& error) {
  std::vector<std::string> segs = Split(path);
  auto section = snapshot.find(segs[0]);
  if (segs[0].empty() || section == snapshot.end()) {
    error = "no section \"" + segs[0] + "\" in the snapshot";
    return nullptr;
  }
  const json& top = *section;
  // Plain sections are walked by key or index. A collection named alone, as in "items", takes this
  // way too and gives the whole list.
  if (!IsCollection(segs[0]) || !top.is_array() || segs.size() == 1) return Walk(&top, segs, 1, segs[0], error);
  // With no entries there is no way to tell which segments are fields, so the empty list gets its
  // own message.
  if (top.empty()) {
    error = "no entry of " + segs[0] + " matches \"" + segs[1] + "\" (there are none)";
    return nullptr;
  }
  // The selector runs up to the last segment that names a field of the section's entries.
  size_t field = 0;
  // Goes from the end back to index 2, since segs[1] is always part of the selector. In
  // "items/CuttingBoard/Tomato/slot" the segment "slot" is a field, so field is 3 and the selector
  // is "CuttingBoard/Tomato". In "items/Tomato/position/x" no entry has "x", so "position" at 2 is
  // taken and Walk goes on to x. The 0 means not found and also ends the outer loop.
  for (size_t i = segs.size() - 1; i >= 2 && field == 0; --i)
    for (const json& e : top)
      if (e.contains(segs[i])) {
        field = i;
        break;
      }
  if (field == 0) {
    error = "\"" + path + "\" names no field of " + segs[0] + " after the selector";
    return nullptr;
  }
  std::string selector = segs[1];
  for (size_t i = 2; i < field; ++i) selector += "/" + segs[i];
  const json* entry = PickEntry(top, segs[0], selector, error);
  if (!entry) return nullptr;
  return Walk(entry, segs, field, segs[0] + "/" + selector, error);
}

bool MatchesExpected(const json& actual, const json& expected, std::string& why) {
  // A value that is not a number, or is not finite, never matches, whatever the tolerance.
  auto numbers = [&](double want, double tol) {
    if (!actual.is_number()) return false;
    double got = actual.get<double>();
    return std::isfinite(got) && std::fabs(got - want) <= tol;
  };
  if (expected.is_number()) return numbers(expected.get<double>(), 0.001);
  if (expected.is_string()) {
    return actual.is_string() && EndsWithSegments(actual.get<std::string>(), expected.get<std::string>());
  }
  if (expected.is_boolean() || expected.is_null()) return actual == expected;
  if (expected.is_array()) {
    if (!actual.is_array() || actual.size() != expected.size()) return false;
    // The first element that differs ends the comparison. Its index goes before the inner reason,
    // which is left out when the element differs as a whole.
    for (size_t i = 0; i < expected.size(); ++i) {
      std::string inner;
      if (!MatchesExpected(actual[i], expected[i], inner)) {
        why = "element " + std::to_string(i) + (inner.empty() ? "" : ": " + inner);
        return false;
      }
    }
    return true;
  }
  if (expected.is_object()) {
    // The tolerance holds for the numbers directly in this object. A nested object reads its own
    // "tol" and falls back to 0.001 without one.
    double tol = expected.contains("tol") && expected["tol"].is_number() ? expected["tol"].get<double>() : 0.001;
    // A "value" key turns the object into a test of one number; its other keys except "tol" are
    // then ignored.
    if (expected.contains("value")) return numbers(expected["value"].get<double>(), tol);
    if (!actual.is_object()) return false;
    for (const auto& [key, want] : expected.items()) {
      if (key == "tol") continue;
      auto it = actual.find(key);
      std::string inner;
      // The missing key is ruled out first, so the iterator is not read past the end. Numbers are
      // compared here and not by a nested call, which would use 0.001: {"x": 1, "tol": 0.05}
      // accepts an x of 1.04.
      bool ok = it != actual.end() &&
                (want.is_number() ? (it->is_number() && std::fabs(it->get<double>() - want.get<double>()) <= tol)
                                  : MatchesExpected(*it, want, inner));
      if (!ok) {
        why = key + " is " + (it == actual.end() ? "missing" : it->is_number() ? Number(it->get<double>()) : it->dump()) +
              ", expected " +
              (want.is_number() ? Number(want.get<double>()) + " within " + Number(tol) : want.dump());
        return false;
      }
    }
    return true;
  }
  return false;
}

}  // namespace ph::app
