// Key-frame clips played by name: interpolation, stepped switches, loops, completion, content.
#include <gtest/gtest.h>

#include "platform/anim/FrameAnimation.h"
#include "platform/assets/Content.h"
#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"

using namespace ph;

// Waits are counted in frames of 1/60 s and add up from Play, so changing one shifts the clip time
// of the checks after it.
TEST(FrameAnimation, ClipsPlayByNamePoseBetweenKeysAndCompleteOnce) {
  World w;
  ContentError error;
  TemplatePtr t = Content::LoadTemplateText(R"({"name": "Table", "children": [
      {"name": "Ball", "components": [{"type": "SpriteRenderer"}]}, {"name": "Goal", "active": false}],
      "components": [{"type": "FrameAnimation", "fields": {"clips": [
        {"name": "kick", "length": 1, "tracks": [
          {"path": "Ball", "property": "LocalPosition", "keys": [{"time": 0, "value": [-2, 0, 0]}, {"time": 0.5, "value": [2, 0, 0]}]},
          {"path": "Ball", "property": "Alpha", "keys": [{"time": 0.5, "value": [1, 0, 0]}, {"time": 1, "value": [0, 0, 0]}]},
          {"path": "Goal", "property": "Active", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.75, "value": [1, 0, 0]}]}]},
        {"name": "spin", "length": 0.5, "loop": true, "tracks": [
          {"path": "", "property": "LocalEuler", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0, 90]}]}]}]}}]})",
                                            "table.template.json", &error);
  ASSERT_TRUE(t) << error.Message();
  Node* table = Instantiate(t);
  auto* anim = table->GetComponent<FrameAnimation>();
  Node* ball = table->Find("Ball");
  std::vector<std::string> done;
  anim->onComplete.AddListener([&](std::string n) { done.push_back(n); });

  EXPECT_FALSE(anim->Play("nothing"));
  EXPECT_TRUE(anim->Play("kick"));
  EXPECT_EQ(ball->LocalPosition(), Vector3(-2, 0, 0));  // posed at once
  w.StepFrames(15);
  EXPECT_EQ(ball->LocalPosition(), Vector3(0, 0, 0));
  // Frame 44 is 0.733 s, just short of the Goal key at 0.75 s. A blended value would be about 0.98
  // here, so the node still being off shows that Active holds its earlier key until the next one
  // is reached.
  w.StepFrames(29);
  EXPECT_FALSE(table->Find("Goal")->ActiveSelf());
  w.StepFrames(1);
  EXPECT_TRUE(table->Find("Goal")->ActiveSelf());
  // Alpha falls from 1 at 0.5 s to 0 at 1 s, so at 0.75 s it is 0.5.
  EXPECT_NEAR(ball->GetComponent<SpriteRenderer>()->color.a, 0.5f, 0.02f);
  w.StepFrames(14);
  EXPECT_TRUE(done.empty());
  w.StepFrames(1);
  EXPECT_EQ(done, std::vector<std::string>{"kick"});
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(ball->LocalPosition(), Vector3(2, 0, 0));
  EXPECT_NEAR(ball->GetComponent<SpriteRenderer>()->color.a, 0.0f, 1e-5f);

  anim->PlayName("spin");
  w.StepFrames(45);  // one and a half loops
  // 0.75 s less one loop of 0.5 s leaves 0.25 s, halfway to 90 degrees. The track's empty path
  // poses the table itself.
  EXPECT_NEAR(table->LocalEulerAngles().z, 45.0f, 0.1f);
  EXPECT_TRUE(anim->IsPlaying());
  // Going round a loop does not raise onComplete, so "kick" is still the one entry.
  EXPECT_EQ(done.size(), 1u);
  anim->Stop();
  w.StepFrames(5);
  // Stop keeps the pose reached; five more frames of spin would have added 15 degrees.
  EXPECT_NEAR(table->LocalEulerAngles().z, 45.0f, 0.1f);
}
