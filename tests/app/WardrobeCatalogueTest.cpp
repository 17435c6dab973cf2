// The catalogue over the apartment's wardrobe: a swipe on the real strip turns its cards, and the set
// in the middle with the ones after it hang in the four spots, so every set can be had.
#include "MainSceneSupport.h"
#include "placement/MoveCam.h"
#include "props/Clothes.h"
#include "props/WardrobeCatalogue.h"
#include "platform/sdk/Dialog.h"

namespace apptest {
namespace {

class Catalogue : public GameFixture {
 protected:
  std::vector<std::string> Spots() {
    std::vector<std::string> out;
    ph::Node* w = Root(SceneNameType::Apartment)->Find("DressingCorner/Wardrobe");
    for (int i = 0; w && i < w->ChildCount(); ++i)
      if (auto* sc = w->GetChild(i)->GetComponent<SetClothes>()) out.push_back(sc->clothesName);
    return out;
  }
  void Swipe(ph::Vector2 from, float dx) {
    ph::Input::InjectTouch(0, ph::TouchPhase::Began, from);
    world->StepFrames(2);
    for (int i = 1; i <= 10; ++i) {
      ph::Input::InjectTouch(0, ph::TouchPhase::Moved, {from.x + dx * i / 10, from.y});
      world->Step();
    }
    ph::Input::InjectTouch(0, ph::TouchPhase::Ended, {from.x + dx, from.y});
    world->StepSeconds(2);
  }
};

TEST_F(Catalogue, ASwipeHangsTheNextSetsInTheWardrobe) {
  MyGlobal* hub = OpenMain();
  ASSERT_TRUE(hub);
  ph::Dialogs::Answer(0);  // the first visit's rating prompt
  ph::Node* strip = Root(SceneNameType::Apartment)->Find("WardrobeCatalogue");
  ASSERT_TRUE(strip);
  auto* catalogue = strip->GetComponent<WardrobeCatalogue>();
  ASSERT_TRUE(catalogue && catalogue->flow);
  world->StepSeconds(2);  // the opening sweep
  // It opens on the wardrobe as the room was made.
  EXPECT_EQ(Spots(), (std::vector<std::string>{"denim", "knit", "tutu", "winter"}));
  ASSERT_EQ(WardrobeCatalogue::SetOf(catalogue->flow->Current.Get()), "denim");

  ph::Node* cam = ph::Camera::Main()->GetNode();
  float half = ph::Camera::Main()->WorldRect().width / 2;
  cam->SetPosition({std::min(strip->Position().x, hub->rightDownRange->Position().x - half), cam->Position().y,
                    cam->Position().z});
  world->StepSeconds(1);
  float camX = cam->Position().x;

  ph::Vector3 s = ph::Camera::Main()->WorldToScreenPoint(strip->Position());
  // One card's width to the left brings the next set to the middle; the room does not pan.
  Swipe({s.x + 60, s.y}, -40);
  EXPECT_NEAR(cam->Position().x, camX, 0.01f);
  EXPECT_EQ(WardrobeCatalogue::SetOf(catalogue->flow->Current.Get()), "knit");
  EXPECT_EQ(Spots(), (std::vector<std::string>{"knit", "tutu", "winter", "overalls"}));

  // Far to the right: the strip wraps round and the wardrobe follows it past the first card.
  Swipe({s.x - 150, s.y}, 300);
  std::string now = WardrobeCatalogue::SetOf(catalogue->flow->Current.Get());
  std::vector<std::string> spots = Spots();
  ASSERT_EQ(spots.size(), 4u);
  EXPECT_EQ(spots[0], now);
  EXPECT_NE(now, "knit");
  for (const std::string& set : spots) EXPECT_TRUE(SetClothes::Wearable(set)) << set;
  EXPECT_TRUE(MoveCam::Instances()->canUse);  // the room pans again after the swipe

  // Pressed while its room goes away: no release comes, and the rooms pan again all the same.
  ph::Input::InjectTouch(0, ph::TouchPhase::Began, {s.x, s.y});
  world->StepFrames(2);
  EXPECT_FALSE(MoveCam::Instances()->canUse);
  strip->SetActive(false);
  EXPECT_TRUE(MoveCam::Instances()->canUse);
  ph::Input::InjectTouch(0, ph::TouchPhase::Ended, {s.x, s.y});
  world->StepFrames(2);
}

}  // namespace
}  // namespace apptest
