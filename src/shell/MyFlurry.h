// Analytics events and named durations. The analytics SDK stand-in plugs in through `send`; the
// analytics work adds the SDK start-up that sets `ready`.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Node.h"
#include "shell/OrderedMap.h"

class MyFlurry : public ph::Component {
 public:
  using Params = std::vector<std::pair<std::string, float>>;

  static inline bool ready = false;                        // the analytics SDK is ready
  static inline OrderedMap<std::string, double> timer_Dic;  // event name -> start, seconds
  // Where events go; empty drops them.
  static inline std::function<void(const std::string& name, const Params& params)> send;

  // Sends the event without parameters when ready; otherwise drops it.
  static void LogEvent(const std::string& eventName);
  // Starts a named duration; false (logged, the first start kept) when one runs under that name.
  static bool StartTime(const std::string& eventName);
  // Sends the event with "time" = seconds since its StartTime and forgets the timer (ready or not);
  // without a timer it logs an error and sends nothing.
  static void EndTime(const std::string& eventName);
};
