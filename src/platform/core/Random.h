// The one seedable random generator behind every random choice, so a replay is exact.
#pragma once

#include <cstdint>

namespace ph {

struct Random {
  static void InitState(uint64_t seed);
  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  static float Value();
  static uint64_t NextU64();
};

}  // namespace ph
