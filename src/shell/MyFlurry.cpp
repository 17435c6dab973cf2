/*
 * Reports named events and timed durations through the function held in send. StartTime stores a
 * moment per event name and EndTime turns it into elapsed seconds, so a timer has to be started
 * before it is ended.
 */
#include "shell/MyFlurry.h"

#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

void MyFlurry::LogEvent(const std::string& eventName) {
  if (ready && send) send(eventName, {});
}

bool MyFlurry::StartTime(const std::string& eventName) {
  // Unscaled game time: real time while the game runs, and exact in replays and tests.
  if (!timer_Dic.TryAdd(eventName, ph::Time::UnscaledTime())) {
    ph::Log::Error("Timer \"" + eventName + "\" is already running; the first start is kept");
    return false;
  }
  return true;
}

void MyFlurry::EndTime(const std::string& eventName) {
  const double* start = timer_Dic.Get(eventName);
  if (!start) {
    ph::Log::Error("Timer \"" + eventName + "\" does not exist");
    return;
  }
  float seconds = static_cast<float>(ph::Time::UnscaledTime() - *start);
  // Erased only after the subtraction, because start points at the stored value; from here on the
  // same name can be started again.
  timer_Dic.erase(eventName);
  if (send) send(eventName, {{"time", seconds}});
}

PH_COMPONENT(MyFlurry) {}
