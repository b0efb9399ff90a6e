/*
 * Writes run scripts into a working directory and compares both the returned file name and the
 * whole content. The deck number gives the script's name, padded to four digits, and the script
 * form decides its extension. The program text comes from mcnpath.tmp by way of textLine, from a
 * literal, or from the form itself.
 */
#include "deck/runfilegen.h"
#include "work_dir.h"

#include <gtest/gtest.h>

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
