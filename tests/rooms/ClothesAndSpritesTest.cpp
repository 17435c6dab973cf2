/*
 * Checks how clothes layouts are written, read and recorded from a live character, how sprites and
 * their positions are picked by clothes name, and how an item takes a snapshot of its node. The
 * clothes tests put a table into a temporary resource folder, then reach it through the
 * ClothesSavePos singleton, so the resource must be in place before the table is asked for.
 * Recording goes the other way: a character's parts are read into the shared table and the result
 * is saved in the data folder. The sprite and snapshot tests make a bare world and need no
 * folders.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "RoomsTestSupport.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/SpriteRenderer.h"
#include "rooms/ClothesSavePos.h"
#include "rooms/ItemSaveData.h"
#include "rooms/MyAllSprite.h"

namespace {

std::shared_ptr<ph::Sprite> NamedSprite(const std::string& name) {
  // A sprite that could not be made is passed on as null, so the name is set only behind the
  // check.
  auto s = ph::SpriteFiles::FromSvg(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)", name, 1);
  if (s) s->SetName(name);
  return s;
}

// Resources in a fresh assets folder.
class ClothesTable : public roomstest::StoreFixture {
 protected:
  // The old root is read in the initializer list, before the body replaces it.
  ClothesTable() : oldRoot_(ph::Resources::Root()) {
    ph::Resources::SetRoot(assets_.Path().string());
    std::filesystem::create_directories(assets_.Path() / "Resources");
  }
  // The root is shared by the whole process, so it goes back before the temporary folder is
  // removed. The base fixture tears the world down after this, with the old root in force.
  ~ClothesTable() override { ph::Resources::SetRoot(oldRoot_); }
  void Resource(const std::string& name, const std::string& text) {
    std::ofstream(assets_.Path() / "Resources" / name) << text;
    // A name asked for earlier may be cached, as in the first test, which looks for the table
    // before writing it.
    ph::Resources::ClearCache();
  }
  // A character whose body-part nodes show sprites (empty name: a renderer without a sprite).
  ph::Node* Character(const std::string& body, const std::string& leftArm) {
    ph::Node* c = ph::Node::Create("Character");
    ph::Node* bodyNode = ph::Node::Create("Body", c);
    auto part = [&](const char* name, ph::Node* parent, const std::string& sprite, ph::Vector3 at) {
      ph::Node* n = ph::Node::Create(name, parent);
      n->SetLocalPosition(at);
      auto* sr = n->AddComponent<ph::SpriteRenderer>();
      if (!sprite.empty()) sr->sprite = NamedSprite(sprite);
    };
    part("CBody", bodyNode, body, {0.1f, 0.25f, 0});
    part("CLArm", bodyNode, leftArm, {-0.5f, 0.3f, 0});
    // The place is not zero on purpose: the recorded piece is expected at {0, 0}, which shows that
    // a part without a sprite does not record its node's position.
    part("CRArm", bodyNode, "", {0.5f, 0.3f, 0});
    part("CLLeg", c, "", {0, 0, 0});
    // no CRLeg node at all
    return c;
  }
  roomstest::TempFolder assets_;
  std::string oldRoot_;
};

TEST_F(ClothesTable, TextRoundTripAndReading) {
  SerClothesPos t;
  t.AllClothesPos["dress3"][BodyEnum::CBody] = {"dress3_1", {0.1f, -2.5f}};
  t.AllClothesPos["dress3"][BodyEnum::CLArm] = {"", {0, 0}};
  std::string text = SerClothesPosToJson(t);
  // Compares the exact text: body parts appear by name in the order they were added, and a whole
  // number keeps its decimal, 0 becoming 0.0.
  EXPECT_EQ(text,
            R"({"AllClothesPos":{"dress3":{"CBody":{"sprName":"dress3_1","clothesPos":{"x":0.1,"y":-2.5}},)"
            R"("CLArm":{"sprName":"","clothesPos":{"x":0.0,"y":0.0}}}}})");
  SerClothesPos back;
  ASSERT_TRUE(SerClothesPosFromJson(text, back));
  EXPECT_EQ(back, t);
  std::string why;
  // Valid JSON without the table is refused just like text that is cut off.
  EXPECT_FALSE(SerClothesPosFromJson("{}", back, &why));
  EXPECT_FALSE(SerClothesPosFromJson("[", back, &why));

  // Missing resource: logged, no table; present: parsed.
  {
    ph::LogCapture log;
    EXPECT_EQ(ClothesSavePos::Instances()->DataInfo(), nullptr);
    EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "ClothesPosData"));
  }
  // Drops the singleton that found no table, so the next access starts anew with the resource
  // present.
  ph::DestroyImmediate(ClothesSavePos::Instances()->GetNode());
  Resource("ClothesPosData.json", text);
  SerClothesPos* read = ClothesSavePos::Instances()->DataInfo();
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, t);
}

TEST_F(ClothesTable, ToSavePosRecordsTheLayoutUnderTheClothesName) {
  // Starts with an empty table, so the entry found below can only come from the character.
  Resource("ClothesPosData.json", R"({"AllClothesPos":{}})");
  Character("dress3_1", "dress3_arm")->AddComponent<ToSavePos>();
  world->Step();
  SerClothesPos* table = ClothesSavePos::Instances()->DataInfo();
  ASSERT_TRUE(table);
  // The key is the sprite name up to the underscore: both "dress3_1" and "dress3_arm" give
  // "dress3".
  auto* dress = table->AllClothesPos.Get("dress3");
  ASSERT_TRUE(dress);
  // All five body parts are recorded, although just two show a sprite; the others get an empty
  // name at {0, 0}.
  ASSERT_EQ(dress->size(), 5u);
  EXPECT_EQ(*dress->Get(BodyEnum::CBody), (ClothesPiese{"dress3_1", {0.1f, 0.25f}}));
  EXPECT_EQ(*dress->Get(BodyEnum::CLArm), (ClothesPiese{"dress3_arm", {-0.5f, 0.3f}}));
  EXPECT_EQ(*dress->Get(BodyEnum::CRArm), (ClothesPiese{"", {0, 0}}));  // no sprite shown
  EXPECT_EQ(*dress->Get(BodyEnum::CRLeg), (ClothesPiese{"", {0, 0}}));  // no node
  // The file lands in the data folder set by the base fixture, not among the resources it was
  // loaded from.
  std::ifstream file(folder.Path() / "ClothesPosData.json");
  std::string written((std::istreambuf_iterator<char>(file)), {});
  EXPECT_EQ(written, SerClothesPosToJson(*table));

  // A second character in the same clothes replaces the layout, with a warning.
  ph::LogCapture log;
  Character("dress3_2", "")->AddComponent<ToSavePos>();
  world->Step();
  // "dress3_2" shortens to the same key, so the table still has one entry.
  EXPECT_EQ(table->AllClothesPos.size(), 1u);
  EXPECT_EQ(table->AllClothesPos.Get("dress3")->Get(BodyEnum::CBody)->sprName, "dress3_2");
  EXPECT_TRUE(log.Contains(ph::LogLevel::Warning, "dress3"));
}

TEST(MyAllSpriteTest, OnSpriteAndJSONPos) {
  ph::World w;
  MyAllSprite* all = MyAllSprite::Instances();
  auto* sr = ph::Node::Create("n")->AddComponent<ph::SpriteRenderer>();
  SpriteList list{NamedSprite("hat_1"), NamedSprite("dress_a"), NamedSprite("dress_b")};
  std::shared_ptr<ph::Sprite> worn = NamedSprite("coat_1");
  sr->sprite = worn;
  all->OnSprite("shoe", sr, list);  // no match: the renderer keeps what it had
  EXPECT_EQ(sr->sprite, worn);
  all->OnSprite("dress", sr, list);
  // Both dress sprites match; the first in list order, "dress_a" at index 1, wins.
  EXPECT_EQ(sr->sprite, list[1]);

  ph::TextAsset skeleton{"s", R"({"skeleton":{"spine":"3.8","width":120},"bones":[{"name":"root"}],
    "skins":{"default":{"hat":{"hat":{"x":250,"y":-50,"width":40,"height":20}}}},"animations":{}})"};
  // Skeleton units are hundredths of a world unit: x 250 gives 2.5 and y -50 gives -0.5, sign
  // kept.
  EXPECT_EQ(MyAllSprite::JSONPos("hat", &skeleton), (ph::Vector3{2.5f, -0.5f, 0}));
  ph::LogCapture log;
  EXPECT_EQ(MyAllSprite::JSONPos("shoe", &skeleton), (ph::Vector3{0, 0, 0}));
  EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "shoe"));
  CSJson doc;
  ASSERT_TRUE(CSJsonFromText(skeleton.text, doc));
  // The number 120 in the text is held as a string in the skeleton map.
  EXPECT_EQ(doc.skeleton["width"], "120");
  EXPECT_EQ(doc.bones.size(), 1u);
}

TEST(ItemSaveDataTest, SnapshotPrefersTheSortingGroup) {
  ph::World w;
  ph::Node* parent = ph::Node::Create("Shelf");
  ph::Node* n = ph::Node::Create("Cup", parent);
  n->SetLocalPosition({1, 2, 3});
  n->SetLocalScale({2, 2, 2});
  auto* sr = n->AddComponent<ph::SpriteRenderer>();
  sr->sortingOrder = 7;
  sr->color = {1, 0, 0, 0.5f};
  // Switched off so that the snapshot has something other than the usual enabled state to copy.
  sr->SetEnabled(false);
  auto* item = n->AddComponent<ItemSaveData>();
  item->GetThisData();
  EXPECT_EQ(item->position_Local, (ph::Vector3{1, 2, 3}));
  EXPECT_EQ(item->scale_Local, (ph::Vector3{2, 2, 2}));
  EXPECT_EQ(item->parent.Get(), parent);
  EXPECT_FALSE(item->isSpriteRendererEnable);
  EXPECT_EQ(item->sortOrder, 7);
  // With a group on the node, its 30 is taken instead of the renderer's 7, which is still set.
  n->AddComponent<ph::SortingGroup>()->sortingOrder = 30;
  item->GetThisData();
  EXPECT_EQ(item->sortOrder, 30);
}

}  // namespace
