// Touchable items and the one reader of touches that grabs and releases them.
//
// TouchFrame reads the touches once per frame (its Update). Held items follow their fingers in that
// same update, before new touches are dispatched, so a release sees the finger's last position and the
// order of items and dispatcher within a frame never matters. Camera panning steps last (MoveCam).
// A finger that stops existing without lifting (input reset, the item's room switched off) still ends
// in a touch-up, so every prop gets the drop its release gives.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "shell/MonoSingleton.h"

class TouchItem : public ph::Component {
 public:
  int32_t FingerID = -1;  // the finger holding the item; -1 when none
  bool canMove = false;   // while set the item follows its finger (set by its own touch handlers)
  bool touchOn = false;   // the item is held
  bool ignoreUI = false;  // skip the UI hit test for this item
  bool hitUI = false;     // the last touch that began on the item began over UI
  ph::Event<> MyOnTouchDown;
  ph::Event<> MyOnTouchClick;
  ph::Event<> MyOnTouchUp;
  ph::Vector3 offset;         // added to the finger's position to place the dragged item
  ph::Vector3 startTouchPos;  // finger's world position at the grab (z: the item's z)
  ph::Vector3 touchPos;       // finger's world position in the last frame held (z: the item's z)

  // Places the item at touchPos + offset.
  virtual void DragMove();
  // Per-frame hook of a held item (hover tests); empty here.
  virtual void OnTouchDrag() {}

 protected:
  void OnEnable() override;
  // Leaves the touch list; a held item lets its finger go, so fingerCount stays true, and gets its
  // touch-up once it is active again (a room switched off under a finger: the drop comes back with it).
  void OnDisable() override;

 private:
  friend class TouchFrame;
  // One frame of following the touch of FingerID (touch positions in pixels).
  void Follow(const ph::Touch& touch);
  bool releasing_ = false;  // between the finger's uncounting and the end of its release
};

class TouchFrame : public MonoSingleton<TouchFrame> {
 public:
  std::vector<ph::Ref<TouchItem>> touchItems;  // enabled items, in the order they were enabled
  int32_t fingerCount = 0;                     // fingers currently holding an item

  // World position (x, y) of a screen point through the main camera, with the given z.
  static ph::Vector3 TouchWorld(ph::Vector2 screen, float z);

 protected:
  void Update() override;

 private:
  friend class TouchItem;
  void Began(const ph::Touch& t);
  void Ended(const ph::Touch& t);
  // The finger lets the item go: click (when asked and the finger did not move), then touch-up.
  void Release(TouchItem* item, bool mayClick);
  // Input was reset (focus lost): its fingers are gone, so every held item is let go, without a click.
  void ReleaseAllHeld();
  // Touch-ups owed to items switched off while held, raised once they are active again.
  void FinishReleases();
  std::vector<ph::Ref<TouchItem>> held_;  // scratch, kept to avoid allocations
  std::vector<ph::Ref<TouchItem>> owedRelease_, owedScratch_;
  uint64_t inputResets_ = ph::Input::ResetCount();
};
