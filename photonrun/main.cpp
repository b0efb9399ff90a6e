// photonrun: runs an MCNP photon deck with Quorvelin's own photon transport,
// as MCNP is run (photonrun i=DECK o=OUTPUT), and writes the output in
// MCNP's layout, titled as not MCNP; a MCTAL file too when the deck's PRDMP
// card asks for one.

#include "cli/command_line.h"
#include "geometry/threads.h"
#include "mcnp/output_writer.h"
#include "transport/problem.h"
#include "transport/run.h"
#include "transport/run_output.h"
#include "workdir/atomic_file.h"
#include "workdir/file_error.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

namespace {

// Turns a command line into one photon transport run and its written results. main checks the
// options and the i= and o= words against kProgram, reads the deck into a Problem, runs its
// histories, converts the RunResult into McnpOutput and renders that as the output text and, if
// the deck asks, as MCTAL text. Each stage needs the one before it, and a failure ends the program
// there with one exit status. Failures up to reading the deck give 2, later ones 1.
const cli::ProgramInfo kProgram{
    "photonrun",
    "[OPTION]... i=DECK o=OUTPUT",
    "Runs the MCNP input deck DECK with Quorvelin's own photon transport (analog,\n"
    "1 keV to 20 MeV, cross sections from xraylib) and writes OUTPUT in MCNP's\n"
    "output layout, titled \"Quorvelin photon transport, not MCNP\": every tally\n"
    "(F1, F2, F4, F5, F6, F8 with their cell and surface bins, unions, T bins,\n"
    "energy and time bins), the ten statistical checks, the fluctuation charts,\n"
    "print table 126 and the problem summary. When the deck's PRDMP card asks for\n"
    "one, a MCTAL file is written in the current folder: mctal, or mctam ... mctaz\n"
    "when that exists. The same deck and seed (rand seed=) give the same results\n"
    "on any number of threads; rand hist= gives the first history's number, so\n"
    "the parts of a split run merge to the whole run.\n",
    {{"--threads", "N",
      "threads for the histories, up to 1024 (default 0:\nevery CPU this process may use)"}},
    "Decks: mode p; sdef with par=2, pos, erg (a number or si L / si H with sp),\n"
    "cel, rad (si H with sp, or sp -21 k), wgt; m cards by ZAID; vol, imp:p (0 ends\n"
    "a track), nps, rand, prdmp; tallies F1, F2 (on spheres), F4, F5, F6, F8 with\n"
    "fc, e and t cards. Anything else is refused with one line naming the deck,\n"
    "the line and what is supported.\n"
    "Exit status: 0 the run is done and written, 1 the run failed (more lost\n"
    "particles than five per million histories, at least five: the run stops and\n"
    "names where they were lost; an output that cannot be written), 2 a usage\n"
    "error or a deck that cannot be read or is not supported (no output is\n"
    "written).\n",
    true};

// Hands the status back unchanged, so that a caller can report and leave main in one return
// statement.
int fail(const std::string& message, int status) {
  std::fprintf(stderr, "photonrun: %s\n", message.c_str());
  return status;
}

// MCTAL files are named as MCNP names them: mctal, or the first free of
// mctam ... mctaz.
bool writeMctal(const std::string& text) {
  if (workdir::createFileAtomically("mctal", text))
    return true;
  // A false result moves on to the next name, so existing files are kept: with mctal and mctam
  // present, the text goes to mctan. After mctaz there is nothing left to try.
  for (char letter = 'm'; letter <= 'z'; ++letter)
    if (workdir::createFileAtomically(std::string("mcta") + letter, text))
      return true;
  return false;
}

} // namespace

int main(int argc, char** argv) {
  const cli::ParsedCommandLine command = cli::parseCommandLine(kProgram, argc, argv);
  // A set exitStatus means the parser has already settled the outcome, so the program ends before
  // any deck is looked at.
  if (command.exitStatus)
    return *command.exitStatus;
  const cli::Arguments& given = command.arguments;
  int threads = 0;
  if (const auto text = given.value("--threads")) {
    const auto value = cli::wholeNumberOf(*text);
    // The upper limit is tested before the cast to int, which therefore cannot overflow. 0 passes
    // and is replaced further down.
    if (!value || *value > 1024)
      return cli::usageError(kProgram, "--threads takes a whole number from 0 to 1024, not " +
                                           cli::quoted(*text));
    threads = static_cast<int>(*value);
  }
  std::string deck, output;
  for (const std::string& word : given.arguments()) {
    // The size test sends a bare "i=" or "o=" to the usage error. A repeated word overrides the
    // earlier one: "i=a i=b o=c" runs deck b.
    if (word.rfind("i=", 0) == 0 && word.size() > 2)
      deck = word.substr(2);
    else if (word.rfind("o=", 0) == 0 && word.size() > 2)
      output = word.substr(2);
    else
      return cli::usageError(kProgram, "takes i=DECK and o=OUTPUT, not " + cli::quoted(word));
  }
  if (deck.empty() || output.empty())
    return cli::usageError(kProgram,
                           deck.empty() ? "no deck given (i=DECK)" : "no output given (o=OUTPUT)");
  // Covers both a missing --threads and an explicit 0.
  if (threads == 0)
    threads = geometry::usableThreads();

  // Declared outside the try block because the run and both writers below still need it.
  transport::Problem problem;
  try {
    problem = transport::readProblem(deck, deck);
  } catch (const workdir::FileError& error) {
    return fail(error.what(), 2);
  }

  try {
    const long long allowed = transport::allowedLost(problem.histories);
    const transport::RunResult run =
        transport::runHistories(problem, problem.firstHistory, problem.histories, threads, allowed);
    // Returning here, before any results are built, is what keeps a stopped run from writing an
    // output or MCTAL file.
    if (run.stopped) {
      for (const transport::LostParticle& lost : run.lost)
        std::fprintf(stderr,
                     "photonrun: %s: history %lld lost leaving cell %d at x,y,z = %.6g %.6g "
                     "%.6g\n",
                     deck.c_str(), lost.history, lost.cell, lost.position.x, lost.position.y,
                     lost.position.z);
      return fail(deck + ": " + std::to_string(run.lostCount) + " particles lost in the first " +
                      std::to_string(run.histories) + " histories (at most " +
                      std::to_string(allowed) + " allowed in " + std::to_string(problem.histories) +
                      "): the geometry has gaps or overlaps; the run is stopped, no output "
                      "written",
                  1);
    }
    const mcnp::McnpOutput results = transport::runResults(problem, run);
    // The output echoes the deck, as MCNP's does: merges and deckrun --split
    // tell the runs of one deck by it.
    workdir::writeFileAtomically(output,
                                 mcnp::outputText(results, transport::kPhotonCode, problem.deckText));
    // OUTPUT has already been written at this point, so status 1 from here does not mean that it
    // is missing.
    if (problem.mctal && !writeMctal(mcnp::mctalText(results, "photonrun")))
      return fail("no free MCTAL file name (mctal, mctam ... mctaz all exist)", 1);
  } catch (const workdir::FileError& error) {
    // File errors are caught first and printed as they stand; other exceptions get the deck's name
    // in front.
    return fail(error.what(), 1);
  } catch (const std::exception& error) {
    return fail(deck + ": " + error.what(), 1);
  }
  return 0;
}
