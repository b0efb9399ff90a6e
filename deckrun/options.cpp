/*
 * Turns the words of the command line into one Options value that main acts on, and holds the
 * option table and help text used to read them. The table fixes which options exist, and optionsOf
 * then looks each up by its literal name, checks numbers through countOf and rejects combinations
 * that do not go together. A Slurm task takes its own way out early, because its arguments are run
 * scripts and not deck numbers. What cannot be used leaves as a UsageProblem, which main turns
 * into a usage error before any deck is touched.
 */
#include "options.h"

#include "deck_selection.h"
#include "run_error.h"
#include "split_deck.h"

#include <algorithm>

#include "cli/shown_text.h"

namespace deckrun {

namespace {

// Bounds --jobs and --max-running alike, and caps the default taken from the cores.
constexpr int kMostJobs = 4096;

// A whole number from `low` to `high` for the option `name`.
int countOf(const std::string& name, const std::string& text, int low, int high) {
  // Empty when the text is no whole number, so it must be tested before it is dereferenced below.
  const auto value = cli::wholeNumberOf(text);
  if (!value || *value < low || *value > high)
    throw UsageProblem(name + " takes a whole number from " + std::to_string(low) + " to " +
                       std::to_string(high) + ", not " + cli::quoted(text));
  // The range test came first, so the value lies between two ints and the cast cannot change it.
  return static_cast<int>(*value);
}

// The names here and the literals in optionsOf must agree: a new option needs a row here and a
// lookup there. The trailing true of --sbatch marks it repeatable, which is why it is read with
// values() and not value().
const cli::ProgramInfo kProgram{
    "deckrun",
    "[OPTION]... [DECK|FIRST-LAST]...",
    "Runs the MCNP decks of the working directory: by default those of the run\n"
    "list sequence.dat, in its order, or the deck numbers and ranges given\n"
    "(deckrun 12-40 45). Each deck runs its run script NNNN.sh (or NNNN.bat)\n"
    "with /bin/sh in its own scratch directory .deckrun/NNNN holding the deck;\n"
    "on success its output NNNN.o and every other file it made (as NNNN.<name>)\n"
    "come back and the scratch directory goes; on failure it stays. A deck is\n"
    "done when NNNN.o is complete (a \"run terminated when\" line and, later, a\n"
    "\"computer time =\" line) and is the output of the deck as it is now: every\n"
    "run is noted in outputs.tsv with the deck's hash, so a deck changed since\n"
    "its output, or whose latest run failed, is not done. Done decks are not run\n"
    "again, so running deckrun again resumes. Before any deck runs, the geometry\n"
    "engine checks it; a deck it cannot read or finds an error in (an undefined\n"
    "surface or cell, a source sphere reaching into the body or out of the world\n"
    "box) is not started and is named in the summary. Before anything runs, the\n"
    "program every run script starts must be one sh can start (present and\n"
    "executable, or found on PATH); otherwise nothing runs, and one line names\n"
    "mcnpath.tmp and the ways on (deckrun --mcnp PROGRAM is one).\n",
    {{"--jobs", "N", "run N decks at once (default: the number of cores)", false, "-j"},
     {"--force", "", "run done decks again"},
     {"--resume", "", "run only the decks not done (the default)"},
     {"--mcnp", "PROGRAM",
      "run each deck with PROGRAM in place of the program\n"
      "its run script names (in the scratch copy of the\n"
      "script; outputs.tsv notes it)"},
     {"--split", "K",
      "run each deck as K independent runs (their own rand\n"
      "card and nps/K histories, in the scratch copy only);\n"
      "NNNN.o is their merge, NNNN.k.o each run's output"},
     {"--slurm", "",
      "submit one Slurm job array, one task per deck, and\n"
      "follow it; Ctrl-C cancels it"},
     {"--max-running", "K", "at most K tasks at once (sbatch --array=...%K)"},
     {"--partition", "P", "the Slurm partition"},
     {"--time", "T", "the time limit of each task (sbatch --time)"},
     {"--sbatch", "OPTION", "an option passed on to sbatch as it is (repeatable)", true},
     {"--no-wait", "", "submit, print the job id and end"},
     {"--status", "", "report on the array last submitted from here"},
     {"--slurm-task", "I",
      "used by the array's tasks: run the I-th deck of the\n"
      "run scripts given as arguments"}},
    "Reads sequence.dat, NNNN.i, NNNN.sh or NNNN.bat, NNNN.o and outputs.tsv;\n"
    "writes NNNN.o, NNNN.<name>, a row of outputs.tsv per deck run, and .deckrun/\n"
    "(the lock, scratch directories, run logs NNNN.log of failed decks, the Slurm\n"
    "batch script and the record of the last array).\n"
    "On a terminal a progress bar is shown, otherwise one line per finished deck;\n"
    "at the end a summary names every deck not done, with the reason, its\n"
    "scratch directory and the last lines of its output.\n"
    "\n"
    "Exit status: 0 every deck done (or nothing left to run); 1 a deck failed or\n"
    "could not be started, or the run could not be made; 2 a bad command line or\n"
    "a run list that cannot be read (nothing is run then); 129, 130 or 143\n"
    "stopped by SIGHUP, SIGINT or SIGTERM (its decks left not done; no process\n"
    "of theirs outlives the runner).\n",
    true};

} // namespace

const cli::ProgramInfo& program() {
  return kProgram;
}

// Later checks lean on fields filled earlier, so the order matters: --mcnp is read before the
// Slurm task returns, since the task runs its deck with it.
Options optionsOf(const cli::Arguments& given, int cores) {
  Options options;
  // Keeps the default within the range --jobs accepts: 0 cores give 1 job, 5000 give 4096.
  options.jobs = std::clamp(cores, 1, kMostJobs);
  if (const auto jobs = given.value("--jobs"))
    options.jobs = countOf("--jobs", *jobs, 1, kMostJobs);
  options.force = given.has("--force");
  options.mcnp = given.value("--mcnp").value_or("");
  if (const auto parts = given.value("--split"))
    options.split = countOf("--split", *parts, 1, kMostParts);
  // --resume: running again is resuming, done decks are skipped anyway.
  options.slurm = given.has("--slurm");
  // Stays unset when not given, so no limit is told apart from any number.
  if (const auto count = given.value("--max-running"))
    options.slurmOptions.maxRunning = countOf("--max-running", *count, 1, kMostJobs);
  options.slurmOptions.partition = given.value("--partition").value_or("");
  options.slurmOptions.timeLimit = given.value("--time").value_or("");
  options.slurmOptions.sbatchOptions = given.values("--sbatch");
  options.slurmOptions.noWait = given.has("--no-wait");
  // Asks whether the options were given, not what they hold: an empty partition or time limit
  // looks the same as none.
  const bool slurmOnly = given.has("--max-running") || given.has("--partition") ||
                         given.has("--time") || given.has("--sbatch") || given.has("--no-wait");

  if (const auto index = given.value("--slurm-task")) {
    options.mode = Options::Mode::slurmTask;
    // The order of the scripts is kept, since the task index counts into this list.
    for (const std::string& script : given.arguments()) {
      const auto deck = unitOfName(script);
      if (!deck)
        throw UsageProblem("--slurm-task: " + cli::quoted(script) + " is not a run script name");
      options.taskDecks.push_back(*deck);
    }
    // Must come before the index is checked: with no decks the upper bound would be -1.
    if (options.taskDecks.empty())
      throw UsageProblem("--slurm-task needs a task index and the run scripts of the array");
    // The index counts from 0: with three scripts, 0 to 2 are accepted, so main can index
    // taskDecks without a further check.
    options.taskIndex =
        countOf("--slurm-task", *index, 0, static_cast<int>(options.taskDecks.size()) - 1);
    // Leaves before the arguments are read as deck numbers, which script names are not.
    return options;
  }
  // No early return here: the checks below still apply to a status request.
  if (given.has("--status"))
    options.mode = Options::Mode::status;

  if (slurmOnly && !options.slurm)
    throw UsageProblem(
        "--max-running, --partition, --time, --sbatch and --no-wait go with --slurm");
  // Tests for the option itself, because options.jobs holds a default even when --jobs is absent.
  if (given.has("--jobs") && options.slurm)
    throw UsageProblem("--jobs is for local runs; a Slurm array takes --max-running");
  if (options.mode == Options::Mode::status &&
      (options.slurm || options.split > 1 || !given.arguments().empty()))
    throw UsageProblem("--status takes no decks and no run options");
  try {
    options.deckNumbers = deckNumbersOf(given.arguments());
  } catch (const RunError& error) {
    // Rethrown as a usage problem because main catches only that type around optionsOf; a RunError
    // would pass it by.
    throw UsageProblem(error.what());
  }
  return options;
}

Options parseOptions(int argc, char** argv, int cores) {
  return optionsOf(cli::readCommandLine(kProgram, argc, argv), cores);
}

} // namespace deckrun
