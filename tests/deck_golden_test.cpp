// Runs the real deckmaker on the golden cases and compares each deck it
// writes, byte for byte, with the deck transcribed from the layout tables.
// The run helpers at the top are shared with deck_structure_test.cpp.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A parameter file's text, or no file at all.
using ParameterFiles = std::map<std::string, std::optional<std::string>>;

// The control window's defaults as its Generate action writes them, with
// the discrete source and one source position.
const ParameterFiles kBase = {
    {"stype.tmp", "1"},
    {"energy.tmp", "0.661"},
    {"part.tmp", "photon"},
    {"smat.tmp", "55137 1.0"},
    {"sden.tmp", "1.87"},
    {"r.tmp", "1"},
    {"mode.tmp", "p"},
    {"tally.tmp", "p"},
    {"imp.tmp", "p"},
    {"n.tmp", "1"},
    {"x.tmp", "-100"},
    {"y.tmp", "0"},
    {"z.tmp", "-80"},
    {"nps.tmp", "1000000"},
    {"mcnpath.tmp", "/bin/mcnp5"},
    {"matx.tmp", "at%"},
};

struct GoldenCase {
  std::string name;
  ParameterFiles changes;
};

const std::vector<GoldenCase> kCases = {
    {"default", {}},
    {"neutron_wt", {{"part.tmp", "neutron"}, {"matx.tmp", "wt%"}}},
    {"electron_at", {{"part.tmp", "electron"}}},
    {"spectrum_m2",
     {{"stype.tmp", "2"},
      {"energy.tmp", std::nullopt},
      {"nspc.tmp", "2"},
      {"espc.tmp", "0.661\n1.173"},
      {"pspc.tmp", "0.851\n1"}}},
    {"imp_np", {{"imp.tmp", "n,p"}}},
    {"imp_npe", {{"imp.tmp", "n,p,e"}}},
    {"tally_np", {{"tally.tmp", "n,p"}}},
    {"mode_np", {{"mode.tmp", "n p"}}},
    {"sden_half", {{"sden.tmp", "0.5"}}},
    {"nps_10digit", {{"nps.tmp", "1000000000"}}},
    {"spectrum_r25",
     {{"stype.tmp", "2"},
      {"energy.tmp", std::nullopt},
      {"nspc.tmp", "1"},
      {"espc.tmp", "0.661"},
      {"pspc.tmp", "0.851"},
      {"r.tmp", "2.5"},
      {"x.tmp", "123.4567"},
      {"y.tmp", "-45.5"},
      {"z.tmp", "35"}}},
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const GoldenCase& caseNamed(const std::string& name) {
  for (const GoldenCase& c : kCases) {
    if (c.name == name) {
      return c;
    }
  }
  throw std::invalid_argument("no golden case " + name);
}

// A fresh directory holding the working directory work/ and, beside it,
// what the program wrote on standard error; removed with the object.
class RunDirectory {
public:
  RunDirectory() {
    char pattern[] = "/tmp/quorvelin-golden-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      throw std::runtime_error("mkdtemp failed");
    }
    root_ = pattern;
    fs::create_directory(work());
  }
  ~RunDirectory() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  RunDirectory(const RunDirectory&) = delete;
  RunDirectory& operator=(const RunDirectory&) = delete;

  fs::path work() const { return root_ / "work"; }
  fs::path diagnostics() const { return root_ / "stderr.txt"; }

private:
  fs::path root_;
};

void writeParameterFiles(const fs::path& dir, const ParameterFiles& changes) {
  ParameterFiles files = kBase;
  for (const auto& [name, text] : changes) {
    files[name] = text;
  }
  for (const auto& [name, text] : files) {
    if (text) {
      std::ofstream(dir / name, std::ios::binary) << *text;
    }
  }
}

// Runs deckmaker in `dir` with standard output discarded and standard
// error into `diagnostics`; returns its exit status, -1 if it did not exit.
int runDeckmakerIn(const fs::path& dir, const fs::path& diagnostics) {
  const pid_t child = fork();
  if (child < 0) {
    return -1;
  }
  if (child == 0) {
    const int quiet = open("/dev/null", O_RDWR);
    const int err = open(diagnostics.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (quiet < 0 || err < 0 || chdir(dir.c_str()) != 0) {
      _exit(126);
    }
    dup2(quiet, STDIN_FILENO);
    dup2(quiet, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execl(DECKMAKER_PATH, DECKMAKER_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// Where two deck texts part: the first differing line, both versions.
std::string firstDifference(const std::string& expected, const std::string& got) {
  const std::vector<std::string> want = linesOf(expected);
  const std::vector<std::string> have = linesOf(got);
  for (size_t i = 0; i < want.size() || i < have.size(); ++i) {
    const std::string w = i < want.size() ? "\"" + want[i] + "\"" : "(no line)";
    const std::string h = i < have.size() ? "\"" + have[i] + "\"" : "(no line)";
    if (w != h) {
      return "first difference at line " + std::to_string(i + 1) + "\n  expected: " + w +
             "\n  got:      " + h;
    }
  }
  return "the lines agree; the texts differ in their line ends";
}

} // namespace

// Shared with deck_structure_test.cpp.
namespace golden {

std::string goldenDeck(const std::string& caseName) {
  return readFile(fs::path(GOLDEN_DIR) / (caseName + ".i"));
}

// Runs deckmaker on the parameter files of `caseName` with `extra` changed
// as well, and returns the decks 0001.i ... it wrote for `deckCount`
// positions; a failed run is reported and gives no decks.
std::vector<std::string> programDecks(const std::string& caseName,
                                      const std::map<std::string, std::string>& extra,
                                      int deckCount) {
  ParameterFiles changes = caseNamed(caseName).changes;
  for (const auto& [name, text] : extra) {
    changes[name] = text;
  }
  RunDirectory run;
  writeParameterFiles(run.work(), changes);
  const int status = runDeckmakerIn(run.work(), run.diagnostics());
  if (status != 0) {
    ADD_FAILURE() << "deckmaker exited with " << status << " on case " << caseName << ":\n"
                  << readFile(run.diagnostics());
    return {};
  }
  std::vector<std::string> decks;
  for (int number = 1; number <= deckCount; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.i", number);
    const fs::path deck = run.work() / name;
    if (!fs::exists(deck)) {
      ADD_FAILURE() << "deckmaker wrote no " << name << " on case " << caseName;
      return {};
    }
    decks.push_back(readFile(deck));
  }
  return decks;
}

} // namespace golden

namespace {

// Names the case in test output instead of dumping its bytes.
void PrintTo(const GoldenCase& c, std::ostream* out) {
  *out << c.name;
}

class GoldenDeck : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenDeck, ProgramWritesTheTranscribedDeck) {
  const std::string expected = golden::goldenDeck(GetParam().name);
  ASSERT_FALSE(expected.empty()) << "no golden deck for " << GetParam().name;
  const std::vector<std::string> decks = golden::programDecks(GetParam().name, {}, 1);
  ASSERT_EQ(decks.size(), 1u);
  EXPECT_TRUE(decks[0] == expected) << firstDifference(expected, decks[0]);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenDeck, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                           return info.param.name;
                         });

} // namespace
