#include "deck/parameter_files.h"

#include <gtest/gtest.h>

TEST(LeftAdjust, MovesLeadingBlanksBehind) { EXPECT_EQ(deck::leftAdjust("  p       "), "p  "); }
