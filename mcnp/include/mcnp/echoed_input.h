#pragma once

// The input deck an MCNP output echoes before its run ("    7-       f4:p 8"),
// kept in flat memory: hashes of its lines, and what its rand and nps cards
// say of the histories it ran. Two runs of one deck echo the same lines but
// for these two cards (their own seed or first history, their own count);
// a part of a split run is told by them. The deck itself is hashed the same
// way, so that an output can be checked against the deck it claims.

#include <cstdint>
#include <string>
#include <string_view>

namespace mcnp {

// The default seed of MCNP's default random-number generator.
inline constexpr const char* kDefaultSeed = "19073486328125";

struct EchoedInput {
  long lines = 0;                  // input lines after the title (blank lines not counted)
  std::uint64_t deck = 0;          // hash of those lines but the rand and nps cards
  std::uint64_t whole = 0;         // hash of all of them
  std::string seed = kDefaultSeed; // rand card's seed=
  long long firstHistory = 1;      // rand card's hist=
  long long histories = -1;        // nps card's count, -1: no nps card

  // The lines told something: the title alone tells nothing.
  bool known() const { return lines > 0; }
};

// Adds one input line after the title (as written in the deck, or as the
// output echoes it): trailing blanks do not count, blank lines are passed
// over.
void addInputLine(EchoedInput& input, std::string_view line);

// The same of a whole deck: its lines after the first (the title).
EchoedInput inputOfDeck(std::string_view deck);

} // namespace mcnp
