// The command line of the content tools and of --room.
#include <gtest/gtest.h>

#include "app/Options.h"

using namespace ph::app;

TEST(ToolOptionsTest, ContentWordsAndRoom) {
  std::string err;
  const char* fmt[] = {"playhouse", "content", "fmt", "--check", "assets/Scenes"};
  // The count includes the program name. Once the content command has begun, --check stays among
  // its words instead of being read as an option of the program.
  auto o = ParseOptions(5, fmt, err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->command, (std::vector<std::string>{"content", "fmt", "--check", "assets/Scenes"}));

  const char* room[] = {"playhouse", "--headless", "--room", "Ice_Room"};
  o = ParseOptions(4, room, err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->room, "Ice_Room");
  // No --scene was given: --room brings its own scene, so naming both is refused below.
  EXPECT_EQ(o->scene, "Main");

  const char* clash[] = {"playhouse", "--room", "Ice_Room", "--scene", "Start"};
  EXPECT_FALSE(ParseOptions(5, clash, err));
  EXPECT_NE(err.find("--room"), std::string::npos) << err;
  const char* bare[] = {"playhouse", "--room"};
  EXPECT_FALSE(ParseOptions(2, bare, err));
}
