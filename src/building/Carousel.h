// The endlessly looping carousels of the hall: the room list (a tapped card enters its room) and the
// game list. A fixed set of cards moves along the line y = -10; one card wraps from one end to the
// other per move, so any number of turns costs the same. Positions are in the carousel's local units.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "shell/Enums.h"

// A card's room and its play mark.
class SelectItem : public ph::Component {
 public:
  SceneNameType SceneName = SceneNameType::none;
  ph::Ref<ph::Text> text;
  ph::Ref<ph::Node> Play;  // the child "Play"
  std::vector<std::shared_ptr<ph::Sprite>> sprites;
  std::vector<std::string> SpriteNames;
  ph::Tween ani;

  // At carousel start: show the play mark, offer the room to the selector.
  void ResetLock();
  void PlayAni();
  void EndAni();

 protected:
  void Start() override;
};

class CarouselBase : public ph::Component,
                     public ph::PointerDownHandler,
                     public ph::DragHandler,
                     public ph::PointerUpHandler {
 public:
  std::vector<ph::Ref<ph::Node>> children;    // the cards in authored order
  float leftX = 0, rightX = 0;
  float halfSize = 960;
  float itemWidth = 0, itemHeight = 0;
  std::vector<ph::Ref<ph::Node>> movingList;  // the cards left to right now
  bool isSliding = false;
  int32_t curFingerId = -1000;
  int32_t curIndex = 0;
  int32_t tuijianIndex = 0;
  float hGap = 0;
  float speed = 0;
  float lastStamp = 0;
  float pressedX = 0;
  ph::Ref<ph::Button> CloseBtn;
  ph::Ref<ph::Node> tuijianItem;  // holder of the promoted-app views (may be absent)
  float startScale = 1;
  ph::Tween MoveT;
  float move = 0;  // the opening spin: one full turn to the left
  bool isStart = false;
  float touchedX = 0;

  // Pointer events in the carousel's local units (the UI handlers convert to these).
  void Down(ph::Vector2 local, int32_t pointerId);
  void Drag(ph::Vector2 local, int32_t pointerId);
  void Up(ph::Vector2 local, int32_t pointerId);

  void DoMove(float dx);
  void ResizeItem(ph::Node* card);
  // The card k places from the centred one, in authored order, wrapping.
  ph::Node* GetWithOffset(int k);
  void UpEndPos(bool tap);
  void PlayMove(int a, int b);
  void UpdateCurrent();
  void ResetcurIndex();

  float CardX(const ph::Node* card) const;
  int CardCount() const { return static_cast<int>(children.size()); }

  void OnPointerDown(ph::PointerEventData& e) override;
  void OnDrag(ph::PointerEventData& e) override;
  void OnPointerUp(ph::PointerEventData& e) override;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  // What differs between the lists.
  virtual bool IsRoomList() const = 0;
  virtual void Tapped(ph::Node* card) = 0;
  virtual void AfterSnap() {}
  void BuildCards();
  void EndAllMarks();
  // Moves every card by `dx` over `seconds`, linearly, then runs `done`.
  ph::Tween Slide(float dx, float seconds);
  void Pulse(ph::Node* card, int loops);
  bool ToLocal(const ph::PointerEventData& e, ph::Vector2& local) const;
  float slid_ = 0;
  float flingVelocity_ = 0;
  bool holdsCamera_ = false;
  void HoldCamera(bool hold);
};

// The room list: a tapped card enters its room; the recommendation panel greets a return to the hall.
class RoomList : public CarouselBase {
 public:
  ph::Ref<ph::Node> backRec;
  ph::Ref<ph::Button> OpenStart;

  // Shows the list in the hall only, the recommendation once per return, and spins.
  void Refresh();

 protected:
  void Start() override;
  bool IsRoomList() const override { return true; }
  void Tapped(ph::Node* card) override;
  void AfterSnap() override;
};

// The game list: the same carousel; its cards start their games by their own controls.
class GameList : public CarouselBase {
 public:
  GameList() { itemHeight = 607; }

 protected:
  void Start() override;
  bool IsRoomList() const override { return false; }
  void Tapped(ph::Node* card) override;
  void OnLoadSceneDone(SceneNameType room);
};

// The recommendation panel: a random room, its picture, and a button that goes there.
class backRec : public ph::Component {
 public:
  ph::Ref<ph::Image> RoomImage, RoomImage1, miniImage, miniImage1;
  ph::Ref<ph::Button> button;
  SceneNameType SceneName = SceneNameType::none;
  ph::Ref<ph::Node> roomList;
  ph::Ref<ph::Text> text;
  ph::Ref<ph::Node> RoomItem;
  bool canResetSceneName = true;

  void ClosePanel();
  void RandomAll();
  void Go();

 protected:
  void Start() override;
  void OnEnable() override;
  void Draw();
};

// A game card's own start: a button on the card goes into the game's room and closes the games panel.
class GameCard : public ph::Component {
 public:
  SceneNameType game = SceneNameType::none;
  ph::Ref<ph::Node> panel;  // closed as the game starts (may be absent)

  void Play();
};
