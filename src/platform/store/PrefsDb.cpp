#include "platform/store/PrefsDb.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/store/DataFolder.h"

namespace ph {
namespace fs = std::filesystem;

namespace {

// A value column without a declared type keeps whatever storage class it was given (no affinity), so
// "12" stays text. The type column is what Get checks.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value"
    ") WITHOUT ROWID";

StoreResult Fail(std::string error) { return StoreResult{false, std::move(error)}; }

bool IsUnreadable(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string Describe(sqlite3* db, int rc) {
  std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " (code " + std::to_string(rc) + ")";
}

// Binds without copying (the statement is reset before the text goes away). An empty string_view may
// carry a null pointer, which SQLite would store as NULL, hence the "".
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
  return sqlite3_bind_text(stmt, index, text.data() != nullptr ? text.data() : "", static_cast<int>(text.size()),
                           SQLITE_STATIC);
}

// Clears a statement's row and bindings when the scope ends, so it is ready for the next use and holds
// no pointer into the caller's strings.
struct ResetOnExit {
  sqlite3_stmt* stmt;
  ~ResetOnExit() {
    if (stmt != nullptr) {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
  }
};

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

fs::path WithSuffix(const fs::path& file, const char* suffix) {
  return fs::path(file.string() + suffix);
}

}  // namespace

PrefsDb::~PrefsDb() { Close(); }

StoreResult PrefsDb::Open(const fs::path& folder) {
  Close();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return Fail("could not create the data folder " + folder.string() + ": " + ec.message());
  DataFolder::KeepPrivate(folder);

  // Lock before touching the file: a second instance must not move aside the store of the first.
  if (StoreResult locked = Lock(folder); !locked) return locked;

  fs::path file = folder / kFileName;
  Attempt attempt = OpenFile(file);
  if (attempt.status == OpenStatus::Unreadable) {
    fs::path aside;
    std::string error;
    if (!MoveAside(file, aside, error)) {
      Unlock();
      return Fail("the preference store " + file.string() + " is unreadable (" + attempt.reason +
                  ") and could not be moved aside: " + error);
    }
    Log::Warning("preference store " + file.string() + " was unreadable (" + attempt.reason +
                 "); moved it aside to " + aside.string() + " and started a fresh one");
    attempt = OpenFile(file);
  }
  if (attempt.status != OpenStatus::Ok) {
    Unlock();
    return Fail("could not open the preference store " + file.string() + ": " + attempt.reason);
  }
  file_ = file;
  return {};
}

void PrefsDb::Close() {
  CloseDb();
  Unlock();
  file_.clear();
}

StoreResult PrefsDb::Lock(const fs::path& folder) {
  fs::path lockPath = folder / kLockName;
  // Close-on-exec: a program we start must not keep holding our lock after we quit.
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return Fail("could not open the lock file " + lockPath.string() + ": " + std::strerror(errno));
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return Fail("another playhouse is already running with data folder " + folder.string());
    return Fail("could not lock " + lockPath.string() + ": " + std::strerror(err));
  }
  // The holder's pid, for whoever looks at the file; the lock itself is what counts.
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  lockFd_ = fd;
  return {};
}

void PrefsDb::Unlock() {
  // The lock file stays: removing it would let a newcomer lock a fresh file while we hold the old one.
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

PrefsDb::Attempt PrefsDb::OpenFile(const fs::path& file) {
  auto fail = [&](int rc, std::string what) {
    Attempt attempt{IsUnreadable(rc) ? OpenStatus::Unreadable : OpenStatus::Failed,
                    std::move(what) + ": " + Describe(db_, rc)};
    CloseDb();
    return attempt;
  };

  // SQLite creates files world-readable and gives its -wal and -shm files the database's rights: the
  // database is made first, private, so all three stay the user's alone.
  if (int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
  for (const char* suffix : {"", "-wal", "-shm"}) DataFolder::KeepPrivate(WithSuffix(file, suffix));

  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "open");
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 1000);

  // The first statement reads the header: this is where a file that is no database shows itself.
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  std::string mode;
  if (rc == SQLITE_ROW) mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) return fail(rc, "journal mode");
  if (mode != "wal") Log::Warning("preference store " + file.string() + " runs in journal mode " + mode + ", not wal");

  // FULL: each commit syncs the log, so a Set that returned survives a power cut or a kill.
  rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "synchronous");

  stmt = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr);
  std::string verdict;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      }
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return fail(rc, "integrity check");
  if (verdict != "ok") {
    CloseDb();
    return Attempt{OpenStatus::Unreadable, "integrity check: " + verdict};
  }

  rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "create table");

  struct Statement {
    sqlite3_stmt** target;
    const char* sql;
  };
  const Statement statements[] = {
      {&get_, "SELECT type, value FROM prefs WHERE key = ?1"},
      {&set_,
       "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
       " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&has_, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&delete_, "DELETE FROM prefs WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM prefs"},
  };
  for (const Statement& s : statements) {
    rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.target, nullptr);
    if (rc != SQLITE_OK) {
      // A sound database whose prefs table is not ours is as unusable as a broken one.
      int primary = rc & 0xff;
      Attempt attempt{primary == SQLITE_ERROR || IsUnreadable(rc) ? OpenStatus::Unreadable : OpenStatus::Failed,
                      "unexpected table layout: " + Describe(db_, rc)};
      CloseDb();
      return attempt;
    }
  }
  return Attempt{OpenStatus::Ok, {}};
}

bool PrefsDb::MoveAside(const fs::path& file, fs::path& aside, std::string& error) {
  std::string base = file.string() + ".corrupt-" + Timestamp();
  aside = base;
  for (int n = 1; fs::exists(aside) || fs::exists(WithSuffix(aside, "-wal")); ++n) {
    aside = base + "-" + std::to_string(n);
  }
  // The log first and the main file last: a kill in between leaves the unreadable file in place to be
  // moved again next start, never a stray log beside a fresh file (SQLite would replay it into it).
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path from = WithSuffix(file, suffix);
    std::error_code ec;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, WithSuffix(aside, suffix), ec);
    if (ec) {
      error = "rename " + from.string() + ": " + ec.message();
      return false;
    }
  }
  std::error_code ec;
  if (fs::exists(file, ec)) fs::rename(file, aside, ec);
  if (ec) {
    error = "rename " + file.string() + ": " + ec.message();
    return false;
  }
  return true;
}

void PrefsDb::CloseDb() {
  for (sqlite3_stmt** stmt : {&get_, &set_, &has_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_ != nullptr) {
    // The last connection checkpoints the log into the main file and removes it.
    int rc = sqlite3_close(db_);
    if (rc != SQLITE_OK) Log::Error("closing the preference store: " + Describe(db_, rc));
  }
  db_ = nullptr;
}

bool PrefsDb::Run(sqlite3_stmt* stmt, int bound, std::string_view what) {
  ResetOnExit reset{stmt};
  int rc = bound == SQLITE_OK ? sqlite3_step(stmt) : bound;
  if (rc == SQLITE_DONE) return true;
  Log::Error("preference store: " + std::string(what) + " failed: " + Describe(db_, rc));
  return false;
}

sqlite3_stmt* PrefsDb::Lookup(std::string_view key, Kind kind) {
  if (db_ == nullptr) return nullptr;
  int rc = BindText(get_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW && sqlite3_column_int(get_, 0) == static_cast<int>(kind)) return get_;
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    Log::Error("preference store: reading key \"" + std::string(key) + "\" failed: " + Describe(db_, rc));
  }
  ResetOnExit reset{get_};
  return nullptr;
}

std::optional<std::string> PrefsDb::GetString(std::string_view key) {
  sqlite3_stmt* row = Lookup(key, Kind::String);
  ResetOnExit reset{row};
  if (row == nullptr || sqlite3_column_type(row, 1) != SQLITE_TEXT) return std::nullopt;
  const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
  int size = sqlite3_column_bytes(row, 1);
  return std::string(text != nullptr ? text : "", static_cast<size_t>(size));
}

std::optional<int> PrefsDb::GetInt(std::string_view key) {
  sqlite3_stmt* row = Lookup(key, Kind::Int);
  ResetOnExit reset{row};
  if (row == nullptr || sqlite3_column_type(row, 1) != SQLITE_INTEGER) return std::nullopt;
  sqlite3_int64 value = sqlite3_column_int64(row, 1);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<float> PrefsDb::GetFloat(std::string_view key) {
  sqlite3_stmt* row = Lookup(key, Kind::Float);
  ResetOnExit reset{row};
  if (row == nullptr) return std::nullopt;
  // SQLite keeps a NaN as NULL.
  int type = sqlite3_column_type(row, 1);
  if (type == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
  if (type != SQLITE_FLOAT) return std::nullopt;
  return static_cast<float>(sqlite3_column_double(row, 1));
}

bool PrefsDb::SetString(std::string_view key, std::string_view value) {
  if (db_ == nullptr) return false;
  int rc = BindText(set_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(set_, 2, static_cast<int>(Kind::String));
  if (rc == SQLITE_OK) rc = BindText(set_, 3, value);
  return Run(set_, rc, "writing key \"" + std::string(key) + "\"");
}

bool PrefsDb::SetInt(std::string_view key, int value) {
  if (db_ == nullptr) return false;
  int rc = BindText(set_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(set_, 2, static_cast<int>(Kind::Int));
  if (rc == SQLITE_OK) rc = sqlite3_bind_int64(set_, 3, value);
  return Run(set_, rc, "writing key \"" + std::string(key) + "\"");
}

bool PrefsDb::SetFloat(std::string_view key, float value) {
  if (db_ == nullptr) return false;
  int rc = BindText(set_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(set_, 2, static_cast<int>(Kind::Float));
  if (rc == SQLITE_OK) rc = sqlite3_bind_double(set_, 3, static_cast<double>(value));
  return Run(set_, rc, "writing key \"" + std::string(key) + "\"");
}

bool PrefsDb::HasKey(std::string_view key) {
  if (db_ == nullptr) return false;
  ResetOnExit reset{has_};
  int rc = BindText(has_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(has_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    Log::Error("preference store: looking up key \"" + std::string(key) + "\" failed: " + Describe(db_, rc));
  return rc == SQLITE_ROW;
}

StoreRead PrefsDb::ReadString(std::string_view key) {
  StoreRead read;
  if (db_ == nullptr) {
    read.status = StoreRead::Failed;
    read.error = "the preference store is not open";
    return read;
  }
  ResetOnExit reset{get_};
  int rc = BindText(get_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(get_);
  if (rc == SQLITE_DONE) return read;
  if (rc != SQLITE_ROW) {
    read.status = StoreRead::Failed;
    read.error = "reading key \"" + std::string(key) + "\" failed: " + Describe(db_, rc);
    return read;
  }
  if (sqlite3_column_int(get_, 0) != static_cast<int>(Kind::String) || sqlite3_column_type(get_, 1) != SQLITE_TEXT) {
    read.status = StoreRead::Failed;
    read.error = "key \"" + std::string(key) + "\" does not hold text";
    return read;
  }
  const char* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 1));
  read.value.assign(text != nullptr ? text : "", static_cast<size_t>(sqlite3_column_bytes(get_, 1)));
  read.status = StoreRead::Found;
  return read;
}

bool PrefsDb::DeleteKey(std::string_view key) {
  if (db_ == nullptr) return false;
  return Run(delete_, BindText(delete_, 1, key), "deleting key \"" + std::string(key) + "\"");
}

bool PrefsDb::DeleteAll() {
  if (db_ == nullptr) return false;
  return Run(deleteAll_, SQLITE_OK, "deleting all keys");
}

}  // namespace ph
