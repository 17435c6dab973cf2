// The local analytics log that `analytics show` reads: any file reads as events and skipped lines.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "platform/sdk/Analytics.h"

PH_FUZZ_TARGET(analytics_log) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("playhouse-fuzz-analytics-" + std::to_string(::getpid()) + ".jsonl");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  int bad = 0;
  std::vector<ph::AnalyticsEvent> events = ph::Analytics::ReadLogFile(file, &bad);
  size_t lines = 0;
  for (size_t i = 0; i < size; ++i) lines += data[i] == '\n';
  PH_FUZZ_CHECK(events.size() + static_cast<size_t>(bad) <= lines + 1, "more events than lines");
}
