#pragma once

// The seed of a test that draws random moments or values: taken from
// QUORVELIN_TEST_SEED when it is set, else drawn, and printed either way so
// that a failing run can be replayed with the same draws.

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace testing_support {

inline unsigned testSeed() {
  unsigned seed = 0;
  const char* given = std::getenv("QUORVELIN_TEST_SEED");
  if (given != nullptr && *given != '\0') {
    seed = static_cast<unsigned>(std::strtoul(given, nullptr, 10));
  } else {
    seed = std::random_device{}();
  }
  std::fprintf(stderr, "random seed %u (QUORVELIN_TEST_SEED=%u replays this run)\n", seed, seed);
  return seed;
}

} // namespace testing_support
