/*
 * Turns each logged event into one line of JSON, appends it to a file that rotates by size, and
 * keeps a copy in memory. The LogEvent overloads and the plain function handed out by
 * FindEventLogger all end in Record, which stamps, stores, rotates and writes in that order. One
 * process-wide State holds the memory copy, the rotation limits and the simulated SDK settings,
 * and its mutex guards them. ReadLogFile is the reverse path: it parses such a file back into
 * events without touching that state.
 */
#include "platform/sdk/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/sdk/StandInFrame.h"
#include "platform/store/DataFolder.h"
#include "platform/system/System.h"

namespace ph {

namespace {

constexpr uintmax_t kMaxBytes = 1024 * 1024;
constexpr int kKeep = 3;

// The mutex guards every other field. It is not recursive, so code that already holds it must not
// call a method that locks again.
struct State {
  std::mutex mutex;
  std::vector<AnalyticsEvent> recorded;
  DependencyStatus status = DependencyStatus::Available;
  bool loggerPresent = true;
  bool writeFailed = false;  // said once until a write works again
  uintmax_t maxBytes = kMaxBytes;
  int keep = kKeep;
};

State& S() {
  static State s;
  return s;
}

// Fields are zero-padded to a fixed width, so with four-digit years the text order of two stamps
// is also their time order.
std::string IsoUtcNow() {
  DateTime t = System::UtcNow();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
  return buf;
}

// The ordered JSON type keeps members in insertion order. If a parameter name occurs twice, the
// later value replaces the earlier one in the line, while the event in memory keeps both.
nlohmann::ordered_json ToJson(const AnalyticsEvent& e) {
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const AnalyticsParameter& p : e.parameters)
    std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  return {{"time", e.time}, {"name", e.name}, {"parameters", std::move(params)}};
}

std::filesystem::path Rotated(const std::filesystem::path& folder, int n) {
  return folder / ("analytics." + std::to_string(n) + ".jsonl");
}

// Makes room for `incoming` more bytes: a full file moves to .1 and the older ones up by one.
void RotateIfFull(const std::filesystem::path& folder, const std::filesystem::path& file, size_t incoming) {
  // Runs under the lock taken by Record, so it reads the limits without locking.
  State& s = S();
  std::error_code ec;
  uintmax_t size = std::filesystem::file_size(file, ec);
  // A missing file gives an error and needs no rotation. An empty file is never rotated, so a line
  // longer than the limit still gets written. With a limit of 100 and 80 bytes present, 20 more
  // stay in the file and 21 rotate it.
  if (ec || size == 0 || size + incoming <= s.maxBytes) return;
  if (s.keep <= 0) {
    std::filesystem::remove(file, ec);
  } else {
    // Works from the oldest down so no rename overwrites a file still needed. With keep 3: .3 is
    // removed, .2 becomes .3, .1 becomes .2, then the live file becomes .1.
    std::filesystem::remove(Rotated(folder, s.keep), ec);
    for (int n = s.keep - 1; n >= 1; --n) std::filesystem::rename(Rotated(folder, n), Rotated(folder, n + 1), ec);
    // Gaps among the older files are normal until enough rotations have happened, so only the
    // result of moving the live file is reported.
    ec.clear();
    std::filesystem::rename(file, Rotated(folder, 1), ec);
  }
  if (ec) Log::Warning("Analytics: could not rotate " + file.string() + ": " + ec.message());
}

void Record(AnalyticsEvent e) {
  State& s = S();
  // dump() throws on invalid UTF-8; the replacement keeps the event (and the line valid JSON).
  std::string line = ToJson(e).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::lock_guard lock(s.mutex);
  // Stored before any file work, so the event is in memory even when the write fails. The JSON
  // line was built earlier because this moves the event away.
  s.recorded.push_back(std::move(e));
  std::filesystem::path folder = DataFolder::Path();
  std::filesystem::path file = folder / "analytics.jsonl";
  RotateIfFull(folder, file, line.size());
  // What the child did is the family's business: the file is the user's alone.
  if (int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
  // The mode 0600 applies only when open creates the file, so that call has to come before this
  // stream, which would create it with default permissions.
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out << line;
  // Buffered output may fail only when it reaches the file, so the flush must precede the check of
  // the stream.
  out.flush();
  if (!out) {
    if (!s.writeFailed) Log::Error("Analytics: cannot append to " + file.string() + "; events are kept in memory only");
    s.writeFailed = true;
  } else {
    s.writeFailed = false;
  }
}

// Gives the one-string overload a plain function address that fits EventLogger.
void LogStatic(std::string_view name) { Analytics::LogEvent(name); }

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "Unknown";
}

AnalyticsParameter::AnalyticsParameter(std::string n, float v) : name(std::move(n)) {
  char buf[32];
  // Going through the shortest text avoids the digits a direct cast exposes: 0.1f would become
  // 0.10000000149011612 as a double.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  value = ec == std::errc() ? std::strtod(std::string(buf, end).c_str(), nullptr) : static_cast<double>(v);
}

void Analytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  DependencyStatus status;
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    status = s.status;
  }
  // The status is copied at the time of the call, so a later SetDependencyStatus does not alter an
  // answer already on its way. The callback runs without the lock and may log events itself.
  standin::RunNextFrame([done = std::move(done), status] {
    if (done) done(status);
  });
}

void Analytics::LogEvent(std::string_view name) { Record({IsoUtcNow(), std::string(name), {}}); }

void Analytics::LogEvent(std::string_view name, std::string_view parameterName, float value) {
  Record({IsoUtcNow(), std::string(name), {AnalyticsParameter(std::string(parameterName), value)}});
}

void Analytics::LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) {
  Record({IsoUtcNow(), std::string(name), std::move(parameters)});
}

Analytics::EventLogger Analytics::FindEventLogger() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.loggerPresent ? &LogStatic : nullptr;
}

void Analytics::SetDependencyStatus(DependencyStatus status) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.status = status;
}

void Analytics::SetEventLoggerPresent(bool present) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.loggerPresent = present;
}

std::vector<AnalyticsEvent> Analytics::Recorded() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.recorded;
}

std::filesystem::path Analytics::LogFile() { return DataFolder::Location() / "analytics.jsonl"; }

std::filesystem::path Analytics::RotatedLogFile(int n) { return Rotated(DataFolder::Location(), n); }

void Analytics::SetRotation(uintmax_t maxBytes, int keep) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.maxBytes = maxBytes;
  s.keep = keep;
}

std::vector<AnalyticsEvent> Analytics::ReadLogFile(const std::filesystem::path& file, int* bad) {
  std::vector<AnalyticsEvent> out;
  int skipped = 0;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // Ordered, so parameters come back in the order they were written.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(line, nullptr, false);
    // Parsing without exceptions yields a discarded value for broken text, which is not an object
    // and so counts as skipped. Empty lines are passed over uncounted.
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || !j.contains("time") ||
        !j["time"].is_string() || !j.contains("parameters") || !j["parameters"].is_object()) {
      ++skipped;
      continue;
    }
    AnalyticsEvent e{j["time"].get<std::string>(), j["name"].get<std::string>(), {}};
    for (auto& [key, v] : j["parameters"].items()) {
      // Integers are tested first because is_number is true for them too. Values of other types,
      // such as the null written for a NaN, are left out while the event is kept.
      if (v.is_number_integer())
        e.parameters.emplace_back(key, v.get<int64_t>());
      else if (v.is_number())
        e.parameters.emplace_back(key, v.get<double>());
      else if (v.is_string())
        e.parameters.emplace_back(key, v.get<std::string>());
    }
    out.push_back(std::move(e));
  }
  if (bad) *bad = skipped;
  return out;
}

void Analytics::Reset() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.recorded.clear();
  s.status = DependencyStatus::Available;
  s.loggerPresent = true;
  s.writeFailed = false;
  s.maxBytes = kMaxBytes;
  s.keep = kKeep;
}

}  // namespace ph
