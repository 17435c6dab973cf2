#include "platform/store/DataFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "StoreTestSupport.h"

namespace ph {
namespace {
namespace fs = std::filesystem;

std::optional<std::string> GetEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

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
  DataFolder::SetOverride("/opt/play/../saves");
  EXPECT_EQ(DataFolder::Location(), fs::path("/opt/saves"));
  DataFolder::SetOverride("saves");
  EXPECT_EQ(DataFolder::Location(), fs::current_path() / "saves");
  DataFolder::SetOverride({});
  EXPECT_EQ(DataFolder::Location(), fs::path("/srv/data/playhouse"));
}

TEST_F(DataFolderTest, PathCreatesTheFolderWithItsParents) {
  test::TempFolder temp;
  setenv("XDG_DATA_HOME", (temp.Path() / "a" / "b").c_str(), 1);
  fs::path folder = DataFolder::Path();
  EXPECT_EQ(folder, temp.Path() / "a" / "b" / "playhouse");
  EXPECT_TRUE(fs::is_directory(folder));
}

}  // namespace
}  // namespace ph
