/*
 * Draws all values from one shared state, so results depend on the seed and on the order and
 * number of calls.
 */
#include "platform/core/Random.h"

namespace ph {
namespace {
// xoshiro256** seeded through splitmix64: small, fast, the same on every platform.
struct Gen {
  uint64_t s[4];
  void Seed(uint64_t seed) {
    for (auto& v : s) {
      seed += 0x9e3779b97f4a7c15ull;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
      v = z ^ (z >> 31);
    }
  }
  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t Next() {
    uint64_t r = Rotl(s[1] * 5, 7) * 9, t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return r;
  }
};
// Seeded with a fixed value on first use, so draws before InitState repeat between runs too.
Gen& G() {
  static Gen g = [] {
    Gen x{};
    x.Seed(0x5eed);
    return x;
  }();
  return g;
}
}  // namespace

void Random::InitState(uint64_t seed) { G().Seed(seed); }
uint64_t Random::NextU64() { return G().Next(); }

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened first, as hi - lo can overflow an int: -2000000000 to 2000000000 spans 4000000000.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  // Rejection keeps it unbiased.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  // For a span of 10 the limit is a multiple of 10, so each remainder is equally likely; a redraw
  // uses up another value.
  uint64_t r;
  do r = G().Next();
  while (r >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps: both 0 and 1 can occur.
  return static_cast<float>(static_cast<double>(G().Next() >> 40) / 16777215.0);
}

float Random::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

}  // namespace ph
