// The content checker on a small assets folder of bad examples (tests/app/fixtures/lint): one file per
// mistake, and the whole folder for unused files.
#include "app/ContentCheck.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/anim/ArmatureData.h"
#include "platform/assets/Resources.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/World.h"
#include "platform/render/RenderAssets.h"

namespace {

namespace fs = std::filesystem;

// Runs the content checker on a fixture folder and compares its messages as text. The constructor
// registers the asset loaders, points the global resource root at the fixture and then creates a
// world; the destructor undoes this in reverse. Check turns fixture-relative names into full
// paths, where an empty list means the whole folder, and can add the code folder that reports of
// unused files depend on. The last test moves the root to a temporary folder of its own and leaves
// it to the destructor to put the old one back.
class ContentCheck : public ::testing::Test {
 protected:
  // The old root is saved in the initializer list, before the body replaces it. fixture_ has its
  // default initializer, so it is already set when the body uses it.
  ContentCheck() : oldRoot_(ph::Resources::Root()) {
    ph::Audio::Open(ph::AudioMode::Simulated);
    ph::RegisterRenderAssets();
    ph::RegisterAudioAssets();
    ph::RegisterArmatureAssets();
    ph::Resources::SetRoot(fixture_.string());
    world_ = std::make_unique<ph::World>();
  }
  ~ContentCheck() override {
    // The world goes first, while the resource root and the audio it was created under are still
    // in place.
    world_.reset();
    ph::Resources::SetRoot(oldRoot_);
    ph::Audio::Close();
  }
  // Messages keep the checker's order, which matters because the table test compares whole lists.
  std::vector<std::string> Check(std::vector<std::string> files, bool withCode = false) {
    ph::app::CheckOptions o;
    for (const std::string& f : files) o.paths.push_back((fixture_ / f).string());
    if (withCode) o.codeFolder = fixture_ / "code";
    std::vector<std::string> lines;
    for (const ph::app::ContentProblem& p : ph::app::CheckContent(o)) lines.push_back(p.Message());
    return lines;
  }

  fs::path fixture_ = fs::path(PLAYHOUSE_SOURCE_DIR) / "tests/app/fixtures/lint";
  std::string oldRoot_;
  std::unique_ptr<ph::World> world_;
};

// Each row is checked alone, so its list must hold everything the checker says about that path. In
// SlotPoints, Shelf's counts 2 and 1 give 2 x 1 = 2 points against a single child. In Rooms, the
// Apartment line stops at 108 while the room runs to 110, leaving two units without ground. A
// message may also name another file than the one checked: PuffButton leads to a problem in
// LoopPuff.
TEST_F(ContentCheck, EachMistakeIsReportedWithFileNodeAndProblem) {
  struct Case {
    const char* file;
    // An empty list does not mean that no problem is expected; it marks a path that does not
    // exist, whose message is built in the loop.
    std::vector<std::string> says;
  } cases[] = {
      {"Resources/Lint/SlotPoints.template.json",
       {"Resources/Lint/SlotPoints.template.json: SlotPoints/Shelf: MyTitle: names 2 positioning points "
        "(XPointCount 2, YPointCount 1) but has 1 child",
        "Resources/Lint/SlotPoints.template.json: SlotPoints/Plate: Vessel: names 1 positioning points "
        "(XPointCount 1, YPointCount 1) but has 0 children before its first prop 'Cup'"}},
      {"Resources/Lint/StartProps.template.json",
       {"Resources/Lint/StartProps.template.json: StartProps/EggCup: MyTitle: its child 'Shine' is not a prop but "
        "comes after the prop 'Egg'; when the slot is full it would be pushed out",
        "Resources/Lint/StartProps.template.json: StartProps/Board: MyTitle: starts with 2 props but holds at most 1"}},
      {"Scenes/Rooms.json",
       {"Scenes/Rooms.json: Apartment/GroundLine: spans x 90 to 108 but the room's limits are Left 90 to Right 110; "
        "props dropped beyond it land at the floor",
        "Scenes/Rooms.json: Ice_Room/GroundLine: points are not in increasing x: 'p2' at x 1 comes after 'p1' at x 2",
        "Scenes/Rooms.json: Princess_Room/GroundLine: spans x 45 to 54 but the room's limits are Left 45 to Right 55; "
        "props dropped beyond it land at the floor (from LintRooms/Princess_Room/GroundLine)",
        "Scenes/Rooms.json: Sports_Room: has Left and Right limits but no GroundLine; the previous room's line would "
        "stay"}},
      {"Resources/Effect",
       {"Resources/Effect/Endless.template.json: Endless: effect never ends: nothing switches it off or gives it back "
        "to the pool (add an Effect with a delayTime on its root)"}},
      {"Resources/Lint/PuffButton.template.json",
       {"Resources/Lint/LoopPuff.template.json: LoopPuff: effect never ends: nothing switches it off or gives it back "
        "to the pool (add an Effect with a delayTime on its root)"}},
      {"Resources/Lint/MissingArt.template.json",
       {"Resources/Lint/MissingArt.template.json: MissingArt: SpriteRenderer.sprite: missing sprite "
        "'Art/Nowhere'"}},
      {"Resources/Lint/Face.armature.json", {"Resources/Lint/Face.armature.json: slots[0]: no sprite \"Art/NoEyes\""}},
      {"Resources/Lint/Voices.template.json",
       {"Resources/Lint/Voices.template.json: Voices/Robot: Character: its name in lower case ('robot') names no "
        "voice (SoundType)"}},
      {"code/Loads.h", {"code/Loads.h: not a scene, template or armature file: nothing to check"}},
      {"Nowhere.json", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> says = c.says;
    // This message carries the full path, which depends on where the source tree lies, so it
    // cannot be a literal in the table.
    if (says.empty()) says.push_back((fixture_ / c.file).string() + ": no such file or folder");
    // Comparing the whole vector makes an extra message, a missing one or a changed order fail.
    EXPECT_EQ(Check({c.file}), says);
  }
}

TEST_F(ContentCheck, WholeFolderReportsEveryProblemAndUnusedFiles) {
  std::vector<std::string> lines = Check({}, true);
  // Needs the complete message, while mentions below accepts any problem of a file.
  auto has = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) != lines.end(); };
  auto mentions = [&](const std::string& file) {
    // rfind with position 0 tests only the start of the line, and the added colon keeps one path
    // from matching a longer one that begins with it.
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(file + ":", 0) == 0; });
  };
  // Problems of several files at once.
  EXPECT_TRUE(mentions("Resources/Lint/SlotPoints.template.json"));
  EXPECT_TRUE(mentions("Scenes/Rooms.json"));
  EXPECT_TRUE(has("Resources/Art/Unused.svg: unused art: no scene, template, armature or code names it"));
  EXPECT_TRUE(has("Resources/Sounds/notASoundType.wav: unused: named after no SoundType, so the sound catalogue "
                  "leaves it out"));
  EXPECT_TRUE(has("Resources/Lint/StartProps.template.json: unused template: no scene, template, armature or code "
                  "names it"));
  // A sound type without a clip has no file to blame, so the problem is reported against the
  // folder.
  EXPECT_TRUE(has("Resources/Sounds: SoundType 'click2' has no clip (Sounds/click2 or Sounds_en/click2)"));
  // Only the unused report is ruled out here. LoopPuff, for one, has an effect that never ends and
  // may still be listed for that.
  for (const char* used : {"Resources/Art/Dot.svg", "Resources/Art/UsedByCode.svg", "Resources/Folder/Any.svg",
                           "Resources/Sounds/click1.wav", "Resources/Lint/LoopPuff.template.json",
                           "Resources/LintRooms/Princess_Room/GroundLine.template.json"})
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.rfind(std::string(used) + ": unused", 0) == 0; }))
        << used;
  // Without the code, nothing is called unused: the code's folder loads are unknown.
  std::vector<std::string> noCode = Check({}, false);
  EXPECT_FALSE(std::any_of(noCode.begin(), noCode.end(),
                           [](const std::string& l) { return l.find(": unused") != std::string::npos; }));
}

// The game's own smoke puff: flagged without an ending, passing once it switches itself off.
TEST_F(ContentCheck, GameSmokeEndsOnceItHasAnEffect) {
  std::string pattern = (fs::path(::testing::TempDir()) / "playhouse-smoke-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path root = pattern, game = fs::path(PLAYHOUSE_SOURCE_DIR) / "assets/Resources/Effect";
  fs::create_directories(root / "Resources/Effect");
  // The art goes under the temporary root as well, since a missing sprite would be a second
  // problem and break the expected count of one.
  fs::copy_file(game / "Puff.svg", root / "Resources/Effect/Puff.svg");
  nlohmann::ordered_json smoke = nlohmann::ordered_json::parse(std::ifstream(game / "Smoke_Food.template.json"));
  // As it was before it had an ending.
  auto& comps = smoke["components"];
  // Walks backwards because erase shifts only the later elements, which are already done. The test
  // comes before the decrement, so three components give i = 2, 1, 0 and an empty list gives no
  // pass at all.
  for (size_t i = comps.size(); i-- > 0;)
    if (comps[i]["type"] == "Effect" || comps[i]["type"] == "Destroy") comps.erase(i);
  fs::path file = root / "Resources/Effect/Smoke_Food.template.json";
  // The unnamed stream is flushed and closed when the statement ends, before the checker opens the
  // file.
  std::ofstream(file) << smoke.dump();
  // Replaces the fixture root set by the constructor, so that the copied template and its art are
  // looked up in the temporary folder.
  ph::Resources::SetRoot(root.string());
  ph::app::CheckOptions o;
  o.paths = {file.string()};
  std::vector<ph::app::ContentProblem> before = ph::app::CheckContent(o);
  ASSERT_EQ(before.size(), 1u);
  EXPECT_NE(before[0].problem.find("effect never ends"), std::string::npos);

  // Adds back just an Effect with a delayTime, the remedy the checker's own message suggests, so
  // the second result depends on this component alone.
  smoke["components"].push_back({{"type", "Effect"}, {"fields", {{"delayTime", 1.0}}}});
  // Same path and same options as before, so the check passes only if the checker reads the file
  // again instead of keeping its first result.
  std::ofstream(file, std::ios::trunc) << smoke.dump();
  std::vector<ph::app::ContentProblem> after = ph::app::CheckContent(o);
  // The streamed message is evaluated only when the expectation fails, so front() is never called
  // on an empty vector.
  EXPECT_TRUE(after.empty()) << after.front().Message();
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
