/*
 * Reports the day and night state and the gadgets by walking the world's nodes, inactive ones
 * included, and copying public component fields into JSON. DayNightState joins the static day
 * flag, the overlay if one exists, and the weather switches, using ViewsOf for the windows of an
 * active one. GadgetStates asks GadgetOf about each node and keeps the answers that are not null.
 * Nothing is changed or created on the way.
 */
#include "app/StateDumpGadgets.h"

#include "platform/core/World.h"
#include "props/Character.h"
#include "props/DayNight.h"
#include "props/Gadgets.h"
#include "shell/DontDestory.h"

namespace ph::app {
using nlohmann::json;

namespace {

// Both flags start true and each pair of views can only clear them. A pair at day 1 and night 0
// keeps day, one at 0 and 1 keeps night, and a pair at 0.4 and 0.6 clears both, which reads as
// "fading". Pairs that disagree clear both as well.
json ViewsOf(const ChangeWeather& w) {
  bool day = true, night = true;
  for (size_t i = 0; i < w.day.size(); ++i) {
    // A missing renderer, or a night list shorter than the day list, counts as alpha 0.
    const float d = w.day[i] ? w.day[i]->color.a : 0, n = i < w.night.size() && w.night[i] ? w.night[i]->color.a : 0;
    day = day && d == 1 && n == 0;
    night = night && d == 0 && n == 1;
  }
  // The empty list is tested first, because with no pairs both flags are still true and it would
  // read as "day".
  return {{"count", w.day.size()}, {"showing", w.day.empty() ? "none" : day ? "day" : night ? "night" : "fading"}};
}

}  // namespace

json DayNightState(const World& world) {
  json out = {{"isDay", DontDestory::isDay}};
  // Asking HasInstance first keeps the dump from making an overlay. Without one, overlayAlpha is
  // null and the overlayTarget and rooms keys are absent.
  if (MyGlobalLight::HasInstance()) {
    MyGlobalLight* light = MyGlobalLight::Instances();
    out["overlayAlpha"] = light->Alpha();
    out["overlayTarget"] = light->endFade;
    json rooms = json::object();
    for (const auto& [room, color] : light->eachSceneLight) rooms[std::string(EnumName(room))] = color.a;
    out["rooms"] = rooms;
  } else {
    out["overlayAlpha"] = nullptr;
  }
  json switches = json::array();
  world.ForEachNode(
      [&](Node* n) {
        // Each switch is listed, but the views come from the first one active in the hierarchy;
        // the contains test keeps later ones from replacing them.
        if (auto* w = n->GetComponent<ChangeWeather>()) {
          switches.push_back({{"path", n->Path()}, {"isFinished", w->isFinished}});
          // what the shown room's windows show: "day", "night" or "fading"
          if (n->ActiveInHierarchy() && !out.contains("views")) out["views"] = ViewsOf(*w);
        }
        return true;
      },
      true);
  out["switches"] = switches;
  return out;
}

namespace {

std::string LastAnim(const Ref<Armature>& uac) { return uac ? uac->LastAnimationName() : std::string(); }

// The state of the gadget components on one node, or null when it has none.
json GadgetOf(Node* n) {
  json e;
  // Starts the entry at the first gadget found and does nothing after that. A node with both Ping
  // and KuangChe would have type "Ping" and the fields of both, so the order of the blocks below
  // decides the type.
  auto put = [&](const char* type) {
    if (e.is_null()) e = {{"path", n->Path()}, {"type", type}, {"active", n->ActiveInHierarchy()}};
  };
  if (auto* g = n->GetComponent<PlayAnimRandom>()) {
    put("PlayAnimRandom");
    e["isAnimFinished"] = g->isAnimFinished;
    e["anim"] = LastAnim(g->UAC);
  }
  if (auto* g = n->GetComponent<PlayAnimRandomTime>()) {
    put("PlayAnimRandomTime");
    e["anim"] = LastAnim(g->UAC);
  }
  if (auto* g = n->GetComponent<PlayDBAnimFB>()) {
    put("PlayDBAnimFB");
    e["isForword"] = g->isForword;
    e["isPlayDone"] = g->isPlayDone;
  }
  if (auto* g = n->GetComponent<Bopu_ColorLight>()) {
    put("Bopu_ColorLight");
    e["isPlaying"] = g->isPlaying;
    e["index"] = g->index;
  }
  if (auto* g = n->GetComponent<Ping>()) {
    put("Ping");
    e["nowIndex"] = g->nowIndex;
  }
  if (auto* g = n->GetComponent<Bopu_DragPlayAnim>()) {
    put("Bopu_DragPlayAnim");
    e["anim"] = LastAnim(g->UAC);
    e["held"] = g->canMove;
  }
  if (auto* g = n->GetComponent<Fix_SoundToy>()) {
    put("Fix_SoundToy");
    e["anim"] = LastAnim(g->UAC);
    e["playing"] = g->UAC && g->UAC->IsPlaying();
    e["held"] = g->canMove;
  }
  // No state is read from these; the entry shows that the gadget exists, where it is and whether
  // it is active.
  if (n->GetComponent<Telescope>()) put("Telescope");
  if (n->GetComponent<TableFootball>()) put("TableFootball");
  if (n->GetComponent<Ice_Fire>()) put("Ice_Fire");
  if (n->GetComponent<Ice_Telephone>()) put("Ice_Telephone");
  if (n->GetComponent<Ins_FlowerFloot>()) put("Ins_FlowerFloot");
  if (n->GetComponent<NeonLight>()) put("NeonLight");
  if (n->GetComponent<Clock>()) put("Clock");
  if (auto* g = n->GetComponent<Driving_LightColor>()) {
    put("Driving_LightColor");
    e["isLightFlicker"] = g->isLightFlicker;
  }
  if (auto* g = n->GetComponent<KuangChe>()) {
    put("KuangChe");
    e["x"] = n->Position().x;
    e["wheel"] = g->lWheel ? g->lWheel->LocalEulerAngles().z : 0.0f;
  }
  if (auto* g = n->GetComponent<TreePoint>()) {
    put("TreePoint");
    json hanging = json::array();
    // Empty places are skipped, so an index in this list need not be the index in chara_InVessel.
    for (auto& c : g->chara_InVessel)
      if (c) hanging.push_back(c->GetNode()->Path());
    e["hanging"] = hanging;
  }
  if (auto* g = n->GetComponent<Dining_FloatStone>()) {
    put("Dining_FloatStone");
    e["localY"] = n->LocalPosition().y;
    e["floating"] = g->floatStone_Obj && g->floatStone_Obj->ActiveSelf();
  }
  if (auto* g = n->GetComponent<Rest_SpaceBarn>()) {
    put("Rest_SpaceBarn");
    e["isOpened"] = g->isOpened;
  }
  if (auto* g = n->GetComponent<HuaTi>()) {
    put("HuaTi");
    e["riding"] = g->Riding();
  }
  // Added only to an entry that already exists, so a MyCollButton on a node without a gadget does
  // not make one.
  if (!e.is_null())
    if (auto* b = n->GetComponent<MyCollButton>()) e["canClick"] = b->canClick;
  return e;
}

}  // namespace

json GadgetStates(const World& world) {
  json list = json::array();
  world.ForEachNode(
      [&](Node* n) {
        json e = GadgetOf(n);
        if (!e.is_null()) list.push_back(std::move(e));
        return true;
      },
      true);
  return list;
}

}  // namespace ph::app
