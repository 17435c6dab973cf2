// The hall's doors and the ways back, on the real "Main" scene; the sliding door and the blocked
// doorway on small trees of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../app/MainSceneSupport.h"
#include "building/Carousel.h"
#include "building/Doors.h"
#include "building/Localization.h"
#include "rooms/SelectRoomMag.h"
#include "placement/MyCollButton.h"
#include "platform/camera/Camera.h"
#include "placement/MyTitle.h"
#include "platform/core/Log.h"
#include "platform/assets/Resources.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdk/Dialog.h"
#include "platform/ui/Canvas.h"
#include "shell/Loading.h"
#include "props/Character.h"
#include "props/DayNight.h"
#include "rooms/AudioManager.h"
#include "rooms/SaveReadInfo.h"
#include "shell/DontDestory.h"
#include "shell/MyEvent.h"

namespace {

using R = SceneNameType;

// Fixture for the tests on the loaded Main scene. Its helpers read shared singletons (DontDestory
// for the way back, AudioManager for sound) and look up nodes of the scene, so a test opens the
// scene before it calls them.
class Doors : public apptest::GameFixture {
 protected:
  // The returned hub is what the tests ask for the current room, through ActiveScene_Enum. The
  // prompt is answered here so that it is no longer open when the first tap comes.
  MyGlobal* Open() {
    MyGlobal* hub = OpenMain();
    ph::Dialogs::Answer(0);  // the first visit's rating prompt
    return hub;
  }
  // Returns a copy, so a jump made later does not change a value already taken. The back of the
  // vector is the top of the stack: from {Apartment, Sports_Room} the next way back is
  // Sports_Room.
  std::vector<R> Stack() { return DontDestory::Instances()->sceneNameLayer; }
  BackDoor* BackDoorOf(R room) { return Root(room)->Find("Doors/BackDoor")->GetComponent<BackDoor>(); }
  // Moves the camera as well as returning a point, so call it just before the tap. The camera's x
  // becomes the door's x plus 6, with y and z kept: a door at x 10 puts the camera at x 16. The
  // tap point lies 1.5 above the door's own position.
  ph::Vector3 BackDoorSpot(R room) {
    ph::Node* door = Root(room)->Find("Doors/BackDoor");
    ph::Node* cam = ph::Camera::Main()->GetNode();
    cam->SetPosition({door->Position().x + 6, cam->Position().y, cam->Position().z});
    return door->Position() + ph::Vector3{0, 1.5f, 0};
  }
  // Clip names of the effect channels playing now.
  std::vector<std::string> Playing() {
    std::vector<std::string> names;
    // A channel counts when its reference still resolves and it has a source with a clip.
    // IsPlaying is not asked, so being in the used list is what makes a sound count as playing
    // here.
    for (auto& ref : AudioManager::Instances()->usedSoundAudioSourceList)
      if (AudioSourceItem* item = ref.Get(); item && item->audioSource && item->audioSource->Clip())
        names.push_back(item->audioSource->Clip()->Name());
    return names;
  }
  bool Heard(const std::vector<std::string>& names, const char* clip) {
    // The whole clip name has to match; a clip that merely starts with the given text is not
    // found.
    return std::find(names.begin(), names.end(), clip) != names.end();
  }
  std::string Music() {
    ph::AudioSource* m = AudioManager::Instances()->musicAudioSource.Get();
    // A missing source, a missing clip and a stopped source all give the same empty result, so
    // comparing with a clip name fails in each of these cases.
    return m && m->Clip() && m->IsPlaying() ? m->Clip()->Name() : "";
  }
  // Steps to the moment the next room is announced, and returns what started playing there.
  std::vector<std::string> StepToRoom() {
    // The sounds are sampled partway because a short voice may have left the used list by the end.
    // The two steps add up to 3.05 seconds, the same wait the other tests give a whole jump, so
    // the room change is complete on return.
    world->StepSeconds(2.55);
    std::vector<std::string> heard = Playing();
    world->StepSeconds(0.5);
    return heard;
  }
};

TEST_F(Doors, HallDoorOpensInPlaceThenGoesInAndTheBackDoorTakesTwoTaps) {
  MyGlobal* hub = Open();
  ph::Vector3 spot = HallDoorSpot(R::Princess_Room, false);
  ph::Node* hall = Root(R::Apartment)->Find("Doors/Door_Princess_Room");
  auto* type = hall->GetComponent<DoorType>();
  auto* leaf = hall->GetComponentInChildren<ph::Armature>(true);
  ASSERT_TRUE(type && leaf);
  EXPECT_FALSE(type->isDoorOpen);
  // Kept to compare after the swing: the opening animation may move the leaf but must leave the
  // door's own node where it stood.
  const ph::Vector3 where = hall->Position();

  // The first tap swings the leaf open where the door stands; nothing else moves.
  TapWorld(spot);
  EXPECT_FALSE(MaskOn());
  EXPECT_TRUE(Heard(Playing(), "openDoor"));
  EXPECT_TRUE(type->isDoorOpen);
  EXPECT_TRUE(leaf->IsPlaying("open"));
  world->StepSeconds(1.0);
  EXPECT_EQ(hall->Position(), where);
  // A second after the tap no other animation may have followed, so the leaf has not swung shut by
  // itself.
  EXPECT_EQ(leaf->LastAnimationName(), "open");
  EXPECT_EQ(hub->ActiveScene_Enum, R::Apartment);
  TapWorld(spot);
  EXPECT_TRUE(MaskOn());
  // The mask comes on with the tap, but the room changes later; 3.05 seconds cover the whole jump.
  // The room is then asserted, not just expected, because the rest of the test acts inside it.
  world->StepSeconds(3.05);
  ASSERT_EQ(hub->ActiveScene_Enum, R::Princess_Room);
  // Going in stores the room that was left, not the one entered. That entry is what the back door
  // uses below.
  EXPECT_EQ(Stack(), std::vector<R>{R::Apartment});
  EXPECT_TRUE(type->isDoorOpen) << "a skeletal door stays open";

  BackDoor* door = BackDoorOf(R::Princess_Room);
  // The back door shows its state with two nodes, one for open and one for shut, and a tap must
  // swap both. Checking just one would miss a door that shows both pictures or neither.
  EXPECT_FALSE(door->openDoor->ActiveSelf());
  EXPECT_TRUE(door->closeDoor->ActiveSelf());
  TapWorld(BackDoorSpot(R::Princess_Room));
  EXPECT_FALSE(MaskOn()) << "the first tap only opens the door";
  EXPECT_TRUE(door->openDoor->ActiveSelf());
  EXPECT_FALSE(door->closeDoor->ActiveSelf());
  EXPECT_TRUE(Heard(Playing(), "openDoor"));
  TapWorld(BackDoorSpot(R::Princess_Room));
  EXPECT_TRUE(MaskOn());
  world->StepSeconds(3.05);
  EXPECT_EQ(hub->ActiveScene_Enum, R::Apartment);
  // The way back used up the Apartment entry; were it left there, repeated visits would pile up
  // entries.
  EXPECT_TRUE(Stack().empty());

  // Back in the room, its door is shut again.
  for (ph::Node* n : world->ActiveScene()->Roots())  // the hall greets the return with a recommendation
    if (n->Name() == "UI") n->Find("BackRec")->SetActive(false);
  TapWorld(HallDoorSpot(R::Princess_Room, false));  // open since the first visit: one tap goes in
  world->StepSeconds(3.05);
  EXPECT_EQ(hub->ActiveScene_Enum, R::Princess_Room);
  // This pointer was taken on the first visit and is still used on the second, so the test relies
  // on the room's nodes outliving a jump. Both the picture and the flag must be reset, or the next
  // tap would leave the room at once.
  EXPECT_TRUE(door->closeDoor->ActiveSelf());
  EXPECT_FALSE(door->doorType->isDoorOpen);
}

// On a Japanese device the hall's Start sign and the store's rating prompt (on the first visit) use the
// Japanese words, and a font with their glyphs.
TEST_F(Doors, TheStartSignAndTheRatingPromptSpeakTheDevicesLanguage) {
  // The destructor puts English back even when a failed ASSERT leaves the test early. The text
  // table is shared, so Japanese would otherwise carry over into later tests.
  struct English {
    ~English() { LocalizationConfig::LoadFor("English"); }
  } restore;
  // The language is loaded before the scene so that the prompt and the sign are made with it.
  // OpenMain is called directly because Open would answer the prompt before its words could be
  // read.
  LocalizationConfig::LoadFor("Japanese");
  OpenMain();
  const ph::DialogSpec* prompt = ph::Dialogs::Current();
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->title, "おままごとハウスを評価");
  EXPECT_EQ(prompt->buttons, (std::vector<std::string>{"今はしない", "評価する ★★★★★"}));
  ph::Dialogs::Answer(0);
  auto* sign = Root(R::Apartment)->Find("Doors/To_Main_Start/Label")->GetComponent<ph::TextMesh>();
  EXPECT_EQ(sign->text, "スタート");
  ASSERT_TRUE(sign->font);
  // Compares the font objects, not their names, so it also needs Font::Load to hand out the same
  // object for the same file.
  EXPECT_EQ(sign->font.get(), ph::Font::Load(LocalizationConfig::FontFileFor("Japanese")).get());
}

// Every window of the hall, whichever part of the room it belongs to, shows the sky behind its panes,
// and the night sky once the sun switch has turned the day.
TEST_F(Doors, EveryHallWindowShowsTheSkyByDayAndByNight) {
  Open();
  ph::Node* hall = Root(R::Apartment);
  struct Pane {
    ph::SpriteRenderer *day, *night;
  };
  std::vector<Pane> panes;
  const auto windowPicture = ph::Resources::Load<ph::Sprite>("Art/Kitchen/Window");
  ASSERT_TRUE(windowPicture);
  for (ph::SpriteRenderer* window : hall->GetComponentsInChildren<ph::SpriteRenderer>(true)) {
    // Windows are recognised by their picture, not by name or place, so a window added anywhere in
    // the hall with this picture is checked too and needs a WindowSky child.
    if (window->sprite != windowPicture) continue;
    ph::Node* sky = window->GetNode()->Find("WindowSky");
    ASSERT_TRUE(sky) << window->GetNode()->Path();
    Pane p{sky->Find("Day")->GetComponent<ph::SpriteRenderer>(), sky->Find("Night")->GetComponent<ph::SpriteRenderer>()};
    // The layers are day, then night, then the window. For a window at order 10 the day is at 8
    // and the night at 9, so a night fading in covers the day while both stay behind the frame.
    EXPECT_EQ(p.day->sortingOrder, window->sortingOrder - 2) << "behind the frame and its glass";
    EXPECT_EQ(p.night->sortingOrder, window->sortingOrder - 1);
    EXPECT_FLOAT_EQ(p.day->color.a, 1);
    EXPECT_FLOAT_EQ(p.night->color.a, 0);
    panes.push_back(p);
  }
  // Guards against an empty pass: if no sprite matched the picture, the loops would check nothing
  // and the test would still succeed.
  EXPECT_GE(panes.size(), 4u);
  ChangeWeather* weather = hall->GetComponentInChildren<ChangeWeather>();
  ASSERT_TRUE(weather);
  // ChangeDay is a toggle: this call turns day to night and the next one turns it back. The 1.5
  // seconds let the fade finish, since the alphas are compared with exactly 0 and 1.
  weather->ChangeDay();
  world->StepSeconds(1.5);
  for (const Pane& p : panes) {
    EXPECT_FLOAT_EQ(p.day->color.a, 0);
    EXPECT_FLOAT_EQ(p.night->color.a, 1);
  }
  weather->ChangeDay();
  world->StepSeconds(1.5);
  EXPECT_FLOAT_EQ(panes.front().day->color.a, 1);
}

TEST_F(Doors, GoingBackTakesTheStackTopOrElseTheNamedRoom) {
  MyGlobal* hub = Open();
  DontDestory* dd = DontDestory::Instances();
  dd->LoadSceneFakeAsync(R::Ice_Room, true);
  world->StepSeconds(3.05);
  ASSERT_EQ(hub->ActiveScene_Enum, R::Ice_Room);

  // The stack says Sports: the door back goes there, whatever it names.
  dd->sceneNameLayer = {R::Apartment, R::Sports_Room};
  // Set by hand so that one tap leads out; with the door shut, the first tap would merely open it.
  BackDoorOf(R::Ice_Room)->doorType->isDoorOpen = true;
  TapWorld(BackDoorSpot(R::Ice_Room));
  world->StepSeconds(3.05);
  EXPECT_EQ(hub->ActiveScene_Enum, R::Sports_Room);
  // Just the top entry is taken: {Apartment, Sports_Room} becomes {Apartment}.
  EXPECT_EQ(Stack(), std::vector<R>{R::Apartment});

  // An empty stack: the back button takes its own room.
  dd->sceneNameLayer.clear();
  int clicks = 0;
  // Counting the event shows that one tap on the button raises it exactly once. The jump checked
  // below must come from that same tap.
  MyEvent::Instances()->BackScene_Click.AddListener([&] { ++clicks; }, hub);
  TapWorld(BackButtonSpot());
  world->StepSeconds(3.05);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(hub->ActiveScene_Enum, R::Apartment);
  EXPECT_TRUE(Stack().empty());
}

TEST_F(Doors, ADoorWithNowhereToGoDoesNothing) {
  MyGlobal* hub = Open();
  ph::Vector3 spot = HallDoorSpot(R::Princess_Room);
  DoorType* door = Root(R::Apartment)->Find("Doors/Door_Princess_Room")->GetComponent<DoorType>();
  // Covers the explicit none value and a number cast to the enum, because a target set from data
  // need not be a room that exists.
  for (R target : {R::none, static_cast<R>(42)}) {
    SCOPED_TRACE(static_cast<int>(target));
    door->nextSceneNameType = target;
    // Opened by hand in each pass, so that the tap really tries to go through. On a shut door it
    // would merely swing the leaf and the bad target would not be reached.
    door->isDoorOpen = true;
    // Created inside the loop so that each target is judged by its own log lines.
    ph::LogCapture log;
    TapWorld(spot);
    world->StepSeconds(3.05);
    EXPECT_FALSE(MaskOn());
    EXPECT_EQ(hub->ActiveScene_Enum, R::Apartment);
    EXPECT_TRUE(Stack().empty());
    // Exactly one line of warning level or above: the refusal must not be silent, nor be repeated
    // during the 3.05 seconds that follow the tap.
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const ph::LogLine& l) { return l.level >= ph::LogLevel::Warning; }),
              1);
  }
}

TEST_F(Doors, BackButtonShowsOutsideTheHallStartAndPainting) {
  Open();
  ph::Node* button = ph::Camera::Main()->GetNode()->Find("BackButton");
  // The loop ends at Main_Start, so a room given a higher value would not be covered until this
  // bound is moved.
  for (int v = 0; v <= static_cast<int>(R::Main_Start); ++v) {
    R room = static_cast<R>(v);
    if (room == R::none || room == R::Loading) continue;
    // Announces the room without a jump, so what is tested is the button's reaction to the event
    // alone. Ice_Room must show it, for example, and NumPaint must hide it.
    MyEvent::Instances()->_LoadSceneDone(room);
    bool shown = room != R::Apartment && room != R::Main_Start && room != R::NumPaint;
    EXPECT_EQ(button->ActiveSelf(), shown) << EnumName(room);
  }
}

TEST_F(Doors, EntryVoicesAndRoomMusic) {
  MyGlobal* hub = Open();
  DontDestory* dd = DontDestory::Instances();
  world->StepSeconds(0.6);  // the first music fade
  EXPECT_EQ(Music(), "apartment_Bg");

  dd->LoadSceneFakeAsync(R::Space_Room, true);
  EXPECT_TRUE(Heard(StepToRoom(), "playPaint_"));
  EXPECT_EQ(Music(), "space_room_Bg");
  // A reference to the live list, not a copy, so the count after the second visit reads the
  // current contents. It must still be 1 then: a room is recorded once however often it is
  // entered, and that record goes with the invitation being heard just the first time.
  std::vector<R>& went = SaveReadInfo::Instances()->DataInfo().wentInScene;
  EXPECT_EQ(std::count(went.begin(), went.end(), R::Space_Room), 1);

  dd->LoadSceneFakeAsync(R::Apartment, false);
  EXPECT_TRUE(Heard(StepToRoom(), "apartmentOutSide_"));
  EXPECT_EQ(Music(), "apartment_Bg");

  // A second visit: no invitation, the room's music again.
  dd->LoadSceneFakeAsync(R::Space_Room, true);
  EXPECT_FALSE(Heard(StepToRoom(), "playPaint_"));
  EXPECT_EQ(Music(), "space_room_Bg");
  EXPECT_EQ(std::count(went.begin(), went.end(), R::Space_Room), 1);

  // Painting has no voice and keeps the music that plays.
  dd->LoadSceneFakeAsync(R::NumPaint, true);
  std::vector<std::string> heard = StepToRoom();
  EXPECT_FALSE(Heard(heard, "playPaint_"));
  EXPECT_EQ(hub->ActiveScene_Enum, R::NumPaint);
  EXPECT_EQ(Music(), "space_room_Bg");
}

TEST_F(Doors, TheHallGreetsAReturnWithOneRecommendation) {
  MyGlobal* hub = Open();
  DontDestory* dd = DontDestory::Instances();
  backRec* rec = world->FindFirst<RoomList>()->backRec->GetComponent<backRec>();
  EXPECT_FALSE(rec->GetNode()->ActiveSelf()) << "nothing to greet on the first arrival";
  SelectRoomMag::Instances()->NowSceneT = R::Ice_Room;  // as if chosen from the carousel
  dd->LoadSceneFakeAsync(R::Ice_Room, true);
  world->StepSeconds(3.05);
  dd->LoadSceneFakeAsync(R::Apartment, false);
  world->StepSeconds(3.05);
  ASSERT_TRUE(rec->GetNode()->ActiveSelf());
  // Which room is offered is left open; the rules are that it is a real room and not the one just
  // visited.
  EXPECT_NE(rec->SceneName, R::Ice_Room);
  EXPECT_NE(rec->SceneName, R::none);
  // Stored so that the test can follow whichever room was offered.
  R recommended = rec->SceneName;

  rec->button->onClick.Invoke();
  EXPECT_FALSE(rec->GetNode()->ActiveSelf());
  world->StepSeconds(3.05);
  EXPECT_EQ(hub->ActiveScene_Enum, recommended);
  EXPECT_EQ(Stack(), std::vector<R>{R::Apartment});
  // Taking the recommendation also records the room as the current choice, as the test did by hand
  // for Ice_Room above. Otherwise the next greeting could offer the room the player has just left.
  EXPECT_EQ(SelectRoomMag::Instances()->NowSceneT, recommended);

  // The panel waits for the next return; closed, it stays closed.
  dd->LoadSceneFakeAsync(R::Apartment, false);
  world->StepSeconds(3.05);
  EXPECT_TRUE(rec->GetNode()->ActiveSelf());
  rec->ClosePanel();
  // Longer than a whole jump, so a greeting still waiting on a delay would have reopened the panel
  // by now.
  world->StepSeconds(4.0);
  EXPECT_FALSE(rec->GetNode()->ActiveSelf());
}

TEST_F(Doors, TheRoomStripClosesOrLeadsToTheStartRoomAndStaysUnderTheCover) {
  MyGlobal* hub = Open();
  RoomList* list = world->FindFirst<RoomList>();
  ASSERT_TRUE(list->CloseBtn && list->OpenStart);
  // Closing hides the parent of the RoomList node, so the parent is what the test watches.
  ph::Node* strip = list->GetNode()->Parent();
  // drawn by the game camera under the loading cover (as an overlay it covered the cover in a jump)
  ph::Canvas* ui = list->GetComponentInParent<ph::Canvas>();
  ph::Node* cover = nullptr;
  // The cover is found through the Loading component, so the name or place of the node that
  // carries it does not matter. The callback returns true as long as no cover has been found.
  world->ForEachNode([&](ph::Node* n) {
    if (n->GetComponent<Loading>()) cover = n->Find("Cover");
    return !cover;
  }, true);
  ASSERT_TRUE(cover);
  EXPECT_EQ(ui->EventCamera(), ph::Camera::Main());
  EXPECT_LT(ui->sortingOrder, cover->GetComponent<ph::SpriteRenderer>()->sortingOrder);

  list->CloseBtn->onClick.Invoke();
  EXPECT_FALSE(strip->ActiveSelf());
  // The click is raised directly on the button, so it works although the strip was hidden just
  // above.
  list->OpenStart->onClick.Invoke();
  world->StepSeconds(3.05);
  EXPECT_EQ(hub->ActiveScene_Enum, R::Main_Start);
  EXPECT_EQ(Stack(), std::vector<R>{R::Apartment});
  DontDestory::Instances()->LoadSceneFakeAsync(R::Apartment, false);
  world->StepSeconds(3.05);
  EXPECT_TRUE(strip->ActiveSelf()) << "the strip is back on the next arrival in the hall";
}

TEST_F(Doors, TheSeasideHutOpensLeadsBackAndWaitsWhileSomeoneStandsInIt) {
  MyGlobal* hub = Open();
  DontDestory* dd = DontDestory::Instances();
  dd->LoadSceneFakeAsync(R::Ocean_Room, true);
  world->StepSeconds(3.05);
  ph::Node* hut = Root(R::Ocean_Room)->Find("Doors/BeachDoor");
  ASSERT_TRUE(hut);
  auto* button = hut->GetComponent<MyCollButton>();
  auto* type = hut->GetComponent<DoorType>();
  Character* kid = world->FindFirst<Character>();
  ASSERT_TRUE(button && type && kid);

  hut->Find("Doorway")->GetComponent<Vessel>()->InVessel(kid->GetNode());
  // Gives the doorway a moment to pass the arrival on to the button.
  world->StepFrames(2);
  EXPECT_FALSE(button->canClick) << "someone stands in the doorway";
  // The character is moved to the room before the doorway lets go of it. No frame is stepped
  // before the check below, so the removal itself must free the button at once.
  kid->GetNode()->SetParent(Root(R::Ocean_Room), true);
  hut->Find("Doorway")->GetComponent<Vessel>()->TakeOut(kid->GetNode());
  EXPECT_TRUE(button->canClick);

  button->OnMouseClick.Invoke();  // the first tap opens the hut
  world->StepSeconds(1.0);
  EXPECT_TRUE(type->isDoorOpen);
  EXPECT_EQ(hub->ActiveScene_Enum, R::Ocean_Room);
  button->OnMouseClick.Invoke();  // the next leads back
  world->StepSeconds(3.05);
  EXPECT_EQ(hub->ActiveScene_Enum, R::Apartment);
  EXPECT_TRUE(Stack().empty());
}

// ---- small trees

class SmallDoors : public ::testing::Test {
 protected:
  std::unique_ptr<ph::World> world = std::make_unique<ph::World>();
};

TEST_F(SmallDoors, TheSlidingDoorOpensShutsAndTurnsBackMidway) {
  ph::Node* root = ph::Node::Create("Door");
  ph::Node* left = ph::Node::Create("Left", root);
  ph::Node* right = ph::Node::Create("Right", root);
  ph::Node* heart = ph::Node::Create("Heart", root);
  left->SetLocalPosition({-2, 1, 0});
  right->SetLocalPosition({2, 1, 0});
  // The door stays inactive while its fields are filled in, so that its start-up code finds the
  // leaves, the heart and the shut positions already set when it is switched on.
  root->SetActive(false);
  auto* button = root->AddComponent<MyCollButton>();
  auto* door = root->AddComponent<Apartment_Door>();
  door->leftDoor = left;
  door->rightDoor = right;
  door->heart = heart;
  door->leftDoorClosePosX = -0.5f;
  door->rightDoorClosePosX = 0.5f;
  root->SetActive(true);
  world->Step();
  // The leaves were placed at -2 and 2, and the door takes those as its open positions. On start
  // it moves them to the shut ones, -0.5 and 0.5, changing x alone.
  EXPECT_FLOAT_EQ(left->LocalPosition().x, -0.5f);
  EXPECT_FLOAT_EQ(right->LocalPosition().x, 0.5f);
  EXPECT_FLOAT_EQ(left->LocalPosition().y, 1.0f);
  EXPECT_FALSE(heart->ActiveSelf());

  button->OnMouseClick.Invoke();
  EXPECT_TRUE(heart->ActiveSelf());
  world->StepSeconds(0.55);
  EXPECT_FLOAT_EQ(left->LocalPosition().x, -2.0f);
  EXPECT_FLOAT_EQ(right->LocalPosition().x, 2.0f);

  // Shutting, then a tap halfway: the leaves turn back from where they are.
  button->OnMouseClick.Invoke();
  world->StepSeconds(0.25);
  float midway = left->LocalPosition().x;
  EXPECT_GT(midway, -2.0f);
  EXPECT_LT(midway, -0.5f);
  button->OnMouseClick.Invoke();
  world->StepSeconds(0.55);
  // The leaf ends at exactly -2 although it started from midway, so a slide aims at a fixed
  // position and does not add a fixed distance.
  EXPECT_FLOAT_EQ(left->LocalPosition().x, -2.0f);
  EXPECT_TRUE(heart->ActiveSelf()) << "the shut slide was killed before it could hide the heart";

  // The same shutting as before, this time left to finish: the heart is hidden at the end of the
  // slide, not at the tap.
  button->OnMouseClick.Invoke();
  world->StepSeconds(0.55);
  EXPECT_FLOAT_EQ(left->LocalPosition().x, -0.5f);
  EXPECT_FALSE(heart->ActiveSelf());
}

TEST_F(SmallDoors, CharactersInTheDoorwayBlockTheDoor) {
  ph::Node* doorNode = ph::Node::Create("Door");
  auto* button = doorNode->AddComponent<MyCollButton>();
  ph::Node* way = ph::Node::Create("Doorway", doorNode);
  auto* vessel = way->AddComponent<Vessel>();
  way->AddComponent<BeachDoor>();
  // One step lets BeachDoor connect to the vessel beside it and the button above it; events raised
  // earlier would find no listener.
  world->Step();
  ph::Node* kid1 = ph::Node::Create("Kid1");
  kid1->AddComponent<Character>();
  ph::Node* kid2 = ph::Node::Create("Kid2");
  kid2->AddComponent<Character>();
  ph::Node* cup = ph::Node::Create("Cup");

  // The events are raised by hand and no node is moved. The count of characters goes 1, still 1
  // for the cup, then 2; the removals take it to 1 and then 0, and the button is free just at 0.
  vessel->onChildAdded.Invoke(kid1);
  vessel->onChildAdded.Invoke(cup);
  vessel->onChildAdded.Invoke(kid2);
  EXPECT_FALSE(button->canClick);
  vessel->onChildRemoved.Invoke(kid1);
  EXPECT_FALSE(button->canClick) << "two characters need two removals";
  vessel->onChildRemoved.Invoke(kid2);
  EXPECT_TRUE(button->canClick);
  // The cup was not counted when it came, so its leaving must not change anything either.
  vessel->onChildRemoved.Invoke(cup);
  EXPECT_TRUE(button->canClick);
}

TEST_F(SmallDoors, TheFlyingAnimalPerformsOncePerVisitToTheView) {
  ph::Node* camNode = ph::Node::Create("Main Camera");
  camNode->SetTag("MainCamera");
  camNode->SetPosition({0, 0, -20});
  // With 5.4 as half the view's height, the animal at x 30 would be in view only on a screen more
  // than five times as wide as high, while at x 3 it is well inside an ordinary one.
  camNode->AddComponent<ph::Camera>()->orthographicSize = 5.4f;
  ph::Node* weather = ph::Node::Create("MainWeather", camNode);
  ph::Node* hub = ph::Node::Create("Hub");
  hub->AddComponent<Main>();
  ph::Node* animal = ph::Node::Create("YiLong");
  animal->SetPosition({30, 2, 0});
  auto* yilong = animal->AddComponent<Main_YiLong>();
  world->Step();
  EXPECT_TRUE(yilong->canPlay) << "out of view: armed";

  // The weather shows with the hall only.
  MyEvent::Instances()->_LoadSceneDone(R::Ice_Room);
  EXPECT_FALSE(weather->ActiveSelf());
  MyEvent::Instances()->_LoadSceneDone(R::Apartment);
  EXPECT_TRUE(weather->ActiveSelf());

  animal->SetPosition({3, 2, 0});
  // The test allows just over a second for the change to be noticed, so the check of the view need
  // not run on each frame.
  world->StepSeconds(1.05);
  EXPECT_FALSE(yilong->canPlay) << "in view: it performs and is disarmed";
  world->StepSeconds(3.0);
  EXPECT_FALSE(yilong->canPlay) << "still in view: not again";
  // Leaves on the side opposite to where it began, so being out of view arms it again on either
  // side.
  animal->SetPosition({-30, 2, 0});
  world->StepSeconds(1.05);
  EXPECT_TRUE(yilong->canPlay);
}

}  // namespace
