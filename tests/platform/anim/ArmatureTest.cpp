// Armatures: the file format, building, play counts and completion, backwards and frozen play,
// cross-fades, display tracks and go-to-and-stop, on a real tree stepped at 60 Hz.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "platform/anim/Armature.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace ph::test {
namespace {

// Builds a doll from a fixture file, plays its animations frame by frame and compares bone
// transforms, slot sprites and completion events with worked-out values. The numbers rest on the
// fixture: the arm is at 10 degrees at rest, "wave" turns it by 90 more in 0.5 s while moving the
// body, and "reach" lifts it to y 2. At 60 frames a second one "wave" is 30 frames, so many tests
// stop a frame short of an event and then take one more step. Completions gather in one list for
// each test.
class ArmatureTest : public AnimTest {
 protected:
  // With the empty start name that the tests use, the doll comes up playing the file's default,
  // "idle". Each doll made in a test reports into the same list, so a test that makes several has
  // to clear it.
  Armature* MakeDoll(const std::string& start = "") {
    auto data = Resources::Load<ArmatureData>("Anim/doll");
    EXPECT_TRUE(data);
    Node* n = Node::Create("Doll");
    auto* a = n->AddComponent<Armature>();
    a->animationName = start;
    a->SetData(data);
    a->onComplete.AddListener([this](std::string name) { completed.push_back({name, world.NowMicros()}); });
    return a;
  }
  // Maps the angle from 0..360 to -180..180, so that a turn slightly below zero compares as such:
  // 350 becomes -10.
  static float ZRot(Node* n) {
    float z = n->LocalEulerAngles().z;
    return z > 180 ? z - 360 : z;
  }

  struct Done {
    std::string name;
    // World time in microseconds, so differences can be compared exactly.
    int64_t at;
  };
  std::vector<Done> completed;
};

TEST_F(ArmatureTest, BuildsBonesAndSlotsAsNodesAndPlaysTheDefault) {
  Armature* a = MakeDoll();
  Node* body = a->GetNode()->Find("body");
  Node* arm = a->GetNode()->Find("body/arm");
  // The hand is a slot, not a bone, but it gets a node as well, below the bone that carries it.
  Node* hand = a->GetNode()->Find("body/arm/hand");
  ASSERT_TRUE(body && arm && hand);
  EXPECT_EQ(a->Bone("arm"), arm);
  EXPECT_EQ(arm->LocalPosition(), Vector3(0.5f, 0, 0));
  EXPECT_NEAR(ZRot(arm), 10, 1e-3);
  EXPECT_EQ(hand->LocalPosition(), Vector3(0.2f, 0, 0));
  auto* sr = hand->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(sr);
  EXPECT_EQ(sr->sprite, Resources::Load<Sprite>("Anim/red"));
  EXPECT_TRUE(a->GetNode()->GetComponent<SortingGroup>());
  EXPECT_EQ(a->LastAnimationName(), "idle");
  EXPECT_TRUE(a->IsPlaying("idle"));

  // A second build on the same tree (a copy) reuses the nodes instead of adding more.
  a->SetData(a->Data());
  // Still one child each and a single renderer on the hand, so the pointers fetched above stay
  // valid after the rebuild.
  EXPECT_EQ(a->GetNode()->ChildCount(), 1);
  EXPECT_EQ(arm->ChildCount(), 1);
  EXPECT_EQ(hand->GetComponents<SpriteRenderer>().size(), 1u);
}

TEST_F(ArmatureTest, CompletionFiresOnceAfterTheLastPlay) {
  Armature* a = MakeDoll();
  ASSERT_TRUE(a->Play("wave"));  // own count: 3 plays of 0.5 s
  const int64_t t0 = world.NowMicros();
  // Three plays of 0.5 s make 90 frames. This stops one short.
  world.StepFrames(89);
  EXPECT_TRUE(completed.empty());
  EXPECT_TRUE(a->IsPlaying());
  // Plays are counted from 0, so 2 is the third and last.
  EXPECT_EQ(a->GetState("wave")->CurrentPlay(), 2);
  world.Step();
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0].name, "wave");
  // Exactly 1.5 s: no rounding error has built up over the 90 frames.
  EXPECT_EQ(completed[0].at - t0, 1500000);
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_TRUE(a->IsCompleted());
  EXPECT_NEAR(ZRot(a->Bone("arm")), 100, 1e-3);  // held at the end pose
  world.StepSeconds(2);
  EXPECT_EQ(completed.size(), 1u);

  struct Case {
    int playTimes;
    int frames;  // until completion; -1 never
  };
  // One play is 30 frames and two are 60. A count of 0 loops without end, checked here over 300
  // frames, which is ten rounds.
  for (Case c : {Case{1, 30}, Case{2, 60}, Case{0, -1}}) {
    SCOPED_TRACE(c.playTimes);
    completed.clear();
    a->Play("wave", c.playTimes);
    world.StepFrames(c.frames < 0 ? 300 : c.frames - 1);
    EXPECT_TRUE(completed.empty());
    if (c.frames > 0) {
      world.Step();
      EXPECT_EQ(completed.size(), 1u);
    }
  }
}

TEST_F(ArmatureTest, BackwardsPlayStartsAtTheEndAndEndsAtTheStartPose) {
  for (bool scaleFirst : {true, false}) {
    SCOPED_TRACE(scaleFirst ? "time scale set before Play" : "time scale set after Play");
    Armature* a = MakeDoll();
    completed.clear();
    // The sign may be set on either side of Play. Both ways the animation must begin at its end,
    // so the starting point cannot be fixed by the speed at the moment of the call.
    if (scaleFirst) a->timeScale = -1;
    a->Play("wave", 1);
    if (!scaleFirst) a->timeScale = -1;
    world.Step();
    // One frame is a thirtieth of the animation, or 3 degrees, so the arm should be at about 97.
    EXPECT_GT(ZRot(a->Bone("arm")), 95);  // near the end pose (10 + 90)
    // 1 + 28 + 1 frames make the 30 of a full play, so nothing may complete before the last step.
    world.StepFrames(28);
    EXPECT_TRUE(completed.empty());
    world.Step();
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_NEAR(ZRot(a->Bone("arm")), 10, 1e-3);
    EXPECT_EQ(a->Bone("body")->LocalPosition(), Vector3(0, 0, 0));
    // The first doll must go before the second pass, or it would stay in the world along with its
    // listener on the shared list.
    DestroyImmediate(a->GetNode());
  }
}

TEST_F(ArmatureTest, TimeScaleZeroFreezesWithoutCompleting) {
  Armature* a = MakeDoll();
  a->Play("wave", 1);
  world.StepFrames(15);
  a->timeScale = 0;
  float rot = ZRot(a->Bone("arm"));
  world.StepSeconds(3);
  EXPECT_TRUE(completed.empty());
  EXPECT_FLOAT_EQ(ZRot(a->Bone("arm")), rot);
  EXPECT_NEAR(rot, 10 + 45, 1e-2);
  a->timeScale = 2;
  // 0.25 s at double speed takes 0.125 s, or 7.5 frames, so the eighth completes it.
  world.StepFrames(8);  // 0.25 s left, at double speed
  EXPECT_EQ(completed.size(), 1u);
}

// A lamp's transition played backwards or frozen must not leave the next animation backwards or frozen.
TEST_F(ArmatureTest, StateTimeScaleBelongsToThatStateOnly) {
  Armature* a = MakeDoll();
  // The last argument is the speed of this one state. It is separate from the armature's own
  // timeScale, which stays at 1 here.
  a->Play("wave", 1, -1);  // backwards from its end
  world.Step();
  EXPECT_GT(ZRot(a->Bone("arm")), 95);
  world.StepSeconds(0.6);
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_NEAR(ZRot(a->Bone("arm")), 10, 1e-3);

  a->FadeIn("wave", 0.2f, 1);  // the next one runs forwards at normal speed
  EXPECT_FLOAT_EQ(a->GetState("wave")->TimeScale(), 1);
  // The fade of 0.2 s is over after 12 frames. The state's clock has run since the fade began, so
  // 15 frames put the arm half way through its turn.
  world.StepFrames(15);
  EXPECT_NEAR(ZRot(a->Bone("arm")), 10 + 45, 1);

  a->Play("wave", 1, 0);  // frozen at its start, never completing
  completed.clear();
  world.StepSeconds(2);
  EXPECT_TRUE(completed.empty());
  EXPECT_NEAR(ZRot(a->Bone("arm")), 10, 1e-3);

  a->timeScale = -1;  // the armature's speed multiplies the state's
  // -1 times -1 gives 1: the animation runs forwards, and 15 frames bring the arm from 10 to 55
  // degrees.
  a->Play("wave", 1, -1);
  world.StepFrames(15);
  EXPECT_NEAR(ZRot(a->Bone("arm")), 10 + 45, 1e-2);
  // Also works on a state that is already running, which then stays where it is. A name without a
  // state returns false.
  EXPECT_TRUE(a->SetStateTimeScale("wave", 0));
  world.StepSeconds(1);
  EXPECT_TRUE(completed.empty());
  EXPECT_FALSE(a->SetStateTimeScale("jump", 1));
}

TEST_F(ArmatureTest, FadeInCrossFadesAndCancelsThePrevious) {
  Armature* a = MakeDoll();
  a->Play("wave");
  world.StepFrames(15);  // arm at 10 + 45, body at x 0.5
  a->FadeIn("reach", 0.2f);
  EXPECT_EQ(a->LastAnimationName(), "reach");
  // The outgoing state no longer counts as playing from the moment the fade starts, although it
  // still adds to the pose until its weight is gone.
  EXPECT_FALSE(a->IsPlaying("wave"));
  EXPECT_TRUE(a->IsPlaying("reach"));
  world.StepFrames(6);  // 0.1 s: half way
  EXPECT_NEAR(a->GetState("wave")->Weight(), 0.5f, 0.01f);
  // "reach" does not turn the arm, so the old turn fades towards the rest angle: 10 + 22.5 = 32.5
  // degrees. The body goes from 0.5 to 0.25 in the same way.
  EXPECT_NEAR(ZRot(a->Bone("arm")), 10 + 45 * 0.5f, 0.5f);  // the old pose fades (frozen)
  EXPECT_NEAR(a->Bone("body")->LocalPosition().x, 0.25f, 0.01f);
  world.StepFrames(6);
  // After 12 frames the fade is complete and the old state is removed, not just given a weight of
  // 0.
  EXPECT_EQ(a->StateCount(), 1);
  EXPECT_FALSE(a->GetState("wave"));
  EXPECT_NEAR(ZRot(a->Bone("arm")), 10, 1e-3);
  EXPECT_EQ(a->Bone("body")->LocalPosition(), Vector3(0, 0, 0));  // no longer moved: back at rest
  world.StepSeconds(3);
  ASSERT_EQ(completed.size(), 1u);  // only "reach" completes, never the cancelled "wave"
  EXPECT_EQ(completed[0].name, "reach");
  EXPECT_NEAR(a->Bone("arm")->LocalPosition().y, 2, 1e-4);
}

TEST_F(ArmatureTest, FadeInOnAnotherLayerOrGroupLeavesTheOthersPlaying) {
  Armature* a = MakeDoll();
  a->Play("wave", 0);
  // Placed on layer 1, while "wave" is on layer 0. The next call stays on layer 0 but joins the
  // group "arms". Either difference is enough to leave "wave" alone.
  a->FadeIn("swap", 0.2f, -1, 1);
  a->FadeIn("reach", 0.2f, -1, 0, "arms");
  world.StepFrames(20);
  EXPECT_TRUE(a->IsPlaying("wave"));
  EXPECT_TRUE(a->IsPlaying("swap"));
  EXPECT_TRUE(a->IsPlaying("reach"));
  a->FadeIn("eased", 0.0f);  // layer 0, no group: replaces "wave" at once, "reach" stays
  // A fade time of 0 removes the replaced state within the call, without waiting for a frame.
  EXPECT_FALSE(a->GetState("wave"));
  EXPECT_TRUE(a->IsPlaying("reach"));
  EXPECT_TRUE(a->IsPlaying("swap"));
}

TEST_F(ArmatureTest, DisplayTrackSwitchesTheSlotSpriteAndColourTrackFades) {
  Armature* a = MakeDoll();
  ArmatureSlot* hand = a->Slot("hand");
  ASSERT_TRUE(hand);
  auto red = Resources::Load<Sprite>("Anim/red"), blue = Resources::Load<Sprite>("Anim/blue");
  a->Play("swap");
  // One frame short of the key at 0.5 s, so the first sprite must still be showing.
  world.StepFrames(29);
  EXPECT_EQ(hand->DisplayIndex(), 0);
  EXPECT_EQ(hand->Renderer()->sprite, red);
  world.Step();  // 0.5 s
  EXPECT_EQ(hand->DisplayIndex(), 1);
  EXPECT_EQ(hand->Renderer()->sprite, blue);
  EXPECT_NEAR(hand->Renderer()->color.a, 0.5f, 1e-3);

  hand->SetDisplayIndex(0);  // a manual choice holds until the track's next key
  world.StepFrames(5);
  EXPECT_EQ(hand->Renderer()->sprite, red);
  // 30 + 5 + 13 = 48 frames, which is 0.8 s.
  world.StepFrames(13);  // 0.8 s: index -1 shows nothing
  EXPECT_EQ(hand->DisplayIndex(), -1);
  EXPECT_FALSE(hand->Renderer()->HasContent());

  // Choosing an index by hand brings the slot back after the track has emptied it.
  EXPECT_TRUE(a->SetSlotDisplayIndex("hand", 1));
  EXPECT_EQ(hand->Renderer()->sprite, blue);
  hand->SetDisplayIndex(7);  // outside the list: nothing
  EXPECT_EQ(hand->DisplayIndex(), -1);
  EXPECT_FALSE(a->SetSlotDisplayIndex("nose", 0));
}

TEST_F(ArmatureTest, GotoAndStopPosesWithEasingAndStaysStill) {
  Armature* a = MakeDoll();
  struct Case {
    const char* anim;
    int frame;
    // At frame 2 half the time to frame 4 has passed, and InQuad gives 0.5 squared, or 0.25. Frame
    // 6 lies in the stepped stretch and must not drift towards 3.
    float bodyX;  // "eased": InQuad to 1 at frame 4, held (stepped) until frame 8, then 3
  };
  for (Case c : {Case{"eased", 0, 0}, Case{"eased", 2, 0.25f}, Case{"eased", 4, 1}, Case{"eased", 6, 1},
                 Case{"eased", 8, 3}, Case{"eased", 10, 3}}) {
    SCOPED_TRACE(c.frame);
    // The pose is applied within the call: the bone is read straight away, with no world step.
    ASSERT_TRUE(a->GotoAndStopByFrame(c.anim, c.frame));
    EXPECT_NEAR(a->Bone("body")->LocalPosition().x, c.bodyX, 1e-4);
  }
  // This variant takes seconds. At 0.5 the arm is half way to its end height of 2.
  a->GotoAndStop("reach", 0.5f);
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_EQ(a->LastAnimationName(), "reach");
  world.StepSeconds(1);
  EXPECT_NEAR(a->Bone("arm")->LocalPosition().y, 1, 1e-4);
  EXPECT_NEAR(a->Bone("arm")->LocalScale().x, 1.5f, 1e-4);
  EXPECT_NEAR(a->Bone("body")->LocalPosition().x, 0, 1e-4);  // "eased" no longer moves it
  // Jumping into an animation and holding it there never counts as completing it.
  EXPECT_TRUE(completed.empty());
  a->GotoAndStop("reach", 99);  // clamped to the end
  EXPECT_NEAR(a->Bone("arm")->LocalPosition().y, 2, 1e-4);
}

TEST_F(ArmatureTest, StopKeepsThePoseAndUnknownNamesChangeNothing) {
  Armature* a = MakeDoll();
  a->Play("wave");
  world.StepFrames(15);
  a->StopAll();
  float rot = ZRot(a->Bone("arm"));
  world.StepSeconds(1);
  EXPECT_FLOAT_EQ(ZRot(a->Bone("arm")), rot);
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_TRUE(completed.empty());

  a->Play("wave");
  // Stopping by name touches only the state of that name, so "wave" plays on.
  a->Stop("idle");  // another name: nothing stops
  EXPECT_TRUE(a->IsPlaying("wave"));
  a->Stop("wave");
  EXPECT_FALSE(a->IsPlaying());

  EXPECT_FALSE(a->Play("dance"));
  EXPECT_FALSE(a->FadeIn("dance"));
  EXPECT_FALSE(a->GotoAndStop("dance", 0));
  // A refused name must leave everything as it was: the last name is still "wave", and its stopped
  // state is still the only one.
  EXPECT_EQ(a->LastAnimationName(), "wave");
  EXPECT_EQ(a->StateCount(), 1);
}

TEST_F(ArmatureTest, CompletionListenersMayPlayTheNextAnimation) {
  Armature* a = MakeDoll();
  // This second listener starts an animation while the completion of the first is still being
  // reported, so the armature has to cope with its states changing during that call. The doll's
  // own listener still records both names.
  a->onComplete.AddListener([a](std::string name) {
    if (name == "wave") a->FadeIn("reach", 0.2f, 1);
  });
  a->Play("wave", 1);
  world.StepFrames(30);
  EXPECT_TRUE(a->IsPlaying("reach"));
  EXPECT_EQ(a->GetState("reach")->Time(), 0.0f);  // its clock starts with the next frame
  world.StepFrames(60);
  ASSERT_EQ(completed.size(), 2u);
  EXPECT_EQ(completed[1].name, "reach");
}

TEST_F(ArmatureTest, HiddenArmaturesAndSlotsDrawNothing) {
  UseScreen();
  Armature* a = MakeDoll();
  // The hand sits about 0.7 to the right of the root, 0.5 for the arm and 0.2 for the slot. Moving
  // the root back by that much brings the sprite over the pixel that is read.
  a->GetNode()->SetPosition({-0.7f, 0, 0});
  a->Play("reach", 1);
  a->GotoAndStop("reach", 0);  // arm at rest: hand sprite centred at world (0, 0) turned 10 degrees
  world.Step();
  EXPECT_EQ(Pixel(160, 90), 0xff0000u);
  a->Slot("hand")->SetDisplayIndex(1);
  world.Step();
  EXPECT_EQ(Pixel(160, 90), 0x0000ffu);
  a->SetVisible(false);
  world.Step();
  // Black is the camera's background colour, so it means that nothing was drawn there.
  EXPECT_EQ(Pixel(160, 90), 0x000000u);
  a->SetVisible(true);
  a->Slot("hand")->SetVisible(false);
  world.Step();
  EXPECT_EQ(Pixel(160, 90), 0x000000u);
  a->Slot("hand")->SetVisible(true);
  world.Step();
  // Hiding does not reset the slot: the display chosen earlier, the blue one, is back once it is
  // visible.
  EXPECT_EQ(Pixel(160, 90), 0x0000ffu);
}

TEST_F(ArmatureTest, BadFilesAreRefusedWithTheirProblem) {
  // A valid part with one bone and one slot, left without its outer braces. The cases that use it
  // add their own ending, so the mistake in that ending is the only one in the text.
  const std::string bones = R"("bones": [{"name": "b"}], "slots": [{"name": "s", "bone": "b", "displays": ["Anim/red"]}])";
  struct Case {
    std::string json;
    // Only a part of the message is compared, so the wording around it may change.
    const char* problem;
  };
  const Case cases[] = {
      {"{", "not valid JSON"},
      {R"({"bones": [{"name": "b", "parent": "x"}]})", "bones[0]: parent \"x\""},
      {R"({"bones": [{"name": "b"}, {"name": "b"}]})", "two bones"},
      {R"({"bones": [{"name": "b"}], "slots": [{"name": "b", "bone": "b"}]})", "a bone has the name"},
      {R"({"bones": [{"name": "b"}], "slots": [{"name": "s", "bone": "b", "displays": ["Anim/none"]}]})",
       "no sprite \"Anim/none\""},
      {"{" + bones + R"(, "animations": [{"name": "a", "bones": {"q": {}}}]})", "animations[0]/a/q: no such bone"},
      {"{" + bones + R"(, "animations": [{"name": "a", "bones": {"b": {"rotate": [{"time": 1, "angle": 0}, {"time": 0.5, "angle": 1}]}}}]})",
       "keys must be in time order"},
      {"{" + bones + R"(, "animations": [{"name": "a", "bones": {"b": {"rotate": [{"time": 0, "angle": 0, "ease": "Wobbly"}]}}}]})",
       "unknown ease \"Wobbly\""},
      {"{" + bones + R"(, "animations": [{"name": "a", "slots": {"s": {"display": [{"time": 0, "index": 3}]}}}]})",
       "display index out of the slot's list"},
      {"{" + bones + R"(, "animations": [{"name": "a", "duration": 0.5, "bones": {"b": {"rotate": [{"time": 1, "angle": 0}]}}}]})",
       "after the end"},
      {"{" + bones + R"(, "defaultAnimation": "x"})", "no animation \"x\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    // A refused text gives a null result and fills in the error.
    EXPECT_FALSE(ArmatureData::Parse(c.json, "bad", error));
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
  }
  std::string error;
  auto ok = ArmatureData::Parse("{" + bones + R"(, "frameRate": 30, "animations": [{"name": "a", "frames": 15}]})", "ok", error);
  ASSERT_TRUE(ok) << error;
  // 15 frames at 30 a second are 0.5 s, stored in microseconds. The rate is the file's own and has
  // nothing to do with the 60 Hz of the world.
  EXPECT_EQ(ok->FindAnimation("a")->duration, 500000);
  // The animation gives no play count, so it gets 1 and not an endless loop.
  EXPECT_EQ(ok->FindAnimation("a")->playTimes, 1);
}

}  // namespace
}  // namespace ph::test
