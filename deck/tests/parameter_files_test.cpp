#include "deck/input_error.h"
#include "deck/parameter_files.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <vector>

using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

struct RealCase {
  const char* name;
  const char* content;
  std::vector<float> expected; // values read one after another
};

class RealReads : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealReads, ReadOneValuePerLine) {
  const RealCase& c = GetParam();
  WorkDir dir;
  writeFile("v.tmp", c.content);
  deck::ParameterFiles files;
  deck::ValueReader reader("v.tmp", files.text("v.tmp"));
  for (float expected : c.expected) {
    EXPECT_FLOAT_EQ(reader.readReal(), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    FreeForm, RealReads,
    ::testing::Values(RealCase{"last_line_without_newline", "-100\n-140\n-180", {-100, -140, -180}},
                      RealCase{"text_after_number", "1.87 g/cm3\n", {1.87f}},
                      RealCase{"comma_ends_number", "0.661,1.173\n2\n", {0.661f, 2}},
                      RealCase{"second_value_on_line_ignored", "0.661 1.173\n5", {0.661f, 5}},
                      RealCase{"exponents", "1e3\n-2.5E-1\n1.5d2\n", {1000, -0.25f, 150}},
                      RealCase{"blank_lines_and_blanks_skipped", "\n\n   7\n \n\t8", {7, 8}},
                      RealCase{"integer_as_real", "5", {5}},
                      RealCase{"point_forms", ".5\n3.\n+2", {0.5f, 3, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
  const char* name;
  const char* content; // nullptr: no file at all
  bool integer;
  int readsBeforeFailure;
};

class FailedReads : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailedReads, ThrowNamingTheFile) {
  const FailureCase& c = GetParam();
  WorkDir dir;
  if (c.content != nullptr) {
    writeFile("v.tmp", c.content);
  }
  try {
    deck::ParameterFiles files;
    deck::ValueReader reader("v.tmp", files.text("v.tmp"));
    for (int i = 0; i <= c.readsBeforeFailure; ++i) {
      c.integer ? static_cast<void>(reader.readInteger()) : static_cast<void>(reader.readReal());
    }
    FAIL() << "no error";
  } catch (const deck::InputError& error) {
    EXPECT_EQ(error.file(), "v.tmp");
    EXPECT_EQ(std::string(error.what()).rfind("v.tmp: ", 0), 0u) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    FreeForm, FailedReads,
    ::testing::Values(FailureCase{"missing_file", nullptr, false, 0},
                      FailureCase{"empty_file", "", false, 0},
                      FailureCase{"only_blanks", "  \n \n", true, 0},
                      FailureCase{"decimal_point_as_integer", "4.0", true, 0},
                      FailureCase{"exponent_as_integer", "1e3", true, 0},
                      FailureCase{"text", "abc", false, 0},
                      FailureCase{"number_glued_to_text", "1.87g", false, 0},
                      FailureCase{"two_values_on_one_line_count_as_one", "0.661 1.173", false, 1},
                      FailureCase{"fewer_lines_than_needed", "1\n2\n", false, 2},
                      FailureCase{"integer_beyond_32_bits", "2147483648", true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IntegerReads, SignsAndLimits) {
  WorkDir dir;
  writeFile("n.tmp", "-80\n+4\n2147483647\n-2147483648");
  deck::ParameterFiles files;
  deck::ValueReader reader("n.tmp", files.text("n.tmp"));
  EXPECT_EQ(reader.readInteger(), -80);
  EXPECT_EQ(reader.readInteger(), 4);
  EXPECT_EQ(reader.readInteger(), 2147483647);
  EXPECT_EQ(reader.readInteger(), -2147483647 - 1);
}

TEST(RealList, ReadsCountValuesAndNoneForZeroOrNegative) {
  WorkDir dir;
  writeFile("x.tmp", "1\n2\n3\n4");
  deck::ParameterFiles files;
  EXPECT_EQ(files.realList("x.tmp", 2, "n.tmp"), (std::vector<float>{1, 2}));
  EXPECT_TRUE(files.realList("x.tmp", 0, "n.tmp").empty());
  EXPECT_TRUE(files.realList("missing.tmp", -3, "n.tmp").empty());
}

struct TextCase {
  const char* name;
  const char* content;
  std::size_t length;
  std::string expected;
};

class TextReads : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextReads, FirstLineCutOrFilled) {
  const TextCase& c = GetParam();
  WorkDir dir;
  writeFile("t.tmp", c.content);
  EXPECT_EQ(deck::ParameterFiles().fixedText("t.tmp", c.length), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Text, TextReads,
    ::testing::Values(TextCase{"short_text_filled", "p", 10, "p         "},
                      TextCase{"short_text_cut", "n,p,e,h,/,|", 10, "n,p,e,h,/,"},
                      TextCase{"only_first_line", "photon\nneutron", 10, "photon    "},
                      TextCase{"blank_line_gives_blanks", "   ", 10, std::string(10, ' ')},
                      TextCase{"empty_first_line_then_text", "\nphoton", 10, std::string(10, ' ')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextReads, LongLineCutAfter256Characters) {
  WorkDir dir;
  writeFile("t.tmp", std::string(300, 'a') + "\n");
  EXPECT_EQ(deck::ParameterFiles().textLine("t.tmp"), std::string(256, 'a'));
}

TEST(TextReads, MissingOrEmptyFileFails) {
  WorkDir dir;
  deck::ParameterFiles files;
  EXPECT_THROW(files.shortText("t.tmp"), deck::InputError);
  writeFile("t.tmp", "");
  EXPECT_THROW(files.shortText("t.tmp"), deck::InputError);
}

// Files are read through a cache; every change must be seen at the next
// read, whether the file is rewritten in place, replaced or removed.
TEST(ParameterFiles, SeesEveryChangeOfAFile) {
  WorkDir dir;
  deck::ParameterFiles files;
  writeFile("r.tmp", "1");
  EXPECT_FLOAT_EQ(files.real("r.tmp"), 1);
  writeFile("r.tmp", "2"); // same size, same inode
  EXPECT_FLOAT_EQ(files.real("r.tmp"), 2);
  writeFile("other.tmp", "3");
  ASSERT_EQ(std::rename("other.tmp", "r.tmp"), 0);
  EXPECT_FLOAT_EQ(files.real("r.tmp"), 3);
  std::remove("r.tmp");
  EXPECT_THROW(files.real("r.tmp"), deck::InputError);
  writeFile("r.tmp", "4.5");
  EXPECT_FLOAT_EQ(files.real("r.tmp"), 4.5f);
}

TEST(LeftAdjust, DropsTrailingAndMovesLeadingBlanksBehind) {
  EXPECT_EQ(deck::leftAdjust("  p       "), "p  ");
  EXPECT_EQ(deck::leftAdjust("n p       "), "n p");
  EXPECT_EQ(deck::leftAdjust("          "), "");
  EXPECT_EQ(deck::trimTrailing("55137 1.0   "), "55137 1.0");
}

} // namespace
