// The phantom deck the generator writes, with the source moved to the
// body's side at chest height: the lung facing the source takes several
// times the dose of the far one (the trunk attenuates; inverse square alone
// would give about 1.4).

#include "test_decks.h"

#include "geometry/point_query.h"
#include "transport/run.h"
#include "workdir/input_file.h"

#include <gtest/gtest.h>

namespace transport {
namespace {

void replaceLine(std::string& text, const std::string& begins, const std::string& line) {
  const std::size_t at = text.find("\n" + begins);
  ASSERT_NE(at, std::string::npos) << begins;
  const std::size_t end = text.find('\n', at + 1);
  text.replace(at + 1, end - at - 1, line);
}

double meanOf(const Problem& problem, const RunResult& run, int number) {
  for (const TallyDefinition& tally : problem.tallies->definitions())
    if (tally.number == number)
      return run.bins[tally.offset].s1 / static_cast<double>(run.histories);
  ADD_FAILURE() << "no tally " << number;
  return 0;
}

TEST(Phantom, NearLungTakesSeveralTimesTheFarLungsDose) {
  std::string text = workdir::readInputFile(DEFAULT_DECK, workdir::kDeckLimit);
  replaceLine(text, "1 s ", "1 s  -60.000     0.000    45.000     1.000");
  replaceLine(text, "sdef ", "sdef cel 1 par 2 erg    0.661 pos   -60.000     0.000    45.000");
  replaceLine(text, "nps ", "nps 20000");
  const Problem problem = testing::problemOf(text);
  const RunResult run = runHistories(problem, 1, 20000, 4);
  EXPECT_EQ(run.lostCount, 0);
  // Which lung faces the source (x < 0): the one holding a point 8 cm to
  // that side of the midline at lung height.
  const int right = problem.model.cellIndex(8), left = problem.model.cellIndex(9);
  const bool rightNear = geometry::cellContains(problem.model, right, {-8, 0, 45});
  ASSERT_TRUE(rightNear || geometry::cellContains(problem.model, left, {-8, 0, 45}));
  const double near = meanOf(problem, run, rightNear ? 6 : 16);
  const double far = meanOf(problem, run, rightNear ? 16 : 6);
  ASSERT_GT(far, 0);
  EXPECT_GT(near / far, 3) << "near " << near << " far " << far;
}

} // namespace
} // namespace transport
