// The analytics SDK (desktop stand-in). Each event is appended as one JSON object per line to
// <data folder>/analytics.jsonl, members in this order:
//   {"time":"2026-12-23T11:22:27.125Z","name":"公主房时长","parameters":{"time":12.5}}
// time is the system clock in UTC (System::SetClock makes it fixed), names and texts are UTF-8. Events
// are also kept in memory for tests. Main thread only.
// The file rotates like the log: once a line would take it past 1 MiB it becomes analytics.1.jsonl (the
// older ones move up to .2 and .3; the oldest beyond is dropped) and a new file starts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ph {

// What the SDK's start-up check found.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdateRequired,
  UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

struct AnalyticsParameter {
  std::string name;
  std::variant<int64_t, double, std::string> value;

  AnalyticsParameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
  AnalyticsParameter(std::string n, int v) : name(std::move(n)), value(int64_t{v}) {}
  AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
  // Stored as the shortest decimal that reads back as the float (0.1f is written 0.1).
  AnalyticsParameter(std::string n, float v);
  AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  bool operator==(const AnalyticsParameter&) const = default;
};

struct AnalyticsEvent {
  std::string time;  // ISO 8601, UTC, milliseconds
  std::string name;
  std::vector<AnalyticsParameter> parameters;
  bool operator==(const AnalyticsEvent&) const = default;
};

struct Analytics {
  // Checks what the SDK needs; `done` gets the status on the main thread in the next frame.
  static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
  static void LogEvent(std::string_view name);
  static void LogEvent(std::string_view name, std::string_view parameterName, float value);
  static void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters);

  // The SDK's static one-string event logger as a game finds it at run time; null when this build of
  // the SDK has none.
  using EventLogger = void (*)(std::string_view name);
  static EventLogger FindEventLogger();

  // ---- stand-in controls ----
  // What the next dependency checks report (Available unless set).
  static void SetDependencyStatus(DependencyStatus status);
  // Whether FindEventLogger finds one (yes unless set).
  static void SetEventLoggerPresent(bool present);
  // The events logged since the last Reset, in order.
  static std::vector<AnalyticsEvent> Recorded();
  // <data folder>/analytics.jsonl
  static std::filesystem::path LogFile();
  // The rotated file `n` (1 is the newest): <data folder>/analytics.<n>.jsonl
  static std::filesystem::path RotatedLogFile(int n);
  // When the file rotates and how many rotated files are kept (1 MiB and 3 unless set; Reset restores).
  static void SetRotation(uintmax_t maxBytes, int keep);
  // The events of a log file in order; lines that are not events are skipped (and counted in `bad`).
  static std::vector<AnalyticsEvent> ReadLogFile(const std::filesystem::path& file, int* bad = nullptr);
  // Forgets recorded events and restores the defaults (the file is left alone).
  static void Reset();
};

}  // namespace ph
