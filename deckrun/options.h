#pragma once

// The command line of deckrun.

#include "deck_outcome.h"

#include "cli/command_line.h"

#include <optional>
#include <string>
#include <vector>

namespace deckrun {

// A command line that cannot be used; what() names the argument.
using UsageProblem = cli::UsageError;

struct SlurmOptions {
  std::optional<int> maxRunning;          // --max-running K: at most K tasks at once
  std::string partition;                  // --partition P
  std::string timeLimit;                  // --time T
  std::vector<std::string> sbatchOptions; // --sbatch OPTION, passed on as they are
  bool noWait = false;                    // --no-wait: submit, print the job id, end
};

struct Options {
  enum class Mode {
    run,       // run the decks, locally or as a Slurm array
    status,    // --status: report the last submitted array
    slurmTask, // --slurm-task INDEX SCRIPT...: one task of a submitted array
  };
  Mode mode = Mode::run;
  int jobs = 1;       // --jobs N (default: the number of cores)
  bool force = false; // --force: run done decks again
  bool slurm = false; // --slurm
  int split = 1;      // --split K: each deck as K independent runs
  std::string mcnp;   // --mcnp PROGRAM: run in place of the run scripts' program
  SlurmOptions slurmOptions;
  std::vector<int> deckNumbers; // from the command line; none: the run list
  int taskIndex = 0;            // for a Slurm task: which of taskDecks
  std::vector<Deck> taskDecks;
};

// deckrun's option table and --help text.
const cli::ProgramInfo& program();

// The options of a command line read by program()'s table; `cores` is the
// default of --jobs. Throws UsageProblem.
Options optionsOf(const cli::Arguments& given, int cores);

// Reads argv[1] to argv[argc - 1] and returns optionsOf them. Throws
// UsageProblem.
Options parseOptions(int argc, char** argv, int cores);

} // namespace deckrun
