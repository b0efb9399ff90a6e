#include "deck/runfilegen.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using testing_support::readFile;
using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

struct ScriptCase {
  const char* name;
  std::string mcnpPath; // content of mcnpath.tmp
  std::string expected; // the run script of deck 5
};

class RunScripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(RunScripts, OneLineStartingMcnpOnTheDeck) {
  const ScriptCase& c = GetParam();
  WorkDir dir;
  deck::ParameterFiles files;
  writeFile("mcnpath.tmp", c.mcnpPath);
  // The path passes through textLine first, so the cases cover its cutting and the script writing
  // together.
  EXPECT_EQ(deck::runfilegen(5, "0005.i", files.textLine("mcnpath.tmp"),
                             deck::fileDrivenVariant().runScript),
            "0005.sh");
  EXPECT_EQ(readFile("0005.sh"), c.expected);
}

// Leading blanks move behind the path and add to the separating one: two of them give three blanks
// before "i=". A second line of the file is ignored, and of 300 characters 256 remain.
INSTANTIATE_TEST_SUITE_P(
    McnpPath, RunScripts,
    ::testing::Values(ScriptCase{"default_path", "/bin/mcnp5", "/bin/mcnp5 i=0005.i o=0005.o\n"},
                      ScriptCase{"two_leading_blanks_stand_behind_the_path", "  /bin/mcnp5",
                                 "/bin/mcnp5   i=0005.i o=0005.o\n"},
                      ScriptCase{"path_with_options", "mpirun -np 4 mcnp6 tasks 2\nignored",
                                 "mpirun -np 4 mcnp6 tasks 2 i=0005.i o=0005.o\n"},
                      ScriptCase{"path_cut_after_256_characters", std::string(300, 'm'),
                                 std::string(256, 'm') + " i=0005.i o=0005.o\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A stale script is replaced; a link planted in its place is replaced
// itself, and what it points to stays as it was.
TEST(RunScripts, ReplacesAStaleScriptOrLinkOfTheSameNumber) {
  WorkDir dir;
  writeFile("0001.sh", "old script\n");
  writeFile("victim", "victim\n");
  // The link has to exist before runfilegen is called for deck 2, because it occupies the very
  // name that call writes.
  ASSERT_EQ(symlink("victim", "0002.sh"), 0);
  const deck::RunScriptForm form = deck::fileDrivenVariant().runScript;
  deck::runfilegen(1, "0001.i", "/bin/mcnp5", form);
  deck::runfilegen(2, "0002.i", "/bin/mcnp5", form);
  EXPECT_EQ(readFile("0001.sh"), "/bin/mcnp5 i=0001.i o=0001.o\n");
  EXPECT_EQ(readFile("0002.sh"), "/bin/mcnp5 i=0002.i o=0002.o\n");
  EXPECT_EQ(readFile("victim"), "victim\n");
}

TEST(RunScripts, PhotonVariantWritesBatScript) {
  WorkDir dir;
  const deck::RunScriptForm form = deck::photonVariant().runScript;
  // No mcnpath.tmp is written here, since this form brings its own program name.
  EXPECT_EQ(deck::runfilegen(5, "0005.i", form.fixedProgram, form), "0005.bat");
  EXPECT_EQ(readFile("0005.bat"), "mcnp5.exe i=0005.i o=0005.o\n");
}

} // namespace

namespace {

// The line read back gives what the writer was given, for the writer's own
// forms; other lines give nothing.
TEST(RunScriptLine, ReadsBackWhatTheWriterWrote) {
  const struct {
    std::string programLine;
    std::string program;
  } written[] = {{"/bin/mcnp5", "/bin/mcnp5"},
                 {"  /bin/mcnp5", "/bin/mcnp5"},
                 {"mpirun -np 4 mcnp6 tasks 2", "mpirun"},
                 {"photonrun", "photonrun"}};
  for (const auto& w : written) {
    const auto call =
        deck::readRunScriptLine(deck::runScriptLine(w.programLine, "0007.i", "0007.o"));
    ASSERT_TRUE(call) << w.programLine;
    EXPECT_EQ(call->program, w.program);
    EXPECT_EQ(call->deck, "0007.i");
    EXPECT_EQ(call->output, "0007.o");
  }
  for (const char* other : {"", "echo run done!", "i=0001.i o=0001.o", "mcnp6 i= o=0001.o",
                            "mcnp6 o=0001.o i=0001.i"}) {
    EXPECT_FALSE(deck::readRunScriptLine(other)) << other;
  }
}

// Whether the shell could start a program: files named with a slash as they
// are, bare names on the search path, the first executable one winning.
TEST(RunScriptProgram, StartableAsTheShellWouldFindIt) {
  WorkDir dir;
  ASSERT_EQ(::mkdir("bin", 0755), 0);
  ASSERT_EQ(::mkdir("other", 0755), 0);
  writeFile("bin/tool", "#!/bin/sh\n");
  ASSERT_EQ(::chmod("bin/tool", 0755), 0);
  writeFile("other/plain", "text\n");
  ASSERT_EQ(::chmod("other/plain", 0644), 0);
  writeFile("other/tool", "text\n");
  char folder[4096];
  ASSERT_NE(::getcwd(folder, sizeof folder), nullptr);
  const std::string here = folder;
  const std::string path = "other:" + here + "/bin";
  const struct {
    const char* program;
    std::string searchPath;
    std::string problem;
  } cases[] = {
      {"./bin/tool", path, ""},
      {"bin/tool", path, ""},
      {"tool", path, ""}, // other/tool is not executable; bin/tool is
      {"./bin/none", path, "not found"},
      {"./bin", path, "is a folder"},
      {"./other/plain", path, "is not executable"},
      {"plain", path, "other/plain is not executable"},
      {"no-such-program", path, "not found on PATH"},
      {"tool", "", "not found on PATH"}, // empty PATH: the current folder only
      {"tool", ":bin", ""},              // the empty entry is the current folder, then bin
      {"", path, "no program named"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(deck::whyNotStartable(c.program, c.searchPath), c.problem)
        << c.program << " on '" << c.searchPath << "'";
  }
}

} // namespace
