/*
 * Runs the command line parser inside the test process and compares its result, its two output
 * streams and its exit status with tables of cases. The parsing tests go through parse(), which
 * builds an argv, captures what is printed and returns everything as one Outcome. The remaining
 * tests call the number readers and the text quoting functions directly. In the parsing tests a
 * trace with the words of the case names the row that failed.
 */
#include "cli/command_line.h"
#include "cli/shown_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// One option of each kind: a switch, one with a value, a repeatable one with two lines of help,
// and one with a short form. The expected help text further down is written out from this table,
// so the two must change together.
const cli::ProgramInfo kTool{"tool",
                             "[--fast] [--out FILE] [--tag T]... [FILE...]",
                             "Does one thing.\n",
                             {{"--fast", "", "quickly"},
                              {"--out", "FILE", "the file written"},
                              {"--tag", "T", "a tag (repeatable)\nsecond line", true},
                              {"--jobs", "N", "jobs at once", false, "-j"}},
                             "Exit status: 0 done.\n",
                             true};

// The last value refuses every word that is no option, and the empty synopsis leaves only the name
// on the usage line.
const cli::ProgramInfo kNoArguments{"bare", "", "Takes nothing.\n", {}, "", false};

// argv as main() gets it, from string literals.
struct Args {
  // The pointers are taken only after the words have reached their final place in the member. They
  // point into those strings, so the vector must not grow or change afterwards.
  explicit Args(std::vector<std::string> words) : words_(std::move(words)) {
    for (auto& word : words_)
      pointers_.push_back(word.data());
  }
  int argc() { return static_cast<int>(pointers_.size()); }
  char** argv() { return pointers_.data(); }

private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

struct Outcome {
  cli::ParsedCommandLine parsed;
  std::string out, err;
};

// The program's name goes in front as argv[0], since reading starts at argv[1]; the cases list
// only the words a user would type.
Outcome parse(const cli::ProgramInfo& program, std::vector<std::string> words) {
  words.insert(words.begin(), program.name);
  Args args(words);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The parser runs while both captures are active, and the two texts are filled in once it has
  // returned. Each capture has to be ended before the next case can start its own.
  Outcome outcome{cli::parseCommandLine(program, args.argc(), args.argv()), "", ""};
  outcome.out = testing::internal::GetCapturedStdout();
  outcome.err = testing::internal::GetCapturedStderr();
  return outcome;
}

TEST(CommandLine, ReadsBothValueFormsSwitchesAndArguments) {
  struct Case {
    std::vector<std::string> words;
    bool fast;
    std::optional<std::string> out;
    std::vector<std::string> tags, arguments;
    std::optional<std::string> jobs;
  };
  // An empty optional means that the option was not given. The value in "--out=a=b" starts after
  // the first "=", so it is "a=b", and the two tags are gathered although an argument stands
  // between them.
  const std::vector<Case> cases = {
      {{}, false, std::nullopt, {}, {}, std::nullopt},
      {{"--out", "a.png", "x.i"}, false, "a.png", {}, {"x.i"}, std::nullopt},
      {{"--out=a.png", "x.i"}, false, "a.png", {}, {"x.i"}, std::nullopt},
      {{"--out=a=b"}, false, "a=b", {}, {}, std::nullopt},
      // a value is the next word whatever it looks like
      {{"--out", "-5", "--fast"}, true, "-5", {}, {}, std::nullopt},
      {{"--tag", "a", "y.i", "--tag=b"}, false, std::nullopt, {"a", "b"}, {"y.i"}, std::nullopt},
      // given again, the last value counts (a repeatable option keeps all)
      {{"--out", "a", "--out=b", "--fast", "--fast"}, true, "b", {}, {}, std::nullopt},
      // "--" ends the options; "-" is an argument
      {{"--fast", "--", "--out", "-x.i", "--"},
       true,
       std::nullopt,
       {},
       {"--out", "-x.i", "--"},
       std::nullopt},
      {{"-", "x.i"}, false, std::nullopt, {}, {"-", "x.i"}, std::nullopt},
      {{"-j", "4"}, false, std::nullopt, {}, {}, "4"},
      {{"-j4"}, false, std::nullopt, {}, {}, "4"},
      {{"--jobs=4"}, false, std::nullopt, {}, {}, "4"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = parse(kTool, c.words);
    SCOPED_TRACE(testing::PrintToString(c.words));
    // Any status, even 0, would mean that the line was answered instead of read, so the arguments
    // are looked at only without one. A failure here ends the whole test, while the checks below
    // let the other cases run.
    ASSERT_FALSE(outcome.parsed.exitStatus) << outcome.err;
    const cli::Arguments& a = outcome.parsed.arguments;
    EXPECT_EQ(a.has("--fast"), c.fast);
    EXPECT_EQ(a.value("--out"), c.out);
    EXPECT_EQ(a.values("--tag"), c.tags);
    EXPECT_EQ(a.arguments(), c.arguments);
    // Looked up by the long name even where the case gives "-j 4" or "-j4": the short form must be
    // stored under the long one.
    EXPECT_EQ(a.value("--jobs"), c.jobs);
    EXPECT_EQ(outcome.out + outcome.err, "");
  }
}

// Every mistake is one line naming it, then the usage line, status 2, and
// nothing on standard output.
TEST(CommandLine, RefusesMistakesWithOneLineAndTheUsageLine) {
  struct Case {
    const cli::ProgramInfo* program;
    std::vector<std::string> words;
    std::string line;
  };
  // In the long case the two dashes count towards the 80 characters quoted, which leaves room for
  // 78 of the 100 letters. An unknown option given with "=3" is named without its value.
  const std::vector<Case> cases = {
      {&kTool, {"--frobnicate"}, "tool: unknown option '--frobnicate'"},
      {&kTool, {"--frobnicate=3"}, "tool: unknown option '--frobnicate'"},
      {&kTool, {"-x"}, "tool: unknown option '-x'"},
      {&kTool, {"--out"}, "tool: --out needs a value (FILE)"},
      {&kTool, {"--out="}, "tool: --out needs a value (FILE), not an empty one"},
      {&kTool, {"--fast=yes"}, "tool: --fast takes no value"},
      {&kNoArguments, {"deck.i"}, "bare: unknown argument 'deck.i'"},
      {&kNoArguments, {"--", "--help"}, "bare: unknown argument '--help'"},
      // outside text is quoted short and escaped
      {&kTool,
       {"--" + std::string(100, 'a')},
       "tool: unknown option '--" + std::string(78, 'a') + "...'"},
      {&kTool, {"--a\033[2Jb"}, "tool: unknown option '--a\\x1b[2Jb'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    const Outcome outcome = parse(*c.program, c.words);
    // Must come before the next line, which reads the optional's value.
    ASSERT_TRUE(outcome.parsed.exitStatus);
    EXPECT_EQ(*outcome.parsed.exitStatus, 2);
    EXPECT_EQ(outcome.out, "");
    const std::string usage = "Usage: " + c.program->name;
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), c.line);
    // Compares only the start of the second line, so the synopsis may differ between the two
    // programs.
    EXPECT_EQ(outcome.err.substr(outcome.err.find('\n') + 1, usage.size()), usage);
    // Two line feeds in all: neither line is broken and nothing follows the usage line.
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 2);
  }
}

TEST(CommandLine, AnswersHelpAndVersionFromTheTable) {
  // The descriptions start at column 24, and the second line of a help text is indented to the
  // same column. An option with a short form shows its value name after both forms.
  const std::string help = "Usage: tool [--fast] [--out FILE] [--tag T]... [FILE...]\n"
                           "\n"
                           "Does one thing.\n"
                           "\n"
                           "Options:\n"
                           "  --fast                quickly\n"
                           "  --out FILE            the file written\n"
                           "  --tag T               a tag (repeatable)\n"
                           "                        second line\n"
                           "  --jobs N, -j N        jobs at once\n"
                           "  --help, -h            show this text and end\n"
                           "  --version             show the version and end\n"
                           "\n"
                           "Exit status: 0 done.\n";
  // The number comes from the library, so a new version needs no change here.
  const std::string version = std::string("tool (Quorvelin) ") + cli::version() + "\n";
  // The third case shows that an argument and a switch before --help do not keep it from being
  // answered.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--help"}, help},
      {{"-h"}, help},
      {{"x.i", "--fast", "--help"}, help},
      {{"--version"}, version},
  };
  for (const auto& [words, text] : cases) {
    SCOPED_TRACE(testing::PrintToString(words));
    const Outcome outcome = parse(kTool, words);
    ASSERT_TRUE(outcome.parsed.exitStatus);
    EXPECT_EQ(*outcome.parsed.exitStatus, 0);
    EXPECT_EQ(outcome.out, text);
    EXPECT_EQ(outcome.err, "");
  }
}

TEST(CommandLine, NumbersAreWholeWords) {
  EXPECT_EQ(cli::wholeNumberOf("42"), 42);
  EXPECT_EQ(cli::wholeNumberOf("007"), 7);
  // Nineteen nines exceed the largest 64-bit signed number, about 9.22e18, so overflow must give
  // nothing rather than a clamped value.
  for (const char* bad : {"", "-1", "+1", "4.0", "4 ", "1e3", "9999999999999999999"})
    EXPECT_FALSE(cli::wholeNumberOf(bad)) << bad;
  EXPECT_EQ(cli::numberOf("1e-4"), 1e-4);
  EXPECT_EQ(cli::numberOf("-3.5"), -3.5);
  // 1e400 is beyond the range of a double (about 1.8e308). "nan" and "-inf" are forms the C
  // library's strtod accepts, but they are not finite.
  for (const char* bad : {"", "1e400", "nan", "-inf", "3cm", " 3", "3 "})
    EXPECT_FALSE(cli::numberOf(bad)) << bad;
}

// A diagnostic quotes at most 80 characters of any text (the generator's
// parameter values 40), with control bytes and bytes above ASCII escaped.
TEST(ShownText, CutsAndEscapes) {
  const std::string token(10 * 1024 * 1024, 'x');
  struct Case {
    std::string text;
    std::size_t limit;
    std::string shown;
  };
  // The explicit length 9 keeps the null byte and what follows it, where a plain literal would end
  // at "a". In the last case the limit of 3 counts input bytes, so three whole escapes, 12
  // characters, stand before the dots.
  const std::vector<Case> cases = {
      {"0005.sh", cli::kShownLength, "0005.sh"},
      {token, cli::kShownLength, std::string(80, 'x') + "..."},
      {std::string(80, 'y'), cli::kShownLength, std::string(80, 'y')},
      {token, 40, std::string(40, 'x') + "..."},
      {std::string("a\0b\tc\r\n\x7f\\", 9), cli::kShownLength, "a\\x00b\\x09c\\x0d\\x0a\\x7f\\x5c"},
      {"\x1b[31mred\x1b[0m", cli::kShownLength, "\\x1b[31mred\\x1b[0m"},
      {"\xff\xfe\x89PNG", 3, "\\xff\\xfe\\x89..."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cli::shownText(c.text, c.limit), c.shown);
  EXPECT_EQ(cli::quoted("a\nb"), "'a\\x0ab'");
}

// A line whose end tells the cause keeps its first 40 and last 40
// characters, "..." between them.
TEST(ShownText, EndsKeepTheCauseAtTheEndOfALongLine) {
  const std::string shell = "/work/runs/study/0002.sh: 1: /work/runs/study/mcnp/not-the-program-"
                            "that-was-meant/mcnp6: not found";
  // Guards the example itself: at 98 characters it is over the limit of 80, so 18 from its middle
  // must go.
  ASSERT_EQ(shell.size(), 98u);
  struct Case {
    std::string text;
    std::string shown;
  };
  // 80 characters stay whole and 81 is the first length to be cut, where the dots replace the
  // single "b". In the last case the final 40 bytes are 36 letters and the four of the control
  // sequence, which is escaped only after the cut.
  const std::vector<Case> cases = {
      {"0005.sh: 1: mcnp6: not found", "0005.sh: 1: mcnp6: not found"},
      {std::string(80, 'y'), std::string(80, 'y')},
      {std::string(40, 'a') + "b" + std::string(40, 'c'),
       std::string(40, 'a') + "..." + std::string(40, 'c')},
      {shell, "/work/runs/study/0002.sh: 1: /work/runs/...-program-that-was-meant/mcnp6: not "
              "found"},
      {std::string(200, 'x') + "\x1b[0m",
       std::string(40, 'x') + "..." + std::string(36, 'x') + "\\x1b[0m"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cli::shownEnds(c.text), c.shown);
}

} // namespace
