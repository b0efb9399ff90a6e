/*
 * Fills one DeckInputs from the parameter files in a fixed order, so with several bad files the
 * earliest one read is reported. A variant with fixed transport supplies its own options and skips
 * matx.tmp and the transport files.
 */
#include "deck/deck_inputs.h"

namespace deck {

DeckInputs readDeckInputs(ParameterFiles& files, SourceType sourceType,
                          const DeckVariant& variant) {
  const bool spectrum = sourceType == SourceType::spectrum;
  const bool fromFiles = !variant.fixedTransport;
  DeckInputs inputs;
  inputs.spectrumSize = spectrum ? files.integer("nspc.tmp") : 0;
  inputs.sourceMaterial = trimTrailing(files.textLine("smat.tmp"));
  // The atom value is never used with fixed transport, whose options already carry a material
  // variant.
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
  // An absent or empty organs.tmp gives "", hence false.
  inputs.everyOrgan = files.optionalLine("organs.tmp") == "all";
  return inputs;
}

} // namespace deck
