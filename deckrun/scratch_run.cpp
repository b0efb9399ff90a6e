#include "scratch_run.h"

#include "deck_keeper.h"
#include "deck_selection.h"
#include "earlier_run.h"
#include "run_error.h"
#include "run_program.h"
#include "split_deck.h"
#include "workdir/atomic_file.h"
#include "workdir/deck_numbers.h"
#include "workdir/file_error.h"
#include "workdir/input_file.h"
#include "workdir/output_state.h"
#include "workdir/records.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace deckrun {

namespace {

constexpr std::size_t kLastLines = 5;
// Enough of a log or an output for its last lines.
constexpr std::size_t kTailBytes = 64 * 1024;

std::vector<std::string> lastLinesOfText(const std::string& text, std::size_t count) {
  std::deque<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
    if (lines.size() > count)
      lines.pop_front();
  }
  return {lines.begin(), lines.end()};
}

std::vector<std::string> lastLinesIn(int dir, const std::string& name, std::size_t count) {
  const auto text = tailOfFileIn(dir, name, kTailBytes);
  return text ? lastLinesOfText(*text, count) : std::vector<std::string>{};
}

std::string inRunnerDir(const std::string& name) {
  return std::string(kRunnerDir) + "/" + name;
}

// The end of the run log and of the output the run left in its scratch
// directory: what a failed deck's report shows.
std::vector<std::string> failureLinesOf(const Deck& deck) {
  try {
    const Descriptor runner = openRunnerDir();
    std::vector<std::string> lines = lastLinesIn(runner.get(), stemOf(deck) + ".log", kLastLines);
    const std::string output = workdir::outputName(deck.number);
    const Descriptor scratch = openFolderIn(runner.get(), stemOf(deck), scratchDirOf(deck));
    const std::vector<std::string> tail = lastLinesIn(scratch.get(), output, kLastLines);
    if (!tail.empty()) {
      lines.push_back(output + ":");
      lines.insert(lines.end(), tail.begin(), tail.end());
    }
    return lines;
  } catch (const RunError& error) {
    return {error.what()};
  }
}

DeckOutcome failureOf(const Deck& deck, const std::string& reason, double seconds) {
  return {deck,   DeckOutcome::Result::failed, reason, scratchDirOf(deck), failureLinesOf(deck),
          seconds};
}

// Notes in the output record how the run of a deck ended, with the hash of
// the deck as it ran (its copy in the scratch directory). Returns what
// kept it from being noted, "" when it was. The parts of a split deck are
// not runs of the deck: their merge is noted instead.
std::string recordRun(const Deck& deck, bool done, const std::string& reason) {
  if (deck.part > 0)
    return "";
  std::string note = reason;
  if (!deck.program.empty())
    note += std::string(note.empty() ? "" : "; ") + "run with " + deck.program +
            " (deckrun --mcnp) in place of the program of " + deck.script;
  const std::string copy = scratchDirOf(deck) + "/" + workdir::deckName(deck.number);
  std::string hash;
  try {
    hash = workdir::deckHash(workdir::readInputFile(copy, workdir::kDeckLimit));
  } catch (const workdir::FileError&) {
    // No copy, no hash: such an output never counts as the current deck's.
  }
  try {
    workdir::recordOutputRun({"", deck.number, hash, done, note});
  } catch (const workdir::FileError& error) {
    return error.what();
  }
  return "";
}

// A failed run, noted as such in the output record.
DeckOutcome failed(const Deck& deck, std::string reason, double seconds) {
  if (const std::string problem = recordRun(deck, false, reason); !problem.empty())
    reason += "; " + problem;
  return failureOf(deck, reason, seconds);
}

// Brings the files of a finished run back into the working directory: every
// file it made as STEM.<name>, the output as STEM.o last (once it is there,
// the deck counts as done). Names that would land on the deck, its run
// scripts or its output stay in the scratch directory. Returns whether the
// scratch directory is gone; throws RunError when a file cannot come back.
bool bringBack(int runner, int scratch, const Deck& deck) {
  const std::string stem = stemOf(deck);
  const std::string output = workdir::outputName(deck.number);
  const std::vector<std::string> reserved = {
      workdir::deckName(deck.number), "i", "sh", "bat", "o", deck.script};
  for (const std::string& name : entriesIn(scratch)) {
    if (name == output || std::find(reserved.begin(), reserved.end(), name) != reserved.end())
      continue;
    if (renameat(scratch, name.c_str(), AT_FDCWD, (stem + "." + name).c_str()) != 0)
      throw RunError("cannot bring back " + name + ": " + workdir::systemReason(errno));
  }
  // The run is noted before its output comes back, and the output comes
  // back last: once it is there, the deck counts as done.
  if (const std::string problem = recordRun(deck, true, ""); !problem.empty())
    throw RunError(problem);
  if (renameat(scratch, output.c_str(), AT_FDCWD,
               workdir::outputName(deck.number, deck.part).c_str()) != 0)
    throw RunError("cannot bring back " + output + ": " + workdir::systemReason(errno));

  unlinkat(scratch, workdir::deckName(deck.number).c_str(), 0);
  if (!deck.program.empty())
    unlinkat(scratch, deck.script.c_str(), 0);
  if (unlinkat(runner, stem.c_str(), AT_REMOVEDIR) != 0)
    return false;
  unlinkat(runner, (stem + ".log").c_str(), 0);
  return true;
}

} // namespace

std::string stemOf(const Deck& deck) {
  return workdir::stemName(deck.number, deck.part);
}

std::string scratchDirOf(const Deck& deck) {
  return inRunnerDir(stemOf(deck));
}

std::string runLogOf(const Deck& deck) {
  return scratchDirOf(deck) + ".log";
}

void prepareScratch(const Deck& deck) {
  const Descriptor runner = openRunnerDir();
  const std::string stem = stemOf(deck);
  const std::string directory = scratchDirOf(deck);
  // A link planted under one of the deck's names is refused, not removed.
  const EntryKind scratchKind = entryKindIn(runner.get(), stem);
  if (scratchKind == EntryKind::other || scratchKind == EntryKind::file)
    openFolderIn(runner.get(), stem, directory); // throws, naming what is there
  refuseUnlessFileOrMissing(runner.get(), stem + ".log", runLogOf(deck));
  refuseUnlessFileOrMissing(runner.get(), stem + ".pid", directory + ".pid");

  const std::string deckName = workdir::deckName(deck.number);
  std::string text;
  try {
    text = workdir::readInputFile(deckName, workdir::kDeckLimit);
  } catch (const workdir::FileError& error) {
    throw RunError(error.what());
  }
  if (deck.parts > 0)
    text = partDeckText(text, deck.part, deck.parts, deckName);

  removeTreeIn(runner.get(), stem, directory);
  removeTreeIn(runner.get(), stem + ".log", runLogOf(deck));
  if (mkdirat(runner.get(), stem.c_str(), 0755) != 0)
    throw RunError(directory, "cannot be created: " + workdir::systemReason(errno));
  openFolderIn(runner.get(), stem, directory); // made just now, and no link
  try {
    // The scratch copies are made again by any later run: not synced.
    workdir::writeFileAtomically(directory + "/" + deckName, text, workdir::Sync::none);
    // With another program the script runs as a copy that starts it.
    if (!deck.program.empty())
      workdir::writeFileAtomically(
          directory + "/" + deck.script,
          scriptWithProgram(workdir::readInputFile(deck.script, workdir::kDeckLimit), deck.program),
          workdir::Sync::none);
  } catch (const workdir::FileError& error) {
    throw RunError(error.what());
  }
}

pid_t startInScratch(const Deck& deck, const std::string& workDir, const sigset_t& signalMask) {
  const Descriptor runner = openRunnerDir();
  const Descriptor scratch = openFolderIn(runner.get(), stemOf(deck), scratchDirOf(deck));
  const int logFd = openat(runner.get(), (stemOf(deck) + ".log").c_str(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (logFd < 0)
    throw RunError(runLogOf(deck), "cannot be written: " + workdir::systemReason(errno));
  const Descriptor log(logFd);

  DeckCommand command;
  command.script = deck.program.empty() ? workDir + "/" + deck.script
                                        : workDir + "/" + scratchDirOf(deck) + "/" + deck.script;
  command.scratchDir = scratch.get();
  command.log = log.get();
  command.signalMask = signalMask;
  Keeper keeper(command);
  try {
    recordRunning(runner.get(), deck, keeper.pid());
  } catch (const RunError&) {
    keeper.abandon();
    throw;
  }
  keeper.release();
  return keeper.pid();
}

DeckOutcome finishRun(const Deck& deck, int waitStatus, double seconds) {
  const std::string output = workdir::outputName(deck.number);
  try {
    const Descriptor runner = openRunnerDir();
    forgetRunning(runner.get(), deck);
    if (!WIFEXITED(waitStatus) || WEXITSTATUS(waitStatus) != 0)
      return failed(deck, waitStatusText(waitStatus), seconds);
    const Descriptor scratch = openFolderIn(runner.get(), stemOf(deck), scratchDirOf(deck));
    if (!isCompleteOutputIn(scratch.get(), output))
      return failed(deck, "exit status 0 without a complete output " + output, seconds);
    DeckOutcome outcome{deck, DeckOutcome::Result::done, "", "", {}, seconds};
    if (!bringBack(runner.get(), scratch.get(), deck))
      outcome.keptScratch = scratchDirOf(deck);
    return outcome;
  } catch (const RunError& error) {
    return failed(deck, error.what(), seconds);
  }
}

std::optional<bool> bringBackEarlierOutput(const Deck& deck) {
  const Descriptor runner = openRunnerDir();
  if (entryKindIn(runner.get(), stemOf(deck)) != EntryKind::folder)
    return std::nullopt;
  const Descriptor scratch = openFolderIn(runner.get(), stemOf(deck), scratchDirOf(deck));
  if (!isCompleteOutputIn(scratch.get(), workdir::outputName(deck.number)))
    return std::nullopt;
  return bringBack(runner.get(), scratch.get(), deck);
}

DeckOutcome stoppedRun(const Deck& deck, double seconds) {
  return {deck, DeckOutcome::Result::interrupted, "stopped", scratchDirOf(deck), {}, seconds};
}

void holdEndedRun(const Deck& deck) {
  forgetRunning(openRunnerDir().get(), deck);
}

void withdrawRun(const Deck& deck) {
  try {
    const Descriptor runner = openRunnerDir();
    forgetRunning(runner.get(), deck);
    removeTreeIn(runner.get(), stemOf(deck), scratchDirOf(deck));
    removeTreeIn(runner.get(), stemOf(deck) + ".log", runLogOf(deck));
  } catch (const RunError&) {
    // What cannot be removed stays; without its record (removed first) no
    // later run takes it as done.
  }
}

DeckOutcome endedElsewhere(const Deck& deck, const std::string& reason, double seconds) {
  // Judged by the one rule a plain run uses, so that both always agree; the
  // task ran the deck itself and noted how it ended. A part of a split deck
  // is judged by its output alone.
  const std::string output = workdir::outputName(deck.number, deck.part);
  const workdir::OutputVerdict verdict =
      deck.part > 0 ? workdir::OutputVerdict{isCompleteOutputIn(AT_FDCWD, output),
                                             "no complete output " + output}
                    : workdir::outputVerdict(deck.number, workdir::OutputRecord::read());
  if (reason.empty() && verdict.done)
    return {deck, DeckOutcome::Result::done, "", "", {}, seconds};
  return failureOf(deck, reason.empty() ? verdict.reason : reason, seconds);
}

std::string waitStatusText(int waitStatus) {
  if (WIFEXITED(waitStatus))
    return "exit status " + std::to_string(WEXITSTATUS(waitStatus));
  if (WIFSIGNALED(waitStatus))
    return "killed by signal " + std::to_string(WTERMSIG(waitStatus)) + " (" +
           strsignal(WTERMSIG(waitStatus)) + ")";
  return "ended with wait status " + std::to_string(waitStatus);
}

std::vector<std::string> lastLinesOf(const std::string& path, std::size_t count) {
  return lastLinesIn(AT_FDCWD, path, count);
}

} // namespace deckrun
