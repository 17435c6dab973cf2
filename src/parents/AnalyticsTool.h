// Events straight to the analytics SDK's one-string logger, looked up once at first use; when the SDK
// has none, every event is dropped.
#pragma once

#include <string>

#include "platform/sdk/Analytics.h"

class AnalyticsTool {
 public:
  enum class Availability { Undecided, Yes, No };

  static inline ph::Analytics::EventLogger logEvent = nullptr;
  static inline Availability available = Availability::Undecided;

  static void LogEvent(const std::string& evtName);
};
