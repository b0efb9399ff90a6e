// mcnp-standin: stands in for MCNP in the tests, where the layouts of
// neutron and electron outputs are needed (photon decks are run for real by
// photonrun). Takes i=DECK o=OUTPUT like the real program and writes a
// complete output in MCNP's layout holding every tally of the deck, with
// values from a simple model of its own (uncollided_model.h) and a title
// saying it is not MCNP; and a MCTAL file when the deck's PRDMP card asks
// for one. Like MCNP it leaves a restart file with a fixed name (runtpe, or
// runtpf ... runtpz when that exists) in its current directory.
//
// Switches (deck lists are blank-separated deck names, e.g. "0002.i 0005.i"):
//   MCNP_STANDIN_FAIL=DECKS        the run on these decks fails (status 1)
//   MCNP_STANDIN_INCOMPLETE=DECKS  these runs end with status 0 but leave an
//                                  output without its closing lines
//   MCNP_STANDIN_SLEEP=SECONDS     every run takes this long (fractions allowed;
//                                  at least the model's own time)
//   MCNP_STANDIN_LONG=DECKS        these runs take at least two minutes: runs
//                                  that a test stops while they go on
//   MCNP_STANDIN_LOG=FILE          where to add the output's name (default:
//                                  mcnp-runs.log in the current directory)

#include "cli/command_line.h"
#include "mcnp/output_writer.h"
#include "run_deck.h"
#include "uncollided_model.h"

#include "geometry/data_cards.h"
#include "workdir/file_error.h"
#include "workdir/input_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

const char* const kCode = "Quorvelin MCNP stand-in, not MCNP";

const cli::ProgramInfo kProgram{
    "mcnp-standin",
    "i=DECK o=OUTPUT",
    "Stands in for MCNP in Quorvelin's tests, and stays only as their tool for the\n"
    "output layouts of neutron and electron runs: its numbers are no doses (photon\n"
    "decks are run with real photon physics by photonrun). Takes i=DECK o=OUTPUT\n"
    "as MCNP does and writes a complete output in\n"
    "MCNP's layout holding every tally of the deck, with values from a simple\n"
    "uncollided model of its own and a title saying it is not MCNP (its ten\n"
    "statistical checks are written as not computed); and a MCTAL file when\n"
    "the deck's PRDMP card asks for one. Like MCNP it leaves a restart file\n"
    "(runtpe, or runtpf ... runtpz) in its current directory.\n",
    {},
    "Switches in the environment (blank-separated deck names):\n"
    "  MCNP_STANDIN_FAIL=DECKS        the run on these decks fails (status 1)\n"
    "  MCNP_STANDIN_INCOMPLETE=DECKS  these runs leave an output without its end\n"
    "  MCNP_STANDIN_SLEEP=SECONDS     every run takes at least this long\n"
    "  MCNP_STANDIN_LONG=DECKS        these runs take at least two minutes\n"
    "  MCNP_STANDIN_LOG=FILE          where to add the output's name\n"
    "\n"
    "Exit status: 0 the output was written; 1 the deck or a file failed; 2 a\n"
    "bad command line.\n",
    true};

constexpr double kLongRunSeconds = 120;

int fail(const std::string& message, int status = 1) {
  std::fprintf(stderr, "mcnp-standin: %s\n", message.c_str());
  return status;
}

bool listed(const std::string& deck, const char* variable) {
  const char* list = std::getenv(variable);
  std::istringstream names(list ? list : "");
  for (std::string name; names >> name;)
    if (name == deck)
      return true;
  return false;
}

bool exists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// The first of `stem` + e, f, ... z (or + l, m, ... z) that does not exist.
std::string freeName(const std::string& stem, char first) {
  for (char letter = first; letter <= 'z'; ++letter)
    if (!exists(stem + letter))
      return stem + letter;
  return "";
}

bool writeText(const std::string& path, const std::string& text, const char* mode) {
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (!file)
    return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  const cli::ParsedCommandLine command = cli::parseCommandLine(kProgram, argc, argv);
  if (command.exitStatus)
    return *command.exitStatus;
  std::string deck, out;
  for (const std::string& argument : command.arguments.arguments()) {
    if (argument.rfind("i=", 0) == 0)
      deck = argument.substr(2);
    else if (argument.rfind("o=", 0) == 0)
      out = argument.substr(2);
  }
  if (deck.empty() || out.empty())
    return fail("usage: mcnp-standin i=DECK o=OUTPUT", 2);
  struct stat status {};
  if (::stat(deck.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    return fail(deck + ": no such deck");
  if (listed(deck, "MCNP_STANDIN_FAIL"))
    return fail("run on " + deck + " failed");

  // The deck is read first: a deck whose bin cards pass the limits stops
  // the run before any file is written, as MCNP stops on a fatal error. A
  // deck the model cannot read otherwise still gets a complete output, with
  // the reason as a warning.
  std::string deckText, problem;
  standin::RunDeck run;
  try {
    deckText = workdir::readInputFile(deck, workdir::kDeckLimit);
    try {
      run = standin::readRunDeck(deckText, deck);
    } catch (const geometry::BinLimitError&) {
      throw;
    } catch (const workdir::FileError& error) {
      problem = error.what();
    }
  } catch (const workdir::FileError& error) {
    return fail(error.what());
  }

  const std::string restart = freeName("runtp", 'e');
  if (restart.empty())
    return fail("no free restart file name");
  if (!writeText(restart, "restart file of " + deck + "\n", "w"))
    return fail(restart + ": cannot be written: " + std::strerror(errno));

  // The run: the deck's tallies from the model.
  std::string text, mctal;
  try {
    const mcnp::McnpOutput results = standin::modelRun(run, deckText, deck, problem);
    text = mcnp::outputText(results, kCode, deckText);
    if (run.mctal)
      mctal = mcnp::mctalText(results, "standin");
  } catch (const workdir::FileError& error) {
    return fail(error.what());
  } catch (const std::exception& error) {
    return fail(deck + ": " + error.what());
  }
  // The deck run, named as the command line gave it.
  const std::size_t afterHeader = text.find('\n', text.find("1mcnp")) + 1;
  text.insert(afterHeader, " run of the stand-in on deck " + deck + "\n");
  if (!problem.empty()) {
    const std::size_t tallies = text.find("\n1");
    text.insert(tallies == std::string::npos ? text.size() : tallies + 1,
                " warning.  the stand-in's model could not read the deck: " + problem + "\n\n");
  }

  // The output grows as the run goes: its closing lines come last.
  const std::size_t closing = text.find("1problem summary");
  if (!writeText(out, text.substr(0, closing), "w"))
    return fail(out + ": cannot be written: " + std::strerror(errno));
  // The run takes as long as asked, the model's own time included.
  double seconds = 0;
  if (const char* sleep = std::getenv("MCNP_STANDIN_SLEEP"); sleep && *sleep)
    seconds = std::atof(sleep);
  if (listed(deck, "MCNP_STANDIN_LONG"))
    seconds = std::max(seconds, kLongRunSeconds);
  if (seconds > 0)
    std::this_thread::sleep_until(started +
                                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(seconds)));
  if (!listed(deck, "MCNP_STANDIN_INCOMPLETE")) {
    if (!mctal.empty()) {
      const std::string name = exists("mctal") ? freeName("mcta", 'm') : "mctal";
      if (name.empty() || !writeText(name, mctal, "w"))
        return fail("the MCTAL file cannot be written");
    }
    if (!writeText(out, text.substr(closing), "a"))
      return fail(out + ": cannot be written: " + std::strerror(errno));
  }
  const char* log = std::getenv("MCNP_STANDIN_LOG");
  if (!writeText(log && *log ? log : "mcnp-runs.log", out + "\n", "a"))
    return fail("the run log cannot be written");
  return 0;
}
