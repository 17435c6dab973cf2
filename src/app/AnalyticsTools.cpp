/*
 * Carries out the show and clear subcommands on the analytics log files in the data folder.
 * RunAnalyticsTool checks the words, applies the folder override and passes the folder to Show or
 * Clear, which both get their files from LogFiles. Show only reads and takes no lock, while Clear
 * runs between PrefsStore::Open and Close. What they return becomes the exit code.
 */
#include "app/AnalyticsTools.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/sdk/Analytics.h"
#include "platform/store/DataFolder.h"
#include "platform/store/PrefsStore.h"

namespace ph::app {
namespace fs = std::filesystem;
namespace {

// The log and every rotated file beside it, oldest first (analytics.3.jsonl ... analytics.jsonl).
// Found by name rather than by the rotation count, so files an older setting kept are not missed.
std::vector<fs::path> LogFiles(const fs::path& folder) {
  std::vector<std::pair<int, fs::path>> rotated;
  // With an error code instead of exceptions, a missing or unreadable folder simply ends the
  // listing.
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    const std::string head = "analytics.", tail = ".jsonl";
    // The length test comes first because head and tail can share a dot: "analytics.jsonl" has 15
    // characters, less than 10 + 6, and the digit count below would wrap around.
    if (name.size() <= head.size() + tail.size() || !name.starts_with(head) || !name.ends_with(tail)) continue;
    std::string_view digits(name.data() + head.size(), name.size() - head.size() - tail.size());
    int n = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The whole middle part must be a positive number: "3" is taken, "3x" and "0" are not.
    if (r.ec == std::errc() && r.ptr == digits.data() + digits.size() && n > 0) rotated.emplace_back(n, it->path());
  }
  // Compared as numbers, so file 10 comes before file 9; as text the two would swap.
  std::sort(rotated.begin(), rotated.end(), [](auto& a, auto& b) { return a.first > b.first; });
  std::vector<fs::path> files;
  for (auto& [n, path] : rotated) files.push_back(path);
  if (fs::exists(folder / "analytics.jsonl", ec)) files.push_back(folder / "analytics.jsonl");
  return files;
}

std::string ValueText(const AnalyticsParameter& p) {
  if (const auto* i = std::get_if<int64_t>(&p.value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&p.value)) {
    char buf[32];
    // Gives the shortest text that reads back as the same double, so 0.1 prints as 0.1.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *d);
    return ec == std::errc() ? std::string(buf, end) : "?";
  }
  // The quotes tell the text "1" from the number 1.
  return "\"" + std::get<std::string>(p.value) + "\"";
}

int Show(const fs::path& folder, std::ostream& out) {
  std::vector<fs::path> files = LogFiles(folder);
  size_t count = 0;
  int bad = 0;
  for (const fs::path& file : files) {
    int badHere = 0;
    for (const AnalyticsEvent& e : Analytics::ReadLogFile(file, &badHere)) {
      ++count;
      out << e.time << "  " << e.name;
      for (const AnalyticsParameter& p : e.parameters) out << "  " << p.name << "=" << ValueText(p);
      out << "\n";
    }
    bad += badHere;
  }
  // A log with nothing but unreadable lines goes to the other branch, so those lines are still
  // reported.
  if (count == 0 && bad == 0) {
    out << "No analytics events are stored in " << folder.string() << ".\n";
  } else {
    out << count << " event" << (count == 1 ? "" : "s") << " in " << files.size() << " file"
        << (files.size() == 1 ? "" : "s") << " in " << folder.string();
    if (bad > 0) out << " (" << bad << " unreadable line" << (bad == 1 ? "" : "s") << " left out)";
    out << ".\n";
  }
  out << "They stay on this computer: the game sends nothing anywhere.\n";
  return 0;
}

int Clear(const fs::path& folder, bool yes, std::istream& in, std::ostream& out, std::ostream& err) {
  std::vector<fs::path> files = LogFiles(folder);
  if (files.empty()) {
    out << "There are no analytics events to clear.\n";
    return 0;
  }
  if (!yes) {
    out << "Delete the analytics events in " << folder.string() << "? [y/N] " << std::flush;
    std::string answer;
    // End of input leaves the answer empty, which counts as no; the newline finishes the prompt's
    // line.
    if (!std::getline(in, answer)) out << "\n";
    if (answer != "y" && answer != "Y" && answer != "yes" && answer != "Yes") {
      err << "Nothing changed.\n";
      return 1;
    }
  }
  int failed = 0;
  for (const fs::path& file : files) {
    std::error_code ec;
    // remove also returns false for a file that is already gone; only a set error code is a
    // failure, and the loop goes on to the other files.
    if (!fs::remove(file, ec) && ec) {
      err << "Cannot delete " << file.string() << ": " << ec.message() << "\n";
      ++failed;
    }
  }
  if (failed > 0) return 1;
  out << "Deleted " << files.size() << " analytics file" << (files.size() == 1 ? "" : "s") << ".\n";
  return 0;
}

}  // namespace

int RunAnalyticsTool(const Options& o, std::istream& in, std::ostream& out, std::ostream& err) {
  const std::vector<std::string>& c = o.command;
  std::string sub = c.size() > 1 ? c[1] : "";
  if ((sub != "show" && sub != "clear") || c.size() > 2) {
    err << "playhouse: use analytics show | analytics clear [--yes]\n";
    return 2;
  }
  // Must come before Location(), so that the folder asked for is the one used.
  if (!o.dataDir.empty()) DataFolder::SetOverride(o.dataDir);
  fs::path folder = DataFolder::Location();
  if (sub == "show") return Show(folder, out);
  std::error_code ec;
  // A folder that does not exist has nothing to clear, so the store is not opened for it.
  if (!fs::is_directory(folder, ec)) {
    out << "There are no analytics events to clear.\n";
    return 0;
  }
  // The running game appends to the file: take the data folder's lock as it does, so the two never mix.
  StoreResult store = PrefsStore::Open();
  if (!store) {
    err << "playhouse: " << store.error << "\n";
    return 1;
  }
  // The code is kept in a variable so that Close runs after a declined or failed clear too.
  int code = Clear(folder, o.yes, in, out, err);
  PrefsStore::Close();
  return code;
}

}  // namespace ph::app
