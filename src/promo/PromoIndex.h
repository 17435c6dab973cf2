// The icon cache's index file ("promos/data.dat"): records of two strings, local name then remote
// address, from the start of the file to its end, no header, no count. A string is its UTF-8 byte length
// as an unsigned varint (7 bits a byte, lowest group first, high bit on every byte but the last), then
// the bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace DorvoFMK {

struct IndexRecord {
  std::string local;   // file name in the icon folder: 40 lower-case hex digits
  std::string remote;  // the icon's address
  bool operator==(const IndexRecord&) const = default;
};

struct IndexReadResult {
  std::vector<IndexRecord> records;  // every well-formed record, in file order
  std::vector<std::string> problems;  // one line per record skipped, or for a cut-off end
};

// Parses index bytes. The file comes from outside: a record whose local name is not a plain digest or
// whose remote is no valid UTF-8 is skipped; a length running past the end stops the read there. What
// came before a fault is kept.
IndexReadResult ParseIndex(std::string_view bytes);

std::string EncodeIndex(const std::vector<IndexRecord>& records);

// Writes the index so that a kill at any moment leaves the old file or the new one, never half of
// either: a new file beside it, flushed to disk, then renamed over it. False (with a log error) on failure.
bool WriteIndexFile(const std::filesystem::path& file, const std::vector<IndexRecord>& records);

// Writes the index on a thread of its own, so a frame never waits for the disk. Only the newest
// submitted index is written (each one is complete); Flush waits until it is on disk.
struct IndexWriter {
  static void Submit(const std::filesystem::path& file, std::vector<IndexRecord> records);
  static void Flush();
};

// Reads the whole file; an absent file is an empty index.
IndexReadResult ReadIndexFile(const std::filesystem::path& file);

bool IsValidUtf8(std::string_view s);

}  // namespace DorvoFMK
