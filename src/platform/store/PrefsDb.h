// The store's machinery: one SQLite connection plus the folder lock. PrefsStore holds one of these;
// tests make more to act as a second instance.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/PrefsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ph {

class PrefsDb {
 public:
  // File names inside the data folder.
  static constexpr const char* kFileName = "prefs.sqlite";
  static constexpr const char* kLockName = "playhouse.lock";

  PrefsDb() = default;
  ~PrefsDb();
  PrefsDb(const PrefsDb&) = delete;
  PrefsDb& operator=(const PrefsDb&) = delete;

  // See PrefsStore::Open.
  StoreResult Open(const std::filesystem::path& folder);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  // The store file while open, else empty.
  const std::filesystem::path& FilePath() const { return file_; }

  // nullopt when the key is missing, holds another type, or the store is closed.
  std::optional<std::string> GetString(std::string_view key);
  std::optional<int> GetInt(std::string_view key);
  std::optional<float> GetFloat(std::string_view key);
  bool SetString(std::string_view key, std::string_view value);
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool HasKey(std::string_view key);
  StoreRead ReadString(std::string_view key);
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

 private:
  enum class Kind : int { String = 0, Int = 1, Float = 2 };
  enum class OpenStatus { Ok, Unreadable, Failed };
  struct Attempt {
    OpenStatus status;
    std::string reason;
  };

  StoreResult Lock(const std::filesystem::path& folder);
  void Unlock();
  Attempt OpenFile(const std::filesystem::path& file);
  bool MoveAside(const std::filesystem::path& file, std::filesystem::path& aside, std::string& error);
  void CloseDb();
  // Steps a statement whose bindings are set (`bound`: the binding's result); resets it afterwards.
  // Logs and returns false on failure.
  bool Run(sqlite3_stmt* stmt, int bound, std::string_view what);
  // Steps `get_` onto the key's row when it holds `kind` and returns it (the caller resets it);
  // nullptr, already reset, otherwise.
  sqlite3_stmt* Lookup(std::string_view key, Kind kind);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  int lockFd_ = -1;
  std::filesystem::path file_;
};

}  // namespace ph
