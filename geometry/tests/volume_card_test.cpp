// The volume card the deck writer puts in every deck against the volumes of
// its own cell and surface cards, measured cell by cell: each value must
// lie within 3 sigma + 0.5 % of the measured volume.

#include "deck/cards.h"
#include "deck/world_box.h"
#include "geometry/deck_reader.h"
#include "geometry/volume.h"

#include <gtest/gtest.h>

#include <cmath>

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

} // namespace
