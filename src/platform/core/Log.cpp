/*
 * Passes each message through one function, first to the live captures and then, if logging is on
 * and the level is high enough, to an spdlog logger. The logger, settings and capture list share
 * one state object, built on first use. It starts with a stderr sink, and opening a log file adds
 * a second sink to the same logger. Captures enter and leave the list through their constructor
 * and destructor.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <memory>

namespace ph {
namespace {
struct State {
  std::shared_ptr<spdlog::logger> logger;
  std::vector<LogCapture*> captures;
  LogLevel level = LogLevel::Info;
  bool enabled = true;
  bool fileOpen = false;
};
State& S() {
  static State s = [] {
    State st;
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    st.logger = std::make_shared<spdlog::logger>("playhouse", sink);
    st.logger->set_pattern("%H:%M:%S.%e %^%l%$ %v");
    st.logger->set_level(spdlog::level::debug);
    // Warnings and errors are flushed at once; lower levels may sit in a buffer for a while.
    st.logger->flush_on(spdlog::level::warn);
    return st;
  }();
  return s;
}

spdlog::level::level_enum ToSpd(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    default: return spdlog::level::off;
  }
}

void Write(LogLevel level, std::string_view msg) {
  State& s = S();
  // Captures see every line whatever the output level, so tests can check quoted messages.
  for (LogCapture* c : s.captures) c->Record(level, msg);
  if (!s.enabled || level < s.level) return;
  // The message is passed as an argument, not as the format, so braces in it are printed as they
  // are.
  s.logger->log(ToSpd(level), "{}", msg);
}
}  // namespace

void Log::Debug(std::string_view m) { Write(LogLevel::Debug, m); }
void Log::Info(std::string_view m) { Write(LogLevel::Info, m); }
void Log::Warning(std::string_view m) { Write(LogLevel::Warning, m); }
void Log::Error(std::string_view m) { Write(LogLevel::Error, m); }
void Log::SetLevel(LogLevel level) { S().level = level; }
void Log::SetEnabled(bool enabled) { S().enabled = enabled; }

bool Log::OpenFile(const std::string& folder) {
  State& s = S();
  if (s.fileOpen) return true;
  std::error_code ec;
  // A failure lands in ec instead of throwing; if the folder is unusable, creating the sink below
  // reports it.
  std::filesystem::create_directories(folder, ec);
  try {
    // Rolls over at 1 MiB and keeps up to three older files.
    auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(folder + "/playhouse.log", 1024 * 1024, 3);
    file->set_pattern("%Y-%m-%d %H:%M:%S.%e %l %v");
    s.logger->sinks().push_back(file);
    s.fileOpen = true;
    return true;
  } catch (const spdlog::spdlog_ex& e) {
    // Goes to stderr and the captures. fileOpen stays false, so a later call tries again.
    Error(std::string("Could not open the log file in ") + folder + ": " + e.what());
    return false;
  }
}

LogCapture::LogCapture() { S().captures.push_back(this); }
// The list holds bare pointers, so a capture must remove itself before its memory goes away.
LogCapture::~LogCapture() { std::erase(S().captures, this); }

bool LogCapture::Contains(std::string_view f) const {
  for (auto& l : lines_)
    if (l.text.find(f) != std::string::npos) return true;
  return false;
}
bool LogCapture::Contains(LogLevel level, std::string_view f) const {
  for (auto& l : lines_)
    if (l.level == level && l.text.find(f) != std::string::npos) return true;
  return false;
}

}  // namespace ph
