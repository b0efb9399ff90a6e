/*
 * Builds the dose table: for each deck it pairs the facts of the input with the results of its run
 * and turns the flux and deposition tallies into rows per organ. A deck passes several gates
 * first, from the presence and record of the output to the match of tallies, bins and source
 * position. A gate that fails throws a FileError, which becomes the problem text of that deck's
 * report while the other decks go on. A deck's rows join the table only after all of them have
 * been made, so a refused deck adds none.
 */
#include "dosetable/dose_table.h"

#include "geometry/data_cards.h"
#include "mcnp/mctal.h"
#include "mcnp/output.h"
#include "mcnp/results.h"
#include "workdir/file_error.h"
#include "workdir/output_state.h"
#include "workdir/records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace dosetable {

namespace {

// These are the last digits of a tally number, by which MCNP tells the tally type: 16 is a
// deposition tally.
constexpr int kFluxType = 4;
constexpr int kDepositionType = 6;

struct BinValue {
  double mean, error;
};

// The distinct bins of a tally print, in order, as compared with a deck.
std::vector<std::string> printedBins(const mcnp::Tally& tally) {
  std::vector<std::string> keys;
  // A bin printed over several energies repeats its label, so 5, 5, 5, 7, 7 becomes 5, 7. Only
  // neighbours are compared; a label that returns later is listed again.
  for (const mcnp::TallyBin& bin : tally.bins) {
    const std::string key = geometry::binKey(bin.label);
    if (keys.empty() || keys.back() != key)
      keys.push_back(key);
  }
  return keys;
}

std::string listed(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys)
    text += (text.empty() ? "" : ", ") + key;
  return text;
}

// The output must be of this deck's problem: the same tallies, of the same
// types, over the same bins.
void checkSameProblem(const DeckFacts& facts, const mcnp::McnpOutput& output) {
  for (const DeckTally& deckTally : facts.tallies) {
    // A tally the reader could not read leaves the deck out with its line.
    if (const mcnp::Warning* warning = output.warningOf(deckTally.number))
      throw workdir::FileError(output.file, warning->line, warning->problem);
    const mcnp::Tally* printed = output.tally(deckTally.number);
    if (printed == nullptr)
      throw workdir::FileError(output.file, 0,
                               "holds no tally " + std::to_string(deckTally.number) + " of " +
                                   facts.file + ": an output of another problem");
    const int deckType = deckTally.number % 10;
    if (printed->type != deckType)
      throw workdir::FileError(output.file, printed->line,
                               "tally " + std::to_string(printed->number) + " is of type " +
                                   std::to_string(printed->type) + ", in " + facts.file +
                                   " of type " + std::to_string(deckType));
    std::vector<std::string> deckBins;
    for (const std::string& bin : deckTally.bins)
      deckBins.push_back(geometry::binKey(bin));
    const std::vector<std::string> outputBins = printedBins(*printed);
    // The order counts as well: the bins 5, 7 do not match 7, 5.
    if (outputBins != deckBins)
      throw workdir::FileError(output.file, printed->line,
                               "tally " + std::to_string(printed->number) + " has the bins " +
                                   listed(outputBins) + ", in " + facts.file + " the bins " +
                                   listed(deckBins));
  }
  // The loop above finds tallies that the output lacks; this one finds those that the deck lacks.
  for (const mcnp::Tally& printed : output.tallies)
    if (facts.tally(printed.number) == nullptr)
      throw workdir::FileError(output.file, printed.line,
                               "tally " + std::to_string(printed.number) + " is not in " +
                                   facts.file + ": an output of another problem");
}

// When the output echoes its input, the echoed sdef card must put the source
// where the deck does: a deck written again after the run (same number, same
// tallies, another position) must not lend its position to old results.
void checkSameSource(const DeckFacts& facts, const mcnp::McnpOutput& output) {
  for (const mcnp::McnpOutput::EchoLine& echo : output.echoedSourceCards) {
    const auto position = sdefPosition(echo.text);
    // A card without a readable position proves nothing, so the next one is tried. If none can be
    // read, the output passes this check.
    if (!position)
      continue;
    const double deck[] = {facts.x, facts.y, facts.z};
    for (std::size_t i = 0; i < 3; ++i) {
      // The tolerance grows with the coordinate: at 100 it is 0.001 + 0.0001 = 0.0011.
      if (std::fabs((*position)[i] - deck[i]) > 1e-3 + 1e-6 * std::fabs(deck[i])) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "the run's source was at (%g, %g, %g), in %s at (%g, %g, %g): an output "
                      "of another problem",
                      (*position)[0], (*position)[1], (*position)[2], facts.file.c_str(), facts.x,
                      facts.y, facts.z);
        throw workdir::FileError(output.file, echo.line, text);
      }
    }
    // The first card with a position decides; later ones are not looked at.
    return;
  }
}

// The value of one bin: its only line, or its total over the energy bins.
std::optional<BinValue> binValue(const mcnp::Tally& tally, const std::string& key) {
  // A line without an energy, or with "total", is returned at once. Otherwise a lone energy line
  // stands for the bin, while two or more without a total give no value, since none of them covers
  // the whole bin.
  const mcnp::TallyBin* only = nullptr;
  int count = 0;
  for (const mcnp::TallyBin& bin : tally.bins) {
    if (geometry::binKey(bin.label) != key)
      continue;
    if (bin.energy.empty() || bin.energy == "total")
      return BinValue{bin.mean, bin.relativeError};
    only = &bin;
    ++count;
  }
  if (count == 1)
    return BinValue{only->mean, only->relativeError};
  return std::nullopt;
}

void addNote(std::string& note, const std::string& text) {
  note += (note.empty() ? "" : "; ") + text;
}

// The flux and deposition tallies of one organ: numbers 10k + 4 and 10k + 6.
struct OrganTallies {
  // Both pointers lead into the tallies of the facts, which must outlive them. One of the two may
  // be null.
  const DeckTally* flux = nullptr;
  const DeckTally* deposition = nullptr;
};

std::vector<OrganTallies> organTallies(const DeckFacts& facts) {
  std::vector<std::pair<int, OrganTallies>> organs;
  for (const DeckTally& tally : facts.tallies) {
    const int type = tally.number % 10;
    if (type != kFluxType && type != kDepositionType)
      continue;
    // Tallies 14 and 16 both give 1 and so share an entry. Organs keep the order in which the deck
    // first names them.
    const int organ = tally.number / 10;
    auto found = organs.begin();
    while (found != organs.end() && found->first != organ)
      ++found;
    if (found == organs.end())
      found = organs.insert(organs.end(), {organ, OrganTallies{}});
    (type == kFluxType ? found->second.flux : found->second.deposition) = &tally;
  }
  std::vector<OrganTallies> list;
  for (const auto& entry : organs)
    list.push_back(entry.second);
  return list;
}

// The key "5" becomes "cell 5" and "3 4" becomes "cells 3 4", as a blank separates the cells of a
// joint bin.
std::string binName(const std::string& key) {
  if (key == "total")
    return "total";
  return (key.find(' ') == std::string::npos ? "cell " : "cells ") + key;
}

} // namespace

// A table without decks counts as complete.
bool DoseTable::complete() const {
  for (const DeckReport& report : decks)
    if (!report.included)
      return false;
  return true;
}

std::vector<DoseRow> doseRows(int deck, const DeckFacts& facts, const mcnp::McnpOutput& output,
                              std::optional<double> sourceRate) {
  if (!output.finished())
    throw workdir::FileError(output.file, output.unfinishedLine(), output.unfinishedReason());
  // Must come before the rows are made: the lookup of printed tallies below dereferences its
  // result and relies on each deck tally having been found here.
  checkSameProblem(facts, output);
  checkSameSource(facts, output);
  std::vector<DoseRow> rows;
  for (const OrganTallies& organ : organTallies(facts)) {
    // When an organ has both tallies, the comment of the flux tally names it.
    const DeckTally* named = organ.flux ? organ.flux : organ.deposition;
    // Bins in deposition order, then any the flux tally has alone.
    std::vector<std::string> keys;
    for (const DeckTally* tally : {organ.deposition, organ.flux})
      if (tally)
        for (const std::string& bin : tally->bins)
          if (std::find(keys.begin(), keys.end(), geometry::binKey(bin)) == keys.end())
            keys.push_back(geometry::binKey(bin));
    // With one bin in each tally the two belong together even if their keys differ: flux over 5
    // and deposition over 6 give one row, not two.
    const bool oneRow = (!organ.flux || organ.flux->bins.size() == 1) &&
                        (!organ.deposition || organ.deposition->bins.size() == 1);
    if (oneRow)
      keys.resize(1);
    for (const std::string& key : keys) {
      DoseRow row;
      row.deck = deck;
      row.x = facts.x;
      row.y = facts.y;
      row.z = facts.z;
      row.organ = oneRow ? named->organ : named->organ + " (" + binName(key) + ")";
      std::string verdict;
      // Fills the flux or the deposition half of the row through the references, and adds to the
      // counters and texts that both halves share. Without a tally, or without a value for the
      // bin, that half stays unset.
      auto fill = [&](const DeckTally* deckTally, int& number, std::optional<double>& mean,
                      std::optional<double>& error, const char* what) {
        if (!deckTally)
          return;
        const mcnp::Tally& printed = *output.tally(deckTally->number);
        const std::string bin = oneRow ? geometry::binKey(deckTally->bins.front()) : key;
        const auto value = binValue(printed, bin);
        if (!value) {
          // Tells two cases apart for the note: the bin was printed, but over several energies
          // without a total, or this tally does not have the bin at all.
          const bool tallied =
              std::any_of(printed.bins.begin(), printed.bins.end(), [&](const mcnp::TallyBin& b) {
                return geometry::binKey(b.label) == bin;
              });
          addNote(row.note, tallied
                                ? std::string(what) + " tally " + std::to_string(printed.number) +
                                      " has energy bins but no total"
                                : std::string("no ") + what + " tally for this bin");
          return;
        }
        number = deckTally->number;
        mean = value->mean;
        error = value->error;
        const bool largeError = value->error > kLargestTrustedError;
        if (largeError)
          addNote(row.note, std::string(what) + " relative error above 0.10");
        const mcnp::ChecksVerdict checks = mcnp::checksOverall(printed);
        if (checks != mcnp::ChecksVerdict::passed)
          addNote(verdict, std::string(what) + " tally " + std::to_string(printed.number) + ": " +
                               mcnp::checksVerdict(printed));
        if (largeError)
          addNote(verdict, std::string(what) + " relative error above 0.10");
        // A value counts once here, even if it both missed a check and has a large error. Checks
        // that were not computed are counted separately below.
        if (checks == mcnp::ChecksVerdict::missed || largeError)
          ++row.failedValues;
        row.largeErrorValues += largeError ? 1 : 0;
        if (checks == mcnp::ChecksVerdict::notComputed)
          ++row.uncomputedValues;
        if (printed.checks)
          for (std::size_t c = 0; c < 10; ++c)
            row.missedChecks[c] += (*printed.checks)[c] == mcnp::Check::missed ? 1 : 0;
      };
      fill(organ.flux, row.fluxTally, row.flux, row.fluxError, "flux");
      fill(organ.deposition, row.depositionTally, row.deposition, row.depositionError,
           "deposition");
      if (row.deposition)
        row.depositionBin = oneRow ? geometry::binKey(organ.deposition->bins.front()) : key;
      if (row.deposition) {
        row.dose = *row.deposition * kGrayPerMevPerGram;
        // With a dose of 1e-14 per particle and a rate of 1e9 this gives 1e-14 * 1e9 * 3600 =
        // 0.036; the 3600 turns a rate per second into one per hour.
        if (sourceRate)
          row.doseRate = *row.dose * *sourceRate * 3600.0;
        // Zero is kept as a dose and has its row, but the plots show such a row as having no dose.
        if (*row.deposition == 0)
          addNote(row.note, "no energy deposited");
      }
      row.producer = mcnp::producerText(output.producer);
      row.verdict = verdict.empty() ? "passed" : verdict;
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

std::string tableProvenance(const DoseTable& table) {
  std::vector<std::pair<int, std::string>> producers;
  // Refused decks have no numbers in the table, so their producers are not named.
  for (const DeckReport& deck : table.decks)
    if (deck.included)
      producers.emplace_back(deck.deck, deck.producer);
  return provenanceOf(producers);
}

DoseTable buildDoseTable(const std::vector<int>& decks, std::optional<double> sourceRate) {
  DoseTable table;
  // Read once before the loop, so all decks are held against the same record.
  const workdir::OutputRecord record = workdir::OutputRecord::read();
  for (int deck : decks) {
    DeckReport report;
    report.deck = deck;
    const std::string deckName = workdir::deckName(deck);
    const std::string outputName = workdir::outputName(deck);
    try {
      // The deck is read before its output is looked for, so a faulty deck is reported as such
      // even when it has not been run.
      const DeckFacts facts = readDeckFacts(deckName);
      if (access(outputName.c_str(), F_OK) != 0) {
        // Set before the throw, so that the report can tell a missing output from a refused one.
        report.notRun = true;
        throw workdir::FileError(outputName, 0, "missing: deck " + numberText(deck) + " not run");
      }
      if (const auto objection = workdir::recordObjection(deck, record))
        throw workdir::FileError(outputName, 0, *objection);
      mcnp::McnpOutput output = mcnp::readMcnpOutput(outputName);
      // The values of the run's MCTAL file, when it has one.
      for (const char* suffix : {".mctal", ".m"}) {
        const std::string mctalName = numberText(deck) + suffix;
        if (access(mctalName.c_str(), F_OK) != 0)
          continue;
        // The first file found ends the search, so ".mctal" wins over ".m". An unfinished run does
        // not get these values; doseRows refuses it afterwards.
        if (output.finished())
          output = mcnp::withMctalValues(std::move(output), mcnp::readMctal(mctalName));
        break;
      }
      std::vector<DoseRow> rows = doseRows(deck, facts, output, sourceRate);
      report.producer = mcnp::producerText(output.producer);
      table.rows.insert(table.rows.end(), std::make_move_iterator(rows.begin()),
                        std::make_move_iterator(rows.end()));
      report.included = true;
    } catch (const workdir::FileError& error) {
      // Only a FileError is turned into a report; other exceptions end the whole build.
      report.problem = error.what();
    }
    // Reached for refused decks too, so there is one report for each deck, in the order given.
    table.decks.push_back(std::move(report));
  }
  return table;
}

} // namespace dosetable
