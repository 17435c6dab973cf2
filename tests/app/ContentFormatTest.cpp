// The house format: the layout it makes, that it is stable, that a formatted file loads to the same
// tree, and what `content fmt --check` says about an unformatted file.
#include "app/ContentFormat.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/assets/Content.h"
#include "platform/assets/ContentFile.h"
#include "platform/assets/Resources.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/anim/ArmatureData.h"
#include "platform/core/World.h"
#include "platform/render/RenderAssets.h"

namespace {

namespace fs = std::filesystem;
using ph::app::ContentShape;
using ph::app::FormatContent;

// Binary mode keeps line ends as they are on disk, so later comparisons are byte for byte. A path
// that can't be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ContentFormat, Layout) {
  // `what` labels a failing case and `shape` is handed straight to the formatter, with no file
  // name involved. `out` is the exact text expected, down to the newline after the last brace.
  struct Case {
    const char* what;
    ContentShape shape;
    const char* in;
    const char* out;
  } cases[] = {
      {"node keys in house order, vectors on one line, numbers as written", ContentShape::Template,
       R"({"children": [], "components": [{"fields": {"b": 0.10, "a": 1e-3}, "enabled": false, "type": "T"}],
           "scale": 1.0, "position": [1, 2.50, 0], "extra": true, "name": "N"})",
       "{\n"
       "  \"name\": \"N\",\n"
       "  \"position\": [1, 2.50, 0],\n"
       "  \"scale\": 1.0,\n"
       "  \"components\": [\n"
       "    {\n"
       "      \"type\": \"T\",\n"
       "      \"enabled\": false,\n"
       "      \"fields\": {\"b\": 0.10, \"a\": 1e-3}\n"
       "    }\n"
       "  ],\n"
       "  \"children\": [],\n"
       "  \"extra\": true\n"
       "}\n"},
      {"instances keep their keys, overrides by path in file order", ContentShape::Template,
       R"({"name": "Room", "children": [{"overrides": {"Leaf/B": {"Food": {"x": 1}}, "A": {"T": {"y": [1, 2]}}},
           "position": [0, 0, 0], "instance": "Food/Tomato", "name": "Tomato", "children": [{"name": "Extra"}]}]})",
       "{\n"
       "  \"name\": \"Room\",\n"
       "  \"children\": [\n"
       "    {\n"
       "      \"name\": \"Tomato\",\n"
       "      \"instance\": \"Food/Tomato\",\n"
       "      \"position\": [0, 0, 0],\n"
       "      \"overrides\": {\n"
       "        \"Leaf/B\": {\n"
       "          \"Food\": {\"x\": 1}\n"
       "        },\n"
       "        \"A\": {\n"
       "          \"T\": {\"y\": [1, 2]}\n"
       "        }\n"
       "      },\n"
       "      \"children\": [\n"
       "        {\"name\": \"Extra\"}\n"
       "      ]\n"
       "    }\n"
       "  ]\n"
       "}\n"},
      {"a scene's roots are nodes; blank lines between items are kept, one", ContentShape::Scene,
       "{\"roots\": [{\"active\": false, \"name\": \"A\"},\n\n\n  {\"name\": \"B\"}]}",
       "{\n"
       "  \"roots\": [\n"
       "    {\"name\": \"A\", \"active\": false},\n"
       "\n"
       "    {\"name\": \"B\"}\n"
       "  ]\n"
       "}\n"},
      {"plain JSON keeps its key order; long number lists are packed to 100 columns", ContentShape::Generic,
       R"({"z": "\u00e9\"", "a": [1111111111, 2222222222, 3333333333, 4444444444, 5555555555, 6666666666,
           7777777777, 8888888888, 9999999999, 1010101010]})",
       "{\n"
       "  \"z\": \"\\u00e9\\\"\",\n"
       "  \"a\": [\n"
       "    1111111111, 2222222222, 3333333333, 4444444444, 5555555555, 6666666666, 7777777777, 8888888888,\n"
       "    9999999999, 1010101010\n"
       "  ]\n"
       "}\n"},
  };
  // A case that doesn't parse ends the whole test through the ASSERT, while a wrong layout only
  // fails an EXPECT and lets the later cases run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ph::app::FormatResult r = FormatContent(c.in, c.shape);
    ASSERT_TRUE(r.ok) << r.error;
    // Where the packed list breaks: a 4-space indent, eight 10-digit numbers, seven ", " and the
    // closing comma make 4 + 80 + 14 + 1 = 99 columns. A ninth number would pass 100, so it starts
    // the next line.
    EXPECT_EQ(r.text, c.out);
    // The result goes through again under the same shape, since the shape decides the key order.
    EXPECT_EQ(FormatContent(r.text, c.shape).text, r.text);
  }
  // A UTF-8 byte order mark is accepted and dropped, and blank lines inside an empty list don't
  // keep it open: it closes to [].
  EXPECT_EQ(FormatContent("\xEF\xBB\xBF{\"a\": [\n\n]}", ContentShape::Generic).text, "{\n  \"a\": []\n}\n");
  // The list is closed by a brace. The failure comes back in the result, as `ok` and `error`, and
  // not as an exception.
  ph::app::FormatResult bad = FormatContent("{\"a\": [1, 2}", ContentShape::Generic);
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("malformed JSON"), std::string::npos);
}

// Every content file of the game: formatting twice changes nothing the second time, and a formatted
// scene or template loads to the same tree as the file as it is.
TEST(ContentFormat, GameContentIsStableAndLoadsTheSame) {
  ph::Audio::Open(ph::AudioMode::Simulated);
  ph::RegisterRenderAssets();
  ph::RegisterAudioAssets();
  ph::RegisterArmatureAssets();
  // Node::Create below takes no world, so this one is set up before the loop and outlives every
  // node built in it.
  ph::World world;
  std::vector<std::string> missing;
  std::vector<fs::path> files = ph::app::ContentFiles({}, missing);
  // With no paths given, ContentFiles chooses the files itself. The floor keeps the test from
  // passing on an empty or nearly empty list.
  ASSERT_GT(files.size(), 10u);
  // Counts the files whose trees were compared. Generic files are checked for stability alone and
  // don't add to it.
  int loaded = 0;
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.string());
    std::string text = ReadAll(f);
    ContentShape shape = ph::app::ShapeOfFile(f);
    ph::app::FormatResult once = FormatContent(text, shape);
    ASSERT_TRUE(once.ok) << once.error;
    EXPECT_EQ(FormatContent(once.text, shape).text, once.text);
    if (shape == ContentShape::Template) {
      ph::ContentError e1, e2;
      // Both texts are loaded under the same name, so a difference can only come from the text.
      ph::TemplatePtr a = ph::Content::LoadTemplateText(text, f.filename().string(), &e1);
      ph::TemplatePtr b = ph::Content::LoadTemplateText(once.text, f.filename().string(), &e2);
      ASSERT_TRUE(a && b) << e1.Message() << e2.Message();
      // The trees are written back to JSON and compared in that form, because the two source texts
      // may rightly differ in spacing and key order.
      EXPECT_EQ(ph::Content::ToJson(a->Root()), ph::Content::ToJson(b->Root()));
      ++loaded;
    } else if (shape == ContentShape::Scene) {
      std::string trees[2];
      const std::string* texts[2] = {&text, &once.text};
      // One round for the file as it is, one for the formatted text. Each round builds, writes out
      // and destroys its tree before the next begins, so the two never exist side by side.
      for (int i = 0; i < 2; ++i) {
        ph::detail::ContentFile file;
        ASSERT_TRUE(file.OpenText(*texts[i], f.string(), ph::detail::ContentFile::Shape::Scene) && file.ReadAllFields())
            << file.Error().Message();
        // The holder is switched off before the build, so the scene's roots come up under an
        // inactive parent.
        ph::Node* holder = ph::Node::Create("holder");
        holder->SetActive(false);
        // The text has to be taken before the holder is destroyed, as it is read from the live
        // nodes.
        trees[i] = ph::Content::SceneToJson(file.Build(holder));
        ph::DestroyImmediate(holder);
      }
      EXPECT_EQ(trees[0], trees[1]);
      ++loaded;
    }
  }
  // If ShapeOfFile called everything Generic, the loop would pass without comparing a single tree;
  // this count would catch it.
  EXPECT_GT(loaded, 10);
  ph::Audio::Close();
}

// Runs the tool in-process against a temporary folder that each test gets for itself. Run gives
// back the exit code and leaves the tool's two streams in `out` and `err`.
class ContentFmtTool : public ::testing::Test {
 protected:
  ContentFmtTool() {
    std::string pattern = (fs::path(::testing::TempDir()) / "playhouse-fmt-XXXXXX").string();
    // mkdtemp writes the real name over the X's in the string itself, so `dir_` is set only after
    // the call. A constructor can't use ASSERT, hence ADD_FAILURE.
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    dir_ = pattern;
  }
  ~ContentFmtTool() override {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  int Run(std::vector<std::string> args) {
    // Emptied before each run, so a check sees the output of the latest run only.
    out.str("");
    err.str("");
    return ph::app::RunContentFmt(args, out, err);
  }
  fs::path Write(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    fs::create_directories(p.parent_path());
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before the tool reads it.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  fs::path dir_;
  std::ostringstream out, err;
};

TEST_F(ContentFmtTool, CheckListsUnformattedFilesAndRewritesNothing) {
  const std::string messy = "{\"position\":[1,2,3],\"name\":\"Box\"}";
  // One file of each kind: valid but out of house order, already formatted, and cut off in the
  // middle.
  fs::path bad = Write("Resources/Box.template.json", messy);
  fs::path good = Write("Resources/Ok.template.json", "{\n  \"name\": \"Ok\"\n}\n");
  fs::path broken = Write("replays/broken.json", "{\"frames\": ");

  // Given a folder, the tool finds the files below it. Unformatted paths go to `out`, parse errors
  // to `err`, and the broken file doesn't stop the others from being checked.
  EXPECT_EQ(Run({"--check", dir_.string()}), 1);
  EXPECT_NE(out.str().find(bad.string()), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find(good.string()), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("broken.json: malformed JSON"), std::string::npos) << err.str();
  EXPECT_EQ(ReadAll(bad), messy);

  // Without --check the same file is rewritten in place, with "name" moved ahead of "position";
  // the next check then accepts it.
  EXPECT_EQ(Run({bad.string()}), 0) << err.str();
  EXPECT_EQ(ReadAll(bad), "{\n  \"name\": \"Box\",\n  \"position\": [1, 2, 3]\n}\n");
  EXPECT_EQ(Run({"--check", bad.string(), good.string()}), 0) << out.str();
  // A missing file gives 1, like a failed check; an unknown option gives 2.
  EXPECT_EQ(Run({"--check", (dir_ / "nothing.json").string()}), 1);
  EXPECT_NE(err.str().find("no such file"), std::string::npos);
  EXPECT_EQ(Run({"--fast"}), 2);
}

}  // namespace
