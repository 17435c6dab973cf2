/*
 * Turns index records into bytes and back, and puts them on disk. Reading loads the whole file and
 * hands the bytes to ParseIndex, which collects good records and a line of text for each problem.
 * Writing goes the other way: EncodeIndex builds the bytes and WriteIndexFile replaces the file
 * through a temporary one. IndexWriter passes its work to one process-wide Writer, whose thread
 * takes a job from a single slot guarded by a mutex. A newer job replaces one still waiting in
 * that slot, so each submission has to hold the full list.
 */
#include "promo/PromoIndex.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/net/Sha1.h"

namespace DorvoFMK {

namespace {

// A length beyond 32 bits can only be garbage: no index string comes near that.
bool ReadVarint(std::string_view bytes, size_t& at, uint64_t& value) {
  // Shifts run 0, 7, 14, 21, 28, so at most five bytes are read; a fifth byte that still has its
  // high bit set fails. Bytes 0xAC 0x02 give 0x2C + (2 << 7) = 300. Five bytes can carry 35 bits,
  // hence the range check on the last one. On failure at has already moved, so the caller must not
  // go on from it.
  value = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    if (at >= bytes.size()) return false;
    auto b = static_cast<uint8_t>(bytes[at++]);
    value |= uint64_t{b & 0x7fu} << shift;
    if ((b & 0x80u) == 0) return value <= 0xffffffffu;
  }
  return false;
}

// The inverse of ReadVarint: 300 becomes 0xAC 0x02, and any value below 128, zero included, takes
// a single byte.
void WriteVarint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out += static_cast<char>((v & 0x7f) | 0x80);
    v >>= 7;
  }
  out += static_cast<char>(v);
}

bool ReadString(std::string_view bytes, size_t& at, std::string& out) {
  uint64_t length = 0;
  if (!ReadVarint(bytes, at, length)) return false;
  // at never passes the size, so the subtraction cannot wrap, whereas at + length could where
  // size_t has 32 bits.
  if (length > bytes.size() - at) return false;
  out.assign(bytes.substr(at, length));
  at += length;
  return true;
}

}  // namespace

// Decodes each sequence to its code point, then checks that value's range. E2 82 AC starts with 2
// and grows to 0x82 and then 0x20AC, which passes. An empty string is valid, so ParseIndex tests
// for an empty address itself.
bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<uint8_t>(s[i]);
    int extra;
    uint32_t cp;
    if (c < 0x80) extra = 0, cp = c;
    else if (c >= 0xc2 && c <= 0xdf) extra = 1, cp = c & 0x1f;
    else if (c >= 0xe0 && c <= 0xef) extra = 2, cp = c & 0x0f;
    else if (c >= 0xf0 && c <= 0xf4) extra = 3, cp = c & 0x07;
    else return false;
    // The lead byte and its extra bytes must all be present: with extra = 2 at least three bytes
    // must remain, or s[i + k] would read past the end.
    if (s.size() - i <= static_cast<size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      auto cc = static_cast<uint8_t>(s[i + k]);
      if ((cc & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    // Refuses three-byte forms of values that fit in two bytes, and the surrogate range. Two-byte
    // forms need no such test because leads 0xC0 and 0xC1 were refused above.
    if (extra == 2 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))) return false;
    if (extra == 3 && (cp < 0x10000 || cp > 0x10ffff)) return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

IndexReadResult ParseIndex(std::string_view bytes) {
  IndexReadResult result;
  size_t at = 0;
  int index = 0;
  while (at < bytes.size()) {
    size_t recordStart = at;
    IndexRecord r;
    if (!ReadString(bytes, at, r.local) || !ReadString(bytes, at, r.remote)) {
      // Without a usable length there is no way to tell where the next record begins, so the loop
      // ends here. The records below, with bad contents but sound lengths, can be stepped over.
      result.problems.push_back("record " + std::to_string(index) + " at byte " + std::to_string(recordStart) +
                                ": cut off or a length beyond the file; the rest is ignored");
      break;
    }
    if (!ph::IsSha1Hex(r.local))
      result.problems.push_back("record " + std::to_string(index) + ": local name is not a digest; skipped");
    else if (r.remote.empty() || !IsValidUtf8(r.remote))
      result.problems.push_back("record " + std::to_string(index) + ": remote address is empty or not UTF-8; skipped");
    else
      result.records.push_back(std::move(r));
    // Skipped records count too, so the number in a problem line is the position in the file, not
    // in result.records.
    ++index;
  }
  return result;
}

// Writes what it is given without the checks ParseIndex makes. A 40-byte local name and a 30-byte
// address take 1 + 40 + 1 + 30 = 72 bytes; no records give no bytes, which read back as an empty
// index.
std::string EncodeIndex(const std::vector<IndexRecord>& records) {
  std::string out;
  for (const IndexRecord& r : records) {
    WriteVarint(out, r.local.size());
    out += r.local;
    WriteVarint(out, r.remote.size());
    out += r.remote;
  }
  return out;
}

bool WriteIndexFile(const std::filesystem::path& file, const std::vector<IndexRecord>& records) {
  std::error_code ec;
  // The error is not looked at here: if the folder is missing after this, the open below fails and
  // reports it.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::string bytes = EncodeIndex(records);
  // The temporary file sits in the same folder, so the rename stays within one file system and can
  // replace the target in one step.
  std::filesystem::path temp = file;
  temp += ".new";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    ph::Log::Error("promo index: cannot write " + temp.string() + ": " + std::strerror(errno));
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so done moves on by what was accepted and the loop
    // offers the rest. A call interrupted by a signal is simply repeated.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a power cut could leave the new name
  // on a file without its contents.
  if (ok && ::fsync(fd) != 0) ok = false;
  // Saved now because close may overwrite errno before the message is built.
  int err = errno;
  ::close(fd);
  if (ok) {
    std::filesystem::rename(temp, file, ec);
    if (ec) {
      ok = false;
      err = ec.value();
    }
  }
  if (!ok) {
    ph::Log::Error("promo index: cannot write " + file.string() + ": " + std::strerror(err));
    std::filesystem::remove(temp, ec);
  }
  return ok;
}

namespace {

// mutex_ guards pending_, busy_ and stop_. wake_ tells the thread that there is a job or a stop;
// idle_ tells Flush that a write has ended.
class Writer {
 public:
  ~Writer() {
    {
      // Run looks at pending_ before it gives up, so a job submitted just before shutdown is still
      // written while the join waits.
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  void Submit(std::filesystem::path file, std::vector<IndexRecord> records) {
    {
      std::lock_guard lock(mutex_);
      pending_ = Job{std::move(file), std::move(records)};
      // The thread starts with the first job. It may begin before this block ends, but then waits
      // for mutex_ and finds pending_ already filled.
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
  }
  void Flush() {
    std::unique_lock lock(mutex_);
    // Returns at once if nothing was ever submitted. It also returns after a failed write, which
    // shows up in the log alone.
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
  }

 private:
  struct Job {
    std::filesystem::path file;
    std::vector<IndexRecord> records;
  };
  void Run() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stop_ || pending_; });
      if (!pending_) return;  // stopping with nothing left to write
      Job job = std::move(*pending_);
      pending_.reset();
      // Set in the same locked stretch that empties pending_, so Flush cannot find both clear
      // while a write is still to come.
      busy_ = true;
      // The disk work runs without the lock, so Submit can store a newer job meanwhile; the next
      // pass picks it up.
      lock.unlock();
      WriteIndexFile(job.file, job.records);
      lock.lock();
      busy_ = false;
      idle_.notify_all();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::optional<Job> pending_;
  bool busy_ = false, stop_ = false;
  std::thread thread_;
};

Writer& TheWriter() {
  // Built on first use and destroyed at normal program exit, where the destructor finishes the
  // waiting job.
  static Writer writer;
  return writer;
}

}  // namespace

void IndexWriter::Submit(const std::filesystem::path& file, std::vector<IndexRecord> records) {
  TheWriter().Submit(file, std::move(records));
}

void IndexWriter::Flush() { TheWriter().Flush(); }

IndexReadResult ReadIndexFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // The temporary string lives until ParseIndex returns, and the records own copies of their text,
  // so no view outlives the buffer.
  return ParseIndex(buffer.str());
}

}  // namespace DorvoFMK
