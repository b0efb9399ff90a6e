// The one run-list reader: the lines the generators write, and every line
// that must stop a run. Also the master script's lines.

#include "workdir/file_error.h"
#include "workdir/run_list.h"

#include "work_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

// Gives the FileError text that reading `path` ends with, or "" when the list is accepted. An
// exception of another type is not caught here and fails the test. The path is relative, so the
// list must be in the current directory.
std::string errorOf(const std::string& path = "sequence.dat") {
  try {
    workdir::readRunList(path);
  } catch (const workdir::FileError& error) {
    return error.what();
  }
  return "";
}

TEST(RunList, NamesTheScriptsInOrderWithTheirPadding) {
  WorkDir dir;
  // Four lines make three entries: a generator's own line, one padded with blanks and ended by CR
  // LF, an empty one, and one set between tabs.
  writeFile("sequence.dat", workdir::runListLine("0002.sh") + " 0001.bat" + std::string(251, ' ') +
                                "\r\n\n\t0007.sh\t\n");
  const std::vector<workdir::RunListEntry> entries = workdir::readRunList();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].deck, 2);
  EXPECT_EQ(entries[0].script, "0002.sh");
  EXPECT_EQ(entries[1].deck, 1);
  EXPECT_EQ(entries[1].script, "0001.bat");
  EXPECT_EQ(entries[2].deck, 7);
  EXPECT_EQ(entries[2].line, 4);
}

TEST(RunList, AnythingButOneRunScriptPerDeckIsRefusedNamingFileAndLine) {
  const struct {
    std::string content;
    std::string expected;
  } cases[] = {
      {"", "sequence.dat: the run list names no decks"},
      {"\n  \n", "sequence.dat: the run list names no decks"},
      {" 0001.sh\n ../../etc/passwd\n",
       "sequence.dat:2: '../../etc/passwd' is not a run script name such as 0005.sh or 0005.bat"},
      {" 0001.exe\n", "sequence.dat:1: '0001.exe' is not"},
      {" 5.sh\n", "sequence.dat:1: '5.sh' is not"},
      {" 9999.sh\n", "sequence.dat:1: '9999.sh' is not"},
      {" 0005.sh extra\n", "sequence.dat:1: '0005.sh extra' is not"},
      {std::string(" 0005.sh\x1b[2J\n"), "sequence.dat:1: '0005.sh\\x1b[2J' is not"},
      {std::string("\x7f"
                   "ELF\x01\x02\n"),
       "sequence.dat:1: '\\x7fELF\\x01\\x02' is not"},
      {" " + std::string(300, 'a') + "\n", "sequence.dat:1: '" + std::string(80, 'a') + "...'"},
      {" 0001.sh\n 0002.sh\n 0001.sh\n",
       "sequence.dat:3: deck 0001 is listed twice (first on line 1)"},
      {" 0004.sh\n 0004.bat\n", "sequence.dat:2: deck 0004 is listed twice (first on line 1)"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    writeFile("sequence.dat", c.content);
    const std::string error = errorOf();
    // rfind from position 0 matches only at the start, so `expected` may be just the beginning of
    // the message. An accepted list gives "" and fails here.
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
  }
}

TEST(RunList, OnlyARegularFileIsRead) {
  WorkDir dir;
  EXPECT_EQ(errorOf(), "sequence.dat: no run list: generate the decks first");
  // Opening a FIFO to read normally blocks until a writer comes, so a reader that did not check
  // the file type first could hang here.
  mkfifo("sequence.dat", 0644);
  EXPECT_EQ(errorOf(), "sequence.dat: a FIFO, not a regular file");
}

TEST(RunList, AMillionCopiesOfOneLineStopAtTheSecond) {
  WorkDir dir;
  std::string list;
  for (int i = 0; i < 1000000; ++i)
    list += " 0001.sh\n";
  writeFile("sequence.dat", list);
  EXPECT_EQ(errorOf().rfind("sequence.dat:2: deck 0001 is listed twice", 0), 0u);
}

TEST(RunList, LinesAsTheGeneratorsWriteThem) {
  const std::string line = workdir::runListLine("0005.sh");
  // One blank, 7 characters of name, 249 blanks and the newline: 1 + 7 + 249 + 1 = 258.
  EXPECT_EQ(line.size(), 258u);
  EXPECT_EQ(line, " 0005.sh" + std::string(249, ' ') + "\n");
  // The && chain stops at the first script that fails, so the closing echo runs only after all
  // succeed.
  EXPECT_EQ(workdir::masterScriptText({"0005.sh", "0006.sh"}),
            "./0005.sh &&\n./0006.sh &&\necho run done!\n");
  EXPECT_EQ(workdir::masterScriptText({}), "echo run done!\n");
}

TEST(MasterScript, TheDecksItRunsInOrder) {
  WorkDir dir;
  // Only 0005 and 0002 count, in file order and with or without a blank before &&. The .bat, x.sh,
  // rm and echo lines are passed over without an error.
  writeFile("fullrun.sh", "./0005.sh &&\n./0002.sh&&\n./0003.bat &&\n./x.sh &&\n"
                          "rm -rf / &&\necho run done!\n");
  EXPECT_EQ(workdir::decksOfMasterScript(), (std::vector<int>{5, 2}));
}

} // namespace
