// Analytics events and named durations, sent to the analytics SDK. Its node is kept across scene loads
// and starts the SDK; events logged before the SDK is ready are dropped (durations are not).
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Node.h"
#include "shell/OrderedMap.h"

class MyFlurry : public ph::Component {
 public:
  using Params = std::vector<std::pair<std::string, float>>;

  // The analytics SDK is ready (set when its start-up check reports it available).
  static inline std::atomic<bool> ready{false};
  // Event name -> start, seconds on `clock`.
  static inline OrderedMap<std::string, double> timer_Dic;
  // What durations are measured on: real time, because the window's game clock skips stalls (a frame
  // counts at most 0.1 s). Headless runs, whose time is simulated, use the game clock instead.
  static double RealClock();
  static double GameClock();  // unscaled game time
  static inline double (*clock)() = &RealClock;
  // Also given every event sent, after the SDK (developer tools, tests); may be empty.
  static inline std::function<void(const std::string& name, const Params& params)> send;

  // Sends the event without parameters when ready; otherwise drops it.
  static void LogEvent(const std::string& eventName);
  // Starts a named duration; false (logged, the first start kept) when one runs under that name.
  static bool StartTime(const std::string& eventName);
  // Sends the event with "time" = seconds since its StartTime and forgets the timer, ready or not;
  // without a timer it logs an error and sends nothing.
  static void EndTime(const std::string& eventName);

 protected:
  void Start() override;
};
