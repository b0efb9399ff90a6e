/*
 * Gathers what one deck is made from, taking the program and the transport options from the
 * variant where it fixes them and from the parameter files otherwise. Ranges are not judged here.
 * The organs line is kept as read, and two helpers interpret it without regard to case.
 */
#include "deck/deck_inputs.h"

#include <cctype>

namespace deck {

DeckInputs readDeckInputs(ParameterFiles& files, SourceType sourceType,
                          const DeckVariant& variant) {
  const bool spectrum = sourceType == SourceType::spectrum;
  const bool fromFiles = !variant.fixedTransport;
  DeckInputs inputs;
  // The size comes before the two spectrum lists because both are read to this length.
  inputs.spectrumSize = spectrum ? files.integer("nspc.tmp") : 0;
  inputs.sourceMaterial = trimTrailing(files.textLine("smat.tmp"));
  const FractionKind fractions = fromFiles ? readFractionKind(files) : FractionKind::atom;
  inputs.histories = files.integer("nps.tmp");
  inputs.radius = files.real("r.tmp");
  inputs.sourceDensity = -files.real("sden.tmp");
  inputs.program = variant.runScript.fixedProgram.empty() ? files.textLine("mcnpath.tmp")
                                                          : variant.runScript.fixedProgram;
  inputs.transport = fromFiles ? readTransportOptions(files, fractions) : *variant.fixedTransport;
  if (spectrum) {
    inputs.energies = files.realList("espc.tmp", inputs.spectrumSize, "nspc.tmp");
    inputs.probabilities = files.realList("pspc.tmp", inputs.spectrumSize, "nspc.tmp");
  }
  inputs.organsLine = files.optionalLine("organs.tmp");
  inputs.everyOrgan = everyOrganAsked(inputs.organsLine);
  return inputs;
}

namespace {

std::string lowerCase(const std::string& text) {
  std::string lower;
  // The cast to unsigned char is needed: std::tolower is undefined for a negative char, which a
  // non-ASCII byte can be.
  for (char c : text)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

} // namespace

bool everyOrganAsked(const std::string& organsLine) {
  return lowerCase(organsLine) == "all";
}

bool organsWordKnown(const std::string& organsLine) {
  const std::string lower = lowerCase(organsLine);
  return lower.empty() || lower == "all" || lower == "none";
}

} // namespace deck
