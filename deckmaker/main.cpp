// deckmaker: writes one MCNP input deck and run script per point of the
// source path, the run list sequence.dat and the master script fullrun.sh,
// then shows the run scripts. All input comes from the parameter files of
// the working directory.

#include "deck/output_file.h"
#include "deck/phantommaker.h"
#include "deck/run_inputs.h"
#include "deck/run_list.h"
#include "deck/sequencer.h"
#include "deck/world_box.h"

#include <cstdio>
#include <exception>

namespace {

void run() {
  deck::ParameterFiles files;
  deck::RunInputs inputs = deck::readRunInputs(files);
  const deck::WorldBox box = deck::worldBoxFor(inputs.radius);

  deck::OutputFile runList("sequence.dat", deck::OutputFile::Mode::replace);
  deck::OutputFile chain("fullrun.sh", deck::OutputFile::Mode::replace);
  const deck::DeckVariant variant = deck::fileDrivenVariant();
  deck::DeckNumbering numbering;
  for (std::size_t i = 0; i < inputs.xs.size(); ++i) {
    const std::string script =
        deck::phantommaker({inputs.xs[i], inputs.ys[i], inputs.z}, inputs.radius, box,
                           inputs.sourceType, inputs.energy, variant, numbering, files);
    runList.write(deck::runListLine(script));
    chain.write(deck::chainLine(script));
  }
  runList.close();
  deck::sequencer(inputs.count, 1);
  chain.write(deck::kChainEnd);
  chain.close();
}

} // namespace

int main() {
  try {
    run();
  } catch (const std::exception& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "deckmaker: %s\n", error.what());
    return 1;
  }
  return 0;
}
