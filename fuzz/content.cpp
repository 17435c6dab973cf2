// Content files (templates and scenes share one format): the loader refuses a bad file with a reason
// and loads nothing of it; the house formatter is stable and never changes whether a file loads.
#include "FuzzSupport.h"
#include "app/ContentFormat.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

PH_FUZZ_TARGET(content) {
  static ph::World* world = [] {
    ph::Log::SetLevel(ph::LogLevel::Off);
    return new ph::World(60);
  }();
  (void)world;
  std::string text = ph::fuzz::Text(data, size);
  ph::ContentError error;
  bool loads = ph::Content::LoadTemplateText(text, "Fuzz.template.json", &error) != nullptr;
  PH_FUZZ_CHECK(loads || !error.Empty(), "a refused content file without a reason");

  ph::app::FormatResult formatted = ph::app::FormatContent(text, ph::app::ContentShape::Template);
  if (!formatted.ok) {
    PH_FUZZ_CHECK(!loads, "the loader took a file the formatter calls broken");
    return;
  }
  ph::app::FormatResult again = ph::app::FormatContent(formatted.text, ph::app::ContentShape::Template);
  PH_FUZZ_CHECK(again.ok && again.text == formatted.text, "formatting a formatted file changes it");
  ph::ContentError error2;
  bool formattedLoads = ph::Content::LoadTemplateText(formatted.text, "Fuzz.template.json", &error2) != nullptr;
  PH_FUZZ_CHECK(formattedLoads == loads, "formatting changes whether a file loads");
}
