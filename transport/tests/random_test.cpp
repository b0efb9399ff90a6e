// The random streams: the generator's values worked out with 128-bit
// arithmetic, skip-ahead against stepping one by one, and the ends of (0, 1).

#include "transport/random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using transport::RandomStream;

constexpr std::uint64_t g = 19073486328125ULL; // 5^19
constexpr unsigned __int128 modulus = static_cast<unsigned __int128>(1) << 63;

std::uint64_t stepByHand(std::uint64_t x) {
  return static_cast<std::uint64_t>((static_cast<unsigned __int128>(g) * x + 1) % modulus);
}

double uniformOf(std::uint64_t x) {
  return (static_cast<double>(x >> 11) + 0.5) / 4503599627370496.0; // 2^52
}

TEST(RandomStream, FirstValuesFollowTheRecurrence) {
  // 5^19 is 19073486328125, so from seed 1 the first state is 5^19 + 1.
  RandomStream stream(1, 1);
  EXPECT_EQ(stream.state(), 1u);
  stream.uniform();
  EXPECT_EQ(stream.state(), 19073486328126ULL);

  for (std::uint64_t seed : {std::uint64_t{1}, std::uint64_t{12345}, RandomStream::defaultSeed,
                             (std::uint64_t{1} << 63) - 1}) {
    RandomStream s(seed, 1);
    std::uint64_t x = seed;
    for (int i = 0; i < 5; ++i) {
      x = stepByHand(x);
      EXPECT_DOUBLE_EQ(s.uniform(), uniformOf(x)) << "seed " << seed << " value " << i;
      EXPECT_EQ(s.state(), x);
    }
  }
}

TEST(RandomStream, SkipAheadEqualsSteppingOneByOne) {
  const std::uint64_t seed = RandomStream::defaultSeed;
  std::uint64_t x = seed;
  std::uint64_t done = 0;
  for (std::uint64_t n : {0ULL, 1ULL, 2ULL, 3ULL, 7ULL, 1000ULL, 152917ULL, 2 * 152917ULL + 5}) {
    while (done < n) {
      x = stepByHand(x);
      ++done;
    }
    EXPECT_EQ(RandomStream::skipAhead(seed, n), x) << n << " steps";
  }
}

TEST(RandomStream, HistoriesStartOneStrideApart) {
  const std::uint64_t seed = 987654321;
  std::uint64_t x = seed;
  for (std::uint64_t history = 1; history <= 3; ++history) {
    EXPECT_EQ(RandomStream(seed, history).state(), x) << "history " << history;
    for (std::uint64_t i = 0; i < 152917; ++i)
      x = stepByHand(x);
  }
  // History 1000 from 999 strides at once, and from 999 single strides.
  RandomStream walked(seed, 1);
  for (int i = 0; i < 999; ++i)
    walked.skip(152917);
  EXPECT_EQ(RandomStream(seed, 1000).state(), walked.state());
}

TEST(RandomStream, NextHistoryStartsWhereTheNextStreamStarts) {
  for (std::uint64_t seed : {std::uint64_t{1}, RandomStream::defaultSeed}) {
    RandomStream running(seed, 1);
    for (std::uint64_t history = 2; history <= 6; ++history) {
      for (std::uint64_t i = 0; i < history * 7; ++i) // draws of the history before
        running.uniform();
      running.nextHistory();
      RandomStream fresh(seed, history);
      EXPECT_EQ(running.state(), fresh.state()) << "history " << history;
      EXPECT_EQ(running.uniform(), fresh.uniform());
    }
  }
  // A history whose offset (history - 1) * stride passes 2^64 starts at
  // the true offset taken modulo the period 2^63 (worked in 128 bits).
  const std::uint64_t far = (std::uint64_t{1} << 50) + 1;
  const unsigned __int128 offset = static_cast<unsigned __int128>(far - 1) * 152917;
  EXPECT_EQ(RandomStream(5, far).state(),
            RandomStream::skipAhead(5, static_cast<std::uint64_t>(offset % modulus)));
}

TEST(RandomStream, FullPeriodAndOpenInterval) {
  // The generator has the full period 2^63: skipping 2^63 steps returns.
  EXPECT_EQ(RandomStream::skipAhead(424242, std::uint64_t{1} << 63), 424242u);
  // The states just before 0 and before 2^63 - 1 give the extreme values,
  // still inside (0, 1).
  const std::uint64_t all = (std::uint64_t{1} << 63) - 1;
  RandomStream toZero(RandomStream::skipAhead(0, all), 1);
  const double smallest = toZero.uniform();
  EXPECT_EQ(toZero.state(), 0u);
  EXPECT_GT(smallest, 0.0);
  RandomStream toTop(RandomStream::skipAhead(all, all), 1);
  const double largest = toTop.uniform();
  EXPECT_EQ(toTop.state(), all);
  EXPECT_LT(largest, 1.0);
}

} // namespace
