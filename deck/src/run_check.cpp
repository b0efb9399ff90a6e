/*
 * Reads a run's inputs and those of its first deck, and checks both and the free deck numbers
 * before warnings are gathered from the accepted values.
 */
#include "deck/run_check.h"

#include "deck/deck_numbering.h"
#include "deck/deck_values.h"
#include "deck/particle_options_check.h"

namespace deck {

CheckedRun checkRun(ParameterFiles& files, const DeckVariant& variant) {
  CheckedRun run;
  run.inputs = readRunInputs(files);
  run.box = worldBoxFor(run.inputs.radius);
  checkRunValues(run.inputs);
  // With no positions the result has the run inputs and box, an untouched firstDeck and no
  // warnings.
  if (run.inputs.xs.empty()) {
    return run; // no deck: the deck writer reads nothing
  }
  run.firstDeck = readDeckInputs(files, run.inputs.sourceType, variant);
  checkDeckValues(run.firstDeck, run.inputs.sourceType);
  checkParticleOptions(run.firstDeck.transport);
  checkFreeDeckNumbers(static_cast<int>(run.inputs.xs.size()));
  run.warnings = valueWarnings(run.inputs, run.firstDeck, files);
  for (std::string& warning : particleOptionWarnings(run.firstDeck.transport)) {
    run.warnings.push_back(std::move(warning));
  }
  return run;
}

} // namespace deck
