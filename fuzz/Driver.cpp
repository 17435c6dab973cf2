// A seeded random-input driver for the fuzz targets, used where clang's libFuzzer is not linked. It
// speaks a small part of libFuzzer's command line, so one command runs either build:
//   fuzz_x [-runs=N] [-max_total_time=S] [-seed=N] [-max_len=N] [-artifact_prefix=P] SEED_DIR_OR_FILE...
// Every seed runs once as it is, then mutated copies of the seeds (bytes flipped, dropped, repeated,
// JSON tokens put in, two seeds spliced) until the runs or the time are used up. An input that crashes
// (a sanitizer report, an uncaught exception) is written to <prefix>crash-<n> before the process dies.
#if defined(__SANITIZE_ADDRESS__)
#define PH_FUZZ_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang's answer to the same question; either branch turns on the one switch that brings in the
// death callback in main.
#define PH_FUZZ_SANITIZED 1
#endif
#endif
#ifdef PH_FUZZ_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Weak, so its address is null when no target defines it; main tests that before calling.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// Global because the crash handlers take no arguments: whatever is here when the process dies is
// what gets saved.
std::vector<uint8_t> current;
std::string artifactPrefix = "./";

// Runs from the terminate handler and from the sanitizer's death callback, which can both fire in
// one crash. The flag is set before any work, so a second call returns at once. The name is a hash
// of the bytes, so the same input gives the same file name on every run.
void SaveCurrent() {
  static bool saved = false;
  if (saved) return;
  saved = true;
  uint64_t hash = 1469598103934665603ull;
  for (uint8_t b : current) hash = (hash ^ b) * 1099511628211ull;
  char name[32];
  std::snprintf(name, sizeof name, "crash-%016llx", static_cast<unsigned long long>(hash));
  std::string path = artifactPrefix + name;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(current.data(), 1, current.size(), f);
    std::fclose(f);
    std::fprintf(stderr, "fuzz: the input that failed (%zu bytes) is in %s\n", current.size(), path.c_str());
  }
}

// A terminate handler must not return, and nothing runs after abort, so the input is saved first.
void OnTerminate() {
  std::fprintf(stderr, "fuzz: uncaught exception\n");
  SaveCurrent();
  std::abort();
}

// Matches only when something follows the name: "-runs=" alone returns false and main then refuses
// it as unknown. Text that is not a number reads as 0.
bool Flag(std::string_view arg, std::string_view name, long long& out) {
  if (!arg.starts_with(name) || arg.size() <= name.size()) return false;
  out = std::atoll(std::string(arg.substr(name.size())).c_str());
  return true;
}

constexpr std::string_view kTokens[] = {
    "{", "}", "[", "]", "\"", ":", ",", "null", "true", "false", "0", "-1", "1e309", "-0", "2147483648",
    "9223372036854775808", "-9223372036854775809", "0.5", "\"\"", "{}", "[]", "\\u0000", "\\ud800", "\xff",
    "\"name\"", "\"instance\"", "\"overrides\"", "\"components\"", "\"children\"", "\"frame\"", "\"expect\"",
    "\"type\"", "\"position\"", "\"touches\"", "\"keys\"", "/", "..", "@"};

// Applies 1 to 4 random edits, each working on the result of the one before. seeds must not be
// empty, since the splice indexes into it; main makes sure of that.
void Mutate(std::vector<uint8_t>& in, const std::vector<std::vector<uint8_t>>& seeds, std::mt19937_64& rng,
            size_t maxLen) {
  // An index below n, with 0 for n == 0 so the modulo never divides by zero. Callers pass size() +
  // 1 where the end is a valid place to insert.
  auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
  int steps = 1 + static_cast<int>(rng() % 4);
  for (int s = 0; s < steps; ++s) {
    switch (rng() % 7) {
      case 0:
        if (!in.empty()) in[pick(in.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:
        if (!in.empty()) in[pick(in.size())] = static_cast<uint8_t>(rng());
        break;
      case 2: {  // drop a run of bytes
        if (in.empty()) break;
        // The run stays inside the input: with 10 bytes and at = 7, the min gives 3, so n is 1 to
        // 3 and at + n is at most 10.
        size_t at = pick(in.size()), n = 1 + pick(std::min<size_t>(16, in.size() - at));
        in.erase(in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at + n));
        break;
      }
      case 3: {  // repeat a run of bytes
        if (in.empty()) break;
        size_t at = pick(in.size()), n = 1 + pick(std::min<size_t>(64, in.size() - at));
        // Copied out first, because inserting a vector's own range into itself is not allowed.
        std::vector<uint8_t> run(in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at + n));
        in.insert(in.begin() + static_cast<long>(pick(in.size() + 1)), run.begin(), run.end());
        break;
      }
      case 4:
      case 5: {  // a JSON token where the parsers branch
        std::string_view t = kTokens[pick(std::size(kTokens))];
        in.insert(in.begin() + static_cast<long>(pick(in.size() + 1)), t.begin(), t.end());
        break;
      }
      default: {  // the head of this input with the tail of another seed
        const std::vector<uint8_t>& other = seeds[pick(seeds.size())];
        if (other.empty()) break;
        // keep may be 0 or the whole input, while from stays below the other seed's size, so at
        // least its last byte is added.
        size_t keep = pick(in.size() + 1), from = pick(other.size());
        in.resize(keep);
        in.insert(in.end(), other.begin() + static_cast<long>(from), other.end());
        break;
      }
    }
  }
  // Cut once after all edits, so an input may grow past the limit in between.
  if (in.size() > maxLen) in.resize(maxLen);
}

// A directory is walked recursively and each regular file becomes one seed; a path that cannot be
// opened ends the program with status 2.
void ReadSeeds(const std::filesystem::path& p, std::vector<std::vector<uint8_t>>& seeds) {
  std::error_code ec;
  if (std::filesystem::is_directory(p, ec)) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(p, ec))
      if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());  // the same order everywhere, so a seed replays exactly
    for (const auto& f : files) ReadSeeds(f, seeds);
    return;
  }
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fuzz: cannot read %s\n", p.c_str());
    std::exit(2);
  }
  seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void RunOne(const std::vector<uint8_t>& input) {
  // Copied before the call, so the saved bytes are the ones the target was given.
  current = input;
  LLVMFuzzerTestOneInput(current.data(), current.size());
}

}  // namespace

int main(int argc, char** argv) {
  long long runs = -1, seconds = 0, seed = 1, maxLen = 64 * 1024;
  std::vector<std::vector<uint8_t>> seeds;
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (Flag(a, "-runs=", runs) || Flag(a, "-max_total_time=", seconds) || Flag(a, "-seed=", seed) ||
        Flag(a, "-max_len=", maxLen))
      continue;
    if (a.starts_with("-artifact_prefix=")) {
      artifactPrefix = std::string(a.substr(17));
      continue;
    }
    if (a.starts_with("-")) {
      std::fprintf(stderr, "fuzz: unknown flag %s (this driver takes -runs, -max_total_time, -seed, -max_len, "
                           "-artifact_prefix)\n", argv[i]);
      return 2;
    }
    ReadSeeds(argv[i], seeds);
  }
  // One empty input stands in, so the modulo and the splice below have a seed to pick.
  if (seeds.empty()) seeds.emplace_back();
  // With neither limit given the loop would never end. With only a time limit, runs stays -1 and
  // does not count.
  if (runs < 0 && seconds <= 0) runs = 10000;
  // Set before the first input runs, so a crash on an unchanged seed is saved too.
  std::set_terminate(OnTerminate);
#ifdef PH_FUZZ_SANITIZED
  __sanitizer_set_death_callback(SaveCurrent);
#endif

  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  long long done = 0;
  // Seeds count towards -runs but are not cut short by it: with 30 seeds, -runs=100 leaves 70
  // mutated inputs, and -runs=10 still runs all 30.
  for (const auto& s : seeds) {
    RunOne(s);
    ++done;
  }
  std::mt19937_64 rng(static_cast<uint64_t>(seed));
  // Stops at whichever limit comes first. Time is checked only between inputs and includes the
  // seed pass.
  while ((runs < 0 || done < runs) && (seconds <= 0 || elapsed() < static_cast<double>(seconds))) {
    // A fresh copy each time, so edits do not build up from one run to the next.
    std::vector<uint8_t> input = seeds[static_cast<size_t>(rng() % seeds.size())];
    Mutate(input, seeds, rng, static_cast<size_t>(maxLen));
    RunOne(input);
    ++done;
  }
  std::printf("Done %lld runs in %.1f second(s) (%zu seeds, seed %lld)\n", done, elapsed(), seeds.size(), seed);
  return 0;
}
