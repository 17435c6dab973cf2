/*
 * Checks the paint parsers on text written into the tests, with no world or files: colour table
 * lookup, colour token, layer name, picture JSON and folder path. The table-driven tests print the
 * input that failed. The parsers answer with a flag or result plus an error text, so the tests
 * look at both. The final test makes random edits to valid texts and gives each one to the JSON
 * parser and the colour lookup.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "painting/PaintData.h"

namespace {

TEST(PaintColours, TheLineOfExactlyThePictureGivesItsColours) {
  // A row is the picture's name, a comma, and fields split by dots, the first of which is not a
  // colour: "g10,0.111111.222222" holds two. The h rows are the edge cases: a token that is not
  // hex, an empty piece after a final dot, and a name with nothing behind it.
  const std::string table = "g10,0.111111.222222\ng1,x.AABBCC.00ff00\r\nh2,0.zzzzzz\nh3,0.FF0000.\nh4\n";
  struct Case {
    const char* picture;
    bool found;
    size_t colours;
    bool error;
  };
  // "g" and "g100" miss although one begins "g10" and the other extends it, so the whole name must
  // match. h2 is found but reports its bad token, h3's empty last piece is skipped without an
  // error, and h4 is found with no colours.
  for (const Case& c : {Case{"g1", true, 2, false}, Case{"g10", true, 2, false}, Case{"g", false, 0, false},
                        Case{"g100", false, 0, false}, Case{"h2", true, 0, true}, Case{"h3", true, 1, false},
                        Case{"h4", true, 0, false}, Case{"", false, 0, false}}) {
    paint::ColourLine line = paint::FindColours(table, c.picture);
    EXPECT_EQ(line.found, c.found) << c.picture;
    EXPECT_EQ(line.colours.size(), c.colours) << c.picture;
    EXPECT_EQ(!line.error.empty(), c.error) << c.picture << ": " << line.error;
  }
  // "g10" stands first, yet "g1" gets its own line; the carriage return is not part of the colour
  paint::ColourLine g1 = paint::FindColours(table, "g1");
  // Each hex pair is divided by 255, and alpha, which the table does not hold, is 1. AA is 170, so
  // red is about 0.667.
  EXPECT_EQ(g1.colours[0], ph::Color(0xAA / 255.0f, 0xBB / 255.0f, 0xCC / 255.0f, 1));
  EXPECT_EQ(g1.colours[1], ph::Color(0, 1, 0, 1));
}

TEST(PaintColours, ATokenNeedsSixHexDigitsAndIgnoresTheRest) {
  ph::Color c;
  EXPECT_TRUE(paint::ParseColourToken("FF8000 trailing", c));
  EXPECT_EQ(c, ph::Color(1, 128 / 255.0f, 0, 1));
  // Six characters are not enough: "#FF000" and "-12345" have six, and a signed number parser
  // would even accept the second, so each one has to be a hex digit.
  for (const char* bad : {"", "FF80", "GG0000", "#FF000", "-12345"}) EXPECT_FALSE(paint::ParseColourToken(bad, c)) << bad;
}

TEST(PaintLayers, NamesTellRegionsLabelsAndDecorations) {
  struct Case {
    const char* name;
    bool ok;
    paint::LayerKind kind;
    int num;
  };
  // The last piece gives the kind: 0 a region, 1 a label, 2 or bg a decoration, which carries
  // number 0. A region or label number starts at 1, and the eleven nines do not fit an int, so
  // that name is refused instead of wrapping round.
  for (const Case& c : {Case{"col3_a_0", true, paint::LayerKind::Region, 3}, Case{"col12_b_1", true, paint::LayerKind::Label, 12},
                        Case{"dec_x_2", true, paint::LayerKind::Decoration, 0}, Case{"whatever_x_bg", true, paint::LayerKind::Decoration, 0},
                        Case{"col3_a", false, {}, 0}, Case{"co_a_0", false, {}, 0}, Case{"colx_a_0", false, {}, 0},
                        Case{"col0_a_1", false, {}, 0}, Case{"col-2_a_0", false, {}, 0}, Case{"col99999999999_a_0", false, {}, 0}}) {
    paint::LayerName layer;
    std::string error;
    EXPECT_EQ(paint::ParseLayerName(c.name, layer, error), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_NE(error.find(c.name), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(layer.kind, c.kind) << c.name;
    EXPECT_EQ(layer.num, c.num) << c.name;
  }
}

TEST(PaintInfos, APictureParsesOnlyWhenEveryRegionHasItsLabel) {
  const std::string good = R"({"width": 400, "height": 200, "line": {"x": 200, "y": 100, "n": "line.svg"},
      "items": [{"x": 50, "y": 50, "n": "col1_a_0.svg"}, {"x": 150, "y": 50, "n": "col2_a_0.svg"},
                {"x": 10, "y": 10, "n": "dec_x_2.svg"}, {"x": 50, "y": 50, "n": "col1_a_1.svg"},
                {"x": 150, "y": 50, "n": "col2_a_1.svg"}]})";
  paint::Info info;
  std::string error;
  ASSERT_TRUE(paint::ParseInfo(good, info, error)) << error;
  EXPECT_EQ(info.items.size(), 5u);
  // Name() is the file name without its extension, the form in which layer names are parsed.
  EXPECT_EQ(info.line.Name(), "line");
  EXPECT_FLOAT_EQ(info.items[1].x, 150);
  EXPECT_EQ(paint::ColourNumbers(info), (std::vector<int>{1, 2}));

  struct Case {
    const char* text;
    const char* says;
  };
  // Some cases also fix the order of the checks: a bad line name or a text in line.x is reported
  // even though the empty items would be refused too. The "twice" case has two regions and two
  // labels, so the counts agree and only the repeated number gives it away.
  for (const Case& c : {
           Case{"not json", "not a JSON object"},
           Case{"[1, 2]", "not a JSON object"},
           Case{R"({"items": []})", "no line"},
           Case{R"({"line": {"n": "line.svg"}})", "no items"},
           Case{R"({"line": {"n": "line.svg"}, "items": []})", "no region"},
           Case{R"({"line": {"n": "line.svg"}, "items": [{"n": "col1_a_0.svg"}]})", "1 regions but 0 labels"},
           Case{R"({"line": {"n": "line.svg"}, "items": [{"n": "col1_a_0"}, {"n": "col1_a_0"}, {"n": "col1_b_1"}, {"n": "col1_c_1"}]})", "twice"},
           Case{R"({"line": {"n": "../x.svg"}, "items": []})", "no layer name"},
           Case{R"({"line": {"n": "line.svg", "x": "7"}, "items": []})", "line.x is not a number"},
           Case{R"({"line": {"n": "line.svg"}, "items": [{"n": "a/b_c_0"}]})", "no layer name"},
           Case{R"({"line": {"n": "line.svg"}, "items": [7]})", "items[0] is not an object"},
       }) {
    // A refused text must leave the caller's info as it was; the five items parsed above show it.
    // The error is cleared so that an earlier case's message cannot satisfy this one.
    paint::Info untouched = info;
    error.clear();
    EXPECT_FALSE(paint::ParseInfo(c.text, info, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
    EXPECT_EQ(info.items.size(), untouched.items.size());
  }
}

TEST(PaintInfos, FolderFollowsTheFamily) {
  EXPECT_EQ(paint::FolderOf("g23"), "Paint/g/g23");
  EXPECT_EQ(paint::FolderOf("pri1"), "Paint/pri/pri1");
  // The family is the leading letters, so a name that starts with a digit has none.
  EXPECT_EQ(paint::FamilyOf("123"), "");
}

// Random texts and mutations of real ones through both parsers: an answer or a clear error, never a crash.
TEST(PaintFuzz, ParsersSurviveRandomInput) {
  // The fixed seed makes every run try the same texts, so a failure can be repeated.
  std::mt19937 rng(20261225);
  const std::string seeds[] = {
      R"({"width": 4, "height": 2, "line": {"x": 1, "y": 1, "n": "line.svg"}, "items": [{"x": 5, "y": 5, "n": "col1_a_0.svg"}, {"x": 5, "y": 5, "n": "col1_a_1.svg"}]})",
      "g10,0.111111.222222\ng1,x.AABBCC.00ff00\r\n",
  };
  const std::string alphabet = "{}[]\",:._0123456789abcdefABCDEF\\/\n\r\t nulltruefalse#-+eE";
  int parsed = 0, refused = 0;
  for (int i = 0; i < 100000; ++i) {
    std::string text = seeds[static_cast<size_t>(i % 2)];
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      // The position may equal the length, which lets an insert append. Erase and replace need an
      // existing character and do nothing there.
      size_t at = rng() % (text.size() + 1);
      char ch = (rng() % 4 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
      switch (rng() % 3) {
        case 0: text.insert(at, 1, ch); break;
        case 1: if (at < text.size()) text.erase(at, 1); break;
        default: if (at < text.size()) text[at] = ch; break;
      }
    }
    paint::Info info;
    std::string error;
    if (paint::ParseInfo(text, info, error)) {
      ++parsed;
      // A picture without a region is refused, so an accepted one has at least one item.
      EXPECT_FALSE(info.items.empty());
    } else {
      ++refused;
      ASSERT_FALSE(error.empty()) << text;
    }
    paint::ColourLine line = paint::FindColours(text, "g1");
    if (!line.error.empty()) {
      // A bad token voids the whole line: no partial list of colours comes back with an error.
      ASSERT_TRUE(line.colours.empty());
    }
  }
  // Both counters must move, or the loop could pass while reaching only one of the two outcomes.
  EXPECT_GT(parsed, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
