/*
 * Decides which parts of a split deck still have to run, and afterwards turns their outputs into
 * the deck's own. donePartsOf comes before the parts run: it compares the split record with the
 * present deck and part count, and writes it anew when they differ. mergedOutcome comes after
 * them: it looks for a part that did not get done, then merges the files and reports one outcome
 * for the whole deck. The two share no memory, only the files in the working directory and the
 * split record, whose hash the merge reads back for the output record.
 */
#include "split_merge.h"

#include "deck_selection.h"
#include "run_error.h"
#include "runner_dir.h"
#include "scratch_run.h"
#include "split_deck.h"

#include "mcnp/mctal.h"
#include "mcnp/merge.h"
#include "mcnp/output.h"
#include "mcnp/output_writer.h"
#include "workdir/atomic_file.h"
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
  return std::string(kRunnerDir) + "/" + numberText(deck.number) + ".split";
}

// donePartsOf compares this line as a whole, so another number of parts counts as another split
// just as a changed deck does.
std::string splitLine(int parts, const std::string& hash) {
  return std::to_string(parts) + " " + hash + "\n";
}

// The hash of the deck the parts were made from, from its split record.
std::string recordedHash(const Deck& deck) {
  // Read from the record instead of hashing the deck again, since the deck may have been edited
  // while its parts ran. When the fields cannot be read, the hash stays empty.
  std::string text;
  workdir::readInputFileIfPresent(splitRecordOf(deck), workdir::kRunListLimit, text);
  std::istringstream fields(text);
  int parts = 0;
  std::string hash;
  fields >> parts >> hash;
  return hash;
}

// The merge of the parts' files of one kind, as results, or nothing when
// not every part has one (the MCTAL file comes only when the deck asks).
std::optional<mcnp::McnpOutput> mergedResults(const Deck& deck, int parts,
                                              const std::string& suffix, bool mctal) {
  std::vector<mcnp::McnpOutput> runs;
  for (const Deck& part : partsOf(deck, parts)) {
    const std::string name = stemOf(part) + suffix;
    // One part without the file ends the whole merge of that kind: mergeParts takes this as an
    // error for the outputs, but for the MCTAL files it just writes none.
    if (entryKindIn(AT_FDCWD, name) != EntryKind::file)
      return std::nullopt;
    runs.push_back(mctal ? mcnp::readMctal(name) : mcnp::readMcnpOutput(name));
  }
  return mcnp::mergeRuns(runs);
}

// Merges the parts' outputs into NNNN.o, and their MCTAL files into
// NNNN.mctal when every part has one. Throws on failure.
void mergeParts(const Deck& deck, int parts) {
  const std::string code = "merge of " + std::to_string(parts) + " runs by deckrun --split";
  const auto output = mergedResults(deck, parts, ".o", false);
  if (!output)
    throw RunError("a part's output is missing");
  // Both merges are made in memory before the first file is written, so an error in reading or
  // merging either kind leaves no merged file behind.
  const auto mctal = mergedResults(deck, parts, ".mctal", true);
  if (mctal)
    workdir::writeFileAtomically(numberText(deck.number) + ".mctal", mcnp::mctalText(*mctal, code));
  // Noted first, the output last: once it is there, the deck counts as done.
  const std::string note = deck.program.empty() ? ""
                                                : "run with " + deck.program +
                                                      " (deckrun --mcnp) in place of the "
                                                      "program of " +
                                                      deck.script;
  workdir::recordOutputRun({"", deck.number, recordedHash(deck), true, note});
  workdir::writeFileAtomically(workdir::outputName(deck.number), mcnp::outputText(*output, code));
}

} // namespace

std::vector<bool> donePartsOf(const Deck& deck, int parts) {
  std::vector<bool> done(static_cast<std::size_t>(parts), false);
  try {
    // Checked before the record is read or replaced, so that something other than a regular file
    // under its name is refused first.
    refuseUnlessFileOrMissing(openRunnerDir().get(), numberText(deck.number) + ".split",
                              splitRecordOf(deck));
    const std::string line =
        splitLine(parts, workdir::deckHash(workdir::readInputFile(workdir::deckName(deck.number),
                                                                  workdir::kDeckLimit)));
    std::string earlier;
    workdir::readInputFileIfPresent(splitRecordOf(deck), workdir::kRunListLimit, earlier);
    // Complete outputs of a different split must not count: after --split 3, a run with --split 4
    // finds another line here and gets every part back as not done.
    if (earlier != line) {
      workdir::writeFileAtomically(splitRecordOf(deck), line);
      return done;
    }
  } catch (const workdir::FileError& error) {
    throw RunError(error.what());
  }
  for (const Deck& part : partsOf(deck, parts))
    done[static_cast<std::size_t>(part.part - 1)] =
        isCompleteOutputIn(AT_FDCWD, stemOf(part) + ".o");
  return done;
}

DeckOutcome mergedOutcome(const Deck& deck, int parts, const std::vector<DeckOutcome>& ranNow) {
  // A part that failed or was stopped in this run comes first, because its outcome carries the
  // reason and the last lines; the look at the files below could only say that the output is not
  // complete.
  for (const DeckOutcome& outcome : ranNow)
    if (outcome.deck.number == deck.number && outcome.result != DeckOutcome::Result::done)
      return outcome;
  for (const Deck& part : partsOf(deck, parts))
    if (!isCompleteOutputIn(AT_FDCWD, stemOf(part) + ".o"))
      return {
          part, DeckOutcome::Result::failed, "no complete output " + stemOf(part) + ".o", "", {},
          0};
  // The time is the sum over the parts run now, even if they ran side by side: parts of 20 and 30
  // seconds give 50. Parts done earlier add nothing.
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
      // The failed merge is noted with the same hash as a good one would be, but with false and
      // the reason in place of true and the note.
      workdir::recordOutputRun({"", deck.number, recordedHash(deck), false, reason});
    } catch (const workdir::FileError&) {
      // The failure is reported all the same.
    }
    return {deck, DeckOutcome::Result::failed, reason, "", {}, seconds};
  }
  return {deck, DeckOutcome::Result::done, "", "", {}, seconds};
}

} // namespace deckrun
