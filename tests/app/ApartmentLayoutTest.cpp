// The apartment's layout on the real "Main" scene: the rooms and furniture beside the hall leave every
// hall door free to take its own taps.
#include <gtest/gtest.h>

#include <vector>

#include "MainSceneSupport.h"
#include "building/Carousel.h"
#include "building/Doors.h"
#include "platform/sdk/Dialog.h"

namespace {

using R = SceneNameType;
using apptest::GameFixture;

class ApartmentLayout : public GameFixture {};

TEST_F(ApartmentLayout, EveryHallDoorTakesItsOwnTap) {
  MyGlobal* hub = OpenMain();
  // Rating prompts hold every tap until they are answered: the first one now, later ones by themselves.
  ph::Dialogs::Answer(0);
  ph::Dialogs::SetAutoAnswer(0);
  ph::Node* apartment = Root(R::Apartment);
  ASSERT_TRUE(apartment);
  std::vector<R> targets;
  for (DoorType* door : apartment->GetComponentsInChildren<DoorType>(false))
    if (door->GetNode()->Parent()->Name() == "Doors") targets.push_back(door->nextSceneNameType);
  ASSERT_EQ(targets.size(), 8u);
  for (R target : targets) {
    SCOPED_TRACE(EnumName(target));
    TapWorld(HallDoorSpot(target));
    world->StepSeconds(3.05);
    EXPECT_EQ(hub->ActiveScene_Enum, target);
    TapWorld(BackButtonSpot());
    world->StepSeconds(3.05);
    ASSERT_EQ(hub->ActiveScene_Enum, R::Apartment);
    // A return to the hall is greeted by the recommendation panel, closed as a player would.
    if (backRec* panel = world->FindFirst<backRec>()) panel->ClosePanel();
    world->StepSeconds(0.5);
  }
  ph::Dialogs::SetAutoAnswer(-1);
}

}  // namespace
