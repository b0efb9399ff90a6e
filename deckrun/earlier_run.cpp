#include "earlier_run.h"

#include "run_error.h"
#include "runner_dir.h"
#include "scratch_run.h"
#include "workdir/atomic_file.h"
#include "workdir/file_error.h"
#include "workdir/input_file.h"
#include "workdir/process_table.h"

#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace deckrun {

namespace {

std::string recordNameOf(const Deck& deck) {
  return stemOf(deck) + ".pid";
}

std::string shownRecordOf(const Deck& deck) {
  return std::string(kRunnerDir) + "/" + recordNameOf(deck);
}

// This boot of this machine: a record made on another node of a cluster,
// or before a reboot, names no process here.
std::string bootId() {
  const std::string id = workdir::bootId();
  return id.empty() ? "unknown" : id;
}

} // namespace

void recordRunning(int runnerDir, const Deck& deck, pid_t keeper) {
  const auto entry = workdir::processEntryOf(keeper);
  const unsigned long long startTime = entry ? entry->startTime : 0;
  refuseUnlessFileOrMissing(runnerDir, recordNameOf(deck), shownRecordOf(deck));
  try {
    // It names a process of this boot, which no crash of the machine
    // leaves running: not synced.
    workdir::writeFileAtomically(shownRecordOf(deck),
                                 std::to_string(keeper) + " " + std::to_string(startTime) + " " +
                                     bootId() + "\n",
                                 workdir::Sync::none);
  } catch (const workdir::FileError& error) {
    throw RunError(error.what());
  }
}

void forgetRunning(int runnerDir, const Deck& deck) {
  if (unlinkat(runnerDir, recordNameOf(deck).c_str(), 0) != 0 && errno != ENOENT)
    throw RunError(shownRecordOf(deck), "cannot be removed: " + workdir::systemReason(errno));
}

EarlierRun earlierRunOf(int runnerDir, const Deck& deck) {
  EarlierRun earlier;
  if (entryKindIn(runnerDir, recordNameOf(deck)) == EntryKind::missing)
    return earlier;
  refuseUnlessFileOrMissing(runnerDir, recordNameOf(deck), shownRecordOf(deck));
  std::string text;
  try {
    text = workdir::readInputFile(shownRecordOf(deck), workdir::kRunListLimit);
  } catch (const workdir::FileError& error) {
    throw RunError(error.what());
  }
  // Records are not synced: one left empty by a crash of the machine named
  // a process of the boot before.
  if (text.empty()) {
    earlier.recorded = true;
    return earlier;
  }
  std::istringstream fields(text);
  long long keeper = 0;
  unsigned long long startTime = 0;
  std::string boot;
  if (!(fields >> keeper >> startTime >> boot) || keeper <= 1 || keeper > 1LL << 30)
    throw RunError(shownRecordOf(deck), "is not a record of a running deck: refused");
  earlier.recorded = true;
  if (boot != bootId())
    return earlier;
  const pid_t group = static_cast<pid_t>(keeper);
  // The keeper leads the deck's process group; while any process of the
  // group lives, its id is given to no other process. A process now under
  // that id with another start time means the group is gone.
  const std::vector<workdir::ProcessEntry> table = workdir::processTable();
  bool idTaken = false, groupAlive = false;
  for (const workdir::ProcessEntry& process : table) {
    if (process.pid == group) {
      idTaken = process.startTime != startTime;
      groupAlive = groupAlive || (!idTaken && !process.ended);
    } else if (process.group == group && !process.ended) {
      groupAlive = true;
    }
  }
  if (groupAlive && !idTaken)
    earlier.liveGroup = group;
  return earlier;
}

} // namespace deckrun
