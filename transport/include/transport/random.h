#pragma once

// The random numbers of the photon transport: a 63-bit linear congruential
// generator, x(k+1) = (g x(k) + c) mod 2^63 with g = 5^19 and c = 1, and one
// stream per history that starts a fixed stride of 152917 numbers after the
// previous history's start (F. B. Brown, "Random number generation with
// arbitrary strides", Trans. Am. Nucl. Soc. 71, 202 (1994)). The start of any
// history is found by skipping ahead in O(log n) steps, so a history draws
// the same numbers whatever thread runs it and whatever ran before it.

#include <cstdint>

namespace transport {

// The state of x(k+1) = (5^19 x(k) + 1) mod 2^63 n steps after `state`:
// n steps are x -> G x + C with G = g^n and C = c (g^(n-1) + ... + 1), both
// built from the binary digits of n. Unsigned arithmetic wraps modulo 2^64,
// which keeps the low 63 bits exact.
constexpr std::uint64_t lcgMultiplier = 19073486328125ULL; // g = 5^19
constexpr std::uint64_t lcgIncrement = 1;                  // c
constexpr std::uint64_t lcgMask = (1ULL << 63) - 1;        // modulus 2^63

constexpr std::uint64_t lcgSkipAhead(std::uint64_t state, std::uint64_t n) {
  std::uint64_t bigG = 1, bigC = 0;
  std::uint64_t g = lcgMultiplier, c = lcgIncrement;
  while (n > 0) {
    if (n & 1) {
      bigG = bigG * g;
      bigC = bigC * g + c;
    }
    c = (g + 1) * c;
    g = g * g;
    n >>= 1;
  }
  return (bigG * state + bigC) & lcgMask;
}

class RandomStream {
public:
  static constexpr std::uint64_t multiplier = lcgMultiplier;
  static constexpr std::uint64_t increment = lcgIncrement;
  static constexpr std::uint64_t stride = 152917; // numbers reserved per history
  static constexpr std::uint64_t mask = lcgMask;
  static constexpr std::uint64_t defaultSeed = 19073486328125ULL;

  // History `history` (1 for the first) of the run seeded by `seed`: its
  // state is the seed advanced by (history - 1) * stride steps. Only the low
  // 63 bits of the seed count.
  RandomStream(std::uint64_t seed, std::uint64_t history)
      : start_(skipAhead(seed & mask, (history > 0 ? history - 1 : 0) * stride)), state_(start_) {}

  // Moves to the start of the next history (history + 1 of the same seed)
  // with one multiplication: what a thread running consecutive histories
  // calls between them instead of constructing a new stream.
  void nextHistory() {
    start_ = (strideMultiplier * start_ + strideIncrement) & mask;
    state_ = start_;
  }

  // The next number, uniform in the open interval (0, 1): the state advances
  // one step and its top 52 bits, plus half a unit, are scaled to (0, 1).
  double uniform() {
    state_ = (multiplier * state_ + increment) & mask;
    // The top 52 of the 63 bits, centred in their interval: never 0, never 1.
    return (static_cast<double>(state_ >> 11) + 0.5) * 0x1p-52;
  }

  // The generator's state (the last integer drawn, or the start).
  std::uint64_t state() const { return state_; }

  // Advances the state by n steps at once, as n calls of uniform() would.
  void skip(std::uint64_t n) { state_ = skipAhead(state_, n); }

  // The state n steps after `state`, in O(log n) multiplications.
  static constexpr std::uint64_t skipAhead(std::uint64_t state, std::uint64_t n) {
    return lcgSkipAhead(state, n);
  }

private:
  // One stride as x -> G x + C: C is where 0 goes, G + C where 1 goes.
  // (The history's offset (history - 1) * stride may wrap modulo 2^64: a
  // multiple of the period, so the start is still right.)
  static constexpr std::uint64_t strideIncrement = lcgSkipAhead(0, stride);
  static constexpr std::uint64_t strideMultiplier =
      (lcgSkipAhead(1, stride) - strideIncrement) & lcgMask;

  std::uint64_t start_; // the state at the start of the current history
  std::uint64_t state_;
};

} // namespace transport
