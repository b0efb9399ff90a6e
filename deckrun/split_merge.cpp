#include "split_merge.h"

#include "deck_selection.h"
#include "run_error.h"
#include "runner_dir.h"
#include "scratch_run.h"
#include "split_deck.h"

#include "mcnp/echoed_input.h"
#include "mcnp/mctal.h"
#include "mcnp/merge.h"
#include "mcnp/output.h"
#include "mcnp/output_writer.h"
#include "workdir/atomic_file.h"
#include "workdir/deck_numbers.h"
#include "workdir/file_error.h"
#include "workdir/input_file.h"
#include "workdir/output_state.h"
#include "workdir/records.h"

#include <fcntl.h>
#include <optional>
#include <sstream>

namespace deckrun {

namespace {

std::string splitRecordOf(const Deck& deck) {
  return std::string(kRunnerDir) + "/" + workdir::numberText(deck.number) + ".split";
}

std::string splitLine(int parts, const std::string& hash) {
  return std::to_string(parts) + " " + hash + "\n";
}

// The hash of the deck the parts were made from, from its split record.
std::string recordedHash(const Deck& deck) {
  std::string text;
  workdir::readInputFileIfPresent(splitRecordOf(deck), workdir::kRunListLimit, text);
  std::istringstream fields(text);
  int parts = 0;
  std::string hash;
  fields >> parts >> hash;
  return hash;
}

// Each part's output must be its share of the deck as it is: the input it
// echoes is the deck's but for its rand and nps cards, it starts at the
// part's first history and runs the part's count, as partDeckText made it.
// Throws RunError naming the part's output and the deck.
void checkPartOfDeck(const mcnp::McnpOutput& run, const Deck& part,
                     const mcnp::EchoedInput& deckInput, const std::string& deckName) {
  auto refuse = [&](const std::string& problem) {
    throw RunError(run.file + ": " + problem + ", nothing merged");
  };
  if (!run.echo.known())
    refuse("it echoes no input: no part of " + deckName + " that can be told");
  if (run.echo.deck != deckInput.deck)
    refuse("its input (echoed at its top) is not that of " + deckName + ": a part of another deck");
  const HistoryShare share = historyShare(deckInput.histories, part.part, part.parts);
  const auto range = [](long long first, long long count) {
    return std::to_string(first) + " to " + std::to_string(first + count - 1);
  };
  const std::string ofDeck = "part " + std::to_string(part.part) + " of " +
                             std::to_string(part.parts) + " of " + deckName + " (histories " +
                             range(share.first, share.count) + ")";
  if (run.echo.seed != kDefaultSeed || run.echo.firstHistory != share.first ||
      run.echo.histories != share.count)
    refuse("its histories " +
           (run.echo.histories < 0 ? std::string("(no nps card)")
                                   : range(run.echo.firstHistory, run.echo.histories)) +
           (run.echo.seed != kDefaultSeed ? " of seed " + run.echo.seed : std::string()) +
           " are not " + ofDeck);
  if (run.historiesDone != share.count)
    refuse("it ran " + std::to_string(run.historiesDone) + " histories, not the " +
           std::to_string(share.count) + " of " + ofDeck);
}

// The parts' files of one kind as results, or nothing when not every part
// has one (the MCTAL file comes only when the deck asks).
std::optional<std::vector<mcnp::McnpOutput>> partResults(const Deck& deck, int parts,
                                                         bool mctal) {
  std::vector<mcnp::McnpOutput> runs;
  for (const Deck& part : partsOf(deck, parts)) {
    const std::string name = mctal ? workdir::mctalName(part.number, part.part)
                                   : workdir::outputName(part.number, part.part);
    if (entryKindIn(AT_FDCWD, name) != EntryKind::file)
      return std::nullopt;
    runs.push_back(mctal ? mcnp::readMctal(name) : mcnp::readMcnpOutput(name));
  }
  return runs;
}

// Merges the parts' outputs into NNNN.o, and their MCTAL files into
// NNNN.mctal when every part has one. Throws on failure, writing nothing.
void mergeParts(const Deck& deck, int parts) {
  const std::string code = "merge of " + std::to_string(parts) + " runs by deckrun --split";
  const auto outputs = partResults(deck, parts, false);
  if (!outputs)
    throw RunError("a part's output is missing");
  const std::string deckName = workdir::deckName(deck.number);
  const std::string deckText = workdir::readInputFile(deckName, workdir::kDeckLimit);
  const mcnp::EchoedInput deckInput = mcnp::inputOfDeck(deckText);
  const std::vector<Deck> all = partsOf(deck, parts);
  for (std::size_t k = 0; k < all.size(); ++k)
    checkPartOfDeck((*outputs)[k], all[k], deckInput, deckName);
  const mcnp::McnpOutput output = mcnp::mergeRuns(*outputs);
  const auto mctals = partResults(deck, parts, true);
  std::optional<mcnp::McnpOutput> mctal;
  if (mctals) {
    // Each part's MCTAL file must be of its part's run.
    for (std::size_t k = 0; k < all.size(); ++k)
      mcnp::withMctalValues((*outputs)[k], (*mctals)[k]);
    mctal = mcnp::mergeRuns(*mctals);
  }
  if (mctal)
    workdir::writeFileAtomically(workdir::mctalName(deck.number), mcnp::mctalText(*mctal, code));
  // Noted first, the output last: once it is there, the deck counts as done.
  // It echoes the deck, as one run of all the histories would.
  const std::string note = deck.program.empty() ? ""
                                                : "run with " + deck.program +
                                                      " (deckrun --mcnp) in place of the "
                                                      "program of " +
                                                      deck.script;
  workdir::recordOutputRun({"", deck.number, recordedHash(deck), true, note});
  workdir::writeFileAtomically(workdir::outputName(deck.number),
                               mcnp::outputText(output, code, deckText));
}

} // namespace

std::vector<bool> donePartsOf(const Deck& deck, int parts) {
  std::vector<bool> done(static_cast<std::size_t>(parts), false);
  try {
    refuseUnlessFileOrMissing(openRunnerDir().get(), workdir::numberText(deck.number) + ".split",
                              splitRecordOf(deck));
    const std::string line =
        splitLine(parts, workdir::deckHash(workdir::readInputFile(workdir::deckName(deck.number),
                                                                  workdir::kDeckLimit)));
    std::string earlier;
    workdir::readInputFileIfPresent(splitRecordOf(deck), workdir::kRunListLimit, earlier);
    if (earlier != line) {
      workdir::writeFileAtomically(splitRecordOf(deck), line);
      return done;
    }
  } catch (const workdir::FileError& error) {
    throw RunError(error.what());
  }
  for (const Deck& part : partsOf(deck, parts))
    done[static_cast<std::size_t>(part.part - 1)] =
        isCompleteOutputIn(AT_FDCWD, workdir::outputName(part.number, part.part));
  return done;
}

DeckOutcome mergedOutcome(const Deck& deck, int parts, const std::vector<DeckOutcome>& ranNow) {
  for (const DeckOutcome& outcome : ranNow)
    if (outcome.deck.number == deck.number && outcome.result != DeckOutcome::Result::done)
      return outcome;
  for (const Deck& part : partsOf(deck, parts))
    if (!isCompleteOutputIn(AT_FDCWD, workdir::outputName(part.number, part.part)))
      return {part,
              DeckOutcome::Result::failed,
              "no complete output " + workdir::outputName(part.number, part.part),
              "",
              {},
              0};
  double seconds = 0;
  for (const DeckOutcome& outcome : ranNow)
    if (outcome.deck.number == deck.number)
      seconds += outcome.seconds;
  try {
    mergeParts(deck, parts);
  } catch (const std::exception& error) {
    const std::string reason =
        "the merge of its " + std::to_string(parts) + " parts: " + error.what();
    try {
      workdir::recordOutputRun({"", deck.number, recordedHash(deck), false, reason});
    } catch (const workdir::FileError&) {
      // The failure is reported all the same.
    }
    return {deck, DeckOutcome::Result::failed, reason, "", {}, seconds};
  }
  return {deck, DeckOutcome::Result::done, "", "", {}, seconds};
}

} // namespace deckrun
