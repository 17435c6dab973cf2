/*
 * Passes the static preference calls on to one process-wide PrefsDb, which owns the database
 * connection and the folder lock. Reads turn its "no value" into the caller's default. Writes and
 * deletes check first that the store is open, because PrefsDb returns false without a log entry
 * when it is closed.
 */
#include "platform/store/PrefsStore.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/PrefsDb.h"

namespace ph {

namespace {

// Built on first use; its destructor closes the store and releases the folder lock at normal
// program exit.
PrefsDb& Db() {
  static PrefsDb db;
  return db;
}

// A write to a closed store is a bug in the caller; say so rather than drop it silently.
bool Closed(std::string_view key) {
  Log::Error("preference store is not open; key \"" + std::string(key) + "\" left unchanged");
  return false;
}

}  // namespace

StoreResult PrefsStore::Open(const std::filesystem::path& folder) { return Db().Open(folder); }
StoreResult PrefsStore::Open() { return Db().Open(DataFolder::Path()); }
void PrefsStore::Close() { Db().Close(); }
bool PrefsStore::IsOpen() { return Db().IsOpen(); }

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) {
  // The optional keeps a stored empty string apart from no value: the first comes back as "", not
  // as the default.
  if (auto value = Db().GetString(key)) return std::move(*value);
  return std::string(defaultValue);
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) { return Db().GetInt(key).value_or(defaultValue); }

float PrefsStore::GetFloat(std::string_view key, float defaultValue) {
  return Db().GetFloat(key).value_or(defaultValue);
}

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
  return Db().IsOpen() ? Db().SetString(key, value) : Closed(key);
}

bool PrefsStore::SetInt(std::string_view key, int value) {
  return Db().IsOpen() ? Db().SetInt(key, value) : Closed(key);
}

bool PrefsStore::SetFloat(std::string_view key, float value) {
  return Db().IsOpen() ? Db().SetFloat(key, value) : Closed(key);
}

bool PrefsStore::HasKey(std::string_view key) { return Db().HasKey(key); }

StoreRead PrefsStore::ReadString(std::string_view key) { return Db().ReadString(key); }

bool PrefsStore::DeleteKey(std::string_view key) { return Db().IsOpen() ? Db().DeleteKey(key) : Closed(key); }

// The "*" only fills the key's place in the log message.
bool PrefsStore::DeleteAll() { return Db().IsOpen() ? Db().DeleteAll() : Closed("*"); }

}  // namespace ph
