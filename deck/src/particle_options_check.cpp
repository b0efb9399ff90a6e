#include "deck/particle_options_check.h"

#include "deck/input_error.h"
#include "deck/parameter_files.h"

#include "geometry/data_cards.h"
#include "geometry/particle_check.h"

namespace deck {
namespace {

// The option's particle in the deck's one table: its number is MCNP's.
const geometry::Particle& namesOf(Particle particle) {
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
    text += (i == 0                      ? ""
             : i + 1 == particles.size() ? " and "
                                         : ", ") +
            shownValue(std::string(1, particles[i]));
  }
  return text;
}

// A control character or a byte outside ASCII names no particle, and would
// stand as it is on the mode, tally or cell cards.
void checkDesignatorBytes(const char* file, const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7e) {
      if (c == '\t') {
        continue;
      }
      throw InputError(file, "'" + shownValue(trimTrailing(text)) + "' holds the byte " +
                                 shownValue(std::string(1, c)) + ", which names no particle");
    }
  }
}

std::string modeOf(const TransportOptions& options) {
  return "mode.tmp's mode '" + shownValue(trimTrailing(options.modeText)) + "'";
}

// The importance and tally designators are written after a colon on each
// card ("imp:n,p=1", "f4:n,p"), where a blank ends them: "n p" would leave a
// stray word on every card, which MCNP and deckcheck refuse.
void checkCardSuffix(const char* file, const std::string& designators, const char* cards,
                     const std::string& example) {
  const std::string list = trimTrailing(designators);
  if (list.find_first_of(" \t") == std::string::npos) {
    return;
  }
  std::string commas;
  for (char c : list) {
    const bool blank = c == ' ' || c == '\t';
    if (!blank) {
      commas += c;
    } else if (!commas.empty() && commas.back() != ',') {
      commas += ',';
    }
  }
  throw InputError(file, "the particles '" + shownValue(list) + "' hold a blank, which ends the " +
                             "list on the " + cards + " (" + shownValue(example) +
                             "): separate them with commas ('" + shownValue(commas) + "')");
}

} // namespace

void checkParticleOptions(const TransportOptions& options) {
  using Kind = geometry::ParticleMismatch::Kind;
  checkDesignatorBytes("mode.tmp", options.modeText);
  checkDesignatorBytes("tally.tmp", options.tallyParticle);
  checkDesignatorBytes("imp.tmp", options.designators);
  checkCardSuffix("imp.tmp", options.designators, "cell cards",
                  "imp:" + trimTrailing(options.designators) + "=1");
  checkCardSuffix("tally.tmp", options.tallyParticle, "tally cards",
                  "f4:" + trimTrailing(options.tallyParticle));
  const char* const stops = ": MCNP stops on such a deck";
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
    case Kind::importanceNotInMode:
      break;
    }
  }
}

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
