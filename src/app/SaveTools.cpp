/*
 * Carries out the save subcommands on the record text held in the preference store. RunSaveTool
 * checks the command line, opens the store, hands over to Show, Export, Import or Reset, and
 * closes the store with their exit code in hand. Import accepts a file only after ReadFile and
 * WhyNotARecord have passed it. Import and Reset both copy the current text to a second key before
 * touching it, and each such copy replaces the one before, so one earlier record is kept there.
 */
#include "app/SaveTools.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "platform/core/World.h"
#include "platform/store/DataFolder.h"
#include "platform/store/PrefsStore.h"
#include "rooms/MyDataInfo.h"
#include "rooms/SaveReadInfo.h"

namespace ph::app {
namespace {

constexpr const char* kPreviousKey = "data.previous";
// A record is a few kilobytes; anything this big is not one.
constexpr std::uintmax_t kMaxImportBytes = 1 << 20;

// The member names a record has.
std::set<std::string> RecordMembers() {
  std::set<std::string> names;
  // A default record is written out and parsed back, so the names follow MyDataInfoToJson and need
  // no list kept by hand.
  nlohmann::json fresh = nlohmann::json::parse(MyDataInfoToJson(MyDataInfo{}));
  for (auto& [key, value] : fresh.items()) names.insert(key);
  return names;
}

// Why `text` is not a record to import; empty when it is one.
std::string WhyNotARecord(const std::string& text) {
  MyDataInfo record;
  MyDataInfoRead read = MyDataInfoFromJson(text, record);
  if (!read.ok) return read.error;
  // One warning is enough to refuse the file, since importing it would drop those members.
  if (!read.warnings.empty()) {
    std::string why = "members the game would ignore:";
    for (auto& w : read.warnings) why += "\n  " + w;
    return why;
  }
  // A text can read without complaint and still hold nothing of a record: {} has no member to
  // match in the loop below. One known name is enough to accept it.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  std::set<std::string> known = RecordMembers();
  for (auto& [key, value] : doc.items())
    if (known.count(key)) return {};
  return "it has none of the saved record's members";
}

// Sets `why` only on failure and `text` only on success.
bool ReadFile(const std::string& path, std::string& text, std::string& why) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    why = "no such file";
    return false;
  }
  // Checked before reading, so a huge file is never loaded; exactly 1048576 bytes still passes.
  if (std::filesystem::file_size(path, ec) > kMaxImportBytes) {
    why = "larger than 1 MB, which no saved record is";
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  // An empty file marks `ss` as failed, not `f`, so it gives an empty text and true; judging the
  // contents is left to WhyNotARecord.
  ss << f.rdbuf();
  if (!f && !f.eof()) {
    why = "cannot be read";
    return false;
  }
  text = ss.str();
  return true;
}

int Show(std::ostream& out, std::ostream& err) {
  if (!PrefsStore::HasKey(SaveReadInfo::kKey)) {
    err << "There is no saved record in " << DataFolder::Location().string() << ".\n";
    return 1;
  }
  std::string text = PrefsStore::GetString(SaveReadInfo::kKey);
  // In the stored order of the members.
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    out << text << "\n";
    err << "(this stored text is not JSON; the game would set it aside and start afresh)\n";
    return 0;
  }
  // The replace handler puts a substitute character for invalid UTF-8, where the default one would
  // throw.
  out << doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  std::vector<std::string> kept = SaveReadInfo::UnreadableKeys();
  if (PrefsStore::HasKey(kPreviousKey)) kept.insert(kept.begin(), kPreviousKey);
  // These notes go to `err`, so that `out` carries the record alone and can be piped.
  for (const std::string& key : kept) err << "(an earlier text is kept under \"" << key << "\")\n";
  return 0;
}

int Export(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!PrefsStore::HasKey(SaveReadInfo::kKey)) {
    err << "There is no saved record in " << DataFolder::Location().string() << ".\n";
    return 1;
  }
  std::string text = PrefsStore::GetString(SaveReadInfo::kKey);
  if (args.empty()) {
    // The stored bytes go out unchanged, with no line end added, unlike the indented form Show
    // prints.
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    return out ? 0 : 1;
  }
  std::ofstream f(args[0], std::ios::binary | std::ios::trunc);
  f.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closed before the test because buffered bytes may be written only now; a full disk can first
  // show here.
  f.close();
  if (!f) {
    err << "Cannot write " << args[0] << ".\n";
    return 1;
  }
  return 0;
}

int Import(const std::string& path, std::ostream& out, std::ostream& err) {
  std::string text, why;
  // WhyNotARecord runs only when the file was read, so `why` keeps ReadFile's reason otherwise.
  if (!ReadFile(path, text, why) || !(why = WhyNotARecord(text)).empty()) {
    err << path << " is not a saved record: " << why << "\n";
    return 1;
  }
  // The copy comes first: if it fails, the current record is still untouched.
  if (PrefsStore::HasKey(SaveReadInfo::kKey) &&
      !PrefsStore::SetString(kPreviousKey, PrefsStore::GetString(SaveReadInfo::kKey))) {
    err << "Cannot keep the current record aside; nothing imported.\n";
    return 1;
  }
  // Stored as the game stores it: read as the game reads a stored text, brought up to date, saved.
  if (!PrefsStore::SetString(SaveReadInfo::kKey, text)) {
    err << "Cannot store the record.\n";
    return 1;
  }
  bool saved = false;
  {
    // The braces end this World before the result is reported and before RunSaveTool closes the
    // store.
    World world;
    saved = SaveReadInfo::Instances()->CreateJson();
  }
  if (!saved) {
    err << "Cannot store the record.\n";
    return 1;
  }
  out << "Imported " << path << " (the previous record, if any, is kept as \"" << kPreviousKey << "\").\n";
  return 0;
}

int Reset(bool yes, std::istream& in, std::ostream& out, std::ostream& err) {
  if (!PrefsStore::HasKey(SaveReadInfo::kKey)) {
    out << "There is no saved record to forget.\n";
    return 0;
  }
  if (!yes) {
    out << "Forget the saved record in " << DataFolder::Location().string() << "? [y/N] " << std::flush;
    std::string answer;
    // At end of input the answer stays empty and counts as a no; the line end finishes the
    // prompt's line.
    if (!std::getline(in, answer)) out << "\n";
    if (answer != "y" && answer != "Y" && answer != "yes" && answer != "Yes") {
      err << "Nothing changed.\n";
      return 1;
    }
  }
  // The delete is reached only once the copy has succeeded.
  if (!PrefsStore::SetString(kPreviousKey, PrefsStore::GetString(SaveReadInfo::kKey)) ||
      !PrefsStore::DeleteKey(SaveReadInfo::kKey)) {
    err << "Cannot forget the record.\n";
    return 1;
  }
  out << "The saved record is forgotten (kept as \"" << kPreviousKey << "\"); the game starts afresh.\n";
  return 0;
}

}  // namespace

int RunSaveTool(const Options& o, std::istream& in, std::ostream& out, std::ostream& err) {
  const std::vector<std::string>& c = o.command;
  std::string sub = c.size() > 1 ? c[1] : "";
  std::vector<std::string> args(c.size() > 2 ? c.begin() + 2 : c.end(), c.end());
  // True when the arguments do not fit: `export a b` has two where one is the limit, and a missing
  // or unknown subcommand always lands here. It is decided before the store is opened.
  bool usage = (sub == "show" || sub == "reset") ? !args.empty()
               : sub == "export"                 ? args.size() > 1
               : sub == "import"                 ? args.size() != 1
                                                 : true;
  if (usage) {
    err << "playhouse: use save show | save export [FILE] | save import FILE | save reset [--yes]\n";
    return 2;
  }
  if (!o.dataDir.empty()) DataFolder::SetOverride(o.dataDir);
  StoreResult store = PrefsStore::Open();
  if (!store) {
    err << "playhouse: " << store.error << "\n";
    return 1;
  }
  int code = sub == "show"     ? Show(out, err)
             : sub == "export" ? Export(args, out, err)
             : sub == "import" ? Import(args[0], out, err)
                               : Reset(o.yes, in, out, err);
  PrefsStore::Close();
  return code;
}

}  // namespace ph::app
