#include "deck/input_error.h"
#include "deck/output_file.h"
#include "work_dir.h"

#include <gtest/gtest.h>

using deck::OutputFile;
using testing_support::readFile;
using testing_support::WorkDir;

namespace {

TEST(OutputFile, ReplaceAndAppend) {
  WorkDir dir;
  testing_support::writeFile("list", "old\n");
  {
    OutputFile file("list", OutputFile::Mode::replace);
    file.write("one\n");
    file.close();
  }
  OutputFile more("list", OutputFile::Mode::append);
  more.write("two\n");
  more.close();
  EXPECT_EQ(readFile("list"), "one\ntwo\n");
}

// A failure elsewhere must not lose what was already written.
TEST(OutputFile, KeepsItsTextWhenDestroyedWithoutClose) {
  WorkDir dir;
  try {
    OutputFile deck("0001.i", OutputFile::Mode::replace);
    deck.write("c Quorvelin - Adult male\nc Cell Cards\n");
    throw deck::InputError("mode.tmp", "cannot be opened for reading");
  } catch (const deck::InputError&) {
  }
  EXPECT_EQ(readFile("0001.i"), "c Quorvelin - Adult male\nc Cell Cards\n");
}

TEST(OutputFile, WriteErrorIsReportedNamingTheFile) {
  OutputFile full("/dev/full", OutputFile::Mode::replace);
  full.write("a deck\n");
  try {
    full.close();
    FAIL() << "no error";
  } catch (const deck::InputError& error) {
    EXPECT_EQ(error.file(), "/dev/full");
  }
}

TEST(OutputFile, LargeTextIsWrittenWhole) {
  WorkDir dir;
  const std::string line(100, 'x');
  OutputFile file("big", OutputFile::Mode::replace);
  for (int i = 0; i < 2000; ++i) {
    file.write(line + "\n");
  }
  file.close();
  EXPECT_EQ(readFile("big").size(), 2000u * 101u);
}

} // namespace
