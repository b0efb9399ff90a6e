/*
 * Compares the particle settings of the option files with one another and sorts the disagreements
 * into refusals and warnings. Both public functions get their list from mismatchesOf, so they
 * judge the same options by the same rules. checkParticleOptions throws an InputError that names
 * the option file to correct, while particleOptionWarnings returns text for the mismatch kind that
 * checkParticleOptions lets pass. Neither keeps state between calls.
 */
#include "deck/particle_options_check.h"

#include "deck/input_error.h"
#include "deck/parameter_files.h"

#include "geometry/data_cards.h"
#include "geometry/particle_check.h"

namespace deck {
namespace {

// The option's particle in the deck's one table: its number is MCNP's.
const geometry::Particle& namesOf(Particle particle) {
  // Every Particle value needs an entry in the table under its decimal number, because the lookup
  // result is dereferenced as it comes.
  return *geometry::findParticle(std::to_string(static_cast<int>(particle)));
}

std::vector<geometry::ParticleMismatch> mismatchesOf(const TransportOptions& options) {
  geometry::ParticleCards cards;
  cards.mode = geometry::particleDesignators(options.modeText);
  cards.source = namesOf(options.particle).designator;
  cards.tallied = geometry::particleDesignators(options.tallyParticle);
  cards.important = geometry::particleDesignators(options.designators);
  cards.anyImportance = cards.important;
  return geometry::particleMismatches(cards);
}

// "n" or "n and e", as the designators of the option files.
std::string listed(const std::string& particles) {
  std::string text;
  for (std::size_t i = 0; i < particles.size(); ++i) {
    // The separator goes in front of each letter: "npe" is built from "n", ", p" and " and e",
    // giving "n, p and e". Each character counts as one particle.
    text += (i == 0                      ? ""
             : i + 1 == particles.size() ? " and "
                                         : ", ") +
            std::string(1, particles[i]);
  }
  return text;
}

std::string modeOf(const TransportOptions& options) {
  // Trailing blanks, such as the padding fixedText adds, are kept out of the quotation marks.
  return "mode.tmp's mode '" + shownValue(trimTrailing(options.modeText)) + "'";
}

} // namespace

void checkParticleOptions(const TransportOptions& options) {
  using Kind = geometry::ParticleMismatch::Kind;
  const char* const stops = ": MCNP stops on such a deck";
  // The first mismatch of a refused kind ends the check, so a user with several learns of them one
  // run at a time.
  for (const geometry::ParticleMismatch& mismatch : mismatchesOf(options)) {
    switch (mismatch.kind) {
    case Kind::sourceNotInMode: {
      const geometry::Particle& source = namesOf(options.particle);
      throw InputError("part.tmp", std::string("the source particle ") + source.name + " (" +
                                       source.designator + ") is not in " + modeOf(options) +
                                       stops);
    }
    case Kind::tallyNotInMode:
      throw InputError("tally.tmp", "the tally particle " + listed(mismatch.particles) +
                                        (mismatch.particles.size() > 1 ? " are" : " is") +
                                        " not in " + modeOf(options) + stops);
    case Kind::modeWithoutImportance:
      throw InputError("imp.tmp", "the importances ('" +
                                      shownValue(trimTrailing(options.designators)) +
                                      "') leave out " + listed(mismatch.particles) + " of " +
                                      modeOf(options) + stops);
    // Not a reason to refuse the deck: this break leaves only the switch, and the loop goes on to
    // the next mismatch.
    case Kind::importanceNotInMode:
      break;
    }
  }
}

// The refused kinds are skipped here without a word, so an empty result does not mean that
// checkParticleOptions would accept the options.
std::vector<std::string> particleOptionWarnings(const TransportOptions& options) {
  std::vector<std::string> warnings;
  for (const geometry::ParticleMismatch& mismatch : mismatchesOf(options)) {
    if (mismatch.kind == geometry::ParticleMismatch::Kind::importanceNotInMode) {
      warnings.push_back("imp.tmp: warning: importance for " + listed(mismatch.particles) +
                         ", which " + modeOf(options) + " does not list: MCNP does not transport " +
                         (mismatch.particles.size() > 1 ? "them" : "it"));
    }
  }
  return warnings;
}

} // namespace deck
