#include "rooms/GameObjectPool.h"

#include <gtest/gtest.h>

#include "platform/assets/Content.h"
#include "platform/core/World.h"

namespace {

class Pool : public ::testing::Test {
 protected:
  Pool() {
    puff = ph::Content::LoadTemplateText(R"({"name":"puff","children":[{"name":"spark"}]})", "puff.template.json");
    EXPECT_TRUE(puff);
    pool = GameObjectPool::Instances();
    room = ph::Node::Create("Room");
  }
  ph::World w;
  ph::TemplatePtr puff;
  GameObjectPool* pool = nullptr;
  ph::Node* room = nullptr;
};

TEST_F(Pool, ReusesOnlyNodesSwitchedOffThemselves) {
  ph::Node* a = pool->CreateObject("puff", puff, {1, 2, 3}, ph::Quaternion::Euler({0, 0, 30}), room);
  ph::Node* b = pool->CreateObject("puff", puff, {0, 0, 0}, ph::Quaternion(), room);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->Parent(), room);
  EXPECT_EQ(a->Position(), (ph::Vector3{1, 2, 3}));
  EXPECT_EQ(pool->cache["puff"].size(), 2u);

  ph::Node* other = ph::Node::Create("Other");
  other->SetPosition({10, 0, 0});
  pool->MyDestory(a);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(pool->FindUsable("puff"), a);
  ph::Node* again = pool->CreateObject("puff", puff, {5, 5, 0}, ph::Quaternion(), other);
  EXPECT_EQ(again, a);
  EXPECT_TRUE(a->ActiveSelf());
  EXPECT_EQ(a->Parent(), other);
  EXPECT_EQ(a->Position(), (ph::Vector3{5, 5, 0}));  // world placement kept through the reparenting
  EXPECT_EQ(pool->cache["puff"].size(), 2u);

  // Without a parent: a reused node stays where it hangs, a new one is a scene root.
  pool->MyDestory(a);
  EXPECT_EQ(pool->CreateObject("puff", puff, {0, 0, 0}, ph::Quaternion())->Parent(), other);
  EXPECT_EQ(pool->CreateObject("puff", puff, {0, 0, 0}, ph::Quaternion())->Parent(), nullptr);

  // A node in a hidden room with its own flag on is not available.
  room->SetActive(false);
  EXPECT_FALSE(b->ActiveInHierarchy());
  EXPECT_EQ(pool->FindUsable("puff"), nullptr);
  EXPECT_EQ(pool->FindUsable("nothing"), nullptr);
}

TEST_F(Pool, DelayedReturnAndCleaningEveryThirtySeconds) {
  w.Step();  // the pool starts its cleaning loop
  ph::Ref<ph::Node> kept = pool->CreateObject("puff", puff, {}, ph::Quaternion(), room);
  ph::Ref<ph::Node> idle = pool->CreateObject("puff", puff, {}, ph::Quaternion(), room);
  ph::Ref<ph::Node> back = pool->CreateObject("puff", puff, {}, ph::Quaternion(), room);
  ph::Ref<ph::Node> hidden = pool->CreateObject("dish", puff, {}, ph::Quaternion(), room);
  ph::Ref<ph::Node> gone = pool->CreateObject("dish", puff, {}, ph::Quaternion(), room);

  pool->MyDestory(idle.Get(), 0);
  EXPECT_TRUE(idle->ActiveSelf());  // not at once
  w.Step();
  EXPECT_FALSE(idle->ActiveSelf());

  pool->MyDestory(back.Get(), 1.0f);
  w.StepSeconds(1.0);
  EXPECT_FALSE(back->ActiveSelf());
  back->SetActive(true);  // its owner took it back before the cleaning
  ph::Destroy(gone.Get());  // destroyed elsewhere

  w.StepSeconds(28.4);  // 29.43 s: the loop started at 0.017 s
  EXPECT_TRUE(idle);
  room->SetActive(false);  // a hidden room: its nodes keep their own flags on
  w.StepSeconds(0.6);
  EXPECT_FALSE(idle);
  EXPECT_TRUE(kept && back && hidden);
  EXPECT_EQ(pool->cache["puff"].size(), 2u);
  EXPECT_EQ(pool->cache["dish"].size(), 1u);

  // Every node of a key cleaned: the key keeps an empty list and the next one is made anew.
  room->SetActive(true);
  pool->MyDestory(hidden.Get());
  w.StepSeconds(30);
  EXPECT_FALSE(hidden);
  ASSERT_TRUE(pool->cache.contains("dish"));
  EXPECT_TRUE(pool->cache["dish"].empty());
  ph::Node* fresh = pool->CreateObject("dish", puff, {}, ph::Quaternion(), room);
  EXPECT_TRUE(fresh && fresh->ActiveSelf());
  EXPECT_EQ(pool->cache["dish"].size(), 1u);
}

}  // namespace
