/*
 * Sends analytics events and measured durations. Start begins the dependency check that sets
 * ready, which LogEvent tests; StartTime and EndTime share timer_Dic and don't look at that flag.
 */
#include "parents/MyFlurry.h"

#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/sdk/Analytics.h"

void MyFlurry::Start() {
  ph::World::Current()->KeepAcrossLoads(GetNode());
  ph::Analytics::CheckAndFixDependenciesAsync([](ph::DependencyStatus status) {
    if (status == ph::DependencyStatus::Available)
      ready = true;
    else
      ph::Log::Error(std::string("Could not resolve all analytics dependencies: ") + ph::DependencyStatusName(status));
  });
}

// Without a current world both clocks read 0 instead of asking Time.
double MyFlurry::RealClock() { return ph::World::Current() ? ph::Time::RealtimeSinceStartup() : 0.0; }
double MyFlurry::GameClock() { return ph::World::Current() ? ph::Time::UnscaledTime() : 0.0; }

void MyFlurry::LogEvent(const std::string& eventName) {
  if (!ready) return;
  ph::Analytics::LogEvent(eventName);
  if (send) send(eventName, {});
}

bool MyFlurry::StartTime(const std::string& eventName) {
  if (!timer_Dic.TryAdd(eventName, clock())) {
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
  // A start at 12.5 and an end at 20 send 7.5. Both readings must come from the same clock, so
  // don't switch it while a timer runs.
  float seconds = static_cast<float>(clock() - *start);
  // Erasing the entry lets the name be started again.
  timer_Dic.erase(eventName);
  ph::Analytics::LogEvent(eventName, "time", seconds);
  if (send) send(eventName, {{"time", seconds}});
}

PH_COMPONENT(MyFlurry) {}
