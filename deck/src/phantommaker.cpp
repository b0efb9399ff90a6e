#include "deck/phantommaker.h"

#include "deck/cards.h"
#include "deck/parameter_files.h"
#include "deck/runfilegen.h"

namespace deck {

std::string phantommaker(const SourcePoint& point, float& radius, const WorldBox& box,
                         SourceType sourceType, float energy, const DeckVariant& variant,
                         DeckNumbering& numbering, ParameterFiles& files) {
  const bool spectrum = sourceType == SourceType::spectrum;
  const std::int32_t spectrumSize = spectrum ? files.integer("nspc.tmp") : 0;
  const std::string sourceMaterial = trimTrailing(files.textLine("smat.tmp"));
  const FractionKind fractions =
      variant.fixedTransport ? FractionKind::atom : readFractionKind(files);
  const std::int32_t histories = files.integer("nps.tmp");
  radius = files.real("r.tmp");
  const float sourceDensity = -files.real("sden.tmp");

  NewDeck deck = numbering.claimNext();
  const std::string scriptName = runfilegen(deck.number, deck.name, variant.runScript, files);
  deck.file.write(deckHeader());

  const TransportOptions transport =
      variant.fixedTransport ? *variant.fixedTransport : readTransportOptions(files, fractions);

  deck.file.write(cellCards(transport.designators, sourceDensity));
  deck.file.write(surfaceCards(point, radius, box));
  deck.file.write(volumeAndTransformationCards());
  deck.file.write(materialCards(sourceMaterial, transport.materials));
  deck.file.write(modeCard(transport.modeText));
  deck.file.write(sourceDefinition(sourceType, transport.particle, energy, point));
  if (spectrum) {
    const std::vector<float> energies = files.realList("espc.tmp", spectrumSize, "nspc.tmp");
    const std::vector<float> probabilities = files.realList("pspc.tmp", spectrumSize, "nspc.tmp");
    deck.file.write(spectrumCards(energies, probabilities, radius));
  }
  deck.file.write(tallyCards(transport.tallyParticle));
  deck.file.write(npsCard(histories));
  deck.file.close();
  return scriptName;
}

} // namespace deck
