/*
 * Exercises the key-value store against real SQLite files: typed values and odd keys that must
 * come back exactly, writes that outlive a process which never closes, files that can't be read,
 * and two instances on one folder. Most tests go through the static PrefsStore, which has one
 * store open at a time, so the fixture closes it after each test. PrefsDb is used directly where a
 * second instance, a forked child or a prepared file is needed. Closing and reopening between
 * write and read is what proves a value reached the disk.
 */
#include "platform/store/PrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "platform/core/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/PrefsDb.h"

namespace ph {
namespace {
namespace fs = std::filesystem;
using namespace std::string_literals;

class PrefsStoreTest : public ::testing::Test {
 protected:
  // The store is static and would stay open into the next test. It is closed here, before the
  // fixture's members and with them the temp folder are destroyed.
  void TearDown() override {
    PrefsStore::Close();
    DataFolder::SetOverride({});
  }

  // A failed assert in this helper leaves just the helper; the calling test goes on and its reads
  // then fail too.
  void Reopen() { Reopen(dir()); }
  void Reopen(const fs::path& folder) {
    PrefsStore::Close();
    StoreResult opened = PrefsStore::Open(folder);
    ASSERT_TRUE(opened) << opened.error;
  }

  // Runs `child` in a forked process and returns its exit code; the child ends with _exit, so it neither
  // closes anything nor runs the parent's destructors.
  static int InChild(const std::function<bool()>& child) {
    pid_t pid = fork();
    // Test failures recorded in the child would not reach the parent, so the child's verdict
    // travels as its exit code: 0 for true, 1 for false.
    if (pid == 0) _exit(child() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit code; -1 keeps it apart from both verdicts.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  const fs::path& dir() const { return temp_.Path(); }
  fs::path file() const { return dir() / PrefsDb::kFileName; }

 private:
  test::TempFolder temp_;
};

TEST_F(PrefsStoreTest, ValuesSurviveCloseAndReopen) {
  ASSERT_TRUE(PrefsStore::Open(dir()));
  const std::string record = R"({"firstInGame":false,"unlockSuites":{"Princess_Room":[]},"dateVersion":2})";
  EXPECT_TRUE(PrefsStore::SetString("data", record));
  EXPECT_TRUE(PrefsStore::SetInt("count", 3));
  EXPECT_TRUE(PrefsStore::SetFloat("volume", 0.75f));
  EXPECT_TRUE(PrefsStore::SetInt("count", 4));  // overwrite
  Reopen();
  EXPECT_EQ(PrefsStore::GetString("data"), record);
  EXPECT_EQ(PrefsStore::GetInt("count"), 4);
  // 0.75 has an exact binary form, so comparing with == is sound here.
  EXPECT_EQ(PrefsStore::GetFloat("volume"), 0.75f);
}

TEST_F(PrefsStoreTest, SetIsOnDiskWhenItReturnsEvenIfTheProcessNeverCloses) {
  int code = InChild([&] {
    // Allocated and not deleted because a local object would be closed by its destructor when the
    // lambda returns, and closing merges the log.
    auto* db = new PrefsDb;  // never closed
    // The chain stops at the first step that fails and makes the exit code 1.
    return db->Open(dir()) && db->SetString("data", "{\"GetInRoom\":5}") && db->SetInt("n", 7);
  });
  ASSERT_EQ(code, 0);
  // The child's log was never merged into the main file: reading it back is the recovery path.
  EXPECT_TRUE(fs::exists(dir() / "prefs.sqlite-wal"));
  // Also shows that a process which ended without closing doesn't keep the folder locked.
  ASSERT_TRUE(PrefsStore::Open(dir()));
  EXPECT_EQ(PrefsStore::GetString("data"), "{\"GetInRoom\":5}");
  EXPECT_EQ(PrefsStore::GetInt("n"), 7);
}

TEST_F(PrefsStoreTest, EachValueKeepsItsTypeAndOtherTypesReadAsDefault) {
  ASSERT_TRUE(PrefsStore::Open(dir()));
  PrefsStore::SetString("s", "42");
  PrefsStore::SetInt("i", 42);
  PrefsStore::SetFloat("f", 4.5f);
  // Each key is asked for through the three getters. "s" holds the text "42", yet GetInt must give
  // -9: values are not converted between types.
  for (const char* key : {"s", "i", "f", "missing"}) {
    SCOPED_TRACE(key);
    std::string k = key;
    EXPECT_EQ(PrefsStore::GetString(key, "dflt"), k == "s" ? "42" : "dflt");
    EXPECT_EQ(PrefsStore::GetInt(key, -9), k == "i" ? 42 : -9);
    EXPECT_EQ(PrefsStore::GetFloat(key, -9.0f), k == "f" ? 4.5f : -9.0f);
    EXPECT_EQ(PrefsStore::HasKey(key), k != "missing");
  }
  EXPECT_EQ(PrefsStore::GetString("missing"), "");
  EXPECT_EQ(PrefsStore::GetInt("missing"), 0);
  EXPECT_EQ(PrefsStore::GetFloat("missing"), 0.0f);

  // Writing another type replaces the type too.
  PrefsStore::SetInt("s", 7);
  EXPECT_EQ(PrefsStore::GetString("s", "dflt"), "dflt");
  EXPECT_EQ(PrefsStore::GetInt("s"), 7);
}

TEST_F(PrefsStoreTest, ExtremeValuesComeBackExactly) {
  ASSERT_TRUE(PrefsStore::Open(dir()));
  const std::vector<int> ints = {0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  // SQLite turns a bound NaN into NULL, and infinities, denormals and -0.0 are just as easily lost
  // on the way through text, so these show whether the bits survive.
  const std::vector<float> floats = {0.1f, -0.0f, std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  // The s suffix keeps what follows the NUL in the literal. The long string is far bigger than a
  // database page, and the one before it is not valid UTF-8.
  const std::vector<std::string> strings = {"", "nul\0inside"s, "\xff\xfe not utf-8", std::string(300000, 'x'),
                                            "日本語 🎈"};
  for (size_t n = 0; n < ints.size(); ++n) ASSERT_TRUE(PrefsStore::SetInt("i" + std::to_string(n), ints[n]));
  for (size_t n = 0; n < floats.size(); ++n) ASSERT_TRUE(PrefsStore::SetFloat("f" + std::to_string(n), floats[n]));
  for (size_t n = 0; n < strings.size(); ++n) ASSERT_TRUE(PrefsStore::SetString("s" + std::to_string(n), strings[n]));
  Reopen();
  // The default 5 is none of the stored numbers, so a lost value can't pass for a kept one.
  for (size_t n = 0; n < ints.size(); ++n) EXPECT_EQ(PrefsStore::GetInt("i" + std::to_string(n), 5), ints[n]);
  for (size_t n = 0; n < floats.size(); ++n) {
    float got = PrefsStore::GetFloat("f" + std::to_string(n), 5.0f);
    // NaN is not equal to itself and needs its own check.
    if (std::isnan(floats[n])) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(got, floats[n]) << n;
      // -0.0f == 0.0f is true, so the sign has to be compared separately.
      EXPECT_EQ(std::signbit(got), std::signbit(floats[n])) << n;
    }
  }
  for (size_t n = 0; n < strings.size(); ++n) {
    EXPECT_EQ(PrefsStore::GetString("s" + std::to_string(n), "dflt"), strings[n]) << n;
  }
}

TEST_F(PrefsStoreTest, DeleteKeyAndDeleteAllAreDurable) {
  ASSERT_TRUE(PrefsStore::Open(dir()));
  PrefsStore::SetString("a", "1");
  PrefsStore::SetInt("b", 2);
  PrefsStore::SetFloat("c", 3.0f);
  EXPECT_TRUE(PrefsStore::DeleteKey("b"));
  // Deleting a key that isn't there counts as success: the key is absent afterwards either way.
  EXPECT_TRUE(PrefsStore::DeleteKey("never-set"));
  Reopen();
  EXPECT_TRUE(PrefsStore::HasKey("a"));
  EXPECT_FALSE(PrefsStore::HasKey("b"));
  EXPECT_EQ(PrefsStore::GetInt("b", -1), -1);
  EXPECT_TRUE(PrefsStore::HasKey("c"));

  EXPECT_TRUE(PrefsStore::DeleteAll());
  Reopen();
  EXPECT_FALSE(PrefsStore::HasKey("a"));
  EXPECT_FALSE(PrefsStore::HasKey("c"));
  // DeleteAll empties the store but leaves it open and writable.
  EXPECT_TRUE(PrefsStore::SetString("a", "again"));
  EXPECT_EQ(PrefsStore::GetString("a"), "again");
}

TEST_F(PrefsStoreTest, KeysAreTakenLiterally) {
  // Chosen to collide if keys were treated loosely: "data" and "Data" when case is ignored, "data"
  // and "data " when trimmed, "nul\0inside" and "nul" when cut at the NUL. Quotes would break out
  // of SQL built by pasting, and % _ * are wildcards in pattern matches.
  const std::vector<std::string> keys = {
      "data", "Data", "'", "\"", "''", "'; DROP TABLE prefs; --", "\" OR 1=1 --", "?1", "%", "_", "*",
      "ключ", "🎈", "", " ", "data ", "nul\0inside"s, "nul", "\\", std::string(5000, 'k'), "\xff\xfe"};
  ASSERT_TRUE(PrefsStore::Open(dir()));
  // The value is the key's own index. If "data" and "Data" shared a row, reading "data" would give
  // 1 instead of 0.
  for (size_t n = 0; n < keys.size(); ++n) ASSERT_TRUE(PrefsStore::SetInt(keys[n], static_cast<int>(n)));
  Reopen();
  for (size_t n = 0; n < keys.size(); ++n) EXPECT_EQ(PrefsStore::GetInt(keys[n], -1), static_cast<int>(n)) << n;

  EXPECT_TRUE(PrefsStore::DeleteKey("'; DROP TABLE prefs; --"));
  EXPECT_TRUE(PrefsStore::DeleteKey("%"));
  EXPECT_FALSE(PrefsStore::HasKey("%"));
  EXPECT_FALSE(PrefsStore::HasKey("'; DROP TABLE prefs; --"));
  int left = 0;
  for (const std::string& key : keys) left += PrefsStore::HasKey(key) ? 1 : 0;
  // With "%" taken as a pattern the delete would have emptied the table; here 19 of the 21 keys
  // must remain.
  EXPECT_EQ(left, static_cast<int>(keys.size()) - 2);
}

TEST_F(PrefsStoreTest, ClosedStoreRefusesWritesAndReadsDefaults) {
  LogCapture log;
  EXPECT_FALSE(PrefsStore::IsOpen());
  // A closed store doesn't open itself on demand: the write returns false and logs an error, and
  // reads fall back to the caller's default.
  EXPECT_FALSE(PrefsStore::SetString("data", "{}"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "not open"));
  EXPECT_EQ(PrefsStore::GetString("data", "dflt"), "dflt");
  EXPECT_FALSE(PrefsStore::HasKey("data"));
}

TEST_F(PrefsStoreTest, OpenWithoutFolderUsesTheDataFolder) {
  // Neither "nested" nor "data" exists yet, so opening has to create both.
  DataFolder::SetOverride(dir() / "nested" / "data");
  ASSERT_TRUE(PrefsStore::Open());
  EXPECT_TRUE(PrefsStore::SetInt("k", 1));
  EXPECT_TRUE(fs::exists(dir() / "nested" / "data" / PrefsDb::kFileName));
}

// A store of ours spanning several pages, as closing leaves it (log merged into the main file).
std::string SoundDatabase(const fs::path& folder) {
  {
    // The inner block ends before the file is read, so the destructor has closed the store and the
    // bytes are complete without the log.
    PrefsDb db;
    EXPECT_TRUE(db.Open(folder));
    // 60 values of 1000 bytes are at least 60,000 bytes, well over the 32,768 checked below, so
    // there are pages to cut off or damage.
    for (int n = 0; n < 60; ++n) {
      db.SetString("key" + std::to_string(n), std::string(1000, static_cast<char>('a' + n % 26)));
    }
  }
  std::string bytes = test::ReadFile(folder / PrefsDb::kFileName);
  EXPECT_GT(bytes.size(), 8u * 4096u);
  return bytes;
}

std::string TruncatedDatabase(const fs::path& folder) {
  std::string bytes = SoundDatabase(folder);
  // The first page with its header survives, but pages it refers to are gone.
  return bytes.substr(0, bytes.size() / 2);
}

// Page 1 intact, so only the integrity check finds it.
std::string DamagedPage(const fs::path& folder) {
  std::string bytes = SoundDatabase(folder);
  // Overwrites the last page but one and keeps the length, so neither the header nor the file size
  // gives the damage away.
  bytes.replace(bytes.size() - 2 * 4096, 4096, std::string(4096, '\x77'));
  return bytes;
}

// A sound SQLite file that is not one of ours.
std::string ForeignDatabase(const fs::path& folder) {
  fs::path file = folder / "foreign.sqlite";
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // The table has the name prefs but other columns, so a check for the name alone would accept
  // this file.
  sqlite3_exec(db, "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2);", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return test::ReadFile(file);
}

TEST_F(PrefsStoreTest, UnreadableFileIsMovedAsideAndAFreshStoreStarted) {
  struct Case {
    const char* name;
    // Builds the file's content. It gets the test folder so that it can create a real database
    // there first.
    std::function<std::string(const fs::path&)> bytes;
  };
  const Case cases[] = {
      {"short garbage", [](const fs::path&) { return "hello"s; }},
      {"page of garbage", [](const fs::path&) { return std::string(4096, '\x5a'); }},
      {"header then garbage", [](const fs::path&) { return "SQLite format 3\0"s + std::string(8000, '\x01'); }},
      {"truncated database", TruncatedDatabase},
      {"first page only", [](const fs::path& f) { return SoundDatabase(f).substr(0, 4096); }},
      {"damaged page", DamagedPage},
      {"foreign table layout", ForeignDatabase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    const std::string bytes = c.bytes(folder.Path());
    const fs::path store = folder.Path() / PrefsDb::kFileName;
    // Some builders have left a sound store under this name; it is replaced by the bytes under
    // test.
    test::WriteFile(store, bytes);
    // A log beside it goes too (SQLite itself removes one it can't use when the check closes the file).
    test::WriteFile(fs::path(store.string() + "-wal"), std::string(5000, 'w'));

    LogCapture log;
    StoreResult opened = PrefsStore::Open(folder.Path());
    ASSERT_TRUE(opened) << opened.error;

    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
      // rfind with position 0 looks just at the start of the name, so this is a "starts with"
      // test.
      if (entry.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0) aside.push_back(entry.path());
    }
    // A name sorts before the same name with something added, so the moved main file comes first
    // and a moved log after it.
    std::sort(aside.begin(), aside.end());
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(test::ReadFile(aside[0]), bytes);
    // Files beside the main one must carry its new name plus a suffix, so that what belongs
    // together can be recognised.
    for (size_t n = 1; n < aside.size(); ++n) EXPECT_EQ(aside[n].string().rfind(aside[0].string(), 0), 0u);
    // The store is open and may have a log of its own by now, so the content is checked and not
    // the absence. The old log must not be applied to the fresh store.
    EXPECT_NE(test::ReadFile(fs::path(store.string() + "-wal")), std::string(5000, 'w'));
    // The warnings have to name both the store and the place its old file went, or the user could
    // not find the data again.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, store.string())) << c.name;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, aside[0].string())) << c.name;

    // The sound database behind several cases held key1; nothing of it may show in the fresh
    // store.
    EXPECT_FALSE(PrefsStore::HasKey("key1"));
    EXPECT_TRUE(PrefsStore::SetString("data", "{}"));
    // Drops the warning of the first opening, so the check below sees just what reopening logs.
    log.Clear();
    Reopen(folder.Path());
    EXPECT_EQ(PrefsStore::GetString("data"), "{}");
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "unreadable")) << "the fresh store is sound";
    // Closed before the temp folder of this round goes out of scope and the next round opens
    // another.
    PrefsStore::Close();
  }
}

TEST_F(PrefsStoreTest, SecondInstanceOnTheSameFolderIsRefused) {
  ASSERT_TRUE(PrefsStore::Open(dir()));
  ASSERT_TRUE(PrefsStore::SetString("data", "first"));
  const std::string refusal = "another playhouse is already running with data folder " + dir().string();

  // A separate object in the same process, so the guard can't rely on a lock that conflicts
  // between processes alone.
  PrefsDb second;
  StoreResult opened = second.Open(dir());
  EXPECT_FALSE(opened);
  EXPECT_EQ(opened.error, refusal);
  EXPECT_FALSE(second.IsOpen());

  // Another process is refused the same way.
  EXPECT_EQ(InChild([&] {
              // The child compares the message itself and reports through its exit code: 0 means
              // refused with the expected text.
              PrefsDb db;
              StoreResult r = db.Open(dir());
              return !r && r.error == refusal;
            }),
            0);

  // The refused attempts left the running store alone; another folder is not affected.
  EXPECT_EQ(PrefsStore::GetString("data"), "first");
  EXPECT_TRUE(PrefsStore::SetString("data", "still first"));
  test::TempFolder other;
  // A refusal leaves the object usable: the same instance can open another folder afterwards.
  EXPECT_TRUE(second.Open(other.Path()));
  second.Close();

  // Closing hands the folder over.
  PrefsStore::Close();
  // Succeeds just because the first store was closed above, and it reads what that store wrote
  // last.
  ASSERT_TRUE(second.Open(dir()));
  EXPECT_EQ(second.GetString("data"), "still first");
}

}  // namespace
}  // namespace ph
