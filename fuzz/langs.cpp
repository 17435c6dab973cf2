// The language tables under general/config/binary/langs: any file gives a table whose every key has
// a text (its own name when the file has none).
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "building/Localization.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

PH_FUZZ_TARGET(langs) {
  namespace fs = std::filesystem;
  static const fs::path root = [] {
    ph::Log::SetLevel(ph::LogLevel::Off);
    fs::path r = fs::temp_directory_path() / ("playhouse-fuzz-langs-" + std::to_string(::getpid()));
    fs::create_directories(r / "general/config/binary/langs");
    return r;
  }();
  {
    std::ofstream out(root / "general/config/binary/langs/German-lang.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ph::Resources::SetRoot(root.string());  // also forgets the last input's cached text
  LocalizationConfig::LoadFor("German");
  const LocalizationConfig& table = LocalizationConfig::Instance();
  for (LocalizationKey key : {LocalizationKey::Games, LocalizationKey::CustomService, LocalizationKey::Updates,
                              LocalizationKey::time, LocalizationKey::gamename})
    PH_FUZZ_CHECK(!table.Get(key).empty() || table.datas.count(key), "a key with no text");
}
