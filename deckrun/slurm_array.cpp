/*
 * Builds a batch script and passes it to sbatch, then reads what squeue and scontrol print back
 * into per-task states. One index ties it all together: the position of a deck in the submitted
 * list is its place in the script's arguments, its line in the record file and its array task
 * number, so that order must not change between submission and judging. A look at the array merges
 * both commands into one map, and a task's entry, or its absence, is then turned into an outcome
 * together with the files the run left. The record on disk lets a later process pick up the same
 * array.
 */
#include "slurm_array.h"

#include "cli/shown_text.h"

#include "deck_selection.h"
#include "program_call.h"
#include "run_error.h"
#include "scratch_run.h"
#include "split_deck.h"

#include "workdir/atomic_file.h"
#include "workdir/file_error.h"
#include "workdir/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>

namespace deckrun {

namespace {

const std::string kRecord = std::string(kRunnerDir) + "/slurm-array";
const std::string kBatchScript = std::string(kRunnerDir) + "/slurm-array.sh";

// Writes a whole file, complete or not at all.
void writeWhole(const std::string& path, const std::string& text) {
  try {
    workdir::writeFileAtomically(path, text);
  } catch (const workdir::FileError& error) {
    throw RunError(error.what());
  }
}

// Inside single quotes the shell reads everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty
// text gives '', which is still one argument.
std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Shortens a program's message for a one-line error. When the text starts with a line break its
// first line is empty, and the whole text is returned so that the message is not lost.
std::string firstLineOf(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  return line.empty() ? text : line;
}

// "1-02:03:04", "02:03:04" or "03:04" in seconds.
double secondsOfRunTime(const std::string& text) {
  // Days are split off at the dash; each further field multiplies the sum so far by 60, so the
  // same loop takes two or three fields. "1-02:03:04" gives 86400 + ((2 * 60 + 3) * 60 + 4) =
  // 93784. Text that is not a number counts as 0.
  int days = 0;
  std::string rest = text;
  if (const std::size_t dash = text.find('-'); dash != std::string::npos) {
    days = std::atoi(text.substr(0, dash).c_str());
    rest = text.substr(dash + 1);
  }
  double seconds = 0;
  std::istringstream parts(rest);
  for (std::string part; std::getline(parts, part, ':');)
    seconds = seconds * 60 + std::atoi(part.c_str());
  return days * 86400.0 + seconds;
}

// Tells a controller that answered but has forgotten the job from one that did not answer. The
// first is normal for an array that ended a while ago, and its tasks can then be judged by their
// output.
bool unknownJob(const ProgramOutput& output) {
  return output.err.find("Invalid job id") != std::string::npos;
}

} // namespace

void writeArrayRecord(const ArrayRecord& record) {
  std::string text = record.jobId + "\n";
  for (const Deck& deck : record.decks)
    text += unitName(deck) + "\n";
  writeWhole(kRecord, text);
}

std::optional<ArrayRecord> readArrayRecord() {
  // With no runner directory there can be no record, so this returns before trying to open the
  // directory.
  if (entryKindIn(AT_FDCWD, kRunnerDir) == EntryKind::missing)
    return std::nullopt;
  refuseUnlessFileOrMissing(openRunnerDir().get(), "slurm-array", kRecord);
  std::string text;
  try {
    if (!workdir::readInputFileIfPresent(kRecord, workdir::kRunListLimit, text))
      return std::nullopt;
  } catch (const workdir::FileError& error) {
    throw RunError(error.what());
  }
  std::istringstream in(text);
  ArrayRecord record;
  if (!std::getline(in, record.jobId) || record.jobId.empty())
    return std::nullopt;
  for (std::string line; std::getline(in, line);) {
    // A bad line stops the reading instead of being skipped: dropping the line of task 1 would
    // move every later deck down one place, and task 2 would be judged by the wrong deck's files.
    const auto deck = unitOfName(line);
    if (!deck)
      throw RunError(kRecord, workdir::quoted(line) + " is not a run script name");
    record.decks.push_back(*deck);
  }
  return record;
}

ArrayRecord submitArray(const std::vector<Deck>& decks, const SlurmOptions& options,
                        const std::string& workDir, const std::string& runner,
                        const sigset_t& signalMask) {
  // exec replaces the shell with the runner, so the runner's exit status is the task's own. The
  // double quotes keep $SLURM_ARRAY_TASK_ID for the task's shell to expand.
  std::string script = "#!/bin/sh\n"
                       "# Written by deckrun: task i of the array runs the i-th deck below.\n"
                       "exec " +
                       shellQuoted(runner) + " --slurm-task \"$SLURM_ARRAY_TASK_ID\"";
  // The whole array shares one command line, so the program is taken from the first deck and
  // applies to every task.
  if (!decks.empty() && !decks.front().program.empty())
    script += " --mcnp " + shellQuoted(decks.front().program);
  for (const Deck& deck : decks)
    script += " " + unitName(deck);
  writeWhole(kBatchScript, script + "\n");

  // Indices start at 0 to match positions in the deck list, and the part after % limits how many
  // tasks run at once: 60 decks with a limit of 15 give --array=0-59%15.
  std::string array = "--array=0-" + std::to_string(decks.size() - 1);
  if (options.maxRunning)
    array += "%" + std::to_string(*options.maxRunning);
  std::vector<std::string> arguments = {
      "sbatch",
      "--parsable",
      "--job-name=deckrun",
      array,
      "--chdir=" + workDir,
      "--output=" + workDir + "/" + kRunnerDir + "/slurm-%A_%a.out"};
  if (!options.partition.empty())
    arguments.push_back("--partition=" + options.partition);
  if (!options.timeLimit.empty())
    arguments.push_back("--time=" + options.timeLimit);
  // The caller's own options must come before the script path, because sbatch passes whatever
  // follows the script on to it as arguments.
  arguments.insert(arguments.end(), options.sbatchOptions.begin(), options.sbatchOptions.end());
  arguments.push_back(kBatchScript);

  const ProgramOutput output = callProgram(arguments, signalMask);
  if (!output.found)
    throw RunError("Slurm not found: install slurm-client, or run locally with --jobs");
  if (!output.succeeded()) {
    const std::string message = output.err.empty() ? waitStatusText(output.waitStatus) : output.err;
    throw RunError("sbatch refused the array: " + firstLineOf(message));
  }
  // With --parsable, sbatch prints the job id, followed by a semicolon and the cluster name where
  // there is one: "4711;name" is cut to "4711". Only digits are accepted, since the id goes into
  // later commands, log file names and the record.
  const std::string jobId = output.out.substr(0, output.out.find_first_of(";\n"));
  if (jobId.empty() || jobId.find_first_not_of("0123456789") != std::string::npos)
    throw RunError("sbatch answered " + cli::quoted(firstLineOf(output.out)) +
                   " instead of a job id");
  ArrayRecord record{jobId, decks};
  writeArrayRecord(record);
  return record;
}

std::vector<int> taskIndicesOf(const std::string& text) {
  std::vector<int> indices;
  // The limit after % is cut off before the list is split at commas. "4-59%15" gives 4 to 59, and
  // "1,3-5" gives 1, 3, 4, 5.
  std::istringstream ranges(text.substr(0, text.find('%')));
  for (std::string range; std::getline(ranges, range, ',');) {
    const std::size_t dash = range.find('-');
    const int first = std::atoi(range.substr(0, dash).c_str());
    const int last = dash == std::string::npos ? first : std::atoi(range.substr(dash + 1).c_str());
    for (int index = first; index <= last; ++index)
      indices.push_back(index);
  }
  return indices;
}

// Splits at white space, then at the first equals sign of each word, so a value may hold further
// equals signs. A value with spaces keeps only its first word, and a name that occurs twice keeps
// its last value.
std::map<std::string, std::string> fieldsOf(const std::string& record) {
  std::map<std::string, std::string> fields;
  std::istringstream words(record);
  for (std::string word; words >> word;) {
    const std::size_t equals = word.find('=');
    if (equals != std::string::npos)
      fields[word.substr(0, equals)] = word.substr(equals + 1);
  }
  return fields;
}

std::optional<std::map<int, TaskState>> lookAtArray(const std::string& jobId,
                                                    const sigset_t& signalMask) {
  std::map<int, TaskState> tasks;
  const ProgramOutput queue = callProgram(
      {"squeue", "--noheader", "--array", "--jobs=" + jobId, "--format=%K %T"}, signalMask);
  if (!queue.found)
    throw RunError("Slurm not found: install slurm-client, or run locally with --jobs");
  // Failure must not look like an empty map: a task missing from the map is taken as ended, so a
  // busy controller would make the whole array seem finished.
  if (!queue.succeeded() && !unknownJob(queue))
    return std::nullopt;
  std::istringstream queueLines(queue.out);
  for (std::string index, state; queueLines >> index >> state;)
    for (int task : taskIndicesOf(index))
      tasks[task].state = state;

  // scontrol is asked second and overwrites the state from squeue, so a task that ended between
  // the two calls shows its newer state. It also adds the exit code and run time. Tasks it does
  // not list keep what squeue said.
  const ProgramOutput control =
      callProgram({"scontrol", "--oneliner", "show", "job", jobId}, signalMask);
  if (!control.succeeded() && !unknownJob(control))
    return std::nullopt;
  std::istringstream records(control.out);
  for (std::string record; std::getline(records, record);) {
    auto fields = fieldsOf(record);
    if (fields.count("ArrayTaskId") == 0)
      continue;
    // One record can stand for several tasks, as waiting tasks of an array share one with an index
    // range, so its fields are copied to each of them.
    for (int task : taskIndicesOf(fields["ArrayTaskId"])) {
      TaskState& state = tasks[task];
      state.state = fields["JobState"];
      state.exitCode = fields["ExitCode"];
      state.seconds = secondsOfRunTime(fields["RunTime"]);
    }
  }
  return tasks;
}

bool isFinalState(const std::string& state) {
  // Lists the states that are not final; anything else, an empty state included, counts as ended.
  static const char* const active[] = {"PENDING",   "RUNNING",      "CONFIGURING", "COMPLETING",
                                       "SUSPENDED", "REQUEUED",     "RESIZING",    "SIGNALING",
                                       "STAGE_OUT", "REQUEUE_HOLD", "REQUEUE_FED"};
  return std::find(std::begin(active), std::end(active), state) == std::end(active);
}

std::string taskLogOf(const std::string& jobId, int index) {
  return std::string(kRunnerDir) + "/slurm-" + jobId + "_" + std::to_string(index) + ".out";
}

DeckOutcome outcomeOfTask(const Deck& deck, const TaskState* task, const std::string& taskLog) {
  // The reason stays empty for a completed or forgotten task, which leaves the verdict to the
  // output. Any other state makes the deck failed even when its output is complete. The signal is
  // looked at before the status: FAILED with "1:0" gives "FAILED, exit status 1", with "0:9"
  // "FAILED, killed by signal 9".
  std::string reason;
  if (task != nullptr && task->state != "COMPLETED") {
    reason = task->state;
    const std::size_t colon = task->exitCode.find(':');
    if (colon != std::string::npos) {
      const int status = std::atoi(task->exitCode.substr(0, colon).c_str());
      const int signal = std::atoi(task->exitCode.substr(colon + 1).c_str());
      if (signal != 0)
        reason += ", killed by signal " + std::to_string(signal);
      else if (status != 0)
        reason += ", exit status " + std::to_string(status);
    }
  }
  DeckOutcome outcome = endedElsewhere(deck, reason, task ? task->seconds : 0);
  // The task's own log says why its deck failed, and the end of what the run
  // printed and wrote; when it is empty, the files in the scratch directory.
  if (outcome.result != DeckOutcome::Result::done) {
    const std::vector<std::string> taskLines = lastLinesOf(taskLog, 12);
    if (!taskLines.empty())
      outcome.lastLines = taskLines;
  }
  return outcome;
}

void cancelArray(const std::string& jobId, const sigset_t& signalMask) {
  // The bare job id names the whole array, so one call covers its waiting and running tasks alike.
  callProgram({"scancel", jobId}, signalMask);
}

std::optional<std::string> activeArray(const sigset_t& signalMask) {
  const auto record = readArrayRecord();
  if (!record)
    return std::nullopt;
  const ProgramOutput queue = callProgram(
      {"squeue", "--noheader", "--array", "--jobs=" + record->jobId, "--format=%T"}, signalMask);
  if (!queue.succeeded())
    return std::nullopt;
  // One task in a state that is not final is enough to call the array active.
  std::istringstream states(queue.out);
  for (std::string state; states >> state;)
    if (!isFinalState(state))
      return record->jobId;
  return std::nullopt;
}

} // namespace deckrun
