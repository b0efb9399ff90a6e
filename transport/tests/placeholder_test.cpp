#include <gtest/gtest.h>

// Holds the test program's place until the first tests join it.
TEST(Transport, Builds) { SUCCEED(); }
