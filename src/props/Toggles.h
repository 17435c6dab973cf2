// Furniture the player taps to open and close or to switch on and off: drawers, shelves and cupboards,
// lamps, a curtain and a sliding door; and the things shown only outside the apartment. Taps come from
// the MyCollButton on the same node unless a field names another.
#pragma once

#include <string>
#include <vector>

#include "placement/MyCollButton.h"
#include "platform/anim/Armature.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "shell/Enums.h"
#include "shell/SoundType.h"

// How dark the rooms are: one step per lamp that is off, passed on to the dark overlay (MyGlobalLight)
// when the scene has one.
struct RoomDarkness {
  static int steps;  // never below zero
  static ph::Event<int>& onChanged();
  // addDark: one more step (times multiple) darker, else that much brighter.
  static void ChangeLight(bool addDark, int multiple);
};

class OpenCloseDrawer : public ph::Component {
 public:
  bool isOpened = false;
  ph::Vector3 openStateLocalPos, closeStateLocalPos;
  ph::Ref<ph::Node> drawerObj, opened_Obj, closed_Obj;  // "Drawer", "Opened", "Closed"

  void ChangeOpenClose(bool open, bool isInit);

 protected:
  void Start() override;

 private:
  ph::Tween move_;
};

// A shelf with an open and a closed picture; onOpenCloseShelf tells the new state after a tap.
class OpenCloseShelf : public ph::Component {
 public:
  ph::Ref<ph::Node> opened_Obj, closed_Obj;
  bool isOpened = false;
  ph::Event<bool> onOpenCloseShelf;

  virtual void ChangeOpenClose(bool open);

 protected:
  void Start() override;
  virtual void FindParts();
};

// A cupboard whose inside can be used only while it is open: the colliders under "Opened" (the slots'
// included) are off while closed.
class OpenCloseShelf_Coll : public OpenCloseShelf {
 public:
  void ChangeOpenClose(bool open) override;

 protected:
  void FindParts() override;
};

// Plays openSound or closeSound when the shelf on its node opens or closes.
class PlaySound_OpenCloseShelf : public ph::Component {
 public:
  SoundType openSound = SoundType::openCloseShelf;
  SoundType closeSound = SoundType::openCloseShelf;

 protected:
  void Start() override;
};

// A lamp: its first child is the light.
class OpenLight : public ph::Component {
 public:
  ph::Ref<ph::Node> light_SR;

 protected:
  void Start() override;

 private:
  void Toggle();
};

// A lamp animated by an armature: a transition animation between an "opened" and a "closed" one.
class OpenLightDB : public ph::Component {
 public:
  std::string startAnimName;
  bool isOpenBackPlay = false;
  std::string toOpenName, openedName;
  bool isCloseBackPlay = false;
  std::string toCloseName, closedName;
  bool isOpen = true;
  bool isPlayDown = true;  // ready for a tap
  ph::Ref<ph::Armature> UAC;

  void PlayDBAmin();

 protected:
  void Start() override;

 private:
  void Completed(const std::string& name);
};

// Nodes shown in every room but the apartment.
class HideInApartment : public ph::Component {
 public:
  std::vector<ph::Ref<ph::Node>> objs;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Show(SceneNameType room);
};

// A curtain: "Closed" folds up in x while open.
class PrincessToiletDoor : public ph::Component {
 public:
  ph::Ref<MyCollButton> myCollButton;
  bool isOpened = false;
  ph::Ref<ph::Node> opened, closed;
  ph::Ref<ph::ColliderBase> coll;

 protected:
  void Start() override;

 private:
  void Tap();
  ph::Tween tween_;
};

// A sliding door: "Closed" slides aside to open.
class SportToiletDoor : public ph::Component {
 public:
  static constexpr float kOpenX = 3.581f;
  ph::Ref<MyCollButton> myCollButton;
  bool forword = true;  // the next tap opens
  ph::Ref<ph::Node> opened, closed;
  float startPosX = 0;
  ph::Ref<ph::ColliderBase> coll;

 protected:
  void Start() override;

 private:
  void Tap();
  ph::Tween tween_;
};
