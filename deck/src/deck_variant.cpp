/*
 * Builds the two deck variants and turns option files into transport options. An empty transport
 * or program in a variant makes readDeckInputs read that part from files, while the photon variant
 * fixes both. The material variant follows from the fraction kind and the source particle
 * together, so both are known before it is chosen.
 */
#include "deck/deck_variant.h"

#include "deck/input_error.h"
#include "deck/parameter_files.h"

namespace deck {

// Only neutrons get nuclides; photons and electrons share the element variants.
MaterialVariant materialVariantFor(FractionKind fractions, Particle particle) {
  const bool neutron = particle == Particle::neutron;
  if (fractions == FractionKind::atom) {
    return neutron ? MaterialVariant::atomNuclides : MaterialVariant::atomElements;
  }
  return neutron ? MaterialVariant::weightNuclides : MaterialVariant::weightElements;
}

DeckVariant fileDrivenVariant() {
  return DeckVariant{std::nullopt, RunScriptForm{".sh", ""}};
}

DeckVariant photonVariant() {
  TransportOptions photon{"p", "p         ", "p", Particle::photon, MaterialVariant::atomElements};
  return DeckVariant{photon, RunScriptForm{".bat", "mcnp5.exe"}};
}

FractionKind readFractionKind(ParameterFiles& files) {
  // Matched exactly, trailing blanks ignored: " at%" or "AT%" match nothing.
  const std::string option = trimTrailing(files.textLine("matx.tmp"));
  if (option == "at%") {
    return FractionKind::atom;
  }
  if (option == "wt%") {
    return FractionKind::weight;
  }
  throw InputError("matx.tmp",
                   "material option must be at% or wt%, found '" + shownValue(option) + "'");
}

namespace {

Particle readParticle(ParameterFiles& files) {
  // Compared as read, not left-adjusted: " photon" matches nothing.
  const std::string name = trimTrailing(files.shortText("part.tmp"));
  if (name == "photon") {
    return Particle::photon;
  }
  if (name == "neutron") {
    return Particle::neutron;
  }
  if (name == "electron") {
    return Particle::electron;
  }
  throw InputError("part.tmp", "particle must be photon, neutron or electron, found '" +
                                   shownValue(name) + "'");
}

} // namespace

TransportOptions readTransportOptions(ParameterFiles& files, FractionKind kind) {
  TransportOptions options;
  options.modeText = leftAdjust(files.shortText("mode.tmp"));
  // The mode text keeps its full ten characters, as in the fixed photon options, whereas the tally
  // particle is trimmed: "  p" becomes "p".
  options.modeText.resize(kShortTextLength, ' ');
  options.tallyParticle = trimTrailing(leftAdjust(files.shortText("tally.tmp")));
  options.designators = leftAdjust(files.shortText("imp.tmp"));
  options.particle = readParticle(files);
  options.materials = materialVariantFor(kind, options.particle);
  return options;
}

} // namespace deck
