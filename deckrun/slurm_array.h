#pragma once

// The decks of a run as one Slurm job array, one task per deck: submission
// with sbatch, a look at its tasks with squeue and scontrol, cancelling with
// scancel. No accounting database is needed: a task the controller has
// already forgotten is judged by the output it left.

#include "deck_outcome.h"
#include "options.h"

#include "program_call.h"

#include <map>
#include <optional>
#include <signal.h>
#include <string>
#include <vector>

namespace deckrun {

// The last array submitted from this working directory, kept in
// .deckrun/slurm-array: the job id, then the run script of each task in task
// order.
struct ArrayRecord {
  std::string jobId;
  std::vector<Deck> decks; // task index i runs decks[i]
};

void writeArrayRecord(const ArrayRecord& record);
std::optional<ArrayRecord> readArrayRecord();

// Writes the batch script .deckrun/slurm-array.sh, whose tasks run
// `runner --slurm-task INDEX SCRIPT...` in the working directory, and submits
// it. Throws RunError when sbatch is missing or refuses (its message shown).
ArrayRecord submitArray(const std::vector<Deck>& decks, const SlurmOptions& options,
                        const std::string& workDir, const std::string& runner,
                        const sigset_t& signalMask);

struct TaskState {
  std::string state;    // PENDING, RUNNING, COMPLETED, FAILED, TIMEOUT, CANCELLED, ...
  std::string exitCode; // "1:0" (status:signal), when known
  double seconds = 0;   // run time so far, when known
};

// What the controller says of the tasks of an array, by task index; tasks it
// no longer knows are missing. Nothing when squeue or scontrol could not
// answer (the controller busy, say): the caller looks again later.
std::optional<std::map<int, TaskState>>
lookAtArray(const std::string& jobId, const sigset_t& signalMask,
            std::chrono::milliseconds timeLimit = kProgramTimeLimit);

// Whether the controller says the state is final.
bool isFinalState(const std::string& state);

// Where a task's own messages go: .deckrun/slurm-<job>_<index>.out.
std::string taskLogOf(const std::string& jobId, int index);

// The outcome of a task in a final state (or forgotten, with no state);
// `taskLog` tells why a task failed before it could run its deck.
DeckOutcome outcomeOfTask(const Deck& deck, const TaskState* task, const std::string& taskLog);

// The task indices of "ArrayTaskId=" ("3", "4-59%15", "1,3-5").
std::vector<int> taskIndicesOf(const std::string& text);

// One record of "scontrol -o show job": its fields by name.
std::map<std::string, std::string> fieldsOf(const std::string& record);

// Asks the controller to cancel the array; false when it did not answer
// within the time limit or refused.
bool cancelArray(const std::string& jobId, const sigset_t& signalMask,
                 std::chrono::milliseconds timeLimit = kProgramTimeLimit);

// The array recorded here when the controller still has tasks of it pending
// or running; a new run would run those decks twice.
std::optional<std::string> activeArray(const sigset_t& signalMask);

} // namespace deckrun
