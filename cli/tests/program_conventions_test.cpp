// The command-line conventions, checked on one real program (its path and
// name are this test's arguments): --help, --version and an unknown argument,
// each in a fresh working directory holding a complete set of parameter
// files, without a display. Each must answer as the conventions say and
// leave every file of the directory as it was.

#include "parameter_set.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;

std::string programPath;
std::string programName;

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
    files[name] = {entry.is_regular_file() ? readFile(name) : "", entry.last_write_time()};
  }
  return files;
}

// The parameter files, dated an hour back so that a rewrite shows.
void writeOldParameters() {
  testing_support::writeParameters();
  const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto& entry : fs::directory_iterator("."))
    fs::last_write_time(entry.path(), anHourAgo);
}

struct Answer {
  int status; // -1 when killed by a signal
  std::string out, err;
};

// Runs the program in the current directory with one argument, without a
// display; what it prints goes to `outputs`, outside the directory.
Answer run(const std::string& argument, const std::string& outputs) {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 30 '" +
                              programPath + "' '" + argument + "' >'" + outputs + "/out' 2>'" +
                              outputs + "/err'";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(outputs + "/out"),
          readFile(outputs + "/err")};
}

bool hasLineStarting(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0 || text.find("\n" + start) != std::string::npos;
}

TEST(ProgramConventions, AnswersHelpAndVersionAndRefusesTheRestTouchingNoFile) {
  struct Case {
    std::string argument;
    int status;
  };
  const std::vector<Case> cases = {{"--help", 0}, {"--version", 0}, {"--no-such-option", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(programName + " " + c.argument);
    testing_support::WorkDir outputs;
    testing_support::WorkDir work;
    writeOldParameters();
    const auto before = snapshot();

    const Answer answer = run(c.argument, outputs.path());

    EXPECT_EQ(answer.status, c.status) << answer.err;
    if (c.argument == "--help") {
      EXPECT_EQ(answer.out.rfind("Usage: " + programName, 0), 0u) << answer.out;
      EXPECT_EQ(answer.err, "");
    } else if (c.argument == "--version") {
      EXPECT_EQ(answer.out, programName + " (Quorvelin) " QUORVELIN_VERSION "\n");
      EXPECT_EQ(answer.err, "");
    } else {
      EXPECT_EQ(answer.out, "");
      EXPECT_TRUE(hasLineStarting(answer.err, "Usage: " + programName)) << answer.err;
    }
    EXPECT_TRUE(snapshot() == before) << "files of the working directory changed";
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
