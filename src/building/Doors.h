// The hall's doors and every room's way back. A door ends in a room switch of the persistent hub:
// "in" pushes the room shown on the back stack, "out" pops it (or goes to the door's room when the
// stack is empty). The switch itself runs under the loading cover.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Armature.h"
#include "platform/assets/Content.h"
#include "platform/render/Sprite.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "props/DoorLink.h"
#include "shell/Enums.h"

class ChangeWeather;
class MyCollButton;
class TouchItem;

// On every door node: where it leads and whether it stands open.
class DoorType : public ph::Component, public DoorLink {
 public:
  SceneNameType nextSceneNameType = SceneNameType::none;
  bool isDoorOpen = false;
  bool defaultIsOpen = false;  // a back door returns to this whenever a room has loaded

  bool IsDoorOpen() const override { return isDoorOpen; }
  SceneNameType NextScene() const override { return nextSceneNameType; }

 protected:
  void OnEnable() override { DoorLink::Enlist(this, true); }
  void OnDisable() override { DoorLink::Enlist(this, false); }
};

// A hall door (open from its start): a click on its MyCollButton goes into its room.
class Main_OpenDoor : public ph::Component {
 public:
  ph::Ref<ph::Node> openDoor, closeDoor;  // either may be absent
  SceneNameType nowSceneName = SceneNameType::none;
  ph::Ref<DoorType> doorType;
  bool startIsDoorOpen = true;

  void ClickDoor();

 protected:
  void Start() override;
};

// A door drawn by an armature: the first tap plays its opening, the next goes in. Once open it stays.
class Main_OpenDoor_DB : public ph::Component {
 public:
  std::string openDoorName = "open";
  std::string closeDoorName;  // taken on start: the armature's last animation
  ph::Ref<ph::Armature> UAC;  // found below the node on start
  ph::Ref<DoorType> doorType;
  SceneNameType nowSceneName = SceneNameType::none;

  void OpenDoor();

 protected:
  void Start() override;
  virtual void Lead();
};

// A room's door back: closed, the first tap opens it (sound and open picture); open, a tap leaves.
class BackDoor : public ph::Component {
 public:
  ph::Ref<ph::Node> openDoor, closeDoor;
  SceneNameType nowSceneName = SceneNameType::none;
  ph::Ref<DoorType> doorType;
  bool startIsDoorOpen = false;

  void OpenDoor();
  void GoBack();

 protected:
  void Awake() override;
  void Start() override;
  void OnLoadSceneDone(SceneNameType room);
  void Show(bool open);
};

class BackDoor_DB : public Main_OpenDoor_DB {
 public:
  void GoBack();

 protected:
  void Lead() override { GoBack(); }
};

// Goes into its room on every tap.
class Main_LoadScene : public ph::Component {
 public:
  SceneNameType targetSceneName = SceneNameType::none;

  void Enter();

 protected:
  void Start() override;
};

// The back button: shown in every room but the hall, the start-screen room and number painting.
class Back_Btn : public ph::Component {
 public:
  SceneNameType backSceneName = SceneNameType::Apartment;

  void GoBack();

 protected:
  void Awake() override;
  void Start() override;
  void OnLoadSceneDone(SceneNameType room);
};

// The sliding double door: a click slides both leaves open or shut (a tap mid-slide turns them back).
class Apartment_Door : public ph::Component {
 public:
  ph::Ref<ph::Node> leftDoor, rightDoor;
  float leftDoorClosePosX = 0, rightDoorClosePosX = 0;
  bool isOpened = false;
  ph::Ref<ph::Node> heart;  // shown while open
  float leftDoorOpenPosX = 0, rightDoorOpenPosX = 0;  // the leaves' authored x
  ph::Tween leftDoorMovex_Tween, rightDoorMovex_Tween;

  void Click();

 protected:
  void Awake() override;
};

// Beside a vessel in a doorway: the door on the parent node works only while no character is inside.
class BeachDoor : public ph::Component {
 public:
  int32_t characterNum = 0;

 protected:
  void Start() override;
  void OnChild(ph::Node* child, int delta);
};

// The hall's room-entered voices: the hall's greeting on every return, the play invitation on the
// first visit of each other room (remembered in the saved record).
class Apartment : public ph::Component {
 protected:
  void Awake() override;
  void OnLoadSceneDone(SceneNameType room);
};

// Shows the weather behind the hall's windows only while the hall is shown.
class Main : public ph::Component {
 public:
  ph::Ref<ph::Node> bgWeather;

 protected:
  void Start() override;
  void OnLoadSceneDone(SceneNameType room);
};

// The weather seen through the hall's windows: each window of the room (the windows belong to the
// room's parts) gets the sky picture behind its clear panes, day and night, cross-faded by the
// room's day/night switch like its other pictures.
class WindowSky : public ph::Component {
 public:
  std::shared_ptr<ph::Sprite> windowSprite;  // the picture of the windows that get a sky
  ph::TemplatePtr sky;                       // "Day" and "Night" pictures the size of the panes
  ph::Ref<ChangeWeather> weather;
  std::vector<ph::Ref<ph::Node>> skies;      // the ones made, one per window

 protected:
  void Start() override;
};

// A flying animal that performs once each time it is panned into view.
class Main_YiLong : public ph::Component {
 public:
  ph::Ref<ph::Armature> UAC;
  bool canPlay = true;

  void Tick();

 protected:
  void Start() override;
};

// Each room's own music for the whole stay; a room without music keeps what plays. Music already
// playing is never restarted.
class RoomMusicPlayer : public ph::Component {
 protected:
  void Awake() override;
  void OnLoadSceneDone(SceneNameType room);
};

// Keeps the view inside the room just shown: a room entered with the camera where a wider room left
// it would otherwise show the void beyond its wall until the first pan.
class RoomView : public ph::Component {
 protected:
  void Awake() override;
  void OnLoadSceneDone(SceneNameType room);
};

// Shown only while the hall is shown (the hall's own buttons on the screen layer).
class HallOnly : public ph::Component {
 protected:
  void Awake() override;
  void OnLoadSceneDone(SceneNameType room) { GetNode()->SetActive(room == SceneNameType::Apartment); }
};
