// The number-paint game on a real painting node: a small picture written to the scratch assets, its
// palette, fills, restore, completion, the pan limit, the gestures and the zoom hint.
#include <algorithm>

#include "../placement/PlacementTestSupport.h"
#include "painting/ColorBtn.h"
#include "painting/NumberPaint.h"
#include "painting/PaintSvgs.h"
#include "parents/MyFlurry.h"
#include "placement/MyCollButton.h"
#include "platform/core/Log.h"
#include "platform/input/TouchGestures.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text.h"
#include "platform/tween/Tween.h"
#include "shell/MyEvent.h"

namespace placetest {
namespace {

// A one-colour square picture, used at 80 px for the regions and at 10 px for the small marks on
// top of them.
std::string Square(int size, const char* fill) {
  return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(size) + "' height='" + std::to_string(size) +
         "'><rect width='" + std::to_string(size) + "' height='" + std::to_string(size) + "' fill='" + fill + "'/></svg>";
}

// Fixture for a complete painting game on a three-region picture. The constructor writes the
// assets and registers the rooms, Make builds the node, and Go starts the game and waits until the
// picture stands centred.
class Painting : public Room {
 protected:
  Painting() {
    // Picture t1: two regions of colour 1 and one of colour 2, 80 px squares side by side.
    const auto folder = assets_ / "Resources" / "Paint" / "t" / "t1";
    // Names carry the meaning: "col1_b_0" is region b of colour 1, and the same name ending in _1
    // is the mark drawn on it. Positions are centres, so 80 px squares at 50, 150 and 250 leave 20
    // px gaps.
    WriteFile(folder / "infos.json", R"({"width": 300, "height": 100, "line": {"x": 150, "y": 50, "n": "line.svg"},
        "items": [{"x": 50, "y": 50, "n": "col1_a_0.svg"}, {"x": 150, "y": 50, "n": "col1_b_0.svg"},
                  {"x": 250, "y": 50, "n": "col2_a_0.svg"}, {"x": 20, "y": 90, "n": "dec_x_2.svg"},
                  {"x": 50, "y": 50, "n": "col1_a_1.svg"}, {"x": 150, "y": 50, "n": "col1_b_1.svg"},
                  {"x": 250, "y": 50, "n": "col2_a_1.svg"}]})");
    for (const char* r : {"col1_a_0", "col1_b_0", "col2_a_0"}) WriteFile(folder / (std::string(r) + ".svg"), Square(80, "#FFFFFF"));
    for (const char* l : {"col1_a_1", "col1_b_1", "col2_a_1", "dec_x_2"}) WriteFile(folder / (std::string(l) + ".svg"), Square(10, "#333333"));
    WriteFile(folder / "line.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='100'><rect x='2' y='2' "
                                   "width='296' height='96' fill='none' stroke='#000' stroke-width='3'/></svg>");
    // The t10 line comes first on purpose: a lookup that matches by prefix would take its two
    // blacks for t1. In t1's line the colours follow the "0." in number order, so red is number 1
    // and green number 2.
    WriteFile(assets_ / "Resources" / "Paint" / "colors.txt", "t10,0.000000.000000\nt1,0.FF0000.00FF00\n");
    WriteFile(assets_ / "Resources" / "Hand" / "HitHands.template.json",
              R"({"name": "HitHands", "components": [{"type": "HintScale"}], "children": [{"name": "f0"}, {"name": "f1"}]})");
    // Clears what earlier tests loaded under the same names, such as colors.txt.
    ph::Resources::ClearCache();

    paintRoom = ph::Node::Create("NumPaint");
    // The painting room and the room the player came from must both be in the hub's list; the
    // latter starts hidden.
    hub->sceneObj.emplace_back(paintRoom.Get());
    hub->sceneObj.emplace_back(ph::Node::Create("Princess_Room"));
    hub->sceneObj.back()->SetActive(false);
    save = SaveReadInfo::Instances();
    // Turns the zoom hint off, so that a first fill doesn't bring up the hand. The tests about
    // hints set it to true themselves.
    save->DataInfo().hitScale = false;
  }

  // The painting node as the game's template makes it, `buttons` palette buttons, inactive until Go.
  void Make(int buttons = 4) {
    node = ph::Node::Create("PaintGlobal", paintRoom.Get());
    node->SetActive(false);
    // The two markers span the frame from (-4, -2) to (4, 2). The picture is centred between them,
    // and the pan limit measures from them.
    ph::Node::Create("LeftDown", node.Get())->SetLocalPosition({-4, -2, 0});
    ph::Node::Create("RightUp", node.Get())->SetLocalPosition({4, 2, 0});
    ph::Node* back = ph::Node::Create("Back_Btn", node.Get());
    back->SetLocalPosition({-8, 4, 0});
    back->AddComponent<ph::BoxCollider2D>();
    back->AddComponent<MyCollButton>();
    ph::Node::Create("WinEffect", node.Get());
    ph::Node* pic = ph::Node::Create("Picture", node.Get());
    svgs = pic->AddComponent<PaintSvgs>();
    limit = pic->AddComponent<LimitedPos>();
    gestures = pic->AddComponent<ph::TouchGestures>();
    // These two listeners connect the fingers to the pan limit; without them a picture dragged
    // away would not glide back.
    gestures->OnFingerDown.AddListener(limit, &LimitedPos::MouseDown);
    gestures->OnFingerUp.AddListener(limit, &LimitedPos::MouseUp);
    ph::Node* palette = ph::Node::Create("Palette", node.Get());
    palette->SetLocalPosition({0, 0, -1});
    for (int i = 0; i < buttons; ++i) {
      ph::Node* b = ph::Node::Create("Btn" + std::to_string(i), palette);
      b->AddComponent<ph::SpriteRenderer>();
      b->AddComponent<ph::BoxCollider2D>()->size = {1.2f, 1.2f};
      b->AddComponent<ColorBtnItem>();
      ph::Node::Create("Num", b)->AddComponent<ph::TextMesh>();
    }
    // Added after its buttons, so the palette finds them as children when it goes live.
    colours = palette->AddComponent<ColorBtn>();
    game = node->AddComponent<NumPaintGlobal>();
  }
  void Go(const std::string& picture = "t1", SceneNameType from = SceneNameType::Princess_Room) {
    // `node` turns false once the game has destroyed itself, so a second Go builds a fresh one. It
    // is tested first because `game` is a plain pointer that would then be stale.
    if (!node || !game) Make();
    // The node must be active before StartPaint, since Make leaves it inactive.
    node->SetActive(true);
    game->StartPaint(picture, from);
    world->StepFrames(12);  // 0.1 s to build, 0.1 s more to centre
  }

  // Null both when the picture has no such node and when the node is there but can't be painted.
  FillColor* Region(const std::string& name) const {
    ph::Node* n = node->Find("Picture/" + name);
    return n ? n->GetComponent<FillColor>() : nullptr;
  }
  void Tap(FillColor* r) {
    ph::Vector3 at = r->GetNode()->Position();
    Finger(0, ph::TouchPhase::Began, at);
    Finger(0, ph::TouchPhase::Ended, at);
  }
  // Presses where the button stands now, as the selected one pulses and the grid sets the places.
  void TapButton(int i) {
    ph::Vector3 at = colours->Button(i)->GetNode()->Position();
    Finger(0, ph::TouchPhase::Began, at);
    Finger(0, ph::TouchPhase::Ended, at);
  }
  HintScale* Hand() const { return node->GetComponentInChildren<HintScale>(); }
  // Returns a copy of the fills remembered for t1 in memory, not in the store. A missing entry and
  // an empty one both come back as an empty list.
  std::vector<std::string> Progress() {
    auto* list = save->DataInfo().finishenArea.Get("t1");
    return list ? *list : std::vector<std::string>();
  }

  // Refs rather than pointers: they read as false once the node is destroyed, which is how the
  // tests see that the game has left.
  ph::Ref<ph::Node> paintRoom, node;
  SaveReadInfo* save = nullptr;
  NumPaintGlobal* game = nullptr;
  PaintSvgs* svgs = nullptr;
  LimitedPos* limit = nullptr;
  ph::TouchGestures* gestures = nullptr;
  ColorBtn* colours = nullptr;
};

TEST_F(Painting, BuildsLayersPaletteAndSelectsTheFirstColour) {
  Go();
  ASSERT_TRUE(svgs->built);
  EXPECT_EQ(svgs->plane_SVG.size(), 2u);
  // Indexed by colour number, not from zero: entry 1 holds regions a and b of colour 1.
  EXPECT_EQ(svgs->plane_SVG[1].size(), 2u);
  // Seven items plus 10, which puts the outline above the pieces it surrounds.
  EXPECT_EQ(node->Find("Picture/line")->GetComponent<ph::VectorRenderer>()->sortingOrder, 7 + 10);
  EXPECT_EQ(node->Find("Picture/dec_x_2")->GetComponent<FillColor>(), nullptr);  // decoration: drawn only
  // the palette: two colours from t1's own line (not t10's), the rest hidden, numbers on the buttons
  EXPECT_EQ(colours->ActiveCount(), 2);
  EXPECT_EQ(colours->Button(0)->ThisColor(), ph::Color(1, 0, 0, 1));
  EXPECT_EQ(colours->Button(1)->ThisColor(), ph::Color(0, 1, 0, 1));
  EXPECT_EQ(colours->Button(1)->GetNode()->Find("Num")->GetComponent<ph::TextMesh>()->text, "2");
  // Nothing was tapped: the lowest number is chosen as the game starts, and its colour with it.
  EXPECT_EQ(game->selectColorNum, 1);
  EXPECT_EQ(NumPaintGlobal::selectColor, ph::Color(1, 0, 0, 1));
  // centred between the frame markers
  ph::Vector3 c = svgs->coll2D->Bounds().center;
  EXPECT_NEAR(c.x, 0, 0.02f);
  EXPECT_NEAR(c.y, 0, 0.02f);
}

TEST_F(Painting, PaletteGridCountsRowsByColours) {
  // Up to three colours stand in a single column. From four on there are two columns, and an odd
  // count rounds up: 7 colours need 4 rows.
  for (auto [n, rows] : std::vector<std::pair<int, int>>{{1, 1}, {3, 3}, {4, 2}, {7, 4}, {8, 4}}) {
    std::string line = "t1,0";
    for (int i = 0; i < n; ++i) line += ".A0A0A0";
    WriteFile(assets_ / "Resources" / "Paint" / "colors.txt", line + "\n");
    // colors.txt was just rewritten, and the cached text would give the previous count.
    ph::Resources::ClearCache();
    Make(8);
    node->SetActive(true);
    // Naming the picture is enough for the palette, so StartPaint is skipped and one step will do.
    game->selectPaintGoodsName = "t1";
    world->Step();
    EXPECT_EQ(colours->constraintCount, rows) << n;
    EXPECT_EQ(colours->ActiveCount(), n);
    // Immediate, so that the next Make does not find the old node beside its own.
    ph::DestroyImmediate(node.Get());
  }
}

TEST_F(Painting, ATapPaintsARegionOfTheSelectedNumberOnly) {
  Go();
  FillColor* other = Region("col2_a_0");
  Tap(other);  // number 2 while 1 is selected
  EXPECT_FALSE(other->Painted());

  FillColor* a = Region("col1_a_0");
  ph::Vector3 at = a->GetNode()->Position();
  Finger(0, ph::TouchPhase::Began, at);
  // A move of 0.05 units is already enough to turn the press into a pan.
  Finger(0, ph::TouchPhase::Moved, at + ph::Vector3{0.05f, 0, 0});
  Finger(0, ph::TouchPhase::Ended, at + ph::Vector3{0.05f, 0, 0});  // a pan, not a tap
  EXPECT_FALSE(a->Painted());

  Tap(Region("col1_a_0"));
  a = Region("col1_a_0");
  EXPECT_TRUE(a->Painted());
  EXPECT_EQ(a->GetComponent<ph::VectorRenderer>()->color, ph::Color(1, 0, 0, 1));
  // With its collider off, a painted region takes no further taps and can't be counted twice.
  EXPECT_FALSE(a->GetComponent<ph::Collider2D>()->Enabled());
  EXPECT_EQ(Progress(), std::vector<std::string>{"col1_a_0"});
}

TEST_F(Painting, LeavingHalfWayStoresTheFillsAndTheyComeBack) {
  Go();
  Tap(Region("col1_a_0"));
  // A fill goes into the save data in memory at once, but reaches the store when the player leaves
  // or finishes.
  EXPECT_EQ(ph::PrefsStore::GetString("data").find("col1_a_0"), std::string::npos);  // not yet stored
  ph::Vector3 back = node->Find("Back_Btn")->Position();
  Finger(0, ph::TouchPhase::Began, back);
  Finger(0, ph::TouchPhase::Ended, back);
  // Gone with the release itself, before another frame runs.
  EXPECT_FALSE(node);
  EXPECT_NE(ph::PrefsStore::GetString("data").find(R"("t1":["col1_a_0"])"), std::string::npos);
  // The second game is built from nothing but the saved list, so a region it shows as painted must
  // have come from there.
  Make();
  Go();
  EXPECT_TRUE(Region("col1_a_0")->Painted());
  EXPECT_FALSE(Region("col1_b_0")->Painted());
}

TEST_F(Painting, FinishingAColourHidesItsButtonAndSelectsTheNextOne) {
  Go();
  Tap(Region("col1_a_0"));
  // Region b still lacks colour 1, so the button has to stay.
  EXPECT_TRUE(colours->Button(0)->GetNode()->ActiveSelf());
  Tap(Region("col1_b_0"));
  EXPECT_FALSE(colours->Button(0)->GetNode()->ActiveSelf());
  EXPECT_EQ(game->selectColorNum, 2);
  EXPECT_EQ(NumPaintGlobal::selectColor, ph::Color(0, 1, 0, 1));
  // the buttons were laid once: hiding one moved none
  EXPECT_EQ(colours->gridEnabled, false);
}

TEST_F(Painting, TheHighestColourDoneSelectsTheNearestBelow) {
  Go();
  // Colour 2 is chosen by hand, since 1 is selected at the start and would refuse the tap on this
  // region.
  TapButton(1);
  EXPECT_EQ(game->selectColorNum, 2);
  Tap(Region("col2_a_0"));
  EXPECT_FALSE(colours->Button(1)->GetNode()->ActiveSelf());
  // There is no number above 2 to move on to, so the choice falls back to 1, which is still
  // unfinished.
  EXPECT_EQ(game->selectColorNum, 1);
}

TEST_F(Painting, SelectedNumberPulsesAndTheOthersRest) {
  Go();
  world->StepFrames(15);  // a quarter second into the pulse
  ph::Color pulsing = Region("col1_a_0")->GetComponent<ph::VectorRenderer>()->color;
  // At rest a region is white, with red at 1, so anything lower shows the pulse at work.
  EXPECT_LT(pulsing.r, 1.0f);
  EXPECT_EQ(Region("col2_a_0")->GetComponent<ph::VectorRenderer>()->color, ph::Color::white());
  EXPECT_LT(colours->Button(0)->GetNode()->LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(colours->Button(1)->GetNode()->LocalScale().x, 1.0f);
  TapButton(1);
  world->Step();
  // Losing the selection must reset the tint and the button's scale, or both would stay frozen in
  // the middle of a pulse.
  EXPECT_EQ(Region("col1_a_0")->GetComponent<ph::VectorRenderer>()->color, ph::Color::white());
  EXPECT_FLOAT_EQ(colours->Button(0)->GetNode()->LocalScale().x, 1.0f);
}

TEST_F(Painting, EarlierProgressComesBackPaintedAndSilent) {
  // The third name has no region in this picture. It must be passed over without harm, and it
  // stays in the list, as the size check at the end shows.
  save->DataInfo().finishenArea["t1"] = {"col1_a_0", "col1_b_0", "gone_from_the_picture"};
  Go();
  EXPECT_TRUE(Region("col1_a_0")->Painted());
  EXPECT_TRUE(Region("col1_b_0")->Painted());
  EXPECT_FALSE(Region("col2_a_0")->Painted());
  EXPECT_FALSE(colours->Button(0)->GetNode()->ActiveSelf());
  // Colour 1 was complete before the player touched anything, so the start has to skip it.
  EXPECT_EQ(game->selectColorNum, 2);
  EXPECT_EQ(BusySounds(), 0u);
  EXPECT_EQ(Progress().size(), 3u);  // restoring adds nothing
}

TEST_F(Painting, TheLastRegionUnlocksSavesAndGoesBackAfterFourSeconds) {
  // Goes to the painting room through the real switch first, so that there is a room to return to
  // when the picture is done.
  DontDestory::Instances()->LoadSceneFakeAsync(SceneNameType::NumPaint, true);
  world->StepFrames(120);
  Go();
  Tap(Region("col1_a_0"));
  Tap(Region("col1_b_0"));
  // No palette tap is needed before this: finishing colour 1 has selected 2.
  Tap(Region("col2_a_0"));
  EXPECT_EQ(game->state, NumPaintGlobal::State::Finishing);
  EXPECT_EQ(NumberPaint::Instances()->paintFinishedSuite, "t1");
  EXPECT_TRUE(node->Find("WinEffect")->ActiveSelf());
  // The back button is locked during the finish, so the player can't leave a second time while the
  // timed exit is running.
  EXPECT_FALSE(node->Find("Back_Btn")->GetComponent<MyCollButton>()->canClick);
  EXPECT_FALSE(limit->limited);
  // in the store at once: the unlock, and no progress left
  std::string stored = ph::PrefsStore::GetString("data");
  // The unlock is filed under the room given to StartPaint, here Princess_Room.
  EXPECT_NE(stored.find(R"("Princess_Room":["t1"])"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("col1_a_0"), std::string::npos) << stored;

  // Three seconds in, the win effect is still showing; the exit is due at four, and the five extra
  // frames below allow for rounding.
  world->StepFrames(60 * 3);
  EXPECT_TRUE(node);
  world->StepFrames(60 * 1 + 5);
  EXPECT_FALSE(node);  // gone, and the room switch back is under way
  // The way back follows the room switch made at the start of this test, not the room that
  // received the unlock.
  EXPECT_EQ(DontDestory::Instances()->nextSceneName, SceneNameType::Apartment);
}

TEST_F(Painting, ABrokenPictureBuildsNothingAndKeepsTheProgress) {
  save->DataInfo().finishenArea["t1"] = {"col1_a_0"};
  // One missing mark of colour 2 is enough to reject the whole picture; a half-built one could
  // never be completed.
  std::filesystem::remove(assets_ / "Resources" / "Paint" / "t" / "t1" / "col2_a_1.svg");
  ph::Resources::ClearCache();
  // Must exist before Go, because the missing file is logged while the picture is being built.
  ph::LogCapture log;
  Make();
  Go();
  EXPECT_FALSE(node);  // the game left
  EXPECT_TRUE(log.Contains("col2_a_1.svg"));
  // Leaving because of a broken asset must not wipe what the player had already painted.
  EXPECT_EQ(Progress(), std::vector<std::string>{"col1_a_0"});
  std::string why;
  // The same check can be made without starting a game, and `why` names the resource that failed:
  // the missing mark for t1, the absent infos for t2.
  EXPECT_FALSE(NumberPaint::CanPaint("t1", why));
  EXPECT_NE(why.find("col2_a_1"), std::string::npos);
  EXPECT_FALSE(NumberPaint::CanPaint("t2", why));
  EXPECT_NE(why.find("Paint/t/t2/infos"), std::string::npos);
}

TEST_F(Painting, APictureDraggedOutGlidesBackAfterTheLiftUntilTwoUnitsShow) {
  Go();
  ph::Node* pic = svgs->GetNode();
  ph::Vector3 from = pic->Position();
  // drag from beside the picture (the catch box) far to the right
  Finger(0, ph::TouchPhase::Began, from + ph::Vector3{0, -1.5f, 0});
  // Ten moves of 0.8 units carry the picture 8 to the right, beyond the marker at x 4. While the
  // finger is down nothing holds it back.
  for (int i = 1; i <= 10; ++i) Finger(0, ph::TouchPhase::Moved, from + ph::Vector3{i * 0.8f, -1.5f, 0});
  EXPECT_NEAR(pic->Position().x, from.x + 8, 0.05f);
  Finger(0, ph::TouchPhase::Ended, from + ph::Vector3{8, -1.5f, 0});
  world->StepFrames(30);
  ph::Bounds b = svgs->coll2D->Bounds();
  // After the lift the picture returns just far enough for kMargin of its left side to show inside
  // the right marker, not all the way to the centre.
  EXPECT_NEAR(4 - b.min().x, LimitedPos::kMargin, 0.05f);  // right marker at x 4

  limit->limited = false;  // after completion nothing corrects
  ph::Vector3 at = pic->Position();
  Finger(0, ph::TouchPhase::Began, at + ph::Vector3{0, -1.5f, 0});
  Finger(0, ph::TouchPhase::Moved, at + ph::Vector3{5, -1.5f, 0});
  Finger(0, ph::TouchPhase::Ended, at + ph::Vector3{5, -1.5f, 0});
  world->StepFrames(30);
  // The same wait as above, yet the picture stays where it was dropped.
  EXPECT_NEAR(pic->Position().x, at.x + 5, 0.05f);
}

TEST_F(Painting, PinchAndWheelStayWithinTheLimits) {
  Go();
  ph::Node* pic = svgs->GetNode();
  EXPECT_FLOAT_EQ(gestures->minScale, 0.8f);
  EXPECT_FLOAT_EQ(gestures->maxScale, 10.0f);
  // The fingers land just below the picture, so the pinch is caught beside it too.
  ph::Vector3 c = pic->Position() + ph::Vector3{1.45f, 0.45f, 0};
  Finger(0, ph::TouchPhase::Began, c + ph::Vector3{-0.5f, -1, 0});
  Finger(1, ph::TouchPhase::Began, c + ph::Vector3{0.5f, -1, 0});
  Finger(1, ph::TouchPhase::Moved, c + ph::Vector3{1.5f, -1, 0});  // distance 1 -> 2
  EXPECT_NEAR(pic->LocalScale().x, 2.0f, 0.01f);
  // The distance falls to 0.05, which would mean a scale of 0.05; the lower limit holds it at 0.8.
  Finger(1, ph::TouchPhase::Moved, c + ph::Vector3{-0.45f, -1, 0});  // far in: held at the minimum
  EXPECT_NEAR(pic->LocalScale().x, 0.8f, 0.001f);
  // Both fingers are lifted first, so the wheel is tested without a pinch still in progress.
  Finger(0, ph::TouchPhase::Ended, c);
  Finger(1, ph::TouchPhase::Ended, c);
  for (int i = 0; i < 40; ++i) {
    // The pointer is worked out again on each pass because zooming can move the picture beneath
    // it.
    ph::Input::InjectMouseMove(ScreenOf(pic->Position() + ph::Vector3{0.3f, -1, 0}));
    ph::Input::InjectMouseScroll({0, 3});
    world->Step();
  }
  // Forty turns go far past the upper limit, so the scale must stop exactly on it.
  EXPECT_FLOAT_EQ(pic->LocalScale().x, 10.0f);
}

TEST_F(Painting, TheFirstFillEverStartsTheZoomHintOnce) {
  // True means that the hint is still owed to the player.
  save->DataInfo().hitScale = true;
  Go();
  Tap(Region("col1_a_0"));
  // Cleared and stored with the fill itself, so quitting right afterwards doesn't bring the hint
  // back on the next launch.
  EXPECT_FALSE(save->DataInfo().hitScale);
  EXPECT_NE(ph::PrefsStore::GetString("data").find(R"("hitScale":false)"), std::string::npos);
  world->StepFrames(2);
  ASSERT_NE(Hand(), nullptr);
  world->StepFrames(60);
  EXPECT_NE(Hand(), nullptr);  // still there until the picture is zoomed
  // The scale is set directly, without a gesture: the hand goes by the picture's size, not by how
  // it was changed.
  svgs->GetNode()->SetLocalScale({1.3f, 1.3f, 1});
  world->StepFrames(15);
  EXPECT_EQ(Hand(), nullptr);
  Tap(Region("col1_b_0"));
  world->StepFrames(2);
  // The flag is already false, so a later fill starts no second hint.
  EXPECT_EQ(Hand(), nullptr);
}

TEST_F(Painting, ASecondVoiceHintCutsTheFirstAndTheTutorialWaitsForTheRoom) {
  // Two-second clips, so the first is certainly still playing when the second begins.
  for (const char* v : {"howPaint_", "zoomIn_"}) WriteWav(assets_ / "Resources" / "Sounds_en" / (std::string(v) + ".wav"), 2);
  ph::Resources::ClearCache();
  ph::Node* holder = ph::Node::Create("Painting", paintRoom.Get());
  NumberPaint* np = holder->AddComponent<NumberPaint>();
  world->Step();
  AudioSourceItem* first = np->PaintVoiceHint(SoundType::howPaint_);
  ASSERT_NE(first, nullptr);
  AudioSourceItem* second = np->PaintVoiceHint(SoundType::zoomIn_);
  EXPECT_EQ(np->sourceItem.Get(), second);
  EXPECT_EQ(BusySounds(), 1u);  // the first was cut off at once
  // 150 frames are 2.5 seconds, longer than the clip.
  world->StepFrames(150);
  EXPECT_FALSE(np->sourceItem);  // forgotten once it ended

  // the tutorial plays 1 s after the painting room shows, unless the player has left by then
  save->DataInfo().hitScale = true;
  // Set before the event, since the delayed tutorial looks at the next room to see whether the
  // player is still here.
  DontDestory::Instances()->nextSceneName = SceneNameType::NumPaint;
  MyEvent::Instances()->_LoadSceneDone(SceneNameType::NumPaint);
  // 65 frames, just past the one-second delay.
  world->StepFrames(65);
  EXPECT_TRUE(np->sourceItem);
  world->StepFrames(150);
  MyEvent::Instances()->_LoadSceneDone(SceneNameType::NumPaint);
  // The player leaves after the event but before the second is over, so the pending hint must be
  // dropped.
  DontDestory::Instances()->nextSceneName = SceneNameType::Princess_Room;
  world->StepFrames(65);
  EXPECT_FALSE(np->sourceItem);
}

// The screen's shape picks the layout when the game starts: palette column, spacing, backdrop board,
// and with the room the player came from, the picture's start scale.
struct LayoutCase {
  int width, height;
  SceneNameType from;
  // Decided by width over height: 1600 x 1000 gives 1.6 and is still a pad, while 1700 x 1000
  // gives 1.7 and is a phone.
  bool pad;
  // Depends on the room as well as the screen: on the same 1920 x 1080, Princess_Room starts at
  // 1.0 and Bopu_Room at 0.85.
  float startScale;
};

// Reuses the painting fixture and runs it once for each screen and room listed below.
class PaintingLayout : public Painting, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PaintingLayout, ScreenShapeAndRoomPickTheLayout) {
  const LayoutCase& c = GetParam();
  // Set before the game is built and started, because the layout is chosen then and not followed
  // afterwards.
  ph::Screen::SetSize(c.width, c.height);
  Make();
  // Make creates no backdrops, so this test adds both and checks that exactly one is shown.
  game->board_Pad = ph::Node::Create("BoardPad", node.Get());
  game->board_phone = ph::Node::Create("BoardPhone", node.Get());
  DontDestory::Instances()->lastSceneName = c.from;
  Go("t1", c.from);
  EXPECT_EQ(NumberPaint::Instances()->ispadBg, c.pad);
  EXPECT_EQ(game->board_Pad->ActiveSelf(), c.pad);
  EXPECT_EQ(game->board_phone->ActiveSelf(), !c.pad);
  EXPECT_FLOAT_EQ(colours->gridStart.x, c.pad ? -6.07f : -7.79f);
  EXPECT_FLOAT_EQ(colours->spacing.x, c.pad ? 10.25f : 13.68f);
  EXPECT_FLOAT_EQ(svgs->startScale.x, c.startScale);
  // The zoom limits grow with the start scale: at 0.6 the picture may go from 0.48 to 6.
  EXPECT_FLOAT_EQ(gestures->minScale, 0.8f * c.startScale);
  EXPECT_FLOAT_EQ(gestures->maxScale, 10 * c.startScale);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PaintingLayout,
    ::testing::Values(LayoutCase{1600, 1000, SceneNameType::Princess_Room, true, 1.0f},  // 16:10
                      LayoutCase{2048, 1536, SceneNameType::Space_Room, true, 0.6f},     // 4:3
                      LayoutCase{1920, 1080, SceneNameType::Princess_Room, false, 1.0f},  // 16:9
                      LayoutCase{1920, 1080, SceneNameType::Bopu_Room, false, 0.85f},
                      LayoutCase{2436, 1125, SceneNameType::Royal_Room, false, 0.85f},   // a tall phone
                      LayoutCase{1700, 1000, SceneNameType::Ocean_Room, false, 1.0f}));  // 1.7 is a phone

// The analytics event of a finished picture counts that room's finished pictures and carries the
// room's label only for the four labelled rooms.
TEST_F(Painting, FinishingLogsTheRoomsCountedEvent) {
  std::vector<std::string> events;
  MyFlurry::ready = true;
  // The sender writes into a local vector and is static, so it has to be cleared at the end or it
  // would outlive what it refers to.
  MyFlurry::send = [&](const std::string& name, const MyFlurry::Params&) { events.push_back(name); };
  struct Case {
    SceneNameType room;
    std::vector<std::string> earlier;
    std::string event;
  };
  const Case cases[] = {
      {SceneNameType::Princess_Room, {}, "公主房涂色完成1个"},
      {SceneNameType::Sports_Room, {"s1"}, "运动房涂色完成2个"},
      {SceneNameType::Ins_Room, {}, "ins房涂色完成1个"},
      {SceneNameType::Ocean_Room, {"o1", "o2"}, "地中海房涂色完成3个"},
      {SceneNameType::Space_Room, {}, "涂色完成1个"},
      {SceneNameType::Royal_Room, {}, "涂色完成1个"},
      {SceneNameType::Ice_Room, {"t1"}, "涂色完成1个"},  // finished again: counted once
      {SceneNameType::Bopu_Room, {}, "涂色完成1个"},
  };
  for (const Case& c : cases) {
    events.clear();
    // The earlier list sets the count: two finished pictures plus t1 make 3 for Ocean_Room.
    // Ice_Room already holds t1, so finishing it again leaves 1.
    save->DataInfo().unlockSuites[c.room] = c.earlier;
    Make();
    Go("t1", c.room);
    // In this order no button has to be tapped, as colour 2 is selected once both regions of
    // colour 1 are done.
    for (const char* r : {"col1_a_0", "col1_b_0", "col2_a_0"}) Tap(Region(r));
    // Compares the whole list, so a second event for the same finish would fail as well.
    EXPECT_EQ(events, std::vector<std::string>{c.event}) << NumPaintGlobal::RoomLabel(c.room);
    // Removes the game before its four-second exit comes due, so no room switch runs into the next
    // case. The step lets the deferred destroy happen.
    ph::Destroy(node.Get());
    world->Step();
  }
  MyFlurry::send = nullptr;
  MyFlurry::ready = false;
}

}  // namespace
}  // namespace placetest
