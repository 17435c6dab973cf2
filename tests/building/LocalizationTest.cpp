// The text table's language choice and files, bound texts, hints, and letter spacing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../shell/ShellTestSupport.h"
#include "building/Localization.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/sdk/Dialog.h"
#include "platform/sdk/StoreReview.h"

namespace {

TEST(TextTable, SystemLanguageChoosesTheFile) {
  // Pairs a system language with the name of its text file. Two names can share a file, as Chinese
  // and ChineseSimplified do, and a language without one, such as Russian, falls back to en.
  const std::pair<const char*, const char*> cases[] = {
      {"English", "en"},       {"French", "French"},   {"German", "German"},
      {"ChineseSimplified", "Chinese"}, {"Chinese", "Chinese"}, {"ChineseTraditional", "ChineseTraditional"},
      {"Arabic", "Arabic"},    {"Russian", "en"},      {"Unknown", "en"}};
  for (auto& [system, file] : cases) EXPECT_EQ(LocalizationConfig::FileLanguage(system), file) << system;
}

TEST(TextTable, EveryLanguageHasAFullTranslation) {
  ph::World world;
  std::vector<std::string> langs = LocalizationConfig::supportedLangs;
  langs.push_back("en");
  LocalizationConfig::LoadFor("English");
  // Copied as strings because each LoadFor in the loop below changes the table they come from.
  const std::string english = LocalizationConfig::Instance().Get(LocalizationKey::Games);
  const std::string englishAsk = LocalizationConfig::Instance().Get(LocalizationKey::RateMessage);
  for (const std::string& lang : langs) {
    SCOPED_TRACE(lang);
    ph::LogCapture log;
    // The loop uses en, the name of the file, while LoadFor expects the name of the system
    // language, so it is turned into English here.
    LocalizationConfig::LoadFor(lang == "en" ? "English" : lang);
    const LocalizationConfig& table = LocalizationConfig::Instance();
    EXPECT_FALSE(log.Contains(ph::LogLevel::Error, "Text table"));
    // A new key has to raise this number and needs a text in each language's file.
    EXPECT_EQ(table.datas.size(), 10u) << "every key has its text";
    if (lang != "en") {
      // A file that merely repeated the English words would pass the count above, so two texts are
      // sampled to show that it is translated. Both must differ from English in each language.
      EXPECT_NE(table.Get(LocalizationKey::Games), english);
      EXPECT_NE(table.Get(LocalizationKey::RateMessage), englishAsk);
    }
  }
}

TEST(TextTable, CjkTextsGetAFontWithTheirGlyphs) {
  for (const char* lang : {"Chinese", "ChineseTraditional", "Japanese", "Korean"}) {
    std::string file = LocalizationConfig::FontFileFor(lang);
    EXPECT_FALSE(file.empty()) << lang;
    EXPECT_TRUE(ph::Font::Load(file)) << file;
  }
  // No file name means that the language needs no font of its own; callers have to expect that
  // answer.
  for (const char* lang : {"en", "German", "Vietnamese", "Arabic"}) EXPECT_EQ(LocalizationConfig::FontFileFor(lang), "") << lang;
}

class TextTableFile : public shelltest::ShellFixture {};

TEST_F(TextTableFile, KeysByValueOrNameAndMissingOnes) {
  // Gives the German table two entries, so that keys left out of the file can be tested next to
  // ones that are there.
  Resource("general/config/binary/langs/German-lang.json", R"({"Games": "Spiele", "time": "Uhrzeit"})");
  LocalizationConfig::LoadFor("German");
  const LocalizationConfig& table = LocalizationConfig::Instance();
  EXPECT_EQ(table.Language(), "German");
  EXPECT_EQ(table.Get(LocalizationKey::Games), "Spiele");
  // The key's name and its enum value must lead to the same entry.
  EXPECT_EQ(table.Get("Games"), "Spiele");
  EXPECT_EQ(table.Get(LocalizationKey::Updates), "Updates") << "a missing key reads as its name";
  EXPECT_EQ(table.Get("Princess_Room"), "Princess_Room") << "not a key: unchanged";
  EXPECT_EQ(table.Get("games"), "games") << "names are exact";

  // A language whose file is gone: every key reads as its name, and the fault is logged.
  ph::LogCapture log;
  LocalizationConfig::LoadFor("French");
  EXPECT_EQ(LocalizationConfig::Instance().Get(LocalizationKey::gamename), "gamename");
  EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "French-lang"));

  // Without its words in the table the store's rating prompt keeps English, never key names.
  ph::ReviewManager reviews;
  ph::ReviewOperationPtr request = reviews.RequestReviewFlow();
  // The request is finished by a step of the world; its result is read after that and handed to
  // the launch.
  world->Step();
  reviews.LaunchReviewFlow(request->GetResult());
  ASSERT_TRUE(ph::Dialogs::Current());
  EXPECT_EQ(ph::Dialogs::Current()->title, ph::StoreReview::EnglishPromptTexts().title);
  EXPECT_EQ(ph::Dialogs::Current()->buttons, ph::StoreReview::EnglishPromptTexts().buttons);
  // The open dialog and the loaded language are shared state, so both are put back before the next
  // test.
  ph::Dialogs::Answer(0);
  LocalizationConfig::LoadFor("English");
}

// The x shift of each character's first vertex, in units of the spacing.
std::vector<float> Shifts(const std::string& text, HorizontalAligmentType align, size_t fromChar, size_t count) {
  size_t chars = 0;
  // Counts characters, not bytes, by skipping UTF-8 continuation bytes: 日本語 is nine bytes but
  // three characters, so it gets 18 vertices. A line break counts as well, so in "xy\nabc" the
  // second line starts at character 3.
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  std::vector<ph::TextVertex> v(chars * 6);
  // The vertices all start at the same zero position, so the x found afterwards is the shift
  // itself.
  TextSpacing::Apply(v, text, align, 10);
  std::vector<float> out;
  for (size_t c = fromChar; c < fromChar + count; ++c) {
    for (size_t k = 1; k < 6; ++k) EXPECT_FLOAT_EQ(v[c * 6 + k].position.x, v[c * 6].position.x) << "one quad, one shift";
    out.push_back(v[c * 6].position.x);
  }
  return out;
}

TEST(TextSpacingTest, ShiftsByAlignmentAndLine) {
  using A = HorizontalAligmentType;
  struct Case {
    std::string text;
    A align;
    size_t from, count;
    std::vector<float> want;
  };
  // Neighbours always differ by 10; alignment decides where a line starts. A text's single line
  // and a later line of the same length start differently: right-aligned "abc" runs from -30 to
  // -10 alone but from -20 to 0 as the second line, and centred it starts at -15 or at -10. Both
  // patterns are expected results.
  const Case cases[] = {
      {"abc", A::Left, 0, 3, {0, 10, 20}},
      {"abc", A::Right, 0, 3, {-30, -20, -10}},
      {"abc", A::Center, 0, 3, {-15, -5, 5}},
      {"xy\nabc", A::Right, 3, 3, {-20, -10, 0}},
      {"xy\nabc", A::Center, 3, 3, {-10, 0, 10}},
      {"xy\nabcd", A::Center, 3, 4, {-15, -5, 5, 15}},
      {"xy\nabc", A::Left, 3, 3, {0, 10, 20}},
      {"日本語", A::Left, 0, 3, {0, 10, 20}},
  };
  for (const Case& c : cases) EXPECT_EQ(Shifts(c.text, c.align, c.from, c.count), c.want) << c.text;
  // Just the horizontal half of the anchor matters; upper, middle and lower make no difference to
  // spacing.
  EXPECT_EQ(TextSpacing::AlignmentOf(ph::TextAnchor::LowerRight), A::Right);
  EXPECT_EQ(TextSpacing::AlignmentOf(ph::TextAnchor::UpperCenter), A::Center);
  EXPECT_EQ(TextSpacing::AlignmentOf(ph::TextAnchor::MiddleLeft), A::Left);
}

// Right-to-left text: the stream holds the letters in reading order while the rightmost is read first.
// Spacing must still spread them left to right as they stand, for each alignment.
TEST(TextSpacingTest, RightToLeftLettersSpreadInTheOrderTheyStand) {
  using A = HorizontalAligmentType;
  const std::string word = "\u0633\u0644\u0627\u0645";  // four joined letters, read from the right
  struct Case {
    A align;
    std::vector<float> want;  // each visible letter's shift, from the left
  };
  const Case cases[] = {{A::Left, {0, 10, 20, 30}}, {A::Right, {-40, -30, -20, -10}}, {A::Center, {-20, -10, 0, 10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    ph::TextStyle style;
    ph::TextLayout layout;
    layout.Build(word, style);
    // Here the letters have real positions from the layout, so a shift is the difference between
    // the two copies.
    std::vector<ph::TextVertex> before = layout.Vertices(), after = before;
    ASSERT_EQ(after.size(), 24u);
    TextSpacing::Apply(after, word, c.align, 10);
    // The letters from the left: the last one read stands leftmost.
    std::vector<size_t> fromLeft = {3, 2, 1, 0};
    std::vector<float> got;
    for (size_t ch : fromLeft) {
      for (size_t k = 1; k < 6; ++k)
        EXPECT_FLOAT_EQ(after[ch * 6 + k].position.x - before[ch * 6 + k].position.x,
                        after[ch * 6].position.x - before[ch * 6].position.x);
      got.push_back(after[ch * 6].position.x - before[ch * 6].position.x);
    }
    EXPECT_EQ(got, c.want);
    for (size_t i = 0; i + 1 < fromLeft.size(); ++i)  // never pushed into each other
      EXPECT_LT(after[fromLeft[i] * 6 + 1].position.x, after[fromLeft[i + 1] * 6 + 1].position.x);
  }
  // Left-to-right text is spread as before, its stream order being its visual one.
  std::vector<ph::TextVertex> latin(18);
  TextSpacing::Apply(latin, "abc", A::Left, 10);
  // Vertex 12 is the first one of the third letter, at six to a letter, so its shift is 2 times
  // 10.
  EXPECT_FLOAT_EQ(latin[12].position.x, 20);
}

TEST(HintLanguage, EnglishShownAndAMismatchLeftAlone) {
  ph::World world;
  // Makes new nodes on each call, so the second half of the test does not inherit what the first
  // Apply switched on or off.
  auto make = [](int n, const char* prefix) {
    std::vector<ph::Ref<ph::Node>> nodes;
    for (int i = 0; i < n; ++i) nodes.push_back(ph::Node::Create(prefix + std::to_string(i)));
    return nodes;
  };
  ph::Node* holder = ph::Node::Create("Hints");
  auto* hints = holder->AddComponent<SetHintLanguage>();
  hints->englishs = make(2, "en");
  hints->chineses = make(2, "zh");
  // Switched off first, so that the check proves Apply turns the English hints on and does not
  // just leave them as they were.
  hints->englishs[0]->SetActive(false);
  hints->Apply();
  EXPECT_TRUE(hints->englishs[0]->ActiveSelf());
  EXPECT_FALSE(hints->chineses[1]->ActiveSelf());

  hints->englishs = make(3, "EN");
  // With three English and two Chinese nodes, Apply must log the mismatch and change nothing: this
  // node stays off and the Chinese ones stay on.
  hints->englishs[2]->SetActive(false);
  hints->chineses = make(2, "ZH");
  ph::LogCapture log;
  hints->Apply();
  EXPECT_TRUE(log.Contains("中英文个数不一样"));
  EXPECT_FALSE(hints->englishs[2]->ActiveSelf());
  EXPECT_TRUE(hints->chineses[0]->ActiveSelf());
}

}  // namespace
