// What the fuzz targets share. Every target is one file with
//   PH_FUZZ_TARGET(name) { ... data, size ... }
// and they all live in one program, playhouse_fuzz, which runs the target named by the link it is
// started through (fuzz_record runs "record") or by PLAYHOUSE_FUZZ_TARGET.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ph::fuzz {

using Target = void (*)(const uint8_t* data, size_t size);
// Registers a target at start-up; returns a dummy for the static that does it.
int Register(const char* name, Target target);

#define PH_FUZZ_TARGET(name)                                                            \
  static void FuzzTarget_##name(const uint8_t* data, size_t size);                      \
  [[maybe_unused]] static int fuzzRegistered_##name = ph::fuzz::Register(#name, &FuzzTarget_##name); \
  static void FuzzTarget_##name(const uint8_t* data, size_t size)

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// A property that must hold for every input; the drivers keep the input that broke it.
#define PH_FUZZ_CHECK(cond, what)                                             \
  do {                                                                        \
    if (!(cond)) {                                                            \
      std::fprintf(stderr, "fuzz: %s (%s:%d)\n", what, __FILE__, __LINE__);   \
      std::abort();                                                           \
    }                                                                         \
  } while (0)

}  // namespace ph::fuzz
