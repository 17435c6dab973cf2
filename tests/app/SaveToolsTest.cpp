// The save tools on a scratch data folder: byte-exact export, refused imports, imports stored the way
// the game saves, show and reset.
#include "app/SaveTools.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/store/DataFolder.h"
#include "platform/store/PrefsStore.h"

namespace {

using ph::PrefsStore;

// Each test gets its own new folder, and the tools run in-process on string streams, so a test can
// supply the typed answer and read both outputs.
class SaveToolsTest : public ::testing::Test {
 protected:
  SaveToolsTest() {
    // mkdtemp replaces the six X's in this very buffer, so the string must be writable and dir_
    // can be set only afterwards.
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "playhouse-save-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    dir_ = pattern;
  }
  ~SaveToolsTest() override {
    ph::DataFolder::SetOverride({});
    std::error_code ec;
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do.
    std::filesystem::remove_all(dir_, ec);
  }
  // The exit codes the tests rely on: 0 for done, 1 for refused or nothing there, 2 for a wrong
  // command line. An empty answer means the input is at its end at once.
  int Run(std::vector<std::string> words, const std::string& answer = "", bool yes = false) {
    ph::app::Options o;
    o.command = std::move(words);
    o.dataDir = (dir_ / "data").string();
    o.yes = yes;
    std::istringstream in(answer);
    // Both streams are emptied first, so a check after a run sees that run's output alone.
    out.str("");
    err.str("");
    return ph::app::RunSaveTool(o, in, out, err);
  }
  // Reads or writes the store between runs of the tools (which open and close it themselves).
  void Put(const std::string& key, const std::string& value) {
    ASSERT_TRUE(PrefsStore::Open(dir_ / "data").ok);
    PrefsStore::SetString(key, value);
    PrefsStore::Close();
  }
  // Returns nullopt for an absent key, which keeps "no record" apart from an empty one. EXPECT is
  // used because ASSERT cannot return from a function with a result.
  std::optional<std::string> Get(const std::string& key) {
    EXPECT_TRUE(PrefsStore::Open(dir_ / "data").ok);
    std::optional<std::string> v;
    if (PrefsStore::HasKey(key)) v = PrefsStore::GetString(key);
    PrefsStore::Close();
    return v;
  }
  std::string File(const std::string& name, const std::string& text) {
    std::filesystem::path p = dir_ / name;
    // Binary mode writes the bytes unchanged, and the temporary stream closes the file before its
    // path is handed out.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  static std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  std::filesystem::path dir_;
  std::ostringstream out, err;
};

// Chosen so that parsing and writing it again would show: the keys are not in sorted order, and
// one has escaped quotes and a non-ASCII letter. It lists just one room under unlockSuites.
const char* kStored = R"({"firstInGame":false,"OpenGameTimes":2,"GetInRoom":7,"isClose":true,)"
                      R"("unlockSuites":{"Princess_Room":["bed"]},"finishenArea":{"chaise \"é\"":[]},"hitScale":true,)"
                      R"("wentInScene":[1],"InPaintSceneTimes":0,"dateVersion":2,"storeVersion_ios":"0.0.1"})";

TEST_F(SaveToolsTest, ExportIsTheStoredTextByteForByte) {
  EXPECT_EQ(Run({"save", "export"}), 1);
  EXPECT_NE(err.str().find("no saved record"), std::string::npos);
  Put("data", kStored);
  EXPECT_EQ(Run({"save", "export"}), 0);
  EXPECT_EQ(out.str(), kStored);  // no newline added
  std::string file = (dir_ / "out.json").string();
  EXPECT_EQ(Run({"save", "export", file}), 0);
  EXPECT_EQ(Slurp(file), kStored);
}

TEST_F(SaveToolsTest, ImportRefusesWhatIsNoRecordAndKeepsTheStoredOne) {
  Put("data", kStored);
  // Each row fails for its own reason. The last one is valid JSON with a known member, but its
  // 2,097,152 spaces take it over the size limit.
  struct Case {
    std::string file;
    const char* says;
  } cases[] = {
      {(dir_ / "missing.json").string(), "no such file"},
      {File("text.json", "hello"), "not JSON"},
      {File("list.json", "[1, 2]"), "not an object"},
      {File("empty.json", "{}"), "none of the saved record's members"},
      {File("other.json", R"({"name": "a shopping list"})"), "none of the saved record's members"},
      {File("typed.json", R"({"GetInRoom": "seven"})"), "GetInRoom"},
      {File("rooms.json", R"({"unlockSuites": {"Attic": []}})"), "Attic"},
      {File("big.json", "{\"GetInRoom\": 1" + std::string(1 << 21, ' ') + "}"), "larger than 1 MB"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Run({"save", "import", c.file}), 1) << c.file;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }
  EXPECT_EQ(Get("data"), kStored);
  // No backup appears either: a refused import leaves both keys untouched.
  EXPECT_FALSE(Get("data.previous"));
}

TEST_F(SaveToolsTest, ImportStoresTheRecordAsTheGameSavesIt) {
  Put("data", kStored);
  std::string file = File("old.json", R"({"GetInRoom": 5, "wentInScene": [3, 4], "dateVersion": 0})");
  ASSERT_EQ(Run({"save", "import", file}), 0) << err.str();
  // The record that was replaced stays under its own key, byte for byte.
  EXPECT_EQ(Get("data.previous"), kStored);
  nlohmann::json stored = nlohmann::json::parse(*Get("data"));
  EXPECT_EQ(stored["GetInRoom"], 5);
  EXPECT_EQ(stored["wentInScene"], nlohmann::json::array({3, 4}));
  // Brought up to date as the game does on reading: all eight rooms, the current version.
  EXPECT_EQ(stored["dateVersion"], 2);
  EXPECT_EQ(stored["storeVersion_ios"], "0.0.1");
  // The imported file names no rooms and the old record only one, so the eight come from the
  // update, not from a merge.
  EXPECT_EQ(stored["unlockSuites"].size(), 8u);
  // Compact, as the game writes it.
  EXPECT_EQ(Get("data")->find(' '), std::string::npos);
}

TEST_F(SaveToolsTest, ShowAndReset) {
  EXPECT_EQ(Run({"save", "show"}), 1);
  Put("data", kStored);
  EXPECT_EQ(Run({"save", "show"}), 0);
  // The space after the colon is not in the stored text: show prints an indented form, while
  // export keeps the bytes.
  EXPECT_NE(out.str().find("\"GetInRoom\": 7"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("chaise \\\"é\\\""), std::string::npos) << out.str();

  // Declining counts as a failure for the exit code and changes nothing.
  EXPECT_EQ(Run({"save", "reset"}, "n\n"), 1);
  EXPECT_EQ(Get("data"), kStored);
  EXPECT_EQ(Run({"save", "reset"}, "y\n"), 0);
  EXPECT_FALSE(Get("data"));
  // Reset keeps the forgotten record as the previous one, as an import does.
  EXPECT_EQ(Get("data.previous"), kStored);
  Put("data", "{}");
  // With yes set, the empty input does not matter: no answer is needed.
  EXPECT_EQ(Run({"save", "reset"}, "", true), 0);
  EXPECT_FALSE(Get("data"));
  EXPECT_EQ(Run({"save", "reset"}, "", true), 0);  // nothing to forget is not a failure
}

// Unknown words, too many and too few all give 2 rather than 1, with the usage text on the error
// stream.
TEST_F(SaveToolsTest, WrongCommandLines) {
  for (auto words : std::vector<std::vector<std::string>>{
           {"save"}, {"save", "frob"}, {"save", "show", "x"}, {"save", "export", "a", "b"}, {"save", "import"},
           {"save", "reset", "now"}}) {
    EXPECT_EQ(Run(words), 2) << words.size();
    EXPECT_NE(err.str().find("save show"), std::string::npos);
  }
}

}  // namespace
