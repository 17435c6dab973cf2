// Particle systems: emission by rate and burst, rate changes while running, stop, lifetimes, seeded
// repeatability, colour over life, the sprite as emission shape, simulation spaces and drawing.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Random.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace ph::test {
namespace {

class ParticleTest : public AnimTest {
 protected:
  ParticleSystem* MakeSystem(float rate, float lifetime) {
    Node* n = Node::Create("Smoke");
    auto* ps = n->AddComponent<ParticleSystem>();
    ps->rateOverTime = rate;
    ps->startLifetime = {lifetime, lifetime};
    ps->startSpeed = {1, 1};
    ps->startSize = {0.1f, 0.1f};
    return ps;
  }
};

TEST_F(ParticleTest, RateEmitsThatManyPerSecondAndCanChangeWhileRunning) {
  ParticleSystem* ps = MakeSystem(10, 5);
  EXPECT_TRUE(ps->IsPlaying());  // play on awake
  world.StepSeconds(1);
  EXPECT_EQ(ps->ParticleCount(), 10);
  world.StepSeconds(1);
  EXPECT_EQ(ps->ParticleCount(), 20);

  ps->rateOverTime = 0;  // stops emitting; the living ones finish their lives
  world.StepSeconds(2);
  EXPECT_EQ(ps->ParticleCount(), 20);
  EXPECT_TRUE(ps->IsPlaying());
  world.StepSeconds(3.1);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_TRUE(ps->IsPlaying());

  ps->rateOverTime = 20;
  world.StepSeconds(0.5);
  EXPECT_EQ(ps->ParticleCount(), 10);
}

TEST_F(ParticleTest, StopEndsEmissionAndClearRemovesTheLiving) {
  ParticleSystem* ps = MakeSystem(10, 5);
  world.StepSeconds(1);
  ps->Stop();
  EXPECT_FALSE(ps->IsPlaying());
  world.StepSeconds(1);
  EXPECT_EQ(ps->ParticleCount(), 10);
  EXPECT_TRUE(ps->IsAlive());
  ps->Stop(true);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  ps->Play();
  world.StepSeconds(0.5);
  EXPECT_EQ(ps->ParticleCount(), 5);

  // Switching the node off clears; on again plays afresh.
  ps->GetNode()->SetActive(false);
  EXPECT_EQ(ps->ParticleCount(), 0);
  ps->GetNode()->SetActive(true);
  EXPECT_TRUE(ps->IsPlaying());
  world.StepSeconds(0.2);
  EXPECT_EQ(ps->ParticleCount(), 2);
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLifetime) {
  ParticleSystem* ps = MakeSystem(0, 0.5f);
  ps->looping = false;
  ps->duration = 0.2f;
  ps->bursts = {{0, 5}, {0.1f, 3}};
  world.Step();
  EXPECT_EQ(ps->ParticleCount(), 5);
  world.StepFrames(6);  // 0.1 s in: the second burst
  EXPECT_EQ(ps->ParticleCount(), 8);
  world.StepFrames(23);  // the first five are 0.4833 s old
  EXPECT_EQ(ps->ParticleCount(), 8);
  world.Step();
  EXPECT_EQ(ps->ParticleCount(), 3);
  EXPECT_TRUE(ps->IsPlaying());
  world.StepFrames(6);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsPlaying());  // the cycle ended and nothing is left
  world.StepSeconds(1);
  EXPECT_EQ(ps->ParticleCount(), 0);  // not looping: no more bursts
}

TEST_F(ParticleTest, MaxParticlesCapsEmission) {
  ParticleSystem* ps = MakeSystem(100, 10);
  ps->maxParticles = 25;
  ps->bursts = {{0, 20}};
  world.StepSeconds(1);
  EXPECT_EQ(ps->ParticleCount(), 25);
}

TEST_F(ParticleTest, ASeedRepeatsTheSameParticles) {
  auto run = [&](uint64_t seed) {
    Random::InitState(seed);
    ParticleSystem* ps = MakeSystem(30, 5);
    ps->shape = ParticleShape::Circle;
    ps->spreadAngle = 360;
    ps->startSpeed = {0.5f, 2};
    ps->startSize = {0.1f, 0.3f};
    world.StepSeconds(1);
    std::vector<float> v;
    for (auto& p : ps->Particles()) v.insert(v.end(), {p.position.x, p.position.y, p.size});
    DestroyImmediate(ps->GetNode());
    return v;
  };
  auto a = run(7), b = run(7), c = run(8);
  ASSERT_EQ(a.size(), 90u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(ParticleTest, ColourAndAlphaFollowTheGradientOverLife) {
  ParticleSystem* ps = MakeSystem(0, 1);
  ps->startColor = Color(1, 0.5f, 1, 1);
  ps->colorOverLifetime = {{0, Color(1, 1, 1, 1)}, {0.5f, Color(1, 0, 1, 1)}, {1, Color(1, 0, 1, 0)}};
  ps->Emit(1);
  const auto& p = ps->Particles();
  EXPECT_EQ(ps->ColorOf(p[0]), Color(1, 0.5f, 1, 1));
  world.StepFrames(15);  // a quarter of its life
  EXPECT_EQ(ps->ColorOf(p[0]), Color(1, 0.25f, 1, 1));
  world.StepFrames(30);  // three quarters
  EXPECT_EQ(ps->ColorOf(p[0]), Color(1, 0, 1, 0.5f));
}

TEST_F(ParticleTest, ASpriteShapeEmitsFromItsOpaquePixelsOnly) {
  auto notch = Resources::Load<Sprite>("Anim/notch");  // a 1x1 unit C, open to the right
  ASSERT_TRUE(notch);
  // The notch: x in [-0.1, 0.5], y in [-0.2, 0.2] around the centre pivot.
  auto inNotch = [](Vector2 p) { return p.x > -0.1f && p.y > -0.2f && p.y < 0.2f; };
  for (bool fromPixels : {true, false}) {
    SCOPED_TRACE(fromPixels);
    ParticleSystem* ps = MakeSystem(0, 5);
    ps->startSpeed = {0, 0};
    ps->shape = ParticleShape::Sprite;
    ps->shapeSprite = notch;
    ps->shapeFromPixels = fromPixels;
    ps->shapeScale = {2, 2};
    ps->GetNode()->SetPosition({3, 1, 0});
    ps->Emit(400);
    int inside = 0;
    for (auto& p : ps->Particles()) {
      Vector2 q = p.position * 0.5f;  // undo the shape scale
      EXPECT_LE(std::fabs(q.x), 0.5f);
      EXPECT_LE(std::fabs(q.y), 0.5f);
      if (inNotch(q)) ++inside;
    }
    if (fromPixels)
      EXPECT_EQ(inside, 0);
    else
      EXPECT_GT(inside, 40);  // the notch is a quarter of the box
    DestroyImmediate(ps->GetNode());
  }
}

TEST_F(ParticleTest, WorldSpaceParticlesStayWhereTheyWereEmitted) {
  for (ParticleSpace space : {ParticleSpace::World, ParticleSpace::Local}) {
    ParticleSystem* ps = MakeSystem(0, 5);
    ps->simulationSpace = space;
    ps->startSpeed = {0, 0};
    ps->gravity = {0, -2};
    ps->GetNode()->SetPosition({1, 0, 0});
    ps->Emit(1);
    ps->GetNode()->SetPosition({4, 0, 0});
    world.StepSeconds(1);
    Vector3 at = ps->WorldPosition(ps->Particles()[0]);
    EXPECT_NEAR(at.x, space == ParticleSpace::World ? 1 : 4, 1e-4);
    EXPECT_NEAR(ps->Particles()[0].velocity.y, -2, 1e-3);
    EXPECT_NEAR(at.y, -1, 0.05);  // about g t^2 / 2, stepped per frame
    DestroyImmediate(ps->GetNode());
  }
}

TEST_F(ParticleTest, DrawnAsSortedTrianglesWithTheirColour) {
  UseScreen();
  Node* back = Node::Create("Back");
  auto* sr = back->AddComponent<SpriteRenderer>();
  sr->sprite = Resources::Load<Sprite>("Anim/blue");
  back->SetLocalScale({5, 5, 1});  // one unit square, blue
  sr->sortingOrder = 1;
  ParticleSystem* ps = MakeSystem(0, 1);
  ps->startSpeed = {0, 0};
  ps->startSize = {0.4f, 0.4f};
  ps->startColor = Color::red();
  ps->colorOverLifetime = {{0, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}};
  ps->sprite = Resources::Load<Sprite>("Anim/red");
  ps->sortingOrder = 2;
  ps->Emit(1);
  world.Step();
  uint32_t p = Pixel(160, 90);  // over the blue square (1/60 of its life gone)
  EXPECT_GT(static_cast<int>(p >> 16), 248);
  EXPECT_LT(static_cast<int>(p & 0xff), 8);
  EXPECT_EQ(Pixel(160 + 30, 90), 0x0000ffu);  // outside the particle
  world.StepFrames(29);  // half its life: half transparent (probed off the quad's diagonal)
  p = Pixel(170, 85);
  EXPECT_NEAR(static_cast<int>(p >> 16), 128, 3);
  EXPECT_NEAR(static_cast<int>(p & 0xff), 128, 3);
  ps->sortingOrder = 0;  // now under the sprite
  world.Step();
  EXPECT_EQ(Pixel(160, 90), 0x0000ffu);
}

}  // namespace
}  // namespace ph::test
