// deckplot as a program: the picture formats and names, runs from a working
// directory's run list, and refusals that leave no file behind.

#include "small_decks.h"

#include "program_run.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <dirent.h>

#include <set>
#include <string>

namespace {

using testing_support::exists;
using testing_support::readFile;
using testing_support::runCommand;
using testing_support::writeFile;

const std::string kDeckplot = DECKPLOT_PATH;

// The names in the current directory, compared before and after a run. Hidden files count, so a
// leftover temporary file would show; a subdirectory counts by its name and is not entered.
std::set<std::string> filesHere() {
  std::set<std::string> names;
  if (DIR* dir = opendir(".")) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") {
        names.insert(name);
      }
    }
    closedir(dir);
  }
  return names;
}

// The cases cover the ways a name is settled: a name given with its ending, one given without (top
// becomes top.png), and none given. For ball.v2.i the stem is ball.v2, whose .v2 is no picture
// format, so .png is added after it and does not replace it.
TEST(Deckplot, WritesThePictureInTheFormatItsNameAsks) {
  testing_support::WorkDir dir;
  writeFile("ball.i", small_decks::kBallInAir);
  writeFile("ball.v2.i", small_decks::kBallInAir);
  struct Case {
    std::string arguments;
    std::string file;
    std::string start; // the file's first bytes
  } cases[] = {
      {"ball.i --extent -20,20,-20,20", "ball.png", "\x89PNG"},
      {"--view top --at 1.5 --by cell --extent -20,20,-20,20 --output top ball.i", "top.png",
       "\x89PNG"},
      {"--extent -20,20,-20,20 --output ball.svg ball.i", "ball.svg", "<?xml"},
      {"--view side --extent -20,20,-20,20 --output ball.pdf ball.i", "ball.pdf", "%PDF"},
      {"--extent -20,20,-20,20 ball.v2.i", "ball.v2.png", "\x89PNG"},
  };
  // The cases share one directory but write five different files, so none can pass on the picture
  // of another.
  for (const Case& c : cases) {
    const auto run = runCommand(kDeckplot + " " + c.arguments);
    EXPECT_EQ(run.status, 0) << c.arguments << "\n" << run.err;
    EXPECT_EQ(readFile(c.file).substr(0, c.start.size()), c.start) << c.arguments;
  }
}

TEST(Deckplot, DrawsARunFromAWorkingDirectorysRunList) {
  testing_support::WorkDir dir;
  writeFile("0001.i", small_decks::sourceDeck(-30, 0, 10));
  writeFile("0002.i", small_decks::sourceDeck(0, -30, 10));
  writeFile("0003.i", small_decks::sourceDeck(30, 0, 10));
  // The names are padded with blanks, which must not become part of the deck names: " 0001.sh    "
  // stands for 0001.i.
  writeFile("sequence.dat", " 0001.sh    \n 0002.sh    \n 0003.sh    \n");
  // The only input is a directory, so the picture is called run.png. Without --extent the area
  // follows from the source positions, and scale 2 in place of 4 leaves a quarter of the pixels.
  const auto run = runCommand(kDeckplot + " --scale 2 .");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile("run.png").substr(0, 4), "\x89PNG");
}

TEST(Deckplot, RefusalsNameTheProblemAndWriteNothing) {
  testing_support::WorkDir dir;
  writeFile("ball.i", small_decks::kBallInAir);
  // A cell naming a surface the deck does not define, on line 2.
  writeFile("broken.i", "broken\n1 3 -1.04 -77 imp:p=1\n2 0 77 imp:p=0\n\n1 so 5\n\n");
  writeFile("sequence.dat", " 0001.sh\n ../x/0002.sh\n");
  mkdir("twice", 0755);
  writeFile("twice/sequence.dat", " 0001.sh\n 0001.sh\n");
  mkdir("fresh", 0755);
  // 4000 levels of parentheses: a deck error, not a stack overflow.
  writeFile("deep.i", "deep\n1 0 " + std::string(4000, '(') + "-1" + std::string(4000, ')') +
                          " imp:p=1\n2 0 1 imp:p=0\n\n1 so 5\n\n");
  struct Case {
    std::string arguments;
    int status;
    std::string message; // a part of the one line on standard error
  } cases[] = {
      {"broken.i", 2, "deckplot: broken.i:2:"},
      {"ball.i broken.i", 2, "deckplot: broken.i:2:"},
      {"deep.i", 2, "deckplot: deep.i:2: the cell geometry nests 1000 levels"},
      {"missing.i", 2, "missing.i"},
      {".", 2, "sequence.dat:2:"},
      {"twice", 2, "twice/sequence.dat:2: deck 0001 is listed twice"},
      {"fresh", 2, "deckplot: fresh/sequence.dat: no run list: generate the decks first\n"},
      {"--view back ball.i", 2, "unknown view"},
      {"--scale 0 ball.i", 2, "--scale"},
      {"--extent 1,0,0,1 ball.i", 2, "--extent"},
      {"--output ball.gif ball.i", 2, ".png, .svg or .pdf"},
      {"--output nowhere/ball.png ball.i", 1, "nowhere/ball.png"},
      {"--frobnicate 1 ball.i", 2, "unknown option '--frobnicate'"},
      {"ball.i -x", 2, "unknown option '-x'"},
      {"", 2, "no deck given"},
  };
  const std::set<std::string> before = filesHere();
  for (const Case& c : cases) {
    const auto run = runCommand(kDeckplot + " " + c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.arguments;
    EXPECT_EQ(filesHere(), before) << c.arguments;
  }
}

TEST(Deckplot, AnswersHelpAndVersion) {
  testing_support::WorkDir dir;
  const auto help = runCommand(kDeckplot + " --help");
  EXPECT_EQ(help.status, 0);
  // rfind from position 0 can match only at the start, so this tests how the text begins.
  EXPECT_EQ(help.out.rfind("Usage: deckplot", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("Exit status"), std::string::npos);
  const auto version = runCommand(kDeckplot + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("deckplot (Quorvelin)", 0), 0u) << version.out;
  EXPECT_TRUE(filesHere().empty());
}

} // namespace
