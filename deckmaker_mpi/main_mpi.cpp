// deckmaker_mpi: the deck generator as an MPI job. Every process reads and
// checks the run inputs itself, and the processes agree that all of them
// read them without fault and read the same path, which rank 0 checks
// against the phantom's geometry, before anything is written. Then they take turns in path order,
// position i being written by the process of rank (i - 1) mod P, so that any number of processes
// writes the whole path. Each deck gets the photon options and a run script NNNN.bat. The writer of
// each turn tells the others whether it succeeded before the next turn starts, so the writes are
// one at a time and in order, and a failure ends every process at once. At the end rank 0 writes
// sequence.dat and the rows of runs.tsv for the whole job. Nothing is
// printed unless something fails, and then one line, by one process.

#include "cli/command_line.h"
#include "deck/phantommaker.h"
#include "deck/run_check.h"
#include "deck/run_record.h"
#include "deck/source_position_check.h"

#include "workdir/atomic_file.h"
#include "workdir/records.h"
#include "workdir/run_list.h"

#include <mpi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace {

const cli::ProgramInfo kProgram{
    "deckmaker_mpi", "",
    "Writes one MCNP input deck per point of the source path as an MPI job\n"
    "(mpirun -np N deckmaker_mpi), for a photon problem, in the working\n"
    "directory, from the parameter files there.\n"
    "\n"
    "Reads:  stype.tmp energy.tmp n.tmp x.tmp y.tmp z.tmp r.tmp nspc.tmp espc.tmp\n"
    "        pspc.tmp smat.tmp nps.tmp sden.tmp, and organs.tmp when there (\"all\":\n"
    "        a flux and a deposition tally for every organ cell)\n"
    "Writes: NNNN.i (the next free numbers) and its run script NNNN.bat per point,\n"
    "        sequence.dat (replaced when the path has points), one row per deck\n"
    "        added to runs.tsv.\n",
    {},
    "Exit status: 0 when every deck and list is written; 1 when a parameter\n"
    "file or value cannot be used (nothing is written then), the processes read\n"
    "different paths, or a file cannot be written; 2 on a wrong command line.\n",
    false};

void report(const std::string& problem) {
  std::fprintf(stderr, "deckmaker_mpi: %s\n", problem.c_str());
  std::fflush(stderr);
}

// True when some process has a failure; the lowest such rank reports its
// own, so that the job prints it once.
bool anyFailed(const std::string& failure, int rank, int processCount) {
  const int mine = failure.empty() ? processCount : rank;
  int first = processCount;
  MPI_Allreduce(&mine, &first, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
  if (first == rank) {
    report(failure);
  }
  return first < processCount;
}

// The path as bytes: n, the height and every position.
std::string pathBytes(const deck::RunInputs& inputs) {
  std::string bytes(reinterpret_cast<const char*>(&inputs.count), sizeof inputs.count);
  bytes.append(reinterpret_cast<const char*>(&inputs.z), sizeof inputs.z);
  for (const std::vector<float>* list : {&inputs.xs, &inputs.ys}) {
    bytes.append(reinterpret_cast<const char*>(list->data()), list->size() * sizeof(float));
  }
  return bytes;
}

// True when every process read rank 0's path.
bool samePathEverywhere(const deck::RunInputs& inputs) {
  const std::string mine = pathBytes(inputs);
  long long size = static_cast<long long>(mine.size());
  MPI_Bcast(&size, 1, MPI_LONG_LONG, 0, MPI_COMM_WORLD);
  std::string first(static_cast<std::size_t>(size), '\0');
  if (size == static_cast<long long>(mine.size())) {
    first = mine;
  }
  MPI_Bcast(first.data(), static_cast<int>(size), MPI_CHAR, 0, MPI_COMM_WORLD);
  const int same = first == mine ? 1 : 0;
  int all = 0;
  MPI_Allreduce(&same, &all, 1, MPI_INT, MPI_LAND, MPI_COMM_WORLD);
  return all == 1;
}

// Rank 0's run id, for every process.
std::string sharedRunId(int rank) {
  char id[64] = {};
  if (rank == 0) {
    std::strncpy(id, deck::newRunId().c_str(), sizeof id - 1);
  }
  MPI_Bcast(id, sizeof id, MPI_CHAR, 0, MPI_COMM_WORLD);
  return id;
}

// What a process wrote, one entry per deck: its position, run script and
// row of runs.tsv.
struct WrittenEntry {
  int position;
  std::string script, row;
};

// Collects every process's entries on rank 0, in path order: each is sent
// as "position\tscript\trow".
std::vector<WrittenEntry> gatherEntries(const std::vector<WrittenEntry>& mine, int rank,
                                        int processCount) {
  std::string text;
  for (const WrittenEntry& entry : mine) {
    text += std::to_string(entry.position) + "\t" + entry.script + "\t" + entry.row;
  }
  const int size = static_cast<int>(text.size());
  std::vector<int> sizes(static_cast<std::size_t>(processCount)), offsets(sizes.size());
  MPI_Gather(&size, 1, MPI_INT, sizes.data(), 1, MPI_INT, 0, MPI_COMM_WORLD);
  std::string all;
  if (rank == 0) {
    int total = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      offsets[i] = total;
      total += sizes[i];
    }
    all.resize(static_cast<std::size_t>(total));
  }
  MPI_Gatherv(text.data(), size, MPI_CHAR, all.data(), sizes.data(), offsets.data(), MPI_CHAR, 0,
              MPI_COMM_WORLD);
  std::vector<WrittenEntry> entries;
  for (std::size_t start = 0; start < all.size();) {
    const std::size_t tab1 = all.find('\t', start);
    const std::size_t tab2 = all.find('\t', tab1 + 1);
    const std::size_t end = all.find('\n', tab2 + 1) + 1;
    entries.push_back({std::stoi(all.substr(start, tab1 - start)),
                       all.substr(tab1 + 1, tab2 - tab1 - 1),
                       all.substr(tab2 + 1, end - tab2 - 1)});
    start = end;
  }
  std::sort(entries.begin(), entries.end(),
            [](const WrittenEntry& a, const WrittenEntry& b) { return a.position < b.position; });
  return entries;
}

// sequence.dat (when the path has points) and the rows of runs.tsv.
void writeLists(const std::vector<WrittenEntry>& entries, std::int32_t count) {
  std::vector<std::string> scripts, rows;
  for (const WrittenEntry& entry : entries) {
    scripts.push_back(entry.script);
    rows.push_back(entry.row);
  }
  if (count > 0) {
    workdir::writeFileAtomically(workdir::kRunList, workdir::runListText(scripts));
  }
  workdir::appendRunRecord(rows);
}

int runJob(int rank, int processCount) {
  deck::ParameterFiles files;
  const deck::DeckVariant variant = deck::photonVariant();
  deck::CheckedRun checked;
  std::string failure;
  try {
    workdir::checkReplaceable(workdir::kRunList);
    workdir::checkRecord(workdir::kRunRecord);
    checked = deck::checkRun(files, variant);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (anyFailed(failure, rank, processCount)) {
    return 1;
  }
  if (!samePathEverywhere(checked.inputs)) {
    if (rank == 0) {
      report("n.tmp: the processes read different paths from n.tmp, x.tmp, y.tmp and z.tmp "
             "(changed while the job started); nothing was written");
    }
    return 1;
  }
  // The path is the same everywhere: one process checks it against the
  // geometry. The others read the geometry only if a radius read again for
  // a deck differs from the run's.
  const deck::SourceSphereCheck spheres(checked);
  if (rank == 0) {
    try {
      spheres.checkPath();
    } catch (const std::exception& error) {
      failure = error.what();
    }
  }
  if (anyFailed(failure, rank, processCount)) {
    return 1;
  }
  if (rank == 0) {
    for (const std::string& warning : checked.warnings) {
      report(warning);
    }
  }

  const deck::RunInputs& inputs = checked.inputs;
  const std::string runId = sharedRunId(rank);
  deck::DeckNumbering numbering;
  std::vector<WrittenEntry> mine;
  for (std::size_t i = 0; i < inputs.xs.size(); ++i) {
    const int writer = static_cast<int>(i % static_cast<std::size_t>(processCount));
    int failed = 0;
    if (writer == rank) {
      try {
        const deck::SourcePoint point{inputs.xs[i], inputs.ys[i], inputs.z};
        const deck::WrittenDeck written =
            deck::phantommaker(point, checked.box, inputs.sourceType, inputs.energy, variant,
                               numbering, files, &spheres);
        // On disk before the next turn's writer, maybe on another node, goes on.
        workdir::syncFolder(".");
        mine.push_back(
            {static_cast<int>(i), written.scriptName,
             deck::runRecordRow(runId, written, point, inputs.sourceType, inputs.energy)});
      } catch (const std::exception& error) {
        report(error.what());
        failed = 1;
      }
    }
    // Nobody goes on before this turn's writer has finished.
    MPI_Bcast(&failed, 1, MPI_INT, writer, MPI_COMM_WORLD);
    if (failed) {
      return 1;
    }
  }

  const std::vector<WrittenEntry> entries = gatherEntries(mine, rank, processCount);
  if (rank == 0) {
    try {
      writeLists(entries, inputs.count);
    } catch (const std::exception& error) {
      report(error.what());
      return 1;
    }
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (const auto status = cli::parseCommandLine(kProgram, argc, argv).exitStatus) {
    return *status;
  }
  MPI_Init(&argc, &argv);
  int rank = 0;
  int processCount = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &processCount);
  int status = 1;
  try {
    status = runJob(rank, processCount);
  } catch (const std::exception& error) {
    // Not expected (a failed allocation): end the job, nobody waits for us.
    report(error.what());
    MPI_Abort(MPI_COMM_WORLD, 1);
  }
  MPI_Finalize();
  return status;
}
