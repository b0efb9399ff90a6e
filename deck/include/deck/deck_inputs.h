#pragma once

#include "deck/deck_variant.h"
#include "deck/parameter_files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace deck {

enum class SourceType { discrete = 1, spectrum = 2 };

// What the deck writer reads from the parameter files for one deck.
struct DeckInputs {
  std::string sourceMaterial; // smat.tmp, trailing blanks dropped
  std::int32_t histories;     // nps.tmp
  float radius;               // r.tmp: the source sphere
  float sourceDensity;        // sden.tmp with its sign reversed, as MCNP takes it
  std::string program;        // the run script's MCNP command line (mcnpath.tmp or fixed)
  TransportOptions transport; // option files or the variant's fixed options
  // The line spectrum (source type 2 only): m from nspc.tmp, the energies
  // from espc.tmp and their probabilities from pspc.tmp.
  std::int32_t spectrumSize = 0;
  std::vector<float> energies, probabilities;
  // organs.tmp holding "all" (in any case): a flux and a deposition tally
  // for every organ cell besides the 14 organs' tallies.
  bool everyOrgan = false;
  std::string organsLine; // organs.tmp's first line as read; "" when absent or empty
};

// organs.tmp's first line asks for every organ: "all" in any case.
bool everyOrganAsked(const std::string& organsLine);
// organs.tmp's first line says what it means: empty, "all" or "none" (the
// control window's word for the 14 organs), in any case.
bool organsWordKnown(const std::string& organsLine);

// Reads, in this order: nspc.tmp (spectrum only), smat.tmp, matx.tmp, nps.tmp,
// r.tmp, sden.tmp, mcnpath.tmp, mode.tmp, tally.tmp, imp.tmp and part.tmp
// (the last five and matx.tmp for the file-driven variant only), then
// espc.tmp and pspc.tmp (spectrum only), and last organs.tmp when it exists
// (for both variants). Throws InputError naming the first
// file that cannot be read.
DeckInputs readDeckInputs(ParameterFiles& files, SourceType sourceType, const DeckVariant& variant);

} // namespace deck
