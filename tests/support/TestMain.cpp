// Test entry: headless SDL drivers, a seeded random generator, quiet log unless asked.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::testing::InitGoogleTest(&argc, argv);
  ph::Random::InitState(12345);
  if (!std::getenv("PLAYHOUSE_TEST_LOG")) ph::Log::SetLevel(ph::LogLevel::Off);
  return RUN_ALL_TESTS();
}
