/*
 * Turns an McnpOutput held in memory into two texts, the printed output in outputText and the
 * MCTAL form in mctalText. Both first pass a tally through axesOf, which throws unless the number
 * of bins fits a full grid, so the later code can step through the bins by arithmetic alone. The
 * bins are taken in stored order, with energy by time as the innermost block. Both texts open with
 * codeLine, which keeps the kind of producer recognisable to producerOf. The functions only build
 * and return strings, so saving them is left to the caller.
 */
#include "mcnp/output_writer.h"

#include "cli/text.h"
#include "mcnp/tally_kinds.h"
#include "mcnp/text_fields.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace mcnp {

namespace {

// Pads on the left to at least width characters. A longer number is kept whole, so count(12345, 3)
// gives five characters and shifts the columns instead of losing digits.
std::string count(long long value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*lld", width, value);
  return text;
}

// A mean of 1.5 with a relative error of 0.02 gives "1.50000E+00 0.0200". No minimum width is set,
// so a negative mean makes the text one character longer.
std::string pair(const TallyBin& bin) {
  char text[64];
  std::snprintf(text, sizeof text, "%.5E %.4f", bin.mean, bin.relativeError);
  return text;
}

// The distinct labels of each axis of a tally, in order: its bins are
// every combination of them, time fastest.
struct Axes {
  std::vector<std::string> place;
  // Kept as a flag, not a label list: one uncollided bin is enough to double the place axis in
  // size().
  bool uncollided = false;
  std::vector<std::string> user, segment, multiplier, cosine, energy, time;
  // An axis the tally does not use still holds one empty label and so counts as 1. A tally without
  // bins has empty lists and gives 0.
  std::size_t size() const {
    return place.size() * (uncollided ? 2 : 1) * user.size() * segment.size() * multiplier.size() *
           cosine.size() * energy.size() * time.size();
  }
};

// The linear search keeps the labels in the order they are first met, which a sorted set would
// lose.
void addLabel(std::vector<std::string>& labels, const std::string& label) {
  if (std::find(labels.begin(), labels.end(), label) == labels.end())
    labels.push_back(label);
}

Axes axesOf(const Tally& tally) {
  Axes axes;
  for (const TallyBin& bin : tally.bins) {
    addLabel(axes.place, bin.label);
    axes.uncollided = axes.uncollided || bin.uncollided;
    addLabel(axes.user, bin.user);
    addLabel(axes.segment, bin.segment);
    addLabel(axes.multiplier, bin.multiplier);
    addLabel(axes.cosine, bin.cosine);
    addLabel(axes.energy, bin.energy);
    addLabel(axes.time, bin.time);
  }
  // Two cells with three energies and one label on each other axis need 6 bins; 5 bins, or a
  // repeated one making 7, throw. Only the number is compared, so the order with time fastest is a
  // precondition.
  if (axes.size() != tally.bins.size())
    throw std::invalid_argument("tally " + std::to_string(tally.number) +
                                ": its bins are not every combination of its axes");
  return axes;
}

// The bins of one place (and part) with one user, segment, multiplier and
// cosine bin: energies by times, in the order of the tally.
struct BinBlock {
  // Points into the bins of the tally and owns nothing, so the block is valid only while that
  // vector lives and is not resized.
  const TallyBin* first;
  std::size_t energies, times;
  // Times are adjacent and energies are a stride apart: with 3 times, at(2, 1) is first[7].
  const TallyBin& at(std::size_t e, std::size_t t) const { return first[e * times + t]; }
};

std::string volumesBlock(const Tally& tally) {
  if (tally.cells.empty())
    return "";
  // Types other than 2 and 4 fall through to masses.
  const char* heading = tally.type == 2 ? "areas" : tally.type == 4 ? "volumes" : "masses";
  const char* kind = tally.placeKind == "surface" ? "surface:" : "cell:";
  std::string text = std::string("\n           ") + heading + "\n";
  for (std::size_t row = 0; row < tally.cells.size(); row += 10) {
    std::string names = std::string("                   ") + kind,
                values = "                      ";
    for (std::size_t i = row; i < tally.cells.size() && i < row + 10; ++i) {
      // A name shorter than 11 characters is right-aligned in 11, leading space included: 3
      // characters get 1 + 7 spaces. For longer names the max keeps the unsigned subtraction from
      // wrapping, and one space remains.
      names += " " +
               std::string(std::max<std::size_t>(11, tally.cells[i].size() + 1) -
                               tally.cells[i].size() - 1,
                           ' ') +
               tally.cells[i];
      // The list of values may be shorter than the list of cells; a cell without a value prints as
      // zero.
      values +=
          " " + cli::formatted("%.5E", i < tally.cellValues.size() ? tally.cellValues[i] : 0.0);
    }
    text += names + "\n" + values + "\n";
  }
  return text;
}

// The values of one block: a line, an energy table, time rows, or energy
// tables by groups of five time columns.
std::string blockText(const BinBlock& block) {
  std::string text;
  // The first bin decides the layout for the whole block: an empty label there means the axis is
  // not used.
  const bool energies = !block.first->energy.empty();
  const bool times = !block.first->time.empty();
  if (!energies && !times)
    return "                 " + pair(block.at(0, 0)) + "\n";
  if (!times) {
    text += "      energy\n";
    for (std::size_t e = 0; e < block.energies; ++e) {
      const TallyBin& bin = block.at(e, 0);
      text += bin.energy == "total" ? "      total      " : "    " + bin.energy + "   ";
      text += pair(bin) + "\n";
    }
    return text;
  }
  // Twelve times give groups of 5, 5 and 2 columns, and the energy rows are repeated under each
  // group.
  for (std::size_t group = 0; group < block.times; group += 5) {
    const std::size_t end = std::min(block.times, group + 5);
    text += "         time:  ";
    for (std::size_t t = group; t < end; ++t) {
      const std::string& time = block.at(0, t).time;
      // A label under 19 characters is right-aligned in 19. Longer ones get one space, which also
      // avoids a negative count in unsigned arithmetic.
      text += std::string(time.size() < 19 ? 19 - time.size() : 1, ' ') + time + "  ";
    }
    text += "\n";
    if (energies)
      text += "      energy\n";
    for (std::size_t e = 0; e < block.energies; ++e) {
      if (energies) {
        const std::string& energy = block.at(e, 0).energy;
        text += energy == "total" ? "      total    " : "    " + energy + " ";
      } else {
        text += "               ";
      }
      for (std::size_t t = group; t < end; ++t)
        text += "  " + pair(block.at(e, t));
      text += "\n";
    }
    text += "\n";
  }
  return text;
}

// Drops one final "s", so "photons" becomes "photon". An empty name, or one that is only "s",
// becomes "particle".
std::string particleWord(const Tally& tally) {
  std::string word = tally.particles;
  if (!word.empty() && word.back() == 's')
    word.pop_back();
  return word.empty() ? "particle" : word;
}

std::string tallyPrint(const Tally& tally, long long histories) {
  const Axes axes = axesOf(tally);
  std::string text =
      "1tally" + count(tally.number, 9) + "        nps =" + count(histories, 12) + "\n";
  const std::string description =
      tally.description.empty() ? tallyDescription(tally.type) : tally.description;
  text += "           tally type " + std::to_string(tally.type) + "    " + description +
          "      units   " + (tally.units.empty() ? defaultUnits(tally.type) : tally.units) + "\n";
  if (!tally.particles.empty())
    text += "           particle(s): " + tally.particles + "\n";
  text += volumesBlock(tally) + "\n";
  // Each bin adds a label to every axis, so this is at least 1 whenever there are bins and the
  // loop below advances.
  const std::size_t blockSize = axes.energy.size() * axes.time.size();
  const char* kind = tally.placeKind == "surface" ? " surface " : " cell ";
  for (std::size_t start = 0; start < tally.bins.size(); start += blockSize) {
    const TallyBin& bin = tally.bins[start];
    const TallyBin* previous = start > 0 ? &tally.bins[start - blockSize] : nullptr;
    // The uncollided part of a place has the same label as its other part, so the flag must be
    // compared too for it to get its own heading.
    const bool newPlace =
        !previous || previous->label != bin.label || previous->uncollided != bin.uncollided;
    if (newPlace) {
      if (tally.placeKind == "detector") {
        // A detector label is a number counted from 1, so "1" selects detectors[0]. A label of "0"
        // wraps to a huge ordinal, fails the range test and gives a default Detector. Text that is
        // not a number makes stoul throw.
        const std::size_t ordinal = static_cast<std::size_t>(std::stoul(bin.label)) - 1;
        const Detector place =
            ordinal < tally.detectors.size() ? tally.detectors[ordinal] : Detector{};
        char line[160];
        std::snprintf(line, sizeof line, " detector located at x,y,z = %.5E %.5E %.5E\n", place.x,
                      place.y, place.z);
        text += line;
        if (bin.uncollided)
          text += " uncollided " + particleWord(tally) + " flux\n";
      } else {
        // A label that opens with a parenthesis gets one space less. The call to front requires a
        // label that is not empty.
        text += kind + std::string(bin.label.front() == '(' ? "" : " ") + bin.label + "\n";
      }
    }
    // Listed from the outermost axis to the innermost, matching the nesting of the bins; the loop
    // below relies on this order.
    const std::pair<const char*, const std::string TallyBin::*> headers[] = {
        {" user bin:  ", &TallyBin::user},
        {" segment:  ", &TallyBin::segment},
        {" multiplier bin:  ", &TallyBin::multiplier},
        {" cosine bin:  ", &TallyBin::cosine},
    };
    bool changed = newPlace;
    for (const auto& [words, label] : headers) {
      // Once an outer label changes, the inner headers are printed again even if their labels are
      // the same: a new user bin repeats its segment header. The first block has newPlace set, so
      // the short circuit keeps the null previous from being read.
      changed = changed || previous->*label != bin.*label;
      if (changed && !(bin.*label).empty())
        text += words + bin.*label + "\n";
    }
    text += blockText({&bin, axes.energy.size(), axes.time.size()});
  }
  text += " " + std::string(131, '=') + "\n\n";
  return text;
}

std::string checksText(const Tally& tally) {
  if (!tally.checks)
    return "";
  std::string text = "           results of 10 statistical checks for the estimated answer for "
                     "the tally fluctuation chart (tfc) bin of tally" +
                     count(tally.number, 9) + "\n\n passed?";
  // The three words are padded to one width so that the ten results stay in columns.
  for (Check check : *tally.checks)
    text += check == Check::passed   ? "        yes"
            : check == Check::missed ? "         no"
                                     : "        n/a";
  return text + "\n\n";
}

// A status text already stored wins over one built from the checks. Without either, the line says
// that the checks are not known.
std::string statusLine(const Tally& tally) {
  if (!tally.checkStatus.empty())
    return tally.checkStatus;
  if (!tally.checks)
    return "the statistical checks are not known";
  int missed = 0, notComputed = 0;
  for (Check check : *tally.checks) {
    missed += check == Check::missed ? 1 : 0;
    notComputed += check == Check::notComputed ? 1 : 0;
  }
  // A missed check outranks one not computed: 2 missed and 3 not computed give "missed  2 of 10
  // tfc bin checks", with no word of the other 3.
  if (missed == 0 && notComputed > 0)
    return kChecksNotComputed;
  // checksOverall recognises a status by how this text and the "missed" one begin, so the openings
  // must stay in step with it.
  if (missed == 0)
    return "passed the 10 statistical checks for the tally fluctuation chart bin result";
  return "missed " + count(missed, 2) + " of 10 tfc bin checks";
}

// The tally's own count comes first, then that of the run; a count that is not positive ends as 0.
long long historiesOf(const McnpOutput& results, const Tally& tally) {
  return tally.histories > 0 ? tally.histories
                             : (results.historiesDone > 0 ? results.historiesDone : 0);
}

// The code line: the name the caller gives, with the words that keep the
// producer when the name alone does not (a merge of photon transport runs
// stays one; a merge of MCNP runs keeps the version).
std::string codeLine(const McnpOutput& results, const std::string& code) {
  // The title is searched as well, so a title that already names the producer makes extra words
  // needless.
  const Producer named = producerOf(code, results.title);
  if (named.kind == results.producer.kind) {
    // With version "6.2", the name "merge" becomes "merge of 6.2", while a name that already
    // contains "6.2" is left alone.
    if (named.kind == Producer::Kind::mcnp && !results.producer.version.empty() &&
        code.find(results.producer.version) == std::string::npos)
      return code + " of " + results.producer.version;
    return code;
  }
  if (results.producer.kind == Producer::Kind::mcnp)
    return code;
  // These are the phrases producerOf searches for, so putting them in front lets the written text
  // be read back as the same kind.
  const char* words =
      results.producer.kind == Producer::Kind::standIn ? kStandInTitle : kPhotonTransportCode;
  return std::string(words) + " - " + code;
}

} // namespace

std::string outputText(const McnpOutput& results, const std::string& code) {
  std::string text = "          Code Name & Version = " + codeLine(results, code) + "\n";
  text += "1mcnp     version 6     ld=quorvelin\n\n";
  text += "    1-       " + results.title + "\n";
  // The title is printed as card 1, so the echoed source cards start at 2.
  int echoed = 2;
  for (const McnpOutput::EchoLine& card : results.echoedSourceCards)
    text += count(echoed++, 5) + "-       " + card.text + "\n";
  text += "\n";
  for (const Tally& tally : results.tallies)
    text += tallyPrint(tally, historiesOf(results, tally));
  text += "1tally fluctuation charts\n\n";
  for (const Tally& tally : results.tallies)
    text += checksText(tally);
  text += "1status of the statistical checks used to form confidence intervals for the mean for "
          "each tally bin\n\n"
          " tally   result of statistical checks for the tfc bin (the first check not passed is "
          "listed) and error magnitude check for all bins\n\n";
  for (const Tally& tally : results.tallies)
    text += count(tally.number, 9) + "   " + statusLine(tally) + "\n";
  // The phrases "run terminated when" and "computer time =" are the endings unfinishedReason
  // reports as absent, so their wording matters. A negative number of histories is written as 0.
  text += "\n1problem summary\n\n      run terminated when" +
          count(std::max<long long>(results.historiesDone, 0), 12) +
          "  particle histories were done.\n\n computer time =    0.00 minutes\n\n"
          " " +
          code + "\n";
  return text;
}

namespace {

// The MCTAL line of one axis: its letter, a second letter for a total bin,
// its count and, for u, c, e and t, the bounds of its bins.
std::string mctalAxis(char letter, const std::vector<std::string>& labels, bool bounds) {
  const bool none = labels.size() == 1 && labels.front().empty();
  // Only the last label is tested, so a total must come last, and labels must hold at least one
  // entry.
  const bool total = !none && labels.back() == "total";
  std::string text(1, letter);
  text += total ? "t" : " ";
  // The total is counted here but has no bound below: labels "0.1", "1" and "total" on the e axis
  // give "et      3" and then two bounds.
  text += count(none ? 0 : static_cast<long long>(labels.size()), 7) + "\n";
  if (none || !bounds)
    return text;
  std::string line;
  int onLine = 0;
  for (const std::string& label : labels) {
    if (label == "total")
      continue;
    const auto value = parseReal(label);
    line += cli::formatted(" %12.5E", value ? *value : 0.0);
    // Six bounds fill a line and the rest are written after the loop, so 8 bounds give lines of 6
    // and 2.
    if (++onLine == 6) {
      text += line + "\n";
      line.clear();
      onLine = 0;
    }
  }
  if (!line.empty())
    text += line + "\n";
  return text;
}

} // namespace

std::string mctalText(const McnpOutput& results, const std::string& code) {
  // The time stamp is a constant, not the clock, so equal results give equal text.
  std::string text = codeLine(results, code) + "   6     01/01/26 00:00:00     1" +
                     count(std::max<long long>(results.historiesDone, 0), 16) +
                     "               0\n";
  text += " " + results.title + "\n";
  text += "ntal" + count(static_cast<long long>(results.tallies.size()), 6) + "\n";
  for (std::size_t i = 0; i < results.tallies.size(); ++i)
    text += count(results.tallies[i].number, 5) + ((i + 1) % 16 == 0 ? "\n" : "");
  // Closes a partly filled line. With exactly 16 tallies the loop has already ended the line, and
  // a second break would leave an empty one.
  if (results.tallies.size() % 16 != 0)
    text += "\n";
  for (const Tally& tally : results.tallies) {
    const Axes axes = axesOf(tally);
    const bool detector = tally.placeKind == "detector";
    text += "tally" + count(tally.number, 5) + count(particleCode(tally.particles), 5) +
            count(detector ? 1 : 0, 5) + "\n";
    text += "f" + count(static_cast<long long>(axes.place.size()), 8) + "\n";
    // For detectors only the count is written, since their labels are ordinals and not cell or
    // surface numbers.
    if (!detector) {
      std::string line;
      for (std::size_t i = 0; i < axes.place.size(); ++i) {
        // A label that does not parse as an integer is written as 0, which keeps the list as long
        // as the count above it.
        const auto cell = parseInteger(axes.place[i]);
        line += count(cell ? *cell : 0, 8);
        if ((i + 1) % 11 == 0 || i + 1 == axes.place.size()) {
          text += line + "\n";
          line.clear();
        }
      }
    }
    text += "d" + count(axes.uncollided ? 2 : 1, 8) + "\n";
    text += mctalAxis('u', axes.user, true);
    text += mctalAxis('s', axes.segment, false);
    text += mctalAxis('m', axes.multiplier, false);
    text += mctalAxis('c', axes.cosine, true);
    text += mctalAxis('e', axes.energy, true);
    text += mctalAxis('t', axes.time, true);
    text += "vals\n";
    // Values follow the stored order, which must be the nesting of the axis lines above, as no
    // labels are written beside them. Ten bins give lines of 4, 4 and 2 pairs.
    for (std::size_t i = 0; i < tally.bins.size(); ++i) {
      char value[48];
      std::snprintf(value, sizeof value, " %11.5E %6.4f", tally.bins[i].mean,
                    tally.bins[i].relativeError);
      text += value;
      if ((i + 1) % 4 == 0 || i + 1 == tally.bins.size())
        text += "\n";
    }
    text += "tfc" + count(static_cast<long long>(tally.chart.size()), 5) +
            "       1       1       1       1       1       1       1       1\n";
    for (const ChartLine& line : tally.chart) {
      char row[128];
      std::snprintf(row, sizeof row, "%15lld %12.5E %12.5E %12.5E\n", line.histories, line.mean,
                    line.relativeError, line.figureOfMerit);
      text += row;
    }
  }
  return text;
}

} // namespace mcnp
