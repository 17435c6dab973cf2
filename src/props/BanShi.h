// The character tray: a drawer at the bottom of the screen that a button slides up. It closes by its
// close button, by itself after 10 s without use, and at once on every room entry.
//
// Below its node: "Open_Btn", "Close_Btn" (whose parent is the sliding panel), "Ban" (the drop area,
// a collider) with the scroll view "RenWu" and its content "ScrollRange" (FitScroll, the characters).
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Selectable.h"
#include "shell/Enums.h"
#include "shell/MonoSingleton.h"

class FitScroll;

class BanShi : public MonoSingleton<BanShi> {
 public:
  ph::Ref<ph::Button> open_Btn, close_Btn;
  ph::Vector3 start_V3;                    // the panel's local position in the scene: where opening starts
  ph::RoutineHandle closeBanshi_Corotine;  // the pending auto-close

  static constexpr float kHiddenDrop = 2000;  // panel below the screen
  static constexpr float kOpenRise = 223;
  static constexpr float kAutoClose = 10;  // seconds without use

  void OpenBanshi();
  void CloseBanShi();
  // On every room entry: shut at once; the open button shows only in rooms with a ground line.
  void CloseBanshi_LoadScene(SceneNameType room);
  // (Re)starts the auto-close countdown.
  void CloseBanshi_Coro();

  bool IsOpen() const { return open_; }
  ph::Node* Panel() const;
  ph::Node* Ban() const;
  ph::Node* Content() const;  // "ScrollRange"
  FitScroll* Row() const;

 protected:
  void Start() override;

 private:
  void Close(float duration, float delay, bool onlyWithGround);
  ph::Routine AutoClose();
  ph::Tween panelTween_;  // one slide at a time: a close on room entry must stop an opening slide
  bool open_ = false;
};
