#include "options.h"

#include "deck_selection.h"
#include "run_error.h"
#include "split_deck.h"

#include <algorithm>
#include <cstring>

namespace deckrun {

namespace {

constexpr int kMostJobs = 4096;

// A whole number from `low` to `high` for the option `name`.
int countOf(const std::string& name, const std::string& text, int low, int high) {
  const bool digits =
      !text.empty() && text.size() <= 6 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const int value = digits ? std::stoi(text) : -1;
  if (value < low || value > high)
    throw UsageProblem(name + " takes a whole number from " + std::to_string(low) + " to " +
                       std::to_string(high) + ", not '" + text + "'");
  return value;
}

} // namespace

Options parseOptions(int argc, char** argv, int cores) {
  Options options;
  options.jobs = std::clamp(cores, 1, kMostJobs);
  std::vector<std::string> deckArguments;
  bool jobsGiven = false;
  bool slurmOnly = false;

  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    std::string value;
    bool hasValue = false;
    if (argument.rfind("--", 0) == 0 && argument.find('=') != std::string::npos) {
      value = argument.substr(argument.find('=') + 1);
      argument = argument.substr(0, argument.find('='));
      hasValue = true;
    }
    const auto takeValue = [&]() {
      if (hasValue)
        return value;
      if (i + 1 >= argc)
        throw UsageProblem(argument + " needs a value");
      return std::string(argv[++i]);
    };

    if (argument == "--jobs" || argument == "-j") {
      options.jobs = countOf(argument, takeValue(), 1, kMostJobs);
      jobsGiven = true;
    } else if (argument == "--force") {
      options.force = true;
    } else if (argument == "--resume") {
      // Running again is resuming: done decks are skipped anyway.
    } else if (argument == "--split") {
      options.split = countOf(argument, takeValue(), 1, kMostParts);
    } else if (argument == "--slurm") {
      options.slurm = true;
    } else if (argument == "--max-running") {
      options.slurmOptions.maxRunning = countOf(argument, takeValue(), 1, kMostJobs);
      slurmOnly = true;
    } else if (argument == "--partition") {
      options.slurmOptions.partition = takeValue();
      slurmOnly = true;
    } else if (argument == "--time") {
      options.slurmOptions.timeLimit = takeValue();
      slurmOnly = true;
    } else if (argument == "--sbatch") {
      options.slurmOptions.sbatchOptions.push_back(takeValue());
      slurmOnly = true;
    } else if (argument == "--no-wait") {
      options.slurmOptions.noWait = true;
      slurmOnly = true;
    } else if (argument == "--status") {
      options.mode = Options::Mode::status;
    } else if (argument == "--slurm-task") {
      options.mode = Options::Mode::slurmTask;
      if (argc - i < 3)
        throw UsageProblem("--slurm-task needs a task index and the run scripts of the array");
      for (int j = i + 2; j < argc; ++j) {
        const auto deck = unitOfName(argv[j]);
        if (!deck)
          throw UsageProblem(std::string("--slurm-task: '") + argv[j] +
                             "' is not a run script name");
        options.taskDecks.push_back(*deck);
      }
      options.taskIndex =
          countOf("--slurm-task", argv[i + 1], 0, static_cast<int>(options.taskDecks.size()) - 1);
      break;
    } else if (hasValue || (argument.size() > 1 && argument[0] == '-')) {
      throw UsageProblem("unknown option '" + std::string(argv[i]) + "'");
    } else {
      deckArguments.push_back(argument);
    }
  }

  if (slurmOnly && !options.slurm)
    throw UsageProblem(
        "--max-running, --partition, --time, --sbatch and --no-wait go with --slurm");
  if (jobsGiven && options.slurm)
    throw UsageProblem("--jobs is for local runs; a Slurm array takes --max-running");
  if (options.mode == Options::Mode::status &&
      (options.slurm || options.split > 1 || !deckArguments.empty()))
    throw UsageProblem("--status takes no decks and no run options");
  try {
    options.deckNumbers = deckNumbersOf(deckArguments);
  } catch (const RunError& error) {
    throw UsageProblem(error.what());
  }
  return options;
}

} // namespace deckrun
