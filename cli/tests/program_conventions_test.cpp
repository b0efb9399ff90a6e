// The command-line conventions, checked on one real program (its path and
// name are this test's arguments), each case in a fresh working directory
// holding a complete set of parameter files and a small deck, without a
// display:
//   --help and --version answer, an unknown option is refused with status 2;
//   an option's value after "=" means what it means as the next word;
//   "--" ends the options;
//   an input that cannot be read gives the program's status for it;
// and a refused command line or input leaves every file as it was.
// Every program that follows the conventions has one row in the table below.

#include "parameter_set.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;
using Words = std::vector<std::string>;

std::string programPath;
std::string programName;

// A deck the engine reads whole: the source sphere in air inside the world
// sphere, with the phantom's cell numbers for them (1, 5, 65).
const char* const kSmallDeck = "source in air\n"
                               "1 1 -1.87 -1 imp:p=1 $source\n"
                               "5 2 -0.00129 1 -2 imp:p=1 $air\n"
                               "65 0 2 imp:p=0 $outside\n"
                               "\n"
                               "1 so 1\n"
                               "2 so 50\n"
                               "\n"
                               "mode p\n"
                               "vol 4.18879 523594.6 0\n"
                               "nps 1\n";

struct Row {
  std::string program;
  // The same command line with an option's value after "=" and as the next
  // word; empty when no option of the program takes a value.
  Words joined, separate;
  // A command line with "--" before an argument that begins with "-", the
  // status it gives and a text its output, its diagnostics or the names of
  // the files it leaves hold.
  Words afterDashes;
  int afterDashesStatus;
  std::string afterDashesSays;
  // Makes an input of the program unreadable (nothing when the program needs
  // a display to read its inputs), the command line that reads it, its
  // status and the file its one line names.
  std::function<void()> makeUnreadable;
  Words unreadable;
  int unreadableStatus;
  std::string unreadableFile;
  // Puts hostile text (a 10 MB token of control bytes and bytes above
  // ASCII) where the program reads it, and the command line that reads it;
  // nothing when the program has no such input without a display.
  std::function<void()> makeHostile;
  Words hostile;
};

// A binary file's start, a terminal's control sequence and a long token:
// 10 MB, or 100 kB for a parameter file (of at most 1 MiB).
std::string hostileText(std::size_t length = 10 << 20) {
  return "\x7f"
         "ELF\x02\x01\x1b[2J\xff" +
         std::string(length, 'x');
}

const auto kHostileDeck = [] { writeFile("deck.i", "t\n1 0 -1\n\n1 " + hostileText() + " 5\n\n"); };
const auto kHostileRunList = [] { writeFile("sequence.dat", hostileText()); };
const auto kHostilePath = [] { writeFile("x.tmp", hostileText(100000)); };

const auto kNoRunList = [] { std::remove("sequence.dat"); };
const auto kCountIsAFolder = [] {
  std::remove("n.tmp");
  mkdir("n.tmp", 0755);
};

// Study programs: 0 success, 1 a failure of the work, 2 a usage error or an
// unreadable input. The generators keep their described statuses (1 for a
// parameter file that cannot be read).
const std::vector<Row> kRows = {
    {"deckcheck",
     {"--tolerance=0.5", "--threads=2", "--no-volumes", "deck.i"},
     {"--tolerance", "0.5", "--threads", "2", "--no-volumes", "deck.i"},
     {"--no-volumes", "--", "-deck.i"},
     0,
     "-deck.i: 0 errors",
     [] {},
     {"missing.i"},
     2,
     "missing.i",
     kHostileDeck,
     {"deck.i"}},
    {"photonrun",
     {"--threads=2", "i=deck.i", "o=deck.o"},
     {"--threads", "2", "i=deck.i", "o=deck.o"},
     {"--threads", "1", "--", "i=-deck.i", "o=-deck.o"},
     2,
     "photonrun: -deck.i:2: cell 1: material 1 has no m card",
     [] {},
     {"i=missing.i", "o=out.o"},
     2,
     "missing.i",
     kHostileDeck,
     {"i=deck.i", "o=out.o"}},
    {"deckplot",
     {"--scale=1", "--view=top", "--output=picture.png", "deck.i"},
     {"--scale", "1", "--view", "top", "--output", "picture.png", "deck.i"},
     {"--scale", "1", "--", "-deck.i"},
     0,
     "./-deck.png\n",
     [] {},
     {"--scale=1", "missing.i"},
     2,
     "missing.i",
     kHostileRunList,
     {"."}},
    {"deckrun",
     {"--jobs=2", "--force"},
     {"--jobs", "2", "--force"},
     {"--", "-1"},
     2,
     "'-1' is not a deck number",
     kNoRunList,
     {"--jobs=2"},
     2,
     "sequence.dat",
     kHostileRunList,
     {}},
    {"dosetable",
     {"--source-rate=2e9", "--map=skin", "--no-plots"},
     {"--source-rate", "2e9", "--map", "skin", "--no-plots"},
     {"--outputs", "--", "-0001.o"},
     1,
     "dosetable: -0001.o: cannot be opened",
     kNoRunList,
     {"--no-plots"},
     2,
     "sequence.dat",
     kHostileRunList,
     {}},
    {"deckmaker",
     {},
     {},
     {"--", "--no-pause"},
     2,
     "unknown argument '--no-pause'",
     kCountIsAFolder,
     {"--no-pause"},
     1,
     "n.tmp",
     kHostilePath,
     {"--no-pause"}},
    {"deckmaker_mpi",
     {},
     {},
     {"--", "-x"},
     2,
     "unknown argument '-x'",
     kCountIsAFolder,
     {},
     1,
     "n.tmp",
     kHostilePath,
     {}},
    {"frontpanel",
     {},
     {},
     {"--", "-x"},
     2,
     "unknown argument '-x'",
     nullptr,
     {},
     0,
     "",
     nullptr,
     {}},
    {"pathpicker",
     {},
     {},
     {"--", "-x"},
     2,
     "unknown argument '-x'",
     nullptr,
     {},
     0,
     "",
     nullptr,
     {}},
    {"quorvelin-workdir",
     {},
     {},
     {"--", "-study"},
     0,
     "working directory ready",
     nullptr,
     {},
     0,
     "",
     nullptr,
     {}},
};

const Row& rowOfProgram() {
  for (const Row& row : kRows)
    if (row.program == programName)
      return row;
  ADD_FAILURE() << programName << " has no row in the conventions table";
  static const Row none{};
  return none;
}

struct Entry {
  std::string content;
  fs::file_time_type time;
  bool operator==(const Entry& other) const {
    return content == other.content && time == other.time;
  }
};

// Every file of the current directory with its content and time.
std::map<std::string, Entry> snapshot() {
  std::map<std::string, Entry> files;
  for (const auto& entry : fs::recursive_directory_iterator(".")) {
    const std::string name = entry.path().string();
    files[name] = {entry.is_regular_file() ? readFile(name) : "",
                   entry.symlink_status().type() == fs::file_type::symlink
                       ? fs::file_time_type()
                       : entry.last_write_time()};
  }
  return files;
}

// Every file's name and content, times aside.
std::map<std::string, std::string> contents() {
  std::map<std::string, std::string> files;
  for (const auto& [name, entry] : snapshot())
    files[name] = entry.content;
  return files;
}

// The fixture: the parameter files and the deck (also under a name that
// begins with "-"), dated an hour back so that a rewrite shows.
void writeFixture() {
  testing_support::writeParameters();
  writeFile("deck.i", kSmallDeck);
  writeFile("-deck.i", kSmallDeck);
  const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto& entry : fs::directory_iterator("."))
    fs::last_write_time(entry.path(), anHourAgo);
}

struct Answer {
  int status; // -1 when killed by a signal
  std::string out, err;
};

// Runs the program in the current directory with `words` (each passed as
// one argument), without a display; what it prints goes to `outputs`,
// outside the directory.
Answer run(const Words& words, const std::string& outputs) {
  std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 30 '" + programPath + "'";
  for (const std::string& word : words)
    command += " '" + word + "'";
  command += " >'" + outputs + "/out' 2>'" + outputs + "/err' </dev/null";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(outputs + "/out"),
          readFile(outputs + "/err")};
}

bool hasLineStarting(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0 || text.find("\n" + start) != std::string::npos;
}

TEST(ProgramConventions, AnswersHelpAndVersionAndRefusesTheRestTouchingNoFile) {
  const std::vector<std::pair<Words, int>> cases = {
      {{"--help"}, 0}, {{"--version"}, 0}, {{"--no-such-option"}, 2}, {{"--no-such=1"}, 2}};
  for (const auto& [words, status] : cases) {
    SCOPED_TRACE(programName + " " + words[0]);
    testing_support::WorkDir outputs;
    testing_support::WorkDir work;
    writeFixture();
    const auto before = snapshot();

    const Answer answer = run(words, outputs.path());

    EXPECT_EQ(answer.status, status) << answer.err;
    if (words[0] == "--help") {
      EXPECT_EQ(answer.out.rfind("Usage: " + programName, 0), 0u) << answer.out;
      EXPECT_EQ(answer.err, "");
    } else if (words[0] == "--version") {
      EXPECT_EQ(answer.out, programName + " (Quorvelin) " QUORVELIN_VERSION "\n");
      EXPECT_EQ(answer.err, "");
    } else {
      EXPECT_EQ(answer.out, "");
      EXPECT_TRUE(hasLineStarting(answer.err, programName + ": unknown option '--no-such"))
          << answer.err;
      EXPECT_TRUE(hasLineStarting(answer.err, "Usage: " + programName)) << answer.err;
    }
    EXPECT_TRUE(snapshot() == before) << "files of the working directory changed";
  }
}

TEST(ProgramConventions, ValueAfterEqualsSignMeansTheSameAsTheNextWord) {
  const Row& row = rowOfProgram();
  if (row.joined.empty())
    GTEST_SKIP() << programName << " has no option that takes a value";
  Answer answers[2];
  std::map<std::string, std::string> files[2];
  const Words* forms[2] = {&row.joined, &row.separate};
  for (int i = 0; i < 2; ++i) {
    testing_support::WorkDir outputs;
    testing_support::WorkDir work;
    writeFixture();
    answers[i] = run(*forms[i], outputs.path());
    files[i] = contents();
  }
  EXPECT_FALSE(hasLineStarting(answers[0].err, "Usage: ")) << answers[0].err;
  EXPECT_EQ(answers[0].status, answers[1].status);
  EXPECT_EQ(answers[0].out, answers[1].out);
  EXPECT_EQ(answers[0].err, answers[1].err);
  EXPECT_TRUE(files[0] == files[1]) << "the two forms wrote different files";
}

TEST(ProgramConventions, DoubleDashEndsTheOptions) {
  const Row& row = rowOfProgram();
  testing_support::WorkDir outputs;
  testing_support::WorkDir work;
  writeFixture();
  const auto before = snapshot();
  const Answer answer = run(row.afterDashes, outputs.path());
  EXPECT_EQ(answer.status, row.afterDashesStatus) << answer.out << answer.err;
  std::string names;
  for (const auto& [name, entry] : snapshot())
    names += name + "\n";
  EXPECT_NE((answer.out + answer.err + names).find(row.afterDashesSays), std::string::npos)
      << answer.out << answer.err << names;
  if (answer.status == 2) {
    EXPECT_TRUE(snapshot() == before) << "a refused command line changed files";
  }
}

TEST(ProgramConventions, UnreadableInputGivesItsStatusAndWritesNothing) {
  const Row& row = rowOfProgram();
  if (!row.makeUnreadable)
    GTEST_SKIP() << programName << " reads its inputs only with a display";
  testing_support::WorkDir outputs;
  testing_support::WorkDir work;
  writeFixture();
  row.makeUnreadable();
  const auto before = snapshot();
  const Answer answer = run(row.unreadable, outputs.path());
  EXPECT_EQ(answer.status, row.unreadableStatus) << answer.out << answer.err;
  EXPECT_TRUE(hasLineStarting(answer.err, programName + ": " + row.unreadableFile)) << answer.err;
  EXPECT_TRUE(snapshot() == before) << "files of the working directory changed";
}

// Whatever a deck, a run list or a parameter file holds, every line the
// program prints stays short and plain: outside text is quoted cut (80
// characters; 40 of a generator's parameter value) and escaped.
TEST(ProgramConventions, DiagnosticsQuoteOutsideTextShortAndEscaped) {
  const Row& row = rowOfProgram();
  if (!row.makeHostile)
    GTEST_SKIP() << programName << " reads no outside text without a display";
  testing_support::WorkDir outputs;
  testing_support::WorkDir work;
  writeFixture();
  row.makeHostile();
  const Answer answer = run(row.hostile, outputs.path());
  EXPECT_NE(answer.status, 0);
  const std::string printed = answer.out + answer.err;
  EXPECT_NE(printed.find("'\\x7fELF\\x02\\x01\\x1b[2J\\xffxxx"), std::string::npos)
      << printed.substr(0, 1000);
  EXPECT_NE(printed.find("xxx...'"), std::string::npos) << printed.substr(0, 1000);
  std::size_t start = 0;
  while (start < printed.size()) {
    const std::size_t end = std::min(printed.find('\n', start), printed.size());
    const std::string line = printed.substr(start, end - start);
    EXPECT_LE(line.size(), 250u) << line.substr(0, 300);
    for (const char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      ASSERT_TRUE(byte >= 0x20 && byte < 0x7f) << "byte " << int(byte) << " in: " << line;
    }
    start = end + 1;
  }
}

} // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "Usage: program_conventions_test PROGRAM NAME\n");
    return 2;
  }
  programPath = argv[1];
  programName = argv[2];
  return RUN_ALL_TESTS();
}
