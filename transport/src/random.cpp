// The 63-bit linear congruential generator and its skip-ahead (Brown 1994).

#include "transport/random.h"

namespace transport {

RandomStream::RandomStream(std::uint64_t seed, std::uint64_t history)
    : state_(skipAhead(seed & mask, (history > 0 ? history - 1 : 0) * stride)) {}

double RandomStream::uniform() {
  state_ = (multiplier * state_ + increment) & mask;
  // The top 52 of the 63 bits, centred in their interval: never 0, never 1.
  return (static_cast<double>(state_ >> 11) + 0.5) * 0x1p-52;
}

std::uint64_t RandomStream::skipAhead(std::uint64_t state, std::uint64_t n) {
  // n steps of x -> g x + c are x -> G x + C with G = g^n and
  // C = c (g^(n-1) + ... + 1); both are built from the binary digits of n.
  // Unsigned arithmetic wraps modulo 2^64, which keeps the low 63 bits exact.
  std::uint64_t bigG = 1, bigC = 0;
  std::uint64_t g = multiplier, c = increment;
  while (n > 0) {
    if (n & 1) {
      bigG = bigG * g;
      bigC = bigC * g + c;
    }
    c = (g + 1) * c;
    g = g * g;
    n >>= 1;
  }
  return (bigG * state + bigC) & mask;
}

} // namespace transport
