/*
 * Checks where the game's data folder lies, that asking for its path creates it, and that neither
 * the folder nor the files in it are open to other users. The location comes from an override if
 * one is set, then from XDG_DATA_HOME, then from HOME. As the tests change the environment of the
 * whole process, the fixture saves both variables before a test body runs and puts them back
 * afterwards, along with an empty override. The rights test goes through PrefsStore, so it sees
 * the files a real store leaves behind.
 */
#include "platform/store/DataFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "StoreTestSupport.h"
#include "platform/store/PrefsStore.h"

namespace ph {
namespace {
namespace fs = std::filesystem;

// The value is copied because a later setenv or unsetenv may invalidate the pointer getenv
// returns. An unset variable gives nullopt, which stays distinct from one set to the empty string.
std::optional<std::string> GetEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// The counterpart of GetEnv: nullopt removes the variable, an empty string sets it to empty. The
// last argument of setenv makes it replace an existing value.
void PutEnv(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

class DataFolderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    PutEnv("XDG_DATA_HOME", xdg_);
    PutEnv("HOME", home_);
    DataFolder::SetOverride({});
  }

 private:
  // Read as the fixture is built, so these hold the values from before the test body changed them.
  std::optional<std::string> xdg_ = GetEnv("XDG_DATA_HOME");
  std::optional<std::string> home_ = GetEnv("HOME");
};

TEST_F(DataFolderTest, LocationFollowsXdgThenHome) {
  struct Case {
    std::optional<std::string> xdg;
    std::string expected;
  };
  const Case cases[] = {
      {"/srv/data", "/srv/data/playhouse"},
      {std::nullopt, "/home/kid/.local/share/playhouse"},
      {"", "/home/kid/.local/share/playhouse"},
      // The XDG rules say a relative value is ignored.
      {"relative/data", "/home/kid/.local/share/playhouse"},
  };
  setenv("HOME", "/home/kid", 1);
  for (const Case& c : cases) {
    PutEnv("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(DataFolder::Location(), fs::path(c.expected)) << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)");
  }
}

TEST_F(DataFolderTest, OverrideWinsAndIsMadeAbsolute) {
  setenv("XDG_DATA_HOME", "/srv/data", 1);
  // The ".." is folded away, and no "playhouse" is added: an override names the folder itself.
  DataFolder::SetOverride("/opt/play/../saves");
  EXPECT_EQ(DataFolder::Location(), fs::path("/opt/saves"));
  // A relative override is joined to the working directory, whereas a relative XDG_DATA_HOME is
  // ignored.
  DataFolder::SetOverride("saves");
  EXPECT_EQ(DataFolder::Location(), fs::current_path() / "saves");
  DataFolder::SetOverride({});
  EXPECT_EQ(DataFolder::Location(), fs::path("/srv/data/playhouse"));
}

TEST_F(DataFolderTest, PathCreatesTheFolderWithItsParents) {
  test::TempFolder temp;
  setenv("XDG_DATA_HOME", (temp.Path() / "a" / "b").c_str(), 1);
  // Neither "a" nor "b" exists yet. Unlike Location, which just computes the path, Path creates
  // the folder too.
  fs::path folder = DataFolder::Path();
  EXPECT_EQ(folder, temp.Path() / "a" / "b" / "playhouse");
  EXPECT_TRUE(fs::is_directory(folder));
}

// Keeps the group and other bits and drops the owner's, so "none" means private whatever the owner
// may do.
fs::perms OthersBits(const fs::path& p) {
  return fs::status(p).permissions() & (fs::perms::group_all | fs::perms::others_all);
}

// A fresh folder and one an older version left open to everyone both end private, with every file the
// game writes in them; the user's own parent folders keep their rights.
TEST_F(DataFolderTest, FolderAndItsFilesArePrivateToTheUser) {
  for (bool oldOpenFolder : {false, true}) {
    test::TempFolder temp;
    fs::path parent = temp.Path() / "share";
    fs::create_directories(parent / "playhouse");
    // Set explicitly because the rights of a newly created folder depend on the umask the tests
    // run under.
    fs::permissions(parent, fs::perms(0755));
    if (oldOpenFolder) {
      fs::permissions(parent / "playhouse", fs::perms(0755));
      test::WriteFile(parent / "playhouse" / "prefs.sqlite", "");
      fs::permissions(parent / "playhouse" / "prefs.sqlite", fs::perms(0644));
    } else {
      // Removed again so that opening the store has to create it; the parent stays behind with its
      // 0755.
      fs::remove(parent / "playhouse");
    }
    setenv("XDG_DATA_HOME", parent.c_str(), 1);
    ASSERT_TRUE(PrefsStore::Open());
    PrefsStore::SetInt("k", 1);
    PrefsStore::Close();
    SCOPED_TRACE(oldOpenFolder ? "old open folder" : "fresh folder");
    EXPECT_EQ(OthersBits(parent / "playhouse"), fs::perms::none);
    // 0755 without the owner's digit is 0055, so the parent has the rights it was given above.
    EXPECT_EQ(OthersBits(parent), fs::perms(0055));
    // Counted because the loop would pass on an empty folder without checking anything.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(parent / "playhouse")) {
      ++files;
      EXPECT_EQ(OthersBits(entry.path()), fs::perms::none) << entry.path();
    }
    EXPECT_GE(files, 2);  // store and lock, with the log files while open
  }
}

}  // namespace
}  // namespace ph
