// The apartment's kitchen as the game's content furnishes it.
#include "PropsTestSupport.h"
#include "shell/FindHelper.h"

namespace placetest {
namespace {

class Kitchen : public Room {
 protected:
  Kitchen() : Room(RoomKind::Kitchen) {}
  ph::Node* Find(const char* name) const { return FindHelper::FindChild(room.Get(), name); }
};

TEST_F(Kitchen, IsFurnishedAsTheRoomsContentSays) {
  ASSERT_TRUE(Find("Kitchen"));
  EXPECT_EQ(MyGroundLine::Instances()->groundPoint.size(), 8u);
  EXPECT_EQ(Find("TomatoBowl")->GetComponent<Vessel>()->itemCount, 1);
  EXPECT_EQ(Find("EggCup")->GetComponent<Vessel>()->itemCount, 1);
  EXPECT_EQ(Find("BreadBasket")->GetComponent<Vessel>()->itemCount, 1);
  EXPECT_EQ(Find("CuttingBoard")->GetComponent<Vessel>()->itemCount, 1);
  EXPECT_TRUE(Find("Kid")->GetComponent<Character>());
  EXPECT_TRUE(hub->myFood.Get(FoodEnum::tomatoSauce));
}

}  // namespace
}  // namespace placetest
