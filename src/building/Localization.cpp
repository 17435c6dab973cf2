#include "building/Localization.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/anim/Armature.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/sdk/StandInDraw.h"
#include "platform/sdk/StoreReview.h"
#include "platform/system/System.h"
#include "shell/DontDestory.h"

namespace {
// Load() and both Get() functions work from these rows. A key without a row is never read from the
// file, and its fallback name is empty.
constexpr std::pair<std::string_view, LocalizationKey> kKeys[] = {{"Games", LocalizationKey::Games},
                                                                 {"CustomService", LocalizationKey::CustomService},
                                                                 {"Updates", LocalizationKey::Updates},
                                                                 {"time", LocalizationKey::time},
                                                                 {"gamename", LocalizationKey::gamename},
                                                                 {"Start", LocalizationKey::Start},
                                                                 {"RateTitle", LocalizationKey::RateTitle},
                                                                 {"RateMessage", LocalizationKey::RateMessage},
                                                                 {"RateLater", LocalizationKey::RateLater},
                                                                 {"RateNow", LocalizationKey::RateNow}};
// Owns the one table. LoadFor() replaces the object, so a reference taken from Instance() must not
// be kept across a reload.
std::unique_ptr<LocalizationConfig>& Table() {
  static std::unique_ptr<LocalizationConfig> table;
  return table;
}
}  // namespace

// The view points at a string literal in kKeys, so it stays valid after a table is replaced.
std::string_view LocalizationKeyName(LocalizationKey key) {
  for (auto& [name, k] : kKeys)
    if (k == key) return name;
  return {};
}

LocalizationConfig& LocalizationConfig::Instance() {
  if (!Table()) LoadFor(ph::SystemLanguageName(ph::System::Language()));
  return *Table();
}

// Works on its own new table until the last line. Calling Instance() in here on first use would
// start LoadFor() again without end, because Table() is still empty.
void LocalizationConfig::LoadFor(std::string_view systemLanguageName) {
  auto table = std::make_unique<LocalizationConfig>();
  table->Load(systemLanguageName);
  std::string font = FontFileFor(table->Language());
  ph::standin::SetFont(font.empty() ? nullptr : ph::Font::Load(font));
  // A table short of the prompt's words leaves it in English rather than showing key names to a parent.
  const LocalizationKey prompt[] = {LocalizationKey::RateTitle, LocalizationKey::RateMessage, LocalizationKey::RateLater,
                                    LocalizationKey::RateNow};
  // Only the presence of the four keys counts: an empty string in the file still passes as a text.
  bool whole = std::all_of(std::begin(prompt), std::end(prompt), [&](LocalizationKey k) { return table->datas.count(k); });
  ph::StoreReview::SetPromptTexts(whole ? ph::DialogSpec{table->Get(prompt[0]), table->Get(prompt[1]),
                                                         {table->Get(prompt[2]), table->Get(prompt[3])}}
                                        : ph::StoreReview::EnglishPromptTexts());
  Table() = std::move(table);
}

// The exact match has to come first: "ChineseTraditional" contains "Chinese" and would otherwise
// lose its own file. "ChineseSimplified" is not in the list and becomes "Chinese"; "English"
// becomes "en".
std::string LocalizationConfig::FileLanguage(std::string_view name) {
  if (std::find(supportedLangs.begin(), supportedLangs.end(), name) != supportedLangs.end()) return std::string(name);
  return name.find("Chinese") != std::string_view::npos ? "Chinese" : "en";
}

void LocalizationConfig::Load(std::string_view systemLanguageName) {
  // Set before reading, so Language() and the font chosen from it hold even when the file can't be
  // used.
  language_ = FileLanguage(systemLanguageName);
  std::string path = ResourcePath(language_);
  std::optional<std::string> text = ph::Resources::LoadText(path);
  // With exceptions turned off, bad JSON yields a discarded value and a missing file a null one;
  // neither is an object, so one check below covers both.
  nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!j.is_object()) {
    // Keys then read as their own names: the screen shows words, never an empty label.
    ph::Log::Error("Text table \"" + path + "\" is missing or not a JSON object");
    return;
  }
  // Keys that are absent or not strings are skipped and later read as their names. Nothing clears
  // datas first, so this expects a fresh table.
  for (auto& [name, key] : kKeys)
    if (auto it = j.find(std::string(name)); it != j.end() && it->is_string()) datas[key] = it->get<std::string>();
}

// Expects the file's language, as Language() returns it: "ChineseSimplified" would match nothing
// here and get the default font.
std::string LocalizationConfig::FontFileFor(std::string_view lang) {
  static constexpr std::string_view kCjk[] = {"Chinese", "ChineseTraditional", "Japanese", "Korean"};
  for (std::string_view l : kCjk)
    if (l == lang) return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";  // Debian's fonts-wqy-microhei
  return {};
}

std::string LocalizationConfig::Get(LocalizationKey key) const {
  auto it = datas.find(key);
  return it != datas.end() ? it->second : std::string(LocalizationKeyName(key));
}

std::string LocalizationConfig::Get(std::string_view key) const {
  for (auto& [name, k] : kKeys)
    if (name == key) return Get(k);
  return std::string(key);
}

// A UI text, assigned or found on the node, wins over a world text; with neither, nothing happens.
// The words are copied, so a later LoadFor() leaves them as they are.
void LanguageItem::Start() {
  if (!text) text = GetNode()->GetComponent<ph::Text>();
  const LocalizationConfig& table = LocalizationConfig::Instance();
  std::string font = LocalizationConfig::FontFileFor(table.Language());
  // A missing font logs; the default font stays.
  std::shared_ptr<ph::Font> f = font.empty() ? nullptr : ph::Font::Load(font);
  if (ph::Text* t = text.Get()) {
    t->text = table.Get(key);
    if (f) t->font = f;
  } else if (auto* mesh = GetNode()->GetComponent<ph::TextMesh>()) {
    mesh->text = table.Get(key);
    if (f) mesh->font = f;
  }
}

namespace {
// The armature and the language flag are looked up only after the wait, so the values at that
// moment decide. self is used then too and must still exist.
ph::Routine SetSlotLater(SetLanguage_DB* self) {
  co_await ph::WaitForSeconds(0.2f);
  if (auto* armature = self->GetNode()->GetComponent<ph::Armature>())
    armature->SetSlotDisplayIndex(self->slotName, DontDestory::Iszh ? self->index_CH : self->index_EN);
}
}  // namespace

void SetLanguage_DB::Start() { StartRoutine(SetSlotLater(this)); }

void SetHintLanguage::Apply() {
  // Lists of different lengths leave every hint as it was. Empty entries inside equal lists are
  // just skipped.
  if (englishs.size() != chineses.size()) {
    ph::Log::Warning("中英文个数不一样");
    return;
  }
  for (auto& n : chineses)
    if (n) n->SetActive(DontDestory::Iszh);
  for (auto& n : englishs)
    if (n) n->SetActive(!DontDestory::Iszh);
}

// Goes by the device language in DontDestory, not by the loaded table. With "ChineseSimplified" as
// the language and only a "Chinese" entry, the second lookup finds it if Iszh is set; otherwise
// the default is returned.
std::string LocalizationItem::Get() const {
  if (auto it = values.find(ph::SystemLanguageName(DontDestory::MyLanguage)); it != values.end()) return it->second;
  if (DontDestory::Iszh)
    if (auto it = values.find("Chinese"); it != values.end()) return it->second;
  return defaultValue;
}

// ---- letter spacing

HorizontalAligmentType TextSpacing::AlignmentOf(ph::TextAnchor a) {
  switch (a) {
    case ph::TextAnchor::UpperCenter:
    case ph::TextAnchor::MiddleCenter:
    case ph::TextAnchor::LowerCenter:
      return HorizontalAligmentType::Center;
    case ph::TextAnchor::UpperRight:
    case ph::TextAnchor::MiddleRight:
    case ph::TextAnchor::LowerRight:
      return HorizontalAligmentType::Right;
    default:
      return HorizontalAligmentType::Left;
  }
}

namespace {
// Characters (code points) of each line, split at line feeds.
std::vector<int> LineLengths(std::string_view text) {
  std::vector<int> lines(1, 0);
  for (unsigned char c : text) {
    if ((c & 0xC0) == 0x80) continue;  // a UTF-8 continuation byte is part of the character before
    if (c == '\n') lines.push_back(0);
    else ++lines.back();
  }
  return lines;
}

// Hebrew or Arabic letters: the stream keeps logical order while the glyphs stand in visual order.
bool HasRightToLeft(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    uint32_t cp = 0;
    // Decodes two- and three-byte characters only: D7 90 becomes 0x5D0, a Hebrew letter. ASCII,
    // continuation bytes and four-byte characters are passed over, as they can't fall in the
    // ranges below.
    if ((b(i) & 0xE0) == 0xC0 && i + 1 < text.size()) cp = ((b(i) & 0x1Fu) << 6) | (b(i + 1) & 0x3Fu);
    else if ((b(i) & 0xF0) == 0xE0 && i + 2 < text.size())
      cp = ((b(i) & 0x0Fu) << 12) | ((b(i + 1) & 0x3Fu) << 6) | (b(i + 2) & 0x3Fu);
    else continue;
    if ((cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFC)) return true;
  }
  return false;
}

// Each character's place from the left among the line's characters [first, first + count): the
// order of its quad's middle. A line feed keeps its own place at the end.
std::vector<int> VisualPlaces(const std::vector<ph::TextVertex>& v, int first, int count, bool endsWithFeed) {
  const int letters = endsWithFeed ? count - 1 : count;
  std::vector<int> order;
  // Characters whose six vertices aren't all in the stream are left out, since mid() would read
  // beyond its end.
  for (int c = 0; c < letters; ++c)
    if ((first + c) * 6 + 5 < static_cast<int>(v.size())) order.push_back(c);
  auto mid = [&](int c) {
    const size_t h = static_cast<size_t>((first + c) * 6);
    return (v[h].position.x + v[h + 1].position.x) / 2;
  };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return mid(a) < mid(b); });
  std::vector<int> place(static_cast<size_t>(count));
  // Starting from each character's own index leaves the line feed and the left-out characters in
  // place. Three letters with middles at 30, 20 and 10 then get places 2, 1, 0.
  for (int c = 0; c < count; ++c) place[static_cast<size_t>(c)] = c;
  for (size_t k = 0; k < order.size(); ++k) place[static_cast<size_t>(order[k])] = static_cast<int>(k);
  return place;
}
}  // namespace

// Adds to the positions it is given, so it needs freshly built vertices: a second pass over the
// same ones would double the spacing.
void TextSpacing::Apply(std::vector<ph::TextVertex>& vertices, std::string_view text, HorizontalAligmentType alignment,
                        float spacing) {
  if (vertices.empty()) return;
  std::vector<int> lengths = LineLengths(text);
  const int count = static_cast<int>(vertices.size());
  const bool rightToLeft = HasRightToLeft(text);
  int start = 0;
  for (size_t i = 0; i < lengths.size(); ++i) {
    bool last = i + 1 == lengths.size();
    // Every line but the last carries its line feed.
    const int characters = lengths[i] + (i == 0 || !last ? 1 : 0);
    Line line(start, characters);
    // Makes L / 6 the number of letters without the feed. Three letters before a feed span 24
    // vertices, so L = 23; three letters on the last of several lines span 18, so L = 17 + 6 = 23.
    const int L = line.EndVertexIndex - line.StartVertexIndex + (last ? 6 : 0);
    // Letters spread in the order they are seen, which for right-to-left text is not the stream's.
    std::vector<int> place;
    if (rightToLeft) place = VisualPlaces(vertices, start / 6, characters, !last);
    // The check against count ends the loop where the stream holds fewer vertices than the
    // characters counted from the text.
    for (int h = line.StartVertexIndex; h <= line.EndVertexIndex && h < count; ++h) {
      int c = (h - line.StartVertexIndex) / 6;
      if (!place.empty()) c = place[static_cast<size_t>(c)];
      const int at = c * 6 + (h - line.StartVertexIndex) % 6;  // the vertex's offset in visual order
      float shift = 0;
      switch (alignment) {
        case HorizontalAligmentType::Left:
          shift = static_cast<float>(c);
          break;
        case HorizontalAligmentType::Right:
          // The last letter stays and the others move left: with L = 23, the first letter gets -23
          // / 6 + 1 = -2 and the third -11 / 6 + 1 = 0. Integer division rounds toward zero, which
          // gives all six vertices of a letter the same step.
          shift = static_cast<float>((at - L) / 6 + 1);
          break;
        case HorizontalAligmentType::Center:
          // Steps are balanced around the middle. Three letters (L = 23) get -1, 0, 1; four (L =
          // 29) need the extra half and get -1.5, -0.5, 0.5, 1.5.
          shift = static_cast<float>(c - L / 12) + ((L / 6) % 2 == 0 ? 0.5f : 0.0f);
          break;
      }
      vertices[static_cast<size_t>(h)].position.x += spacing * shift;
    }
    // The feed's six vertices were counted in the line, so the next line starts right behind them.
    start = line.EndVertexIndex + 1;
  }
}

// The text component's string must be the one these vertices were built from, as the line breaks
// are taken from it.
void TextSpacing::ModifyMesh(std::vector<ph::TextVertex>& vertices) {
  if (!IsActiveAndEnabled() || vertices.empty()) return;
  auto* text = GetNode()->GetComponent<ph::Text>();
  if (!text) {
    ph::Log::Warning("Missing Text component");
    return;
  }
  Apply(vertices, text->text, AlignmentOf(text->alignment), Spacing);
}

void TextSpacing::OnEnable() {
  if (auto* t = GetNode()->GetComponent<ph::Text>()) t->SetVerticesDirty();
}
// Asks for new vertices; ModifyMesh() leaves those alone while the component is off, so the
// letters return to their normal places.
void TextSpacing::OnDisable() {
  if (auto* t = GetNode()->GetComponent<ph::Text>()) t->SetVerticesDirty();
}

// Holds the same pairs as kKeys, so a new key has to be added to both.
PH_ENUM(LocalizationKey, {"Games", LocalizationKey::Games}, {"CustomService", LocalizationKey::CustomService},
        {"Updates", LocalizationKey::Updates}, {"time", LocalizationKey::time}, {"gamename", LocalizationKey::gamename},
        {"Start", LocalizationKey::Start}, {"RateTitle", LocalizationKey::RateTitle},
        {"RateMessage", LocalizationKey::RateMessage}, {"RateLater", LocalizationKey::RateLater},
        {"RateNow", LocalizationKey::RateNow});
PH_COMPONENT(LanguageItem) {
  Field("key", &LanguageItem::key);
  Field("text", &LanguageItem::text);
}
PH_COMPONENT(SetLanguage_DB) {
  Field("slotName", &SetLanguage_DB::slotName);
  Field("index_CH", &SetLanguage_DB::index_CH);
  Field("index_EN", &SetLanguage_DB::index_EN);
}
PH_COMPONENT(SetHintLanguage) {
  Field("englishs", &SetHintLanguage::englishs);
  Field("chineses", &SetHintLanguage::chineses);
}
PH_COMPONENT(LocalizationItem) {
  Field("defaultValue", &LocalizationItem::defaultValue);
  Field("values", &LocalizationItem::values);
}
PH_COMPONENT(TextSpacing) { Field("Spacing", &TextSpacing::Spacing); }
