/*
 * Assembles the text of one deck and writes it out together with its run script. phantommaker
 * reads the inputs and runs its checks before it claims a number, so input refused by a check uses
 * up no number. The inputs then travel on in the returned WrittenDeck.
 */
#include "deck/phantommaker.h"

#include "deck/cards.h"
#include "deck/deck_values.h"
#include "deck/particle_options_check.h"
#include "deck/runfilegen.h"
#include "deck/source_position_check.h"

#include "workdir/deck_numbers.h"

#include <unistd.h>

namespace deck {

std::string deckText(const SourcePoint& point, const WorldBox& box, SourceType sourceType,
                     float energy, const DeckInputs& inputs) {
  const TransportOptions& transport = inputs.transport;
  std::string text = deckHeader();
  // Room for the whole deck at once saves regrowing the string as cards are appended; a longer
  // deck still fits.
  text.reserve(32 * 1024);
  text += cellCards(transport.designators, inputs.sourceDensity);
  text += surfaceCards(point, inputs.radius, box);
  text += volumeAndTransformationCards();
  text += materialCards(inputs.sourceMaterial, transport.materials);
  text += modeCard(transport.modeText);
  text += sourceDefinition(sourceType, transport.particle, energy, point);
  if (sourceType == SourceType::spectrum) {
    text += spectrumCards(inputs.energies, inputs.probabilities, inputs.radius);
  }
  text += tallyCards(transport.tallyParticle, inputs.everyOrgan);
  text += npsCard(inputs.histories);
  return text;
}

WrittenDeck phantommaker(const SourcePoint& point, const WorldBox& box, SourceType sourceType,
                         float energy, const DeckVariant& variant, DeckNumbering& numbering,
                         ParameterFiles& files, const SourceSphereCheck* spheres) {
  DeckInputs inputs = readDeckInputs(files, sourceType, variant);
  checkDeckValues(inputs, sourceType);
  checkParticleOptions(inputs.transport);
  if (spheres) {
    spheres->checkDeck(point, inputs.radius);
  }
  // The deck text is an argument, so it is complete before claimNext starts: an exception while
  // building it leaves no number claimed.
  const int number = numbering.claimNext(deckText(point, box, sourceType, energy, inputs));
  std::string scriptName, scriptText;
  try {
    scriptName = runfilegen(numbering.folder(), number, workdir::deckName(number), inputs.program,
                            variant.runScript, &scriptText);
  } catch (...) {
    ::unlink(workdir::deckName(number).c_str()); // a deck without its run script is unfinished
    throw;
  }
  // The inputs are moved out only here, because runfilegen above still needs the program line.
  return WrittenDeck{number, scriptName, std::move(scriptText), std::move(inputs)};
}

} // namespace deck
