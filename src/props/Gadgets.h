// The themed rooms' gadgets: creatures that perform when tapped or on their own, toys and lights that
// answer a tap, and the pieces props and characters are put on (the hoop, the slide, the mine cart, the
// branch, the floating stone, the barn). Each is a component configured in the room's content; taps
// come from a MyCollButton (or TouchItem) on the same node, animations from the first armature in the
// subtree.
//
// Gadgets that animate on a tap block further taps (canClick) until they come to rest, except
// Bopu_ClickChangeAnim, Ping and Bopu_ColorLight, which take every tap.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "placement/MoveCam.h"
#include "placement/MyCollButton.h"
#include "placement/MyTitle.h"
#include "placement/TouchItem.h"
#include "platform/anim/Armature.h"
#include "platform/anim/FrameAnimation.h"
#include "platform/core/Event.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "props/Toys.h"
#include "shell/EventLists.h"
#include "shell/SoundType.h"

class AudioSourceItem;
class Character;
class Goods;

// Tap a creature and it performs one of its animations, then goes back to its idle loop.
class PlayAnimRandom : public ph::Component {
 public:
  std::string startAnimName;  // idle loop; "" none
  std::string lastAnimName;   // the act chosen last
  std::vector<std::string> animNames;
  std::vector<SoundType> soundType;  // one of them plays with each act
  float delayTime = 0;               // seconds from the tap to the act
  bool isPause = false;              // rests frozen on the first act's first frame
  ph::Ref<ph::Armature> UAC;
  ph::Event<> onTargetAnimPlay;
  ph::Event<> onAnimBackPlay;
  bool isAnimFinished = true;

  // A random act, only from the idle loop (or when there is none).
  void PlayDBAmin();
  // That act, whatever plays now (creature mouths).
  void PlayDBAmin(const std::string& name);
  void PlayNamed(const std::string& name) { PlayDBAmin(name); }

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  void OnTap();
  void Act();
  void OnComplete(std::string name);
  ph::Routine DelayedAct(float seconds);
  ph::RoutineHandle delayed_;
};

// A creature that acts on its own every few seconds, and when tapped.
class PlayAnimRandomTime : public ph::Component {
 public:
  std::string startAnimName;  // "" takes the animation playing at start
  std::string lastAnimName;
  std::vector<std::string> animNames;
  bool randomPlay = false;
  float delayTime1 = 4;  // seconds between acts: at random in [delayTime1, delayTime2]
  float delayTime2 = 7;
  int loopsTimes = -1;  // acts of the routine; -1 for ever
  ph::Ref<ph::Armature> UAC;
  ph::Event<> onTargetAnimPlay;
  ph::Event<> onAnimBackPlay;

  void PlayDBAmin();
  void PlayDBAmin(const std::string& name);
  void PlayNamed(const std::string& name) { PlayDBAmin(name); }
  void OnMouseUpAsButton() override { PlayDBAmin(); }

 protected:
  void Start() override;
  // Routines end with the node: a room shown again starts the acts again (those left of loopsTimes).
  void OnEnable() override;

 private:
  void OnComplete(std::string name);
  ph::Routine RandomActs();
  bool started_ = false;
  int actsDone_ = 0;
  ph::RoutineHandle acts_;
};

// Opens with one tap and closes with the next: the animation played forwards, then backwards.
class PlayDBAnimFB : public ph::Component {
 public:
  std::string startAnimName;
  std::string animName;
  bool isForword = true;   // the next tap plays forwards
  bool isPlayDone = true;  // no play is running
  OnAnimFinished onAnimFinished;  // with the new isForword
  ph::Ref<ph::Armature> UAC;

  void PlayDBAmin();

 protected:
  void Start() override;

 private:
  void OnComplete(std::string name);
};

class Bopu_ClickChangeAnim : public MyCollButton {
 public:
  std::vector<std::string> animNames;
  ph::Ref<ph::Armature> UAC;

 protected:
  void Start() override;
};

// A toy that performs while it is held and does something else when put down.
class Bopu_DragPlayAnim : public Toys {
 public:
  std::vector<std::string> putAnimNames;
  std::vector<std::string> dragAnimNames;
  ph::Ref<ph::Armature> UAC;

 protected:
  void Start() override;

 private:
  void PlayOneOf(const std::vector<std::string>& names);
};

// A toy whose animation plays while it is held and rests on its first frame once let go.
class Fix_SoundToy : public Toys {
 public:
  std::string animName;
  ph::Ref<ph::Armature> UAC;

 protected:
  void Start() override;
};

// Party lights: a tap switches the cycle on or off.
class Bopu_ColorLight : public MyCollButton {
 public:
  std::vector<ph::Ref<ph::Node>> light_Objs;
  int index = 0;
  bool isPlaying = false;

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  void Toggle();
  void HideAll();
  ph::Routine Cycle();
  ph::RoutineHandle cycle_;
};

// Shows one of its pictures; a tap shows the next.
class Ping : public MyCollButton {
 public:
  int nowIndex = 0;
  std::vector<ph::Ref<ph::Node>> Objs;

 protected:
  void Start() override;

 private:
  void ShowOnly();
};

class Fix_RobotBlink : public ph::Component {
 public:
  ph::Ref<ph::SpriteRenderer> eye_SR;
  std::shared_ptr<ph::Sprite> closeEye_Spr;
  std::shared_ptr<ph::Sprite> openEye_Spr;  // the eye's picture at start

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  ph::Routine Blinking();
  bool started_ = false;
  ph::RoutineHandle blink_;
};

// The parrot squawks whenever its PlayAnimRandomTime acts.
class YingWu : public ph::Component {
 protected:
  void Start() override;
};

class Telescope : public ph::Component {
 public:
  ph::Ref<ph::Node> rotatePart;  // by default the node's first child
  ph::Sequence mySequence;

 protected:
  void Start() override;

 private:
  void OnTap();
  ph::Ref<MyCollButton> button_;
};

class TableFootball : public ph::Component {
 public:
  std::vector<ph::Ref<ph::Node>> rens;  // the rods
  ph::Ref<MyCollButton> myCollButton;
  ph::Ref<ph::FrameAnimation> anim;

 protected:
  void Start() override;

 private:
  void OnTap();
};

class Ice_Fire : public MyCollButton {
 public:
  ph::Ref<ph::Node> firePar;

 protected:
  void Start() override;
};

class Ice_Telephone : public MyCollButton {
 public:
  ph::Ref<ph::Node> phone_Handle;

 protected:
  void Start() override;

 private:
  float handleY_ = 0;
};

// The bouncing flower pot: a kept sequence restarted by every tap, taps blocked while it plays.
class Ins_FlowerFloot : public ph::Component {
 public:
  float downY = 0, upY = 0;
  ph::Ref<MyCollButton> myCollButton;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  ph::Sequence bounce_;
};

// The dumbbell thuds when it lands.
class Sports_Yaling : public ph::Component {
 protected:
  void Start() override;
};

// The hoop: a ball dropped in slides to the hoop point and falls through to the floor.
class Basketry : public ph::Component {
 protected:
  void Start() override;

 private:
  void OnBall(ph::Node* ball);
  ph::Routine Shoot(ph::Ref<ph::Node> ball);
};

// The slide: a character rides the "huati1" tween animation down it.
class HuaTi : public ph::Component {
 public:
  int fromRotateZ = 0, toRotateZ = 0;  // degrees
  float HuaTiTime = 1;                 // seconds of the ride

  void PlayHuati(ph::Node* character);
  bool Riding() const { return static_cast<bool>(rider_); }

 protected:
  void OnDisable() override;

 private:
  ph::Routine Ride(ph::Ref<ph::Node> rider);
  void Finish(bool drop);
  ph::Ref<ph::Node> rider_;
  ph::Sequence tilt_;
  ph::RoutineHandle ride_;
};

// The mine cart: dragged along its rails only, its wheels turning as it rolls.
class KuangChe : public TouchItem {
 public:
  ph::Ref<ph::Node> left_Tf, right_Tf;  // the rail ends
  float startY = 0, startZ = 0;          // world y and z at start
  float wheelRotate = 60;                // degrees per world unit rolled
  ph::Ref<ph::Node> lWheel, rWheel;      // "WheelL", "WheelR"
  ph::Ref<DragMoveCam> dragMoveCam;
  ph::Vector3 lastPos;

  void DragMove() override;
  // Runs every drag frame before the cart moves on its rails; empty here.
  virtual void OnKuangCheMove() {}

 protected:
  void Start() override;
};

// A branch a character hangs from by its right hand.
class TreePoint : public Vessel {
 public:
  std::vector<ph::Ref<Character>> chara_InVessel;

  void HowDoInVessel(ph::Node* tran, ph::Vector3 dropPos) override;

 protected:
  void Start() override;

 private:
  void Added(ph::Node* item);
  void Removed(ph::Node* item);
  void LeaveRoom();
  void EnterRoom(SceneNameType room);
  bool InShownRoom() const;
};

// A platform that rises and bobs while something stands on it.
class Dining_FloatStone : public ph::Component {
 public:
  ph::Ref<ph::Node> floatStone_Obj;  // "FloatStone", shown while it floats
  ph::Tween moveYTween;
  ph::Ref<ph::SortingGroup> sortingGroup;
  float startLocalY = 0;
  float floatY = 0;  // startLocalY + 1.325

 protected:
  void Start() override;

 private:
  void Put(ph::Node* item);
  void Taken(ph::Node* item);
  ph::Routine Rise(ph::Ref<ph::Node> item);
  ph::RoutineHandle rise_;
  ph::Ref<MyTitle> slot_;
};

// A barn with sliding doors; a tap opens or closes it.
class Rest_SpaceBarn : public ph::Component {
 public:
  ph::Ref<ph::Node> leftDoor;  // optional
  ph::Ref<ph::Node> rightDoor;
  ph::Vector3 left_OpenPos, right_OpenPos;  // local
  float duration = 0.5f;
  bool isOpened = false;
  ph::Ref<ph::Node> opened_Obj;  // "Opened", optional
  ph::Vector3 left_ClosePos, right_ClosePos;
  ph::Tween leftDoor_MoveTween, rightDoor_MoveTween;
  SoundType openBarn_SoundType = SoundType::openDoor;
  SoundType closeBarn_SoundType = SoundType::openDoor;
  ph::Ref<AudioSourceItem> sourceItem;  // the door sound while it plays

  void OpenCloseBarn();

 protected:
  void Start() override;

 private:
  void PlayDoorSound(SoundType type);
};
