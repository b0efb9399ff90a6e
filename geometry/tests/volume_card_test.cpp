// The volume card the deck writer puts in every deck against the volumes of
// its own cell and surface cards, measured cell by cell: each value must
// lie within 3 sigma + 0.5 % of the measured volume. And the engine's
// volumes of the smallest cells against an independent reference.

#include "deck/cards.h"
#include "deck/world_box.h"
#include "geometry/deck_reader.h"
#include "geometry/volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

using namespace geometry;

namespace {

TEST(VolumeCard, EveryValueAgreesWithTheGeometry) {
  const std::string text = deck::deckHeader() + deck::cellCards("p", -1.87f) +
                           deck::surfaceCards({-100, 0, -80}, 1, deck::worldBoxFor(1)) +
                           deck::volumeAndTransformationCards();
  const Model model = parseDeck(text, "written deck");
  ASSERT_EQ(model.volumes.size(), model.cells.size());
  VolumeOptions options;
  options.relativeError = 1e-3;
  int checked = 0;
  for (std::size_t c = 0; c < model.cells.size(); ++c) {
    const std::optional<double> card = model.volumes[c];
    if (!card)
      continue;
    const std::optional<VolumeEstimate> measured =
        measureVolume(model, static_cast<int>(c), options);
    ASSERT_TRUE(measured) << "cell " << model.cells[c].number;
    EXPECT_LE(std::abs(*card - measured->volume), 3 * measured->sigma + 0.005 * measured->volume)
        << "cell " << model.cells[c].number << " (" << model.cells[c].comment << "): card " << *card
        << ", measured " << measured->volume << " +- " << measured->sigma;
    ++checked;
  }
  EXPECT_EQ(checked, 43); // all but the source, air, void and outside cells
}

// The smallest cells of the default deck, and their volumes from a long
// plain Monte Carlo run that used only cellContains: 4e8 points uniform in a
// box holding the cell (worked by hand from its surface cards; for the
// adrenals and the gall bladder the union of the boxes of both readings of
// their tr matrices), run once on 2027-01-03, its sigma the binomial one.
// Where the cell is a plain solid the formula agrees: testes 2 x 4/3 pi 1.3
// 1.5 2.3 = 37.574, thymus 4/3 pi 1.5 0.8 4 = 20.106, gall-bladder wall
// (half shell of radii 2.12 and 2.0, and the frustum shell of 8 cm)
// 10.138; the thyroid's restored lobes are 1.648 + 1.648 + 4.944 + 4.944 =
// 13.184. The adrenals' 15.700 is 0.05 % under the half-ellipsoids' 15.708:
// their tr matrices are not quite orthonormal (0.616^2 + 0.788^2 = 1.0004).
struct SmallCell {
  int number;
  const char* name;
  double volume, sigma; // cm3
};
constexpr SmallCell kSmallCells[] = {
    {44, "thyroid", 13.1847, 0.0017},
    {50, "adrenals", 15.7000, 0.0023},
    {52, "gall-bladder wall", 10.1394, 0.0044},
    {49, "thymus", 20.1070, 0.0011},
    {15, "testes", 37.5747, 0.0019},
};

Model defaultDeck() {
  return readDeck(std::string(GOLDEN_DIR) + "/default.i");
}

TEST(SmallCellVolumes, TheEngineAgreesWithALongPlainMonteCarloRun) {
  const Model model = defaultDeck();
  VolumeOptions options;
  options.relativeError = 1e-3;
  for (const SmallCell& cell : kSmallCells) {
    const auto measured = measureVolume(model, model.cellIndex(cell.number), options);
    ASSERT_TRUE(measured) << cell.name;
    const double sigma = std::hypot(measured->sigma, cell.sigma);
    EXPECT_LE(std::abs(measured->volume - cell.volume), 4 * sigma)
        << cell.name << ": engine " << measured->volume << " +- " << measured->sigma
        << ", reference " << cell.volume << " +- " << cell.sigma;
  }
}

// The engine's sigma is honest: over many seeds its deviations from the
// reference, in units of its own sigma, have a root mean square near 1 (a
// sigma a third too small gives 1.5).
TEST(SmallCellVolumes, TheirSigmaIsHonestOverManySeeds) {
  const Model model = defaultDeck();
  double squares = 0;
  int runs = 0;
  for (const SmallCell& cell : kSmallCells)
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
      VolumeOptions options;
      options.relativeError = 2e-3;
      options.seed = seed;
      const auto measured = measureVolume(model, model.cellIndex(cell.number), options);
      ASSERT_TRUE(measured) << cell.name;
      const double pull =
          (measured->volume - cell.volume) / std::hypot(measured->sigma, cell.sigma);
      squares += pull * pull;
      ++runs;
    }
  EXPECT_LE(std::sqrt(squares / runs), 1.35) << runs << " runs";
}

} // namespace
