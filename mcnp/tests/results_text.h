#pragma once

// Tallies of MCNP results as lines of text, for comparing results read in
// different ways: one line per bin with every axis label and the values.

#include "mcnp/output.h"

#include <cstdio>
#include <string>
#include <vector>

namespace mcnp_test {

inline std::string binLine(const mcnp::TallyBin& bin) {
  std::string text = bin.label;
  if (bin.uncollided)
    text += " uncollided";
  const std::pair<const char*, const std::string*> axes[] = {
      {" u=", &bin.user},   {" s=", &bin.segment}, {" m=", &bin.multiplier},
      {" c=", &bin.cosine}, {" e=", &bin.energy},  {" t=", &bin.time},
  };
  for (const auto& [name, label] : axes)
    if (!label->empty())
      text += name + *label;
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, " %.5E %.4f", bin.mean, bin.relativeError);
  return text + numbers;
}

// "tally 4 type 4 cell photons 1/cm**2 nps 10000", then its bins.
inline std::vector<std::string> resultLines(const mcnp::McnpOutput& results) {
  std::vector<std::string> lines;
  for (const mcnp::Tally& tally : results.tallies) {
    lines.push_back("tally " + std::to_string(tally.number) + " type " +
                    std::to_string(tally.type) + " " + tally.placeKind + " " + tally.particles +
                    " " + tally.units + " nps " + std::to_string(tally.histories));
    for (const mcnp::TallyBin& bin : tally.bins)
      lines.push_back("  " + binLine(bin));
  }
  return lines;
}

} // namespace mcnp_test
