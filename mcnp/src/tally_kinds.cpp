/*
 * Keeps two small tables, one of tally types with their description and units and one of particle
 * names, and turns numbers, flags and text into words and back. The particle table's order ties
 * its functions together: entry i stands for bit i of a code and for flag i of a flag list, so
 * reordering it changes what existing codes mean.
 */
#include "mcnp/tally_kinds.h"

#include "cli/text.h"
#include "mcnp/text_fields.h"

namespace mcnp {

namespace {

struct TallyKind {
  int type;
  const char* description;
  const char* units;
};

constexpr TallyKind kTallyKinds[] = {
    {1, "number of particles crossing a surface.", "particles"},
    {2, "particle flux averaged over a surface.", "1/cm**2"},
    {4, "track length estimate of particle flux.", "1/cm**2"},
    {5, "particle flux at a point detector.", "1/cm**2"},
    {6, "track length estimate of heating.", "mev/gram"},
    {7, "track length estimate of fission heating.", "mev/gram"},
    {8, "energy distribution of pulses created in a detector.", "pulses"},
};

// A linear search; a type outside the table gives null, which the two callers below turn into an
// empty string.
const TallyKind* kindOf(int type) {
  for (const TallyKind& kind : kTallyKinds)
    if (kind.type == type)
      return &kind;
  return nullptr;
}

// The particles in the order of the flags and of the codes' bits.
constexpr const char* kParticleNames[] = {"neutrons", "photons", "electrons"};

} // namespace

std::string tallyDescription(int type) {
  const TallyKind* kind = kindOf(type);
  return kind ? kind->description : "";
}

std::string defaultUnits(int type) {
  const TallyKind* kind = kindOf(type);
  return kind ? kind->units : "";
}

// Code 5 has bits 0 and 2 set and gives "neutrons electrons"; bits above the third are ignored.
std::string particleCodeName(int code) {
  std::string names;
  for (int i = 0; i < 3; ++i)
    if (code & (1 << i))
      names += (names.empty() ? "" : " ") + std::string(kParticleNames[i]);
  return names;
}

// The position of a flag picks the name, so words other than "1" still advance the index: "0 1 0
// 1" gives "photons particle 4".
std::string particleFlagNames(std::string_view flags) {
  std::string names;
  int index = 0;
  for (std::string_view word = cli::nextWord(flags); !word.empty();
       word = cli::nextWord(flags), ++index) {
    if (word != "1")
      continue;
    const std::string name =
        index < 3 ? kParticleNames[index] : "particle " + std::to_string(index + 1);
    names += (names.empty() ? "" : " ") + name;
  }
  return names;
}

// The inverse of particleCodeName: "photons electrons" gives 2 | 4 = 6. Unknown words add nothing,
// so "particle 4" is lost, and a repeated name sets the same bit again.
int particleCode(std::string_view names) {
  int code = 0;
  for (std::string_view word = cli::nextWord(names); !word.empty(); word = cli::nextWord(names))
    for (int i = 0; i < 3; ++i)
      if (word == kParticleNames[i])
        code |= 1 << i;
  return code;
}

} // namespace mcnp
