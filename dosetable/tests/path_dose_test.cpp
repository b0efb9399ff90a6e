// Dose along the path: stay times, the integration with its 1 sigma, and
// the coarse-path flag, against numbers worked by hand.

#include "dosetable/path_dose.h"
#include "workdir/file_error.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using dosetable::PathPosition;
using dosetable::PerParticleSeries;

// An end position has one neighbour and so gets half of one leg, an inner one half of both its
// legs. The stays add up to the whole path: 1.5 + 3.5 + 2 = 7 s for 70 cm at 10 cm/s.
TEST(PathDose, SpeedGivesEachPositionHalfTheWayToEachNeighbour) {
  // Legs of 30 and 40 cm at 10 cm/s: 15/10, (15 + 20)/10, 20/10 seconds.
  const auto seconds = dosetable::secondsAtSpeed({{0, 0, 0}, {30, 0, 0}, {30, 40, 0}}, 10);
  ASSERT_EQ(seconds.size(), 3u);
  EXPECT_DOUBLE_EQ(seconds[0], 1.5);
  EXPECT_DOUBLE_EQ(seconds[1], 3.5);
  EXPECT_DOUBLE_EQ(seconds[2], 2.0);
  // A diagonal leg (3, 4, 12: 13 cm) and a single position.
  EXPECT_DOUBLE_EQ(dosetable::secondsAtSpeed({{0, 0, 0}, {3, 4, 12}}, 2)[1], 3.25);
  EXPECT_EQ(dosetable::secondsAtSpeed({{5, 5, 5}}, 2), std::vector<double>{0.0});
}

TEST(PathDose, ActivityYieldAndStayTimesWithTheirSigma) {
  // 1e6 Bq, 0.85 particles per decay; 1.5, 3.5 and 2 s at the positions.
  const double rate = 1e6 * 0.85;
  const std::vector<PathPosition> positions = {
      {1, 0, 0, 0, 1.5, ""}, {2, 30, 0, 0, 3.5, ""}, {3, 30, 40, 0, 2.0, ""}};
  // Sigmas are absolute, in the unit of the values: here relative errors of 0.1, 0.05 and 0.2
  // times each value.
  const PerParticleSeries liver{"absorbed dose",
                                "liver",
                                "Gy",
                                {1e-12, 3e-12, 1e-12},
                                {0.1 * 1e-12, 0.05 * 3e-12, 0.2 * 1e-12}};
  const auto path = dosetable::integratePath(positions, {liver}, rate);
  ASSERT_EQ(path.series.size(), 1u);
  const auto& s = path.series[0];
  // 1e-12 * 8.5e5 * 1.5, 3e-12 * 8.5e5 * 3.5, 1e-12 * 8.5e5 * 2
  const double doses[] = {1.275e-6, 8.925e-6, 1.7e-6};
  // Rate and stay scale value and sigma alike, so the relative errors survive: 0.05 * 8.925e-6 =
  // 4.4625e-7.
  const double sigmas[] = {1.275e-7, 4.4625e-7, 3.4e-7};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(*s.dose[i], doses[i], 1e-18);
    EXPECT_NEAR(*s.sigma[i], sigmas[i], 1e-19);
  }
  EXPECT_NEAR(s.total, 11.9e-6, 1e-17);
  // The positions' sigmas add in quadrature, as independent errors do: 1.275^2 + 4.4625^2 + 3.4^2
  // = 33.0995, whose root is 5.753, in units of 1e-7. A plain sum would give 9.1375.
  EXPECT_NEAR(s.totalSigma, std::sqrt(1.625625 + 19.91390625 + 11.56) * 1e-7, 1e-18);
  EXPECT_EQ(s.positionsWithout, 0);

  // A position without a value is left out of the total and counted.
  const PerParticleSeries colon{
      "absorbed dose", "colon", "Gy", {1e-12, std::nullopt, 1e-12}, {1e-13, std::nullopt, 1e-13}};
  const auto partial = dosetable::integratePath(positions, {colon}, rate).series[0];
  EXPECT_NEAR(partial.total, 1.275e-6 + 1.7e-6, 1e-17);
  EXPECT_EQ(partial.positionsWithout, 1);
  // The gap stays an empty optional, which keeps it apart from a computed dose of zero.
  EXPECT_FALSE(partial.dose[1]);
}

TEST(PathDose, NeighboursMoreThanTwiceApartAreFlagged) {
  const std::vector<PathPosition> positions = {
      {1, 0, 0, 0, 1, ""}, {2, 1, 0, 0, 1, ""}, {3, 2, 0, 0, 1, ""}, {4, 3, 0, 0, 1, ""}};
  struct Case {
    const char* what;
    std::vector<std::optional<double>> values;
    std::vector<bool> flagged;
  };
  // Both positions of a pair are flagged, and only when the larger value is more than twice the
  // smaller: 4 / 1.99 = 2.01 flags the last two, 3.8 / 1.9 = 2 flags none. A zero beside a dose
  // counts as too far apart, two zeros do not. A missing value is compared with neither neighbour,
  // nor are 0 and 5 compared across it.
  const Case cases[] = {
      {"3x up at 2", {1, 3, 3, 3}, {true, true, false, false}},
      {"1.9x and exactly 2x", {1, 1.9, 3.8, 3.8}, {false, false, false, false}},
      {"2.01x down at the end", {4, 4, 4, 1.99}, {false, false, true, true}},
      {"zero beside a dose", {0, 1, 1, 0}, {true, true, true, true}},
      {"zeros and a gap", {0, 0, std::nullopt, 5}, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    const PerParticleSeries series{"absorbed dose", "skin", "Gy", c.values, c.values};
    const auto path = dosetable::integratePath(positions, {series}, 1);
    EXPECT_EQ(path.series[0].tooCoarse, c.flagged) << c.what;
  }
  // Long and short stays beside each other are no sign of a coarse path.
  const std::vector<PathPosition> uneven = {{1, 0, 0, 0, 1, ""}, {2, 1, 0, 0, 100, ""}};
  // The doses come out as 1 and 100 Gy while the values per particle are equal; the flag has to
  // follow the latter.
  const PerParticleSeries even{"absorbed dose", "skin", "Gy", {1, 1}, {0, 0}};
  EXPECT_EQ(dosetable::integratePath(uneven, {even}, 1).series[0].tooCoarse,
            (std::vector<bool>{false, false}));
}

TEST(PathDose, DwellFileOneNumberOfSecondsPerLine) {
  EXPECT_EQ(dosetable::parseDwellText("10\n20.5\n 3e1 \n", "dwell.txt"),
            (std::vector<double>{10, 20.5, 30}));
  EXPECT_EQ(dosetable::parseDwellText("7", "dwell.txt"), std::vector<double>{7});
  struct Bad {
    const char* text;
    const char* message;
  };
  // Lines count from 1. A blank line is an error where it stands, since skipping it would shift
  // the later stays to other decks; the newline that ends the last line opens no further one.
  const Bad bad[] = {
      {"10\nten\n", "dwell.txt:2: 'ten' is no number of seconds (one number >= 0 per line)"},
      {"-1\n", "dwell.txt:1: '-1' is no number of seconds (one number >= 0 per line)"},
      {"1\n\n2\n", "dwell.txt:2: '' is no number of seconds (one number >= 0 per line)"},
      {"1 2\n", "dwell.txt:1: '1 2' is no number of seconds (one number >= 0 per line)"},
      {"", "dwell.txt: empty: one line of seconds per deck expected"},
  };
  for (const Bad& b : bad) {
    try {
      dosetable::parseDwellText(b.text, "dwell.txt");
      ADD_FAILURE() << "accepted: " << b.text;
    } catch (const workdir::FileError& error) {
      EXPECT_STREQ(error.what(), b.message);
    }
  }
}

} // namespace
