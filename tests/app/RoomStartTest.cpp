// `--room`: the real "Main" opened straight in a room, with no cover over it and none coming later.
#include "app/RoomStart.h"

#include <gtest/gtest.h>

#include "MainSceneSupport.h"
#include "shell/DontDestory.h"

namespace {

using R = SceneNameType;

class RoomStart : public apptest::GameFixture {};

TEST_F(RoomStart, OpensTheRoomAtOnceAndKeepsIt) {
  ASSERT_TRUE(ph::SceneLoader::LoadScene("Main"));
  std::string error;
  ASSERT_TRUE(ph::app::StartInRoom("Ice_Room", error)) << error;
  world->StepFrames(3);
  MyGlobal* hub = MyGlobal::Existing();
  EXPECT_EQ(hub->ActiveScene_Enum, R::Ice_Room);
  EXPECT_TRUE(Root(R::Ice_Room)->ActiveSelf());
  EXPECT_FALSE(Root(R::Apartment)->ActiveSelf());
  EXPECT_FALSE(Root(R::Loading)->ActiveSelf());
  EXPECT_FALSE(MaskOn());
  // The room was prepared as on arrival: its limits are in force.
  EXPECT_EQ(hub->leftRange.Get(), Root(R::Ice_Room)->Find("Left"));
  EXPECT_EQ(hub->rightDownRange.Get(), Root(R::Ice_Room)->Find("Right"));
  // The cover's timers went with it: no switch to the apartment comes later.
  world->StepSeconds(4);
  EXPECT_EQ(hub->ActiveScene_Enum, R::Ice_Room);
  EXPECT_TRUE(DontDestory::Instances()->sceneNameLayer.empty());
}

TEST_F(RoomStart, UnknownRoomListsTheRoomsAndChangesNothing) {
  ASSERT_TRUE(ph::SceneLoader::LoadScene("Main"));
  for (const char* name : {"Kitchen", "Loading", ""}) {
    std::string error;
    EXPECT_FALSE(ph::app::StartInRoom(name, error)) << name;
    EXPECT_NE(error.find("its rooms are: Apartment Princess_Room"), std::string::npos) << error;
    EXPECT_EQ(error.substr(error.find("its rooms are:")).find("Loading"), std::string::npos) << error;
  }
  EXPECT_TRUE(Root(R::Loading)->ActiveSelf());
}

}  // namespace
