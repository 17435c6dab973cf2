// The text table, which follows the device's language, and the few language-dependent pieces of the
// screen. The game's own language (voices, pictures) is always English.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/render/Text.h"
#include "platform/ui/Graphic.h"

// The game's own few texts; Start and the rating prompt's words follow the five of the text files.
enum class LocalizationKey : int32_t {
  Games = 0,
  CustomService = 1,
  Updates = 2,
  time = 3,
  gamename = 4,
  Start = 5,
  RateTitle = 6,
  RateMessage = 7,
  RateLater = 8,
  RateNow = 9
};

std::string_view LocalizationKeyName(LocalizationKey key);

class LocalizationConfig {
 public:
  // Languages with a text file of their own, in this order.
  static inline const std::vector<std::string> supportedLangs = {
      "Chinese", "ChineseTraditional", "Japanese", "Korean", "German", "French",
      "Spanish", "Portuguese", "Indonesian", "Turkish", "Vietnamese", "Arabic"};
  std::map<LocalizationKey, std::string> datas;

  // Made on first use, for the device's language.
  static LocalizationConfig& Instance();
  // Reloads the table for a system language name ("English", "ChineseSimplified", ...): for tests and
  // a language change.
  // The store's rating prompt and the stand-ins' panels take their words and font from it.
  static void LoadFor(std::string_view systemLanguageName);
  // The file's language for a system language name: itself when supported, "Chinese" for any other
  // Chinese, else "en".
  static std::string FileLanguage(std::string_view systemLanguageName);
  static std::string ResourcePath(std::string_view fileLanguage) {
    return "general/config/binary/langs/" + std::string(fileLanguage) + "-lang";
  }

  // The text of key; the key's name when the file has none.
  std::string Get(LocalizationKey key) const;
  // The text of a key given by its exact name; any other string comes back unchanged.
  std::string Get(std::string_view key) const;
  const std::string& Language() const { return language_; }
  // The font file a language's texts need (Chinese, Japanese and Korean glyphs), or "" for the game's
  // default font, which covers the other languages' letters.
  static std::string FontFileFor(std::string_view fileLanguage);

 private:
  void Load(std::string_view systemLanguageName);
  std::string language_;
};

// Sets its node's UI text (or, without one, its world text) to the text of `key` on start.
class LanguageItem : public ph::Component {
 public:
  LocalizationKey key = LocalizationKey::Games;
  ph::Ref<ph::Text> text;

 protected:
  void Start() override;
};

// Picks a slot's Chinese or English picture of its armature (always the English one).
class SetLanguage_DB : public ph::Component {
 public:
  std::string slotName;
  int32_t index_CH = 0, index_EN = 0;

 protected:
  void Start() override;
};

// Shows the English hints and hides their Chinese twins.
class SetHintLanguage : public ph::Component {
 public:
  std::vector<ph::Ref<ph::Node>> englishs, chineses;

  void Apply();

 protected:
  void Start() override { Apply(); }
};

// A text with its versions by language: the game language's, else the default.
class LocalizationItem : public ph::Component {
 public:
  std::string defaultValue;
  std::map<std::string, std::string> values;  // by system language name ("English", "French", ...)

  std::string Get() const;
};

enum class HorizontalAligmentType { Left = 0, Center = 1, Right = 2 };

// Letter spacing for a UI text: each character moves by Spacing times its step from the line's anchor.
class TextSpacing : public ph::Component, public ph::MeshModifier {
 public:
  float Spacing = 1;

  // One line of the glyph stream: vertices start .. end (inclusive), count of them.
  struct Line {
    int StartVertexIndex = 0, EndVertexIndex = 0, VertexCount = 0;
    Line(int start, int characters)
        : StartVertexIndex(start), EndVertexIndex(start + characters * 6 - 1), VertexCount(characters * 6) {}
  };

  void ModifyMesh(std::vector<ph::TextVertex>& vertices) override;
  // The spacing of `text`'s stream (6 vertices per character), for an alignment.
  static void Apply(std::vector<ph::TextVertex>& vertices, std::string_view text, HorizontalAligmentType alignment,
                    float spacing);
  static HorizontalAligmentType AlignmentOf(ph::TextAnchor anchor);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
