// deckcheck and deckplot on hostile decks, run as programs in temporary
// directories: a deck that is no regular file is one line naming it and
// status 2, never a hang; a deck nested too deep is an error at its line,
// not a crash. (deckplot's links and full disks: deckplot_faults_test.)

#include "program_run.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::exists;
using testing_support::linesOf;
using testing_support::ProgramRun;
using testing_support::runCommand;
using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

const std::string kDeckcheck = DECKCHECK_PATH;
const std::string kDeckplot = DECKPLOT_PATH;
const std::string kDefaultDeck = DEFAULT_DECK;

// Every run is bounded: a program that hangs is killed and shows as 124.
ProgramRun bounded(const std::string& command) {
  return runCommand("timeout 60 " + command);
}

std::string nested(int depth) {
  return "deep\n1 0 " + std::string(depth, '(') + "-1" + std::string(depth, ')') +
         " imp:p=1\n2 0 1 imp:p=0\n\n1 so 5\n\n";
}

struct HostileInput {
  const char* name;
  const char* program; // "deckcheck" or "deckplot"
  void (*make)();      // makes bad.i in the current directory
};

void fifo() {
  ASSERT_EQ(mkfifo("bad.i", 0644), 0);
}
void devZero() {
  ASSERT_EQ(symlink("/dev/zero", "bad.i"), 0);
}
void directory() {
  ASSERT_EQ(mkdir("bad.i", 0755), 0);
}
void tooDeep() {
  writeFile("bad.i", nested(4000));
}

// Each refused at once with one line naming the deck and status 2.
TEST(StudyFaults, HostileDecksAreOneLineAndStatusTwo) {
  const HostileInput cases[] = {
      {"fifo", "deckcheck", fifo},
      {"dev_zero", "deckcheck", devZero},
      {"directory", "deckcheck", directory},
      {"nested_4000", "deckcheck", tooDeep},
      {"nested_4000", "deckplot", tooDeep},
  };
  for (const HostileInput& c : cases) {
    WorkDir dir;
    c.make();
    const std::string program = c.program == std::string("deckcheck") ? kDeckcheck : kDeckplot;
    const std::string args = c.program == std::string("deckcheck") ? " bad.i" : " --output out.png bad.i";
    const ProgramRun run = bounded(program + args);
    const std::string what = std::string(c.program) + " on " + c.name;
    EXPECT_EQ(run.status, 2) << what << ": " << run.err;
    const auto lines = linesOf(run.err);
    ASSERT_EQ(lines.size(), 1u) << what << ": " << run.err;
    EXPECT_NE(lines[0].find("bad.i"), std::string::npos) << what << ": " << lines[0];
    EXPECT_EQ(lines[0].find("basic_filebuf"), std::string::npos) << what;
    EXPECT_LE(lines[0].size(), 200u) << what;
    EXPECT_FALSE(exists("out.png")) << what;
  }
}

} // namespace
