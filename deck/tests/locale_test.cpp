// The deck library formats and reads numbers the same way whatever C locale
// the program that links it has set: under a German locale, whose decimal
// separator is a comma, the writer still writes the transcribed decks.

#include "deck/input_error.h"
#include "deck/number_format.h"
#include "deck/parameter_files.h"
#include "deck/phantommaker.h"
#include "deck/run_inputs.h"
#include "parameter_set.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <locale>
#include <string>

using testing_support::readFile;
using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

constexpr const char* kGermanLocale = "de_DE.UTF-8";

// Sets the German locale for both the C functions and the C++ streams, and restores the classic
// one after each test so that later tests in the same process are not affected.
class GermanLocale : public ::testing::Test {
protected:
  void SetUp() override {
    // A null result means that the locale is not installed. The skip leaves SetUp here, before the
    // std::locale constructor below, which throws for an unknown name.
    if (std::setlocale(LC_ALL, kGermanLocale) == nullptr) {
      GTEST_SKIP() << "locale " << kGermanLocale
                   << " is not installed (scripts/setup generates it); not checked";
    }
    std::locale::global(std::locale(kGermanLocale));
    // Makes sure that the comma is really in force, as otherwise the tests would pass without
    // checking anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  }
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
  }
};

// Runs the deck writer as deckmaker does for the first path point and
// returns the deck it wrote.
std::string firstDeck(const testing_support::ParameterChanges& changes) {
  WorkDir dir;
  testing_support::writeParameters(changes);
  deck::ParameterFiles files;
  deck::RunInputs inputs = deck::readRunInputs(files);
  deck::DeckNumbering numbering;
  // The working directory holds no deck yet, so the new generator claims number 1 and the result
  // is in 0001.i.
  deck::phantommaker({inputs.xs.at(0), inputs.ys.at(0), inputs.z}, deck::worldBoxFor(inputs.radius),
                     inputs.sourceType, inputs.energy, deck::fileDrivenVariant(), numbering, files);
  return readFile("0001.i");
}

// Empty when the texts agree, else their first differing line.
std::string firstDifference(const std::string& expected, const std::string& got) {
  std::size_t line = 1, start = 0;
  // Runs to the end of the longer text, so a text that merely stops early also counts as
  // different. The shorter one is then shown with what is left of its line, or as empty.
  for (std::size_t i = 0; i < expected.size() || i < got.size(); ++i) {
    if (i >= expected.size() || i >= got.size() || expected[i] != got[i]) {
      const auto lineAt = [start](const std::string& text) {
        return start < text.size() ? text.substr(start, text.find('\n', start) - start) : "";
      };
      return "line " + std::to_string(line) + ": expected '" + lineAt(expected) + "', got '" +
             lineAt(got) + "'";
    }
    // Reached only when both texts have the same character here, so testing one of them is enough
    // and the line start holds for both.
    if (expected[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  return "";
}

// The second deck uses values with decimals, such as 123.4567, because a conversion that follows
// the German locale would stop at the point and read 123.
TEST_F(GermanLocale, WriterWritesTheTranscribedDecks) {
  const std::string golden = GOLDEN_DIR;
  EXPECT_EQ(firstDifference(readFile(golden + "/default.i"), firstDeck({})), "");
  // Fractional position, radius and spectrum values.
  EXPECT_EQ(
      firstDifference(readFile(golden + "/spectrum_r25.i"), firstDeck({{"stype.tmp", "2"},
                                                                       {"energy.tmp", std::nullopt},
                                                                       {"nspc.tmp", "1"},
                                                                       {"espc.tmp", "0.661"},
                                                                       {"pspc.tmp", "0.851"},
                                                                       {"r.tmp", "2.5"},
                                                                       {"x.tmp", "123.4567"},
                                                                       {"y.tmp", "-45.5"},
                                                                       {"z.tmp", "35"}})),
      "");
}

TEST_F(GermanLocale, NumbersAreReadAndFormattedWithAPoint) {
  WorkDir dir;
  writeFile("energy.tmp", "0.661\n1.5e3\n");
  deck::ValueReader reader("energy.tmp", readFile("energy.tmp"));
  EXPECT_FLOAT_EQ(reader.readReal(), 0.661f);
  EXPECT_FLOAT_EQ(reader.readReal(), 1500);
  // The reverse case: a conversion that follows the locale would accept "1,87" as a number, but
  // the comma must be refused here as well.
  writeFile("sden.tmp", "1,87");
  EXPECT_THROW(deck::ParameterFiles().real("sden.tmp"), deck::InputError);
  // -0.00129 has 8 characters and the field only 7, so the zero before the point is dropped.
  EXPECT_EQ(deck::fixedField(-0.00129, 7, 5), "-.00129");
  EXPECT_EQ(deck::fixedField(0.661f, 8, 3), "   0.661");
  EXPECT_EQ(deck::shortestReal(2.5f), "2.5");
}

} // namespace
