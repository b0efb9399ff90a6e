/*
 * Compares the run list's text lines and the world box with exact expected values.
 */
#include "deck/run_list.h"
#include "deck/world_box.h"

#include <gtest/gtest.h>

namespace {

TEST(RunList, LineIsABlankAndTheWhole256CharacterField) {
  const std::string line = deck::runListLine("0005.sh");
  // One blank, the 256-character field and the line feed make 258.
  ASSERT_EQ(line.size(), 258u); // 257 characters and the line feed
  EXPECT_EQ(line.substr(0, 8), " 0005.sh");
  EXPECT_EQ(line.substr(8), std::string(249, ' ') + "\n");
}

TEST(RunList, ChainLineRunsTheScriptOnlyAfterSuccess) {
  EXPECT_EQ(deck::chainLine("0005.sh"), "./0005.sh &&\n");
}

TEST(WorldBox, PaddedOutwardOnEveryAxis) {
  // The reach is 451 plus the radius, so 2.5 gives 453.5. These floats are exact, which allows
  // EXPECT_EQ.
  const struct { float radius, reach; } cases[] = {{1.0f, 452.0f}, {2.5f, 453.5f}, {0.0f, 451.0f}};
  for (const auto& c : cases) {
    const deck::WorldBox box = deck::worldBoxFor(c.radius);
    for (float lower : {box.xmin, box.ymin, box.zmin}) {
      EXPECT_EQ(lower, -c.reach) << "r = " << c.radius;
    }
    for (float upper : {box.xmax, box.ymax, box.zmax}) {
      EXPECT_EQ(upper, c.reach) << "r = " << c.radius;
    }
  }
}

} // namespace
