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

class RandomStream {
public:
  static constexpr std::uint64_t multiplier = 19073486328125ULL; // 5^19
  static constexpr std::uint64_t increment = 1;
  static constexpr std::uint64_t stride = 152917;         // numbers reserved per history
  static constexpr std::uint64_t mask = (1ULL << 63) - 1; // modulus 2^63
  static constexpr std::uint64_t defaultSeed = 19073486328125ULL;

  // History `history` (1 for the first) of the run seeded by `seed`: its
  // state is the seed advanced by (history - 1) * stride steps. Only the low
  // 63 bits of the seed count.
  RandomStream(std::uint64_t seed, std::uint64_t history);

  // The next number, uniform in the open interval (0, 1): the state advances
  // one step and its top 52 bits, plus half a unit, are scaled to (0, 1).
  double uniform();

  // The generator's state (the last integer drawn, or the start).
  std::uint64_t state() const { return state_; }

  // Advances the state by n steps at once, as n calls of uniform() would.
  void skip(std::uint64_t n) { state_ = skipAhead(state_, n); }

  // The state n steps after `state`, in O(log n) multiplications.
  static std::uint64_t skipAhead(std::uint64_t state, std::uint64_t n);

private:
  std::uint64_t state_;
};

} // namespace transport
