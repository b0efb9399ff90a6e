/*
 * Checks the density raster of the phantom seen from above by looking up pixels of a known deck,
 * and that an unreadable deck ends in an error.
 */
#include "dosetable/phantom_view.h"
#include "work_dir.h"
#include "workdir/file_error.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace dosetable {
namespace {

TEST(PhantomTopView, ShadesTheBodyByDensityAndLeavesTheAirWhite) {
  const MapBackground view = phantomTopView(std::string(GOLDEN_DIR) + "/default.i", 0, 2);
  EXPECT_EQ(view.nx, 120); // 60 cm at 2 pixels per cm
  EXPECT_EQ(view.ny, 80);
  EXPECT_DOUBLE_EQ(view.xmin, -30);
  EXPECT_DOUBLE_EQ(view.ymax, 20);
  ASSERT_EQ(view.values.size(), 120u * 80u);
  auto at = [&](double x, double y) {
    // Values are stored column by column with y running fastest. At 2 pixels per cm (29.5, 19.5)
    // gives i = 119, j = 79, the last pixel.
    const int i = static_cast<int>((x - view.xmin) * 2), j = static_cast<int>((y - view.ymin) * 2);
    return view.values[static_cast<std::size_t>(i) * view.ny + j];
  };
  EXPECT_EQ(at(-29.5, -19.5), 0.0); // air outside the trunk
  EXPECT_EQ(at(29.5, 19.5), 0.0);
  EXPECT_NE(std::find(view.values.begin(), view.values.end(), 1.04), view.values.end())
      << "no soft tissue";
  EXPECT_LE(*std::max_element(view.values.begin(), view.values.end()), 2.0);
}

TEST(PhantomTopView, UnreadableDeckIsAFileErrorNamingIt) {
  testing_support::WorkDir dir;
  testing_support::writeFile("0001.i", "title\n1 0 -99\n\n");
  try {
    phantomTopView("0001.i", 0, 2);
    FAIL();
  } catch (const workdir::FileError& error) {
    // rfind from position 0 can match only at the start, so the message has to begin with the file
    // name.
    EXPECT_EQ(std::string(error.what()).rfind("0001.i", 0), 0u) << error.what();
  }
}

} // namespace
} // namespace dosetable
