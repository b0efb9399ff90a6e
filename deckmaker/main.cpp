// deckmaker: writes one MCNP input deck and run script per point of the
// source path, the run list sequence.dat and the master script fullrun.sh,
// then shows the run scripts. All input comes from the parameter files of
// the working directory.

#include "deck/input_error.h"
#include "deck/output_file.h"
#include "deck/parameter_files.h"
#include "deck/phantommaker.h"
#include "deck/run_list.h"
#include "deck/sequencer.h"
#include "deck/world_box.h"

#include <cstdio>
#include <exception>

namespace {

deck::SourceType readSourceType() {
  const std::int32_t type = deck::readIntegerFile("stype.tmp");
  if (type != 1 && type != 2) {
    throw deck::InputError("stype.tmp", "source type must be 1 (discrete) or 2 (spectrum), found " +
                                            std::to_string(type));
  }
  return static_cast<deck::SourceType>(type);
}

void run() {
  const deck::SourceType sourceType = readSourceType();
  // The energy is used by the discrete source only.
  const float energy =
      sourceType == deck::SourceType::discrete ? deck::readRealFile("energy.tmp") : 0.0f;
  const std::int32_t count = deck::readIntegerFile("n.tmp");
  const std::vector<float> xs = deck::readRealList("x.tmp", count, "n.tmp");
  const std::vector<float> ys = deck::readRealList("y.tmp", count, "n.tmp");
  const float z = deck::readRealFile("z.tmp");
  float radius = deck::readRealFile("r.tmp");
  const deck::WorldBox box = deck::worldBoxFor(radius);

  deck::OutputFile runList("sequence.dat", deck::OutputFile::Mode::replace);
  deck::OutputFile chain("fullrun.sh", deck::OutputFile::Mode::replace);
  const deck::DeckVariant variant = deck::fileDrivenVariant();
  deck::DeckNumbering numbering;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const std::string script =
        deck::phantommaker({xs[i], ys[i], z}, radius, box, sourceType, energy, variant, numbering);
    runList.write(deck::runListLine(script));
    chain.write(deck::chainLine(script));
  }
  runList.close();
  deck::sequencer(count, 1);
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
