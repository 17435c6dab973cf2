// The one log: stderr and <data folder>/logs/playhouse.log. Tests capture lines with LogCapture.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ph {

enum class LogLevel { Debug, Info, Warning, Error, Off };

struct Log {
  static void Debug(std::string_view message);
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void SetLevel(LogLevel level);
  // Adds the rotating file sink under `folder` (creates it). Returns false with a log error when it can't.
  static bool OpenFile(const std::string& folder);
  // Engine log output on or off (a hub switches it on at creation).
  static void SetEnabled(bool enabled);
};

struct LogLine {
  LogLevel level;
  std::string text;
};

// Records every line logged while it lives (nests; the innermost and outer ones all see the lines).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<LogLine>& Lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  void Clear() { lines_.clear(); }
  void Record(LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); }

 private:
  friend struct Log;
  std::vector<LogLine> lines_;
};

}  // namespace ph
