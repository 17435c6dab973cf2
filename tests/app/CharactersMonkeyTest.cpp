// Five fingers at random over the real apartment while the tray opens and closes and the rooms switch
// every few hundred frames: by the loader, by a tap on a door or the back sign, or by carrying one of
// the cast onto an open door (from the room or out of the tray). The books of the cast hold throughout: nobody appears or vanishes, each
// lives in the tray or in one room, fingerCount matches the held items, everyone wears one set, loose
// clothes stay in their room, the node count stays bounded; and a room left and entered again gives
// back each character where it stood, in its slot, with its face.
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "MainSceneSupport.h"
#include "placement/MoveCam.h"
#include "placement/MyTitle.h"
#include "placement/TouchItem.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdk/Dialog.h"
#include "promo/BigMap.h"
#include "props/BanShi.h"
#include "props/Character.h"
#include "props/CharacterPoint.h"
#include "props/Clothes.h"
#include "props/DoorLink.h"
#include "shell/DontDestory.h"
#include "shell/MyEvent.h"

namespace apptest {
namespace {

using R = SceneNameType;

// PLAYHOUSE_MONKEY_FRAMES frames, or a run that suits the sanitizer build.
int MonkeyFrames() {
  const char* env = std::getenv("PLAYHOUSE_MONKEY_FRAMES");
  return env ? std::atoi(env) : 6000;
}

class CharactersMonkey : public GameFixture {
 protected:
  std::vector<Character*> Cast() {
    std::vector<Character*> out;
    world->ForEachNode([&](ph::Node* n) {
      if (auto* c = n->GetComponent<Character>()) out.push_back(c);
      return true;
    }, true);
    return out;
  }
  int LiveNodes() {
    int n = 0;
    world->ForEachNode([&](ph::Node*) { return ++n, true; }, true);
    return n;
  }
  // The rooms that keep a place for `name` (points still naming it, on live nodes).
  std::set<R> KeptIn(MyGlobal* hub, std::string_view name) {
    std::set<R> rooms;
    for (auto& [room, points] : hub->characterPoints)
      for (auto& ref : points)
        if (CharacterPoint* p = ref.Get(); p && !p->IsDestroyPending() && p->characterName == name && p->GetNode()->ActiveSelf())
          rooms.insert(room);
    return rooms;
  }
  struct Place {
    ph::Vector3 at;
    std::string parent;
    CharacterFace face;
  };
  std::map<std::string, Place> Placed(MyGlobal* hub) {
    std::map<std::string, Place> out;
    ph::Node* root = hub->ActiveScene_Tf();
    for (Character* c : Cast())
      if (ph::Node* n = c->GetNode(); root && n->IsChildOf(root) && !c->InTray())
        out[std::string(n->Name())] = {n->Position(), n->Parent()->Path(), c->Face()};
    return out;
  }

  // The open doors of the room shown, or all its doors (the back door opens on a first tap).
  std::vector<ph::Node*> Doors(MyGlobal* hub, bool openOnly) {
    std::vector<ph::Node*> out;
    ph::Node* root = hub->ActiveScene_Tf();
    ph::Node* doors = root ? root->Find("Doors") : nullptr;
    for (int i = 0; doors && i < doors->ChildCount(); ++i) {
      ph::Node* d = doors->GetChild(i);
      DoorLink* link = nullptr;
      for (ph::Component* c : d->GetComponents<ph::Component>())
        if ((link = dynamic_cast<DoorLink*>(c)) != nullptr) break;
      if (link && d->ActiveInHierarchy() && link->NextScene() != R::none && (!openOnly || link->IsDoorOpen()))
        out.push_back(d);
    }
    return out;
  }
  // One frame of a scripted gesture per entry; the random fingers rest meanwhile.
  using Script = std::deque<std::function<void()>>;
  // Pans the camera (inside the room's limits) so that `x` is as near the middle as it can be.
  void LookAt(MyGlobal* hub, float x) {
    MoveCam::Instances()->camTween.Kill();  // a glide of the last pan would carry the view away again
    ph::Node* cam = ph::Camera::Main()->GetNode();
    float half = ph::Camera::Main()->WorldRect().width / 2;
    float lo = hub->leftRange ? hub->leftRange->Position().x + half : x;
    float hi = hub->rightDownRange ? hub->rightDownRange->Position().x - half : x;
    cam->SetPosition({lo <= hi ? std::clamp(x, lo, hi) : (lo + hi) / 2, cam->Position().y, cam->Position().z});
  }
  // LookAt, then a second for a camera that springs back inside the room to come to rest.
  void LookAt(MyGlobal* hub, float x, Script& s) {
    LookAt(hub, x);
    for (int i = 0; i < 60; ++i) s.push_back([] {});
  }
  static bool OnScreen(ph::Vector3 sp) { return sp.x >= 2 && sp.x < 1918 && sp.y >= 2 && sp.y < 1078; }
  static ph::Vector2 Screen(ph::Vector3 world) {
    if (!ph::Camera::Main()) return {960, 540};
    ph::Vector3 sp = ph::Camera::Main()->WorldToScreenPoint(world);
    return {sp.x, sp.y};
  }
  static void Tap(Script& s, std::function<ph::Vector2()> at) {
    auto spot = std::make_shared<ph::Vector2>();
    s.push_back([=] { *spot = at(), ph::Input::InjectTouch(0, ph::TouchPhase::Began, *spot); });
    s.push_back([] {});
    s.push_back([=] { ph::Input::InjectTouch(0, ph::TouchPhase::Ended, *spot); });
    s.push_back([] {});
  }
  // Press at `from`, rise by `rise` pixels (the tray's pull-out), glide to `to` and let go there.
  static void Carry(Script& s, ph::Vector2 from, float rise, std::function<ph::Vector2()> to) {
    auto at = std::make_shared<ph::Vector2>(from);
    s.push_back([=] { ph::Input::InjectTouch(0, ph::TouchPhase::Began, *at); });
    for (int i = 1; rise > 0 && i <= 6; ++i)
      s.push_back([=] { at->y = from.y + rise * i / 6, ph::Input::InjectTouch(0, ph::TouchPhase::Moved, *at); });
    auto start = std::make_shared<ph::Vector2>();
    for (int i = 1; i <= 14; ++i)
      s.push_back([=] {
        if (i == 1) *start = *at;
        ph::Vector2 end = to();
        float t = i / 14.0f;
        *at = {start->x + (end.x - start->x) * t, start->y + (end.y - start->y) * t};
        ph::Input::InjectTouch(0, ph::TouchPhase::Moved, *at);
      });
    s.push_back([] {});
    s.push_back([=] { ph::Input::InjectTouch(0, ph::TouchPhase::Ended, *at); });
    s.push_back([] {});
  }

  void CheckBooks(MyGlobal* hub, size_t castSize, long frame) {
    int held = 0;
    for (auto& ref : TouchFrame::Instances()->touchItems)
      if (TouchItem* t = ref.Get(); t && t->FingerID != -1) ++held;
    ASSERT_EQ(TouchFrame::Instances()->fingerCount, held) << "frame " << frame;
    if (frame % 32 != 0) return;
    std::vector<Character*> cast = Cast();
    ASSERT_EQ(cast.size(), castSize) << "frame " << frame;
    ph::Node* root = hub->ActiveScene_Tf();
    for (Character* c : cast) {
      ph::Node* n = c->GetNode();
      std::string name(n->Name());
      std::set<R> rooms = KeptIn(hub, name);
      bool here = root && n->IsChildOf(root);
      if (here) rooms.insert(hub->ActiveScene_Enum);
      if (rooms.size() > 1) {
        std::string list;
        for (R r : rooms) list += std::string(EnumName(r)) + " ";
        FAIL() << name << " lives in " << list << "frame " << frame << " here " << here << " held " << c->touchOn
               << " walking " << c->isThroughDoor << " shown " << EnumName(hub->ActiveScene_Enum) << " mask " << MaskOn();
      }
      ASSERT_TRUE(here || c->InTray() || c->touchOn || c->isThroughDoor || MaskOn())
          << name << " is neither in the room shown nor in the tray, frame " << frame << " under " << n->Parent()->Path();
      SetClothes* wear = n->GetComponent<SetClothes>();
      ASSERT_TRUE(wear && !wear->clothesName.empty()) << name << " wears nothing, frame " << frame;
      ph::Node* body = n->Find("Body/CBody");
      auto* r = body ? body->GetComponent<ph::SpriteRenderer>() : nullptr;
      ASSERT_TRUE(r && r->sprite && std::string(r->sprite->Name()).rfind(wear->clothesName + "_", 0) == 0)
          << name << " shows another set than " << wear->clothesName << ", frame " << frame;
    }
    if (!root || MaskOn()) return;
    ph::Node* left = root->Find("Left");
    ph::Node* right = root->Find("Right");
    if (!left || !right) return;
    world->ForEachNode([&](ph::Node* n) {
      if (n->GetComponent<UndressedClothes>() && n->IsChildOf(root)) {
        float x = n->Position().x;
        EXPECT_TRUE(x >= left->Position().x - 0.5f && x <= right->Position().x + 0.5f)
            << "loose set at x " << x << " outside " << root->Name() << ", frame " << frame;
      }
      return true;
    }, false);
  }
};

TEST_F(CharactersMonkey, FiveFingersTheTrayAndRoomSwitchesKeepTheBooks) {
  ph::Log::SetLevel(ph::LogLevel::Error);
  MyGlobal* hub = OpenMain();
  ASSERT_TRUE(hub);
  ph::Dialogs::Answer(0);  // the first visit's rating prompt would hold every touch until a finger found it
  DontDestory* dd = DontDestory::Instances();
  const size_t castSize = Cast().size();
  ASSERT_GE(castSize, 10u);
  const int frames = MonkeyFrames();
  const R rooms[] = {R::Princess_Room, R::Sports_Room, R::Ins_Room, R::Ocean_Room,
                     R::Space_Room, R::Royal_Room, R::Ice_Room, R::Bopu_Room};
  std::mt19937 rng(7);
  struct FingerState {
    bool down = false;
    int left = 0;
    ph::Vector2 at;
  } fingers[5];
  const float w = 1920, h = 1080;
  int liveStart = LiveNodes(), liveMax = liveStart, switches = 0, trayToggles = 0, grabs = 0, doorWalks = 0, reloads = 0;
  // Switches asked for, and the room changes each way brought about.
  enum Way { kLoader, kDoorTap, kBackSign, kDoorWalk, kRecommended, kWays };
  const char* wayNames[kWays] = {"loader", "door tap", "back sign", "door walk", "recommended room"};
  int asked[kWays] = {}, done[kWays] = {};
  Way lastWay = kLoader;
  R shownBefore = hub->ActiveScene_Enum;
  Script script;
  std::set<Character*> heldBefore, walkingBefore;
  int mapFrames = 0, mapVisits = 0;
  for (long frame = 0; frame < frames; ++frame) {
    // A promotion card opens the big map over the room, with its own camera: the fingers play on it a
    // while, then the child takes its back sign.
    if (CPNS::BigMap* map = CPNS::BigMap::Existing(); map && map->Shown()) {
      mapVisits += mapFrames == 0;
      if (++mapFrames > 240) {
        for (int id = 0; id < 5; ++id)
          if (fingers[id].down) {
            fingers[id].down = false;
            ph::Input::InjectTouch(id, ph::TouchPhase::Ended, fingers[id].at);
          }
        map->BackToScene();
        mapFrames = 0;
      }
    } else {
      mapFrames = 0;
    }
    if (!script.empty()) {
      std::function<void()> step = std::move(script.front());
      script.pop_front();
      step();  // it may put more steps in front
    }
    for (int id = 0; id < 5 && script.empty(); ++id) {
      FingerState& f = fingers[id];
      if (!f.down) {
        if (rng() % 40 != 0) continue;
        // Mostly the floor where the cast stands, sometimes anywhere (the tray's strip included).
        float y = rng() % 3 == 0 ? static_cast<float>(rng() % 1080) : static_cast<float>(80 + rng() % 420);
        f = {true, 5 + static_cast<int>(rng() % 90), {static_cast<float>(rng() % 1920), y}};
        // Often straight onto one of the cast (in the room or in the open tray's row).
        if (std::vector<Character*> cast = Cast(); rng() % 2 == 0 && !cast.empty() && ph::Camera::Main()) {
          Character* c = cast[rng() % cast.size()];
          if (c->GetNode()->ActiveInHierarchy()) {
            ph::Vector3 sp = ph::Camera::Main()->WorldToScreenPoint(c->GetNode()->Position() + ph::Vector3{0, 0.8f, 0});
            if (sp.x >= 0 && sp.x < w && sp.y >= 0 && sp.y < h) f.at = {sp.x, sp.y};
          }
        }
        ph::Input::InjectTouch(id, ph::TouchPhase::Began, f.at);
      } else if (--f.left <= 0) {
        f.down = false;
        ph::Input::InjectTouch(id, ph::TouchPhase::Ended, f.at);
      } else {
        f.at.x = std::clamp(f.at.x + static_cast<float>(static_cast<int>(rng() % 61) - 30), 0.0f, w - 1);
        f.at.y = std::clamp(f.at.y + static_cast<float>(static_cast<int>(rng() % 41) - 20), 0.0f, h - 1);
        ph::Input::InjectTouch(id, ph::TouchPhase::Moved, f.at);
      }
    }
    if (BanShi* tray = BanShi::Existing(); tray && rng() % 150 == 0) {
      tray->IsOpen() ? tray->CloseBanShi() : tray->OpenBanshi();
      ++trayToggles;
    }
    if (!MaskOn() && script.empty() && frame % 300 == 299 && ph::Camera::Main()) {
      ++switches;
      // The random fingers are lifted first, so the gesture is the only touch on the screen.
      for (int id = 0; id < 5; ++id)
        if (fingers[id].down) {
          fingers[id].down = false;
          ph::Input::InjectTouch(id, ph::TouchPhase::Ended, fingers[id].at);
        }
      script.push_back([] {});
      Way way = static_cast<Way>(rng() % kRecommended);
      // Back home, the recommendation panel covers the screen until its room is taken or it is closed.
      ph::Node* rec = nullptr;
      for (ph::Node* n : world->ActiveScene()->Roots())
        if (n->Name() == "UI") rec = n->Find("BackRec");
      if (rec && rec->ActiveInHierarchy()) {
        bool go = rng() % 2 == 0;
        ph::Ref<ph::Node> button(rec->Find(go ? "Card/Go" : "Card/Close"));
        Tap(script, [button] { return button ? Screen(button->Position()) : ph::Vector2{960, 540}; });
        if (go) way = kRecommended;
        else for (int i = 0; i < 10; ++i) script.push_back([] {});
      }
      const bool home = hub->ActiveScene_Enum == R::Apartment;
      std::vector<ph::Node*> doors = Doors(hub, false);
      if (way == kBackSign && home) way = kDoorTap;
      if ((way == kDoorTap || way == kDoorWalk) && doors.empty()) way = kLoader;
      if (way == kDoorWalk) {
        ph::Node* door = doors[rng() % doors.size()];
        ph::Ref<ph::Node> doorRef(door);
        LookAt(hub, door->Position().x, script);
        auto onDoor = [doorRef] { return doorRef ? Screen(doorRef->Position() + ph::Vector3{0, 1.0f, 0}) : ph::Vector2{960, 540}; };
        // A closed back door opens on a first tap, high on it where no one stands.
        if (std::vector<ph::Node*> open = Doors(hub, true); std::find(open.begin(), open.end(), door) == open.end())
          Tap(script, [doorRef] { return doorRef ? Screen(doorRef->Position() + ph::Vector3{0, 2.6f, 0}) : ph::Vector2{960, 540}; });
        ph::Node* root = hub->ActiveScene_Tf();
        std::vector<Character*> near;
        for (Character* c : Cast())
          if (c->GetNode()->IsChildOf(root) && !c->InTray() &&
              OnScreen(ph::Camera::Main()->WorldToScreenPoint(c->GetNode()->Position() + ph::Vector3{0, 0.8f, 0})))
            near.push_back(c);
        BanShi* tray = BanShi::Existing();
        if (!near.empty()) {
          Character* c = near[rng() % near.size()];
          Carry(script, Screen(c->GetNode()->Position() + ph::Vector3{0, 0.8f, 0}), 0, onDoor);
        } else if (tray && tray->Content() && tray->Content()->ChildCount() > 0) {
          // Nobody about: one comes out of the tray and is carried to the door.
          if (!tray->IsOpen()) tray->OpenBanshi();
          for (int i = 0; i < 40; ++i) script.push_back([] {});
          ph::Ref<ph::Node> row(tray->Content());
          int pick = static_cast<int>(rng() % 64);
          script.push_back([row, pick, onDoor, &script] {
            if (!row) return;
            std::vector<ph::Vector2> shown;
            for (int i = 0; i < row->ChildCount(); ++i)
              if (ph::Vector3 sp = ph::Camera::Main()->WorldToScreenPoint(row->GetChild(i)->Position() + ph::Vector3{0, 0.5f, 0});
                  OnScreen(sp))
                shown.push_back({sp.x, sp.y});
            if (shown.empty()) return;
            Script carry;
            Carry(carry, shown[pick % shown.size()], 160, onDoor);
            script.insert(script.begin(), carry.begin(), carry.end());
          });
        } else {
          way = kDoorTap;
        }
      }
      if (way == kDoorTap) {
        ph::Node* door = doors[rng() % doors.size()];
        ph::Ref<ph::Node> doorRef(door);
        LookAt(hub, door->Position().x, script);
        auto onDoor = [doorRef] { return doorRef ? Screen(doorRef->Position() + ph::Vector3{0, 2.6f, 0}) : ph::Vector2{960, 540}; };
        // A closed door (the back doors, the armature door) opens on a first tap; the next goes through.
        if (std::vector<ph::Node*> open = Doors(hub, true); std::find(open.begin(), open.end(), door) == open.end()) {
          Tap(script, onDoor);
          for (int i = 0; i < 20; ++i) script.push_back([] {});
        }
        Tap(script, onDoor);
      } else if (way == kBackSign) {
        Tap(script, [] {
          ph::Node* back = ph::Camera::Main()->GetNode()->Find("BackButton");
          return back ? Screen(back->Position()) : ph::Vector2{960, 540};
        });
      } else if (way == kLoader) {
        if (home) dd->LoadSceneFakeAsync(rooms[rng() % 8], true);
        else dd->LoadSceneFakeAsync(R::Apartment, false);
      }
      ++asked[way];
      lastWay = way;
    }
    world->Step();
    // The start screen's button (the start room is one card of the room list) loads the main scene
    // afresh: the cast is made anew with it, and the books go on with the new one.
    if (MyGlobal::Existing() != hub) {
      for (FingerState& f : fingers) f.down = false;
      script.clear();
      std::printf("[ monkey   ] frame %ld: a fresh main scene (hub %s)\n", frame, MyGlobal::Existing() ? "new" : "none");
      for (int i = 0; i < 900 && !(MyGlobal::Existing() && ph::Camera::Main() && !MaskOn()); ++i) {
        if (CPNS::BigMap* map = CPNS::BigMap::Existing(); map && map->Shown()) map->BackToScene();
        world->Step();
      }
      hub = MyGlobal::Existing();
      dd = DontDestory::Instances();
      if (!hub || !ph::Camera::Main()) {
        std::string roots;
        for (ph::Node* n : world->ActiveScene()->Roots()) roots += std::string(n->Name()) + (n->ActiveSelf() ? " " : "(off) ");
        FAIL() << "the main scene did not come back, frame " << frame << ": scene " << world->ActiveScene()->Name()
               << " with " << roots << " camera " << (ph::Camera::Main() != nullptr);
      }
      ph::Dialogs::Answer(0);
      ASSERT_EQ(Cast().size(), castSize) << "after the main scene came back, frame " << frame;
      ++reloads;
      shownBefore = hub->ActiveScene_Enum;
      heldBefore.clear();
      walkingBefore.clear();
      continue;
    }
    if (hub->ActiveScene_Enum != shownBefore) {
      ++done[lastWay];
      shownBefore = hub->ActiveScene_Enum;
    }
    std::set<Character*> heldNow, walkingNow;
    for (Character* c : Cast()) {
      if (c->touchOn) heldNow.insert(c);
      if (c->isThroughDoor) walkingNow.insert(c);
    }
    for (Character* c : heldNow) grabs += !heldBefore.count(c);
    for (Character* c : walkingNow) doorWalks += !walkingBefore.count(c);
    heldBefore.swap(heldNow);
    walkingBefore.swap(walkingNow);
    CheckBooks(hub, castSize, frame);
    if (HasFatalFailure()) return;
    if (frame % 500 == 0) liveMax = std::max(liveMax, LiveNodes());
  }

  // A short run asks each way only a couple of times and a stray finger can spoil them all;
  // a long run must have switched rooms every way.
  if (frames >= 30000) {
    for (int w = 0; w < kRecommended; ++w) EXPECT_GT(done[w], 0) << "no room switch by " << wayNames[w];
  }
  std::string ways;
  for (int w = 0; w < kWays; ++w)
    ways += std::string(wayNames[w]) + " " + std::to_string(done[w]) + "/" + std::to_string(asked[w]) + ", ";

  if (CPNS::BigMap* map = CPNS::BigMap::Existing(); map && map->Shown()) map->BackToScene();
  // Lift every finger, settle, then leave and come back: the placed characters stand as they stood.
  for (int id = 0; id < 5; ++id)
    if (fingers[id].down) ph::Input::InjectTouch(id, ph::TouchPhase::Ended, fingers[id].at);
  world->StepSeconds(4);
  if (hub->ActiveScene_Enum != R::Apartment) {
    dd->LoadSceneFakeAsync(R::Apartment, false);
    world->StepSeconds(4);
  }
  if (BanShi* tray = BanShi::Existing(); tray && tray->IsOpen()) tray->CloseBanShi();
  world->StepSeconds(2);
  std::map<std::string, Place> before = Placed(hub);
  dd->LoadSceneFakeAsync(R::Princess_Room, true);
  world->StepSeconds(4);
  dd->LoadSceneFakeAsync(R::Apartment, false);
  world->StepSeconds(4);
  std::map<std::string, Place> after = Placed(hub);
  ASSERT_EQ(before.size(), after.size());
  for (auto& [name, place] : before) {
    ASSERT_TRUE(after.count(name)) << name;
    EXPECT_LT((after[name].at - place.at).Magnitude(), 0.01f) << name;
    EXPECT_EQ(after[name].parent, place.parent) << name;
    EXPECT_EQ(after[name].face, place.face) << name;
  }
  CheckBooks(hub, castSize, 0);
  int liveEnd = LiveNodes();
  liveMax = std::max(liveMax, liveEnd);
  EXPECT_LT(liveMax, liveStart + 400) << "live nodes grow";
  std::printf("[ figures  ] %d frames, %d switches asked (rooms changed by %s), %d tray toggles, %d grabs of a "
              "character, %d door walks, %d fresh main scenes, %d big map visits, live nodes %d -> max %d, end %d, %zu placed at the end\n",
              frames, switches, ways.c_str(), trayToggles, grabs, doorWalks, reloads, mapVisits, liveStart, liveMax, liveEnd, before.size());
}

}  // namespace
}  // namespace apptest
