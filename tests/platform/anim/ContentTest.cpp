// The anim components in content files: a template naming an armature, a particle system and a vector
// layer by resource path, with a completion event list bound to a method; every copy builds its own.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "platform/anim/Armature.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/anim/VectorLayer.h"
#include "platform/assets/Content.h"

namespace ph::test {
namespace {

using AnimContentTest = AnimTest;

TEST_F(AnimContentTest, TemplateCopiesBuildTheirOwnArmatureAndBindTheirEvents) {
  auto tpl = Resources::Load<Template>("Anim/puppet");
  ASSERT_TRUE(tpl);
  Node* a = Instantiate(tpl);
  Node* b = Instantiate(tpl);
  ASSERT_TRUE(a && b);
  for (Node* n : {a, b}) {
    auto* arm = n->GetComponent<Armature>();
    ASSERT_TRUE(arm);
    EXPECT_EQ(arm->LastAnimationName(), "wave");
    EXPECT_EQ(arm->SortingOrder(), 3);
    ASSERT_TRUE(n->Find("body/arm/hand"));
    EXPECT_EQ(n->Find("body")->ChildCount(), 1);
  }
  EXPECT_NE(a->GetComponent<Armature>()->Bone("arm"), b->GetComponent<Armature>()->Bone("arm"));
  // A copy of a live, built armature reuses the copied bone and slot nodes.
  Node* c = Instantiate(static_cast<const Node*>(b));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetComponents<Armature>().size(), 1u);
  int bodies = 0;
  for (int i = 0; i < c->ChildCount(); ++i) bodies += c->GetChild(i)->Name() == "body";
  EXPECT_EQ(bodies, 1);
  EXPECT_EQ(c->Find("body/arm/hand")->GetComponents<SpriteRenderer>().size(), 1u);
  EXPECT_EQ(c->GetComponent<Armature>()->Slot("hand")->GetNode(), c->Find("body/arm/hand"));

  auto* smoke = a->Find("Smoke")->GetComponent<ParticleSystem>();
  ASSERT_TRUE(smoke);
  EXPECT_EQ(smoke->simulationSpace, ParticleSpace::World);
  EXPECT_EQ(smoke->shape, ParticleShape::Sprite);
  EXPECT_TRUE(smoke->shapeSprite);
  EXPECT_EQ(smoke->colorOverLifetime.size(), 2u);
  EXPECT_EQ(smoke->startLifetime.max, 3);
  auto* region = a->Find("Region")->GetComponent<VectorRenderer>();
  ASSERT_TRUE(region && region->asset);
  EXPECT_EQ(region->color, Color(1, 128 / 255.0f, 0));

  world.StepSeconds(1);
  EXPECT_EQ(smoke->ParticleCount(), 22);
  world.StepSeconds(0.5);  // "wave" played its three times: the event list stops and clears the smoke
  EXPECT_FALSE(smoke->IsPlaying());
  EXPECT_EQ(smoke->ParticleCount(), 0);
}

}  // namespace
}  // namespace ph::test
