// The hand-over of SDK notices to the main thread. The ads SDK and the native ad extension answer on
// their own threads; they Post here, and the queue runs everything posted, in order, in the input phase
// of the next frame of the current world. Work still queued when the world ends is dropped.
#pragma once

#include <functional>

struct AdsMainThread {
  // Any thread.
  static void Post(std::function<void()> fn);
  // Main thread: hooks the queue into the current world's frames (again for a new world).
  static void Attach();
  // Main thread: runs what is queued now (what those jobs post waits for the next drain); the count run.
  static int Drain();
  static size_t Pending();
  // Drops everything queued (tests).
  static void Clear();
};
