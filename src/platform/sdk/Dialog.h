// Small modal dialogs of the desktop stand-ins (native alerts, the store's rate prompt): a title, a message
// and a row of buttons drawn over the game, answered by a tap or click on a button. While one is open no new
// touch or click reaches the game (Input's modal layer), from the frame after it opens.
//
// Headless nobody taps, so answers can be scripted: QueueAnswer(i) makes the next dialog shown answer
// button i by itself in the input phase of the frame after it opens. Answer(i) answers the open dialog
// now. A dialog nobody answers stays open (a replay can tap it like a player) unless SetAutoAnswer says
// otherwise.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ph {

struct DialogSpec {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;  // left to right; at least one
};

struct Dialogs {
  using DialogId = uint64_t;
  // Opens a dialog over the ones open (the newest takes the input). onClose gets the tapped button's
  // index, once, on the main thread; it is not called when the dialog is dropped by Reset or the end of
  // the world. A spec without buttons gets an "OK" button.
  static DialogId Show(DialogSpec spec, std::function<void(int index)> onClose);
  static bool IsOpen();
  static int OpenCount();
  // The dialog that takes the input now, or null. Valid until the next dialog call.
  static const DialogSpec* Current();
  // Answers the current dialog as a tap on button `index` would; false (with a warning) when no dialog
  // is open or there is no such button.
  static bool Answer(int index);
  // The next dialog shown (and each after, in order) answers by itself; see the top of this file. A
  // negative index lets that dialog wait for a tap.
  static void QueueAnswer(int index);
  // For runs nobody watches (headless without a script): every dialog that has no queued answer answers
  // `index` (or its last button, when it has fewer) by itself, the same way; a negative index turns this
  // off (the default).
  static void SetAutoAnswer(int index);
  // Where the buttons of the current dialog are now (screen pixels, bottom-left origin); empty when none.
  static std::vector<Rect> ButtonRects();
  // Every dialog shown so far (specs in order), for tests; Reset clears it.
  static const std::vector<DialogSpec>& History();
  // Closes everything without answers and forgets queued answers and history.
  static void Reset();
};

}  // namespace ph
