#include "deck/phantommaker.h"

#include "deck/cards.h"
#include "deck/parameter_files.h"
#include "deck/runfilegen.h"

namespace deck {

std::string phantommaker(const SourcePoint& point, float& radius, const WorldBox& box,
                         SourceType sourceType, float energy, const DeckVariant& variant,
                         DeckNumbering& numbering) {
  const bool spectrum = sourceType == SourceType::spectrum;
  const std::int32_t spectrumSize = spectrum ? readIntegerFile("nspc.tmp") : 0;
  const std::string sourceMaterial = trimTrailing(readTextLine("smat.tmp"));
  const FractionKind fractions = variant.fixedTransport ? FractionKind::atom : readFractionKind();
  const std::int32_t histories = readIntegerFile("nps.tmp");
  radius = readRealFile("r.tmp");
  const float sourceDensity = -readRealFile("sden.tmp");

  NewDeck deck = numbering.claimNext();
  const std::string scriptName = runfilegen(deck.number, deck.name, variant.runScript);
  deck.file.write(deckHeader());

  const TransportOptions transport =
      variant.fixedTransport ? *variant.fixedTransport : readTransportOptions(fractions);

  deck.file.write(cellCards(transport.designators, sourceDensity));
  deck.file.write(surfaceCards(point, radius, box));
  deck.file.write(volumeAndTransformationCards());
  deck.file.write(materialCards(sourceMaterial, transport.materials));
  deck.file.write(modeCard(transport.modeText));
  deck.file.write(sourceDefinition(sourceType, transport.particle, energy, point));
  if (spectrum) {
    const std::vector<float> energies = readRealList("espc.tmp", spectrumSize, "nspc.tmp");
    const std::vector<float> probabilities = readRealList("pspc.tmp", spectrumSize, "nspc.tmp");
    deck.file.write(spectrumCards(energies, probabilities, radius));
  }
  deck.file.write(tallyCards(transport.tallyParticle));
  deck.file.write(npsCard(histories));
  deck.file.close();
  return scriptName;
}

} // namespace deck
