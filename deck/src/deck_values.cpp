/*
 * Judges the numbers of a run and of its decks by the text they would become in the deck, not just
 * by their value. Each number is formatted in its card's field width; one that overflows, or that
 * must be positive but comes out as zero, is refused with an InputError naming its file. Run
 * values and deck values are checked separately, since the deck's files are read again. Doubtful
 * but writable input yields warning lines instead.
 */
#include "deck/deck_values.h"

#include "deck/input_error.h"
#include "deck/number_format.h"
#include "deck/value_text.h"
#include "deck/world_box.h"

#include "cli/shown_text.h"

#include <algorithm>

namespace deck {
namespace {

// Above this a photon or electron source energy (MeV) is taken for keV.
constexpr float kHighestLikelyEnergy = 20.0f;

// A w.d field of the deck.
struct Field {
  // The width counts the sign and the point, so a 9.3 field holds -9999.999 to 99999.999.
  int width, decimals;
};
constexpr Field kPosition{9, 3}; // sdef pos and the source sphere
constexpr Field kEnergy{8, 3};   // erg, si1 and sp1 entries
constexpr Field kPlane{12, 3};   // the world-box planes
constexpr Field kDensity{9, 5};  // the source cell's density

std::string fieldName(const Field& field) {
  return std::to_string(field.width) + "." + std::to_string(field.decimals);
}

// Only zeros in the field: the value is written as 0.
bool writtenAsZero(const std::string& text) {
  // The minus sign is in the set so that a small negative value, written as -0.000, counts as zero
  // too.
  return text.find_first_not_of(" -0.") == std::string::npos;
}

// Refuses a value that would not fit its field, and with `positive` one
// that is 0 or less or written as 0.
void requireField(const std::string& file, const std::string& what, float value, const Field& field,
                  bool positive) {
  const std::string text = fixedField(value, field.width, field.decimals);
  const std::string quoted = what + " " + decimalText(value);
  // fixedField signals a value too wide for its field by filling it with asterisks.
  if (text.front() == '*') {
    throw InputError(file, quoted + " does not fit its " + fieldName(field) +
                               " field in the deck (it would be written as " + text + ")");
  }
  if (positive && value <= 0.0f) {
    throw InputError(file, quoted + " must be greater than 0");
  }
  // Catches positive values lost in rounding: 0.0004 passes the test above but becomes 0.000 with
  // three decimals.
  if (positive && writtenAsZero(text)) {
    throw InputError(file, quoted + " would be written as " +
                               text.substr(text.find_first_not_of(' ')) +
                               ", which MCNP does not take; it must be greater than 0");
  }
}

// Non-blank lines of a file, each holding one value.
int valueLines(const std::string& text) {
  int lines = 0;
  bool blank = true;
  for (char c : text) {
    if (c == '\n') {
      lines += blank ? 0 : 1;
      blank = true;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      blank = false;
    }
  }
  // Counts a last line that has no line feed: "1\n\n2" gives 2.
  return lines + (blank ? 0 : 1);
}

} // namespace

void checkRunValues(const RunInputs& run) {
  // For a spectrum the run's energy is just 0, which this check would refuse.
  if (run.sourceType == SourceType::discrete) {
    requireField("energy.tmp", "energy", run.energy, kEnergy, true);
  }
  for (std::size_t i = 0; i < run.xs.size(); ++i) {
    const std::string position = "position " + std::to_string(i + 1) + ":";
    requireField("x.tmp", position + " x", run.xs[i], kPosition, false);
    requireField("y.tmp", position + " y", run.ys[i], kPosition, false);
  }
  requireField("z.tmp", "height", run.z, kPosition, false);
  requireField("r.tmp", "source radius", run.radius, kPosition, true);
  // The box has the same reach on every axis, so the x bounds stand for y and z. A radius of 1
  // gives -452 and 452.
  const WorldBox box = worldBoxFor(run.radius);
  for (float bound : {box.xmin, box.xmax}) {
    requireField("r.tmp", "world-box bound", bound, kPlane, false);
  }
}

void checkDeckValues(const DeckInputs& deck, SourceType sourceType) {
  requireField("r.tmp", "source radius", deck.radius, kPosition, true);
  // The deck carries the density negated (a mass density), in a 9.5 field.
  const float density = -deck.sourceDensity;
  // Tested with the sign the deck carries, which takes one place: 100.00000 fills nine characters,
  // but -100.00000 needs ten. The check below sees the positive value and would let it pass.
  if (fixedField(deck.sourceDensity, kDensity.width, kDensity.decimals).front() == '*') {
    throw InputError("sden.tmp", "source density " + decimalText(density) +
                                     " does not fit its 9.5 field in the deck (at most 99.99999)");
  }
  requireField("sden.tmp", "source density", density, kDensity, true);
  if (deck.histories <= 0) {
    throw InputError("nps.tmp",
                     "history count " + std::to_string(deck.histories) + " must be greater than 0");
  }
  if (sourceType != SourceType::spectrum) {
    return;
  }
  if (deck.spectrumSize <= 0) {
    throw InputError("nspc.tmp", "a spectrum needs at least one line, found " +
                                     std::to_string(deck.spectrumSize));
  }
  bool anyProbability = false;
  // One index serves both lists, which readDeckInputs reads to the same length.
  for (std::size_t i = 0; i < deck.energies.size(); ++i) {
    const std::string line = "line " + std::to_string(i + 1) + ":";
    requireField("espc.tmp", line + " energy", deck.energies[i], kEnergy, true);
    const float probability = deck.probabilities[i];
    // A single zero probability is allowed, so the field check does not ask for a positive value;
    // negative ones are refused next.
    requireField("pspc.tmp", line + " probability", probability, kEnergy, false);
    if (probability < 0.0f) {
      throw InputError("pspc.tmp",
                       line + " probability " + decimalText(probability) + " must not be negative");
    }
    // Looks at the written text: if each probability were 0.0004, the deck would hold nothing but
    // zeros.
    anyProbability = anyProbability || !writtenAsZero(fixedField(probability, 8, 3));
  }
  if (!anyProbability) {
    throw InputError("pspc.tmp", "every probability would be written as 0.000");
  }
}

// Collects warnings without refusing anything, in a fixed order: energies, organs word,
// probabilities, surplus positions. The files are needed again because the path in RunInputs does
// not show how many lines x.tmp and y.tmp hold.
std::vector<std::string> valueWarnings(const RunInputs& run, const DeckInputs& deck,
                                       ParameterFiles& files) {
  std::vector<std::string> warnings;
  // A photon or electron energy above 20 MeV is most likely keV written as
  // MeV: the deck is still written, as asked.
  const Particle particle = deck.transport.particle;
  if (particle == Particle::photon || particle == Particle::electron) {
    const auto energyWarning = [&](const std::string& where, float energy) {
      // Exactly 20 stays quiet; 662 brings the suggestion 0.662.
      if (energy > kHighestLikelyEnergy)
        warnings.push_back(where + decimalText(energy) + " MeV; if you meant keV, write " +
                           decimalText(energy / 1000.0f));
    };
    if (run.sourceType == SourceType::discrete)
      energyWarning("energy.tmp: warning: ", run.energy);
    // The list is empty for a discrete source, so this adds nothing to the check above.
    for (std::size_t i = 0; i < deck.energies.size(); ++i)
      energyWarning("espc.tmp: warning: line " + std::to_string(i + 1) + ": ", deck.energies[i]);
  }
  if (!organsWordKnown(deck.organsLine))
    warnings.push_back("organs.tmp: warning: " + cli::quoted(deck.organsLine) +
                       " is not \"all\": only the 14 standard organs are tallied (write all to "
                       "tally every organ cell)");
  for (std::size_t i = 0; i < deck.probabilities.size(); ++i) {
    const float probability = deck.probabilities[i];
    // A probability entered as 0 loses nothing and is passed over; 0.0004 is reported.
    if (probability > 0.0f && writtenAsZero(fixedField(probability, 8, 3))) {
      warnings.push_back("pspc.tmp: warning: line " + std::to_string(i + 1) + ": probability " +
                         decimalText(probability) + " is written as 0.000");
    }
  }
  // A negative count asks for no positions, so each line held is surplus.
  const int count = std::max(run.count, 0);
  for (const char* file : {"x.tmp", "y.tmp"}) {
    const int held = valueLines(files.text(file));
    // Only a surplus is reported here: 5 lines with a count of 3 give "the last 2 are ignored".
    if (held > count) {
      const int ignored = held - count;
      warnings.push_back(std::string(file) + ": warning: holds " + std::to_string(held) +
                         " positions, n.tmp asks for " + std::to_string(count) + ": the last " +
                         std::to_string(ignored) + (ignored == 1 ? " is" : " are") + " ignored");
    }
  }
  return warnings;
}

} // namespace deck
