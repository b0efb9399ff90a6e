// deckmaker_mpi: the deck generator as an MPI job. Every process reads the
// run inputs itself; then the processes take turns in path order, position
// i being written by the process of rank (i - 1) mod P, so that any number
// of processes writes the whole path. Each deck gets the photon options and
// a run script NNNN.bat, and its line in sequence.dat. A barrier after every
// position keeps the writes one at a time and in order. Nothing is printed
// unless something fails.

#include "deck/deck_numbering.h"
#include "deck/deck_variant.h"
#include "deck/output_file.h"
#include "deck/parameter_files.h"
#include "deck/phantommaker.h"
#include "deck/run_inputs.h"
#include "deck/run_list.h"
#include "deck/world_box.h"

#include <mpi.h>

#include <cstdio>
#include <exception>

namespace {

void report(const std::exception& error) {
  std::fprintf(stderr, "deckmaker_mpi: %s\n", error.what());
}

// The deck of one position, then its run-list line: the first position
// starts sequence.dat afresh, every later one adds to it.
void writePosition(const deck::RunInputs& inputs, std::size_t index, float& radius,
                   const deck::WorldBox& box, const deck::DeckVariant& variant,
                   deck::DeckNumbering& numbering, deck::ParameterFiles& files) {
  const std::string script =
      deck::phantommaker({inputs.xs[index], inputs.ys[index], inputs.z}, radius, box,
                         inputs.sourceType, inputs.energy, variant, numbering, files);
  deck::OutputFile runList("sequence.dat", index == 0 ? deck::OutputFile::Mode::replace
                                                      : deck::OutputFile::Mode::append);
  runList.write(deck::runListLine(script));
  runList.close();
}

// One turn per position; in each, only its writer works and every process
// waits for it at the barrier.
void takeTurns(const deck::RunInputs& inputs, int rank, int processCount,
               deck::ParameterFiles& files) {
  const deck::WorldBox box = deck::worldBoxFor(inputs.radius);
  float radius = inputs.radius; // the deck writer reads r.tmp into it again
  const deck::DeckVariant variant = deck::photonVariant();
  deck::DeckNumbering numbering;
  for (std::size_t i = 0; i < inputs.xs.size(); ++i) {
    if (static_cast<int>(i % static_cast<std::size_t>(processCount)) == rank) {
      writePosition(inputs, i, radius, box, variant, numbering, files);
    }
    MPI_Barrier(MPI_COMM_WORLD);
  }
}

} // namespace

int main(int argc, char** argv) {
  // Read before MPI starts: every process stops here by itself on bad input.
  deck::ParameterFiles files;
  deck::RunInputs inputs;
  try {
    inputs = deck::readRunInputs(files);
  } catch (const std::exception& error) {
    report(error);
    return 1;
  }

  MPI_Init(&argc, &argv);
  int rank = 0;
  int processCount = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &processCount);
  try {
    takeTurns(inputs, rank, processCount, files);
  } catch (const std::exception& error) {
    // The others wait at a barrier this process will never reach: end them all.
    report(error);
    MPI_Abort(MPI_COMM_WORLD, 1);
    return 1;
  }
  MPI_Finalize();
  return 0;
}
