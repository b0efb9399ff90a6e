#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const cli::ProgramInfo kProgram{"tool", "", "Does one thing.\n"};

// argv as main() gets it, from string literals.
struct Args {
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

TEST(CommandLine, NoArgumentsGoesOn) {
  Args args({"tool"});
  EXPECT_FALSE(cli::handleNoArguments(kProgram, args.argc(), args.argv()));
}

TEST(CommandLine, AnswersHelpAndVersionAndRefusesTheRest) {
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string out;
    std::string errStart;
  };
  const std::vector<Case> cases = {
      {{"tool", "--help"}, 0, "Usage: tool\n\nDoes one thing.\n", ""},
      {{"tool", "-h"}, 0, "Usage: tool\n\nDoes one thing.\n", ""},
      {{"tool", "--version"}, 0, std::string("tool (Quorvelin) ") + cli::version() + "\n", ""},
      {{"tool", "--frobnicate"}, 2, "", "tool: unknown argument '--frobnicate'\nUsage: tool "},
      {{"tool", "deck.i"}, 2, "", "tool: unknown argument 'deck.i'\n"},
  };
  for (const Case& c : cases) {
    Args args(c.words);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const auto status = cli::handleNoArguments(kProgram, args.argc(), args.argv());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(status) << c.words[1];
    EXPECT_EQ(*status, c.status) << c.words[1];
    EXPECT_EQ(out, c.out) << c.words[1];
    EXPECT_EQ(err.rfind(c.errStart, 0), 0u) << c.words[1] << ": " << err;
  }
}

} // namespace
