// Touches, mouse and keys, read once per frame in the world's input phase.
//
// Screen positions are pixels with the origin at the bottom left (y up), like Camera's screen points.
// Backends (SDL window, replay files, tests) only call the Inject* functions; what they inject is applied
// at the next input phase, in order. Each finger, mouse button and key changes state at most once per
// frame: a press and release injected before the same frame show up over two frames, so nothing is lost.
//
// The mouse is finger 0: with no real touch down, a left-button press reads as touch 0 (began, moved or
// stationary while held, ended on release), so game code can read touches only. The other way round, the
// first real touch (one that lands when no other finger is down) drives the mouse: position and left
// button follow it until it lifts.
//
// A modal layer (a platform dialog) takes every pointer from the game: see SetModalQuery. Keys still
// reach the game.
//
// Attach: Input::Attach(world) hooks the per-frame update (and the collider pointer callbacks) into the
// world's input phase; the program calls it once after making the world. The Inject* calls attach to
// World::Current() on first use, so tests and replays that inject need not. Readers never attach: with
// nothing attached they read "no input". Modules that read input in the input phase themselves (the UI
// event system) call Attach before adding their own hook, so they run after the update. The state is
// dropped when the world shuts down.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace ph {

class World;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // pixels, bottom-left origin
  Vector2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// The keys the game and the tools use. Escape is the back key on phones.
enum class KeyCode {
  None,
  Escape,
  Return,
  Space,
  Backspace,
  Tab,
  LeftShift,
  LeftControl,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Count
};

struct Input {
  // Hooks input into the world's input phase; calling it again for the same world does nothing.
  static void Attach(World& world);

  // Touches of this frame as the game sees them, in the order their fingers landed (the mouse touch, when
  // there is one, first).
  static int TouchCount();
  static Touch GetTouch(int index);  // index in [0, TouchCount())
  static const std::vector<Touch>& Touches();  // valid until the next input phase

  // Mouse buttons: 0 left, 1 right, 2 middle.
  static bool GetMouseButtonDown(int button);  // went down this frame
  static bool GetMouseButton(int button);      // held
  static bool GetMouseButtonUp(int button);    // went up this frame
  // Pixels, bottom-left origin. Inside a collider pointer callback: the position of the finger the
  // callback is for (every finger presses colliders, not only the one driving the mouse).
  static Vector2 MousePosition();
  static Vector2 MouseScrollDelta();           // wheel steps this frame (y up is away from the user)
  // Whether any mouse event (or touch driving the mouse) has come in yet; hover needs a real pointer.
  static bool MousePresent();

  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool AnyKeyDown();

  // ---- modal layer ----
  // `isModal` is asked once per frame, before the game reads input. While it answers true, touches and
  // mouse presses that begin stay unseen by the game until they lift, even after it ends; those that
  // began before go on to their lift (a held prop is dropped as usual), but a lift under the layer is no
  // collider tap (OnMouseUpAsButton). Null: none. Kept across worlds and resets.
  static void SetModalQuery(bool (*isModal)());
  // Whether the modal layer holds the pointers this frame.
  static bool IsModal();
  // Every touch of this frame, the ones hidden from the game included: for the modal layer itself.
  static const std::vector<Touch>& AllTouches();

  // ---- injection (applied at the next input phase) ----
  // A real finger. Moved for a finger that is not down begins it; Ended/Canceled of an unknown finger and
  // Stationary are ignored (stationary is what a finger without news reads as).
  static void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
  static void InjectMouseMove(Vector2 position);
  static void InjectMouseButton(int button, bool down, Vector2 position);
  static void InjectMouseScroll(Vector2 delta);
  static void InjectKey(KeyCode key, bool down);
  // Forgets every finger, button and key, and what is queued (focus lost, tests).
  static void Reset();
  // How many times Reset ran: code that keeps fingers across frames sees its fingers are gone.
  static uint64_t ResetCount();
};

}  // namespace ph
