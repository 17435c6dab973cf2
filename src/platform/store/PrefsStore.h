// Preference store: strings, ints and floats by key, in <data folder>/prefs.sqlite. Main thread only.
// A Set returns once the value is committed to disk, so it survives a crash or kill right after.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ph {

struct StoreResult {
  bool ok = true;
  std::string error;  // why it failed, ready to show to the person running the program
  explicit operator bool() const { return ok; }
};

// A read that tells a missing key from a store that could not answer.
struct StoreRead {
  enum Status { Found, Missing, Failed };
  Status status = Missing;
  std::string value;  // the text when Found
  std::string error;  // why, when Failed
};

struct PrefsStore {
  // Opens (creating) the store in `folder` and locks the folder for this process until Close. Fails when
  // another playhouse holds the folder, or the folder or file can't be used. An unreadable store file is
  // moved aside (logged) and a fresh one started. Closes whatever was open before.
  static StoreResult Open(const std::filesystem::path& folder);
  // Opens the store in DataFolder::Path().
  static StoreResult Open();
  static void Close();
  static bool IsOpen();

  // Each value keeps its type: reading a key as another type (or a missing key, or a closed store)
  // gives the default. Keys are any bytes, compared exactly.
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  // Replace the key's value and type; true once committed. False (and logged) when the store is closed
  // or the write failed.
  static bool SetString(std::string_view key, std::string_view value);
  static bool SetInt(std::string_view key, int value);
  static bool SetFloat(std::string_view key, float value);
  static bool HasKey(std::string_view key);
  // The text under `key`. Failed when the store is closed, SQLite reports an error or the key holds
  // something else than text: none of these means "no value", so a caller must not write a default over it.
  static StoreRead ReadString(std::string_view key);
  // Both are committed when they return; deleting a missing key is not an error.
  static bool DeleteKey(std::string_view key);
  static bool DeleteAll();
};

}  // namespace ph
