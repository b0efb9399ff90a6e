#include "deck/cards.h"

#include "deck/number_format.h"

namespace deck {
namespace {

std::string positionFields(const SourcePoint& point) {
  std::string text = " pos";
  for (float value : {point.x, point.y, point.z}) {
    text += " " + fixedField(value, 9, 3);
  }
  return text;
}

} // namespace

std::string modeCard(const std::string& modeText) {
  return "mode " + modeText + "\n";
}

std::string sourceDefinition(SourceType type, Particle particle, float energy,
                             const SourcePoint& point) {
  std::string card = "c Source Cards\nsdef cel 1 par " + std::to_string(static_cast<int>(particle));
  if (type == SourceType::discrete) {
    // A point source of one line at the centre of the source sphere.
    card += " erg " + fixedField(energy, 8, 3) + positionFields(point);
  } else {
    // Energies from distribution 1, radius from distribution 2.
    card += " erg d1" + positionFields(point) + " rad d2";
  }
  return card + "\n";
}

std::string spectrumCards(const std::vector<float>& energies,
                          const std::vector<float>& probabilities, float radius) {
  // Entries after the first continue the card: MCNP reads a line beginning
  // with five blanks as a continuation.
  std::string cards;
  for (std::size_t i = 0; i < energies.size(); ++i) {
    cards += (i == 0 ? "si1 l " : "          ") + fixedField(energies[i], 8, 3) + "\n";
  }
  for (std::size_t i = 0; i < probabilities.size(); ++i) {
    cards += (i == 0 ? "sp1 d " : "    ") + fixedField(probabilities[i], 8, 3) + "\n";
  }
  // Radius from 0 to the sphere's, sampled with density r^2 (sp2 -21 2):
  // uniform over the sphere's volume.
  cards += "si2 0 " + shortestReal(radius) + "\nsp2 -21 2\n";
  return cards;
}

} // namespace deck
