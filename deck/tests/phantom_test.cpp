/*
 * Reads the reference deck and compares the phantom's cell and material constants with the cells
 * found there, so renumbering one side alone makes the test fail.
 */
#include "deck/phantom.h"

#include "geometry/deck_reader.h"

#include <gtest/gtest.h>

namespace {

// The numbers other programs rely on are those of the phantom's deck.
TEST(PhantomNumbers, AreThoseOfTheDeck) {
  const geometry::Model deck = geometry::readDeck(GOLDEN_DIR "/default.i");
  auto cell = [&](int number) -> const geometry::Cell& {
    const int index = deck.cellIndex(number);
    // A missing cell gives a negative index, and EXPECT_GE does not stop the test. Converted to
    // size_t the index becomes huge, so at() throws instead of reading outside the vector.
    EXPECT_GE(index, 0) << number;
    return deck.cells.at(static_cast<std::size_t>(index));
  };
  using deck::MaterialRole;
  EXPECT_EQ(cell(deck::kSourceCell).comment, "source");
  EXPECT_EQ(cell(deck::kAirCell).comment, "outsides");
  EXPECT_EQ(cell(deck::kOutsideCell).importance, 0.0);
  const struct {
    int cell;
    MaterialRole role;
  } roles[] = {{deck::kSourceCell, MaterialRole::source},
               {deck::kAirCell, MaterialRole::air},
               {7, MaterialRole::softTissue}, // skin
               {8, MaterialRole::lung},       // right lung
               {41, MaterialRole::bone}};     // spine
  for (const auto& r : roles)
    EXPECT_EQ(cell(r.cell).material, deck::materialNumber(r.role)) << r.cell;
  // Vectors compare in order, so the source cell has to come first.
  EXPECT_EQ(deck::sourceSphereCells(), (std::vector<int>{deck::kSourceCell, deck::kAirCell}));
}

} // namespace
