// What several benchmarks need: a throwaway data folder with the preference store open, and the number
// of heap allocations made so far (counted by CountAllocations.cpp, linked into every benchmark).
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/store/PrefsStore.h"

namespace ph::bench {

// Heap allocations (operator new, every form) since the program started.
uint64_t Allocations();

// Header-only, so benchmarks without the store need not link it.
class TempStore {
 public:
  explicit TempStore(const std::string& prefix = "playhouse-bench") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) folder_ = pattern;
    PrefsStore::Open(folder_);
  }
  ~TempStore() {
    PrefsStore::Close();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

}  // namespace ph::bench
