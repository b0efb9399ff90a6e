// deckcheck: checks MCNP input decks before MCNP time is spent on them:
// references, card layout, gaps and overlaps, the vol card against the
// measured volumes, the source sphere and the particles; or prints the
// decks' masses. Decks that share their fixed geometry (a run) have it
// surveyed once.

#include "mass_table.h"

#include "cli/command_line.h"
#include "cli/shown_text.h"
#include "deck/phantom.h"
#include "geometry/deck_reader.h"
#include "report.h"

#include <cstdio>
#include <exception>
#include <omp.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Both the help text and the option table that parseCommandLine works from. The names looked up in
// parseArguments must match the ones listed here, and limits quoted in the texts, such as 1024
// threads, are repeated there by hand, so change both together.
const cli::ProgramInfo kProgram{
    "deckcheck",
    "[OPTION]... DECK...",
    "Checks each MCNP input deck DECK: cells naming undefined surfaces, cells or\n"
    "transformations; surfaces and transformations defined but not used; card text\n"
    "past column 80; gaps and overlaps of the geometry (cells, volume, a point);\n"
    "vol-card values more than 3 sigma and 2 % away from the measured volume\n"
    "(tallied cells marked); the source sphere (cell 1): the cells it reaches\n"
    "besides the source and air cells, and whether it leaves the world box; and\n"
    "the source particle, tally particles and importances against the mode card.\n"
    "Decks whose cells, surfaces and transformations differ only in the source\n"
    "sphere share one survey of the geometry. Reads only the decks; writes the\n"
    "report to standard output, a progress bar to standard error on a terminal.\n",
    {{"--json", "", "the report as JSON"},
     {"--masses", "",
      "instead of the report, the masses of each deck's tissue\n"
      "cells (measured volume, density of the card) beside the\n"
      "ICRP 89 reference adult-male masses of the phantom's\n"
      "organs, as a Markdown table; no gap and overlap search"},
     {"--tolerance", "CM3",
      "gaps and overlaps larger than this are errors,\n"
      "smaller ones warnings (default 0.001)"},
     {"--no-volumes", "", "do not measure the cell volumes"},
     {"--threads", "N",
      "threads for the surveys, up to 1024 (default 0:\nevery CPU this process may use)"},
     {"--max-seconds", "S",
      "time the surveys of one deck may take; what is not\n"
      "done by then is an error naming it (default 60, 0: no\n"
      "limit)"}},
    "Exit status: 0 no deck has an error (warnings allowed), 1 a deck has an error\n"
    "(a gap or overlap above the tolerance, a source sphere in the body or outside\n"
    "the world box, an undefined reference, a particle outside the mode or a mode\n"
    "particle without importance, a survey not finished in time) or the report\n"
    "cannot be written, 2 a usage error or a deck that cannot be read.\n",
    true};

// What the command line settles. The options are only partly filled here: run copies them and adds
// the survey cache, the source cells and the cache directory.
struct Arguments {
  bool json = false;
  bool masses = false;
  geometry::CheckOptions options;
  std::vector<std::string> decks;
};

// Returns a status to exit with (--help, --version, a usage error).
std::optional<int> parseArguments(int argc, char** argv, Arguments& args) {
  const cli::ParsedCommandLine command = cli::parseCommandLine(kProgram, argc, argv);
  if (command.exitStatus)
    return command.exitStatus;
  const cli::Arguments& given = command.arguments;
  args.json = given.has("--json");
  args.masses = given.has("--masses");
  // The mass table needs only measured volumes and densities, so the search is switched off to
  // save its time.
  if (args.masses)
    args.options.searchGapsAndOverlaps = false;
  args.options.measureVolumes = !given.has("--no-volumes");
  if (const auto text = given.value("--tolerance")) {
    const auto tolerance = cli::numberOf(*text);
    if (!tolerance || *tolerance < 0)
      return cli::usageError(kProgram, "--tolerance takes a volume in cm3 that is not negative, "
                                       "not " +
                                           cli::quoted(*text));
    args.options.tolerance = *tolerance;
  }
  if (const auto text = given.value("--max-seconds")) {
    const auto seconds = cli::numberOf(*text);
    // Zero passes, since the help text gives it the meaning of no limit.
    if (!seconds || *seconds < 0)
      return cli::usageError(kProgram, "--max-seconds takes a time in seconds that is not "
                                       "negative, not " +
                                           cli::quoted(*text));
    args.options.maxSeconds = *seconds;
  }
  if (const auto text = given.value("--threads")) {
    const auto threads = cli::wholeNumberOf(*text);
    // The bound is tested before the cast below, so nothing above 1024 is narrowed to int.
    if (!threads || *threads > 1024)
      return cli::usageError(kProgram, "--threads takes a whole number from 0 to 1024, not " +
                                           cli::quoted(*text));
    args.options.threads = static_cast<int>(*threads);
  }
  args.decks = given.arguments();
  if (args.decks.empty())
    return cli::usageError(kProgram, "no deck given");
  // This reads measureVolumes, so it has to come after the option is set above. The table is built
  // from measured volumes, and run prints either masses or JSON, not both.
  if (args.masses && (args.json || !args.options.measureVolumes))
    return cli::usageError(kProgram, "--masses takes neither --json nor --no-volumes");
  // An empty result tells main to go on to run.
  return std::nullopt;
}

// A bar on standard error, shown only when it is a terminal.
class ProgressBar {
public:
  // The total is the divisor in update, so it must not be zero by then; run calls update only
  // while looping over the decks it counted.
  explicit ProgressBar(std::size_t total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {}
  void update(std::size_t done) {
    if (!shown_)
      return;
    const int width = 40;
    // Multiplying before dividing keeps the integer result from dropping to zero: 3 of 8 decks
    // give 40 * 3 / 8 = 15 columns.
    const int filled = static_cast<int>(width * done / total_);
    // The carriage return redraws the bar in place. The first precision cuts the row of signs to
    // the filled part and the second width pads an empty string, so 15 filled columns are followed
    // by 25 blanks. The literal must hold at least width signs.
    std::fprintf(stderr, "\r[%.*s%*s] %zu/%zu decks", filled,
                 "========================================", width - filled, "", done, total_);
    std::fflush(stderr);
  }
  // Wipes the bar's line, which has no line feed of its own; run calls this before it prints, so
  // that reports do not land behind the bar on a shared terminal.
  void clear() {
    if (shown_) {
      std::fputs("\r\033[K", stderr);
      std::fflush(stderr);
    }
  }

private:
  std::size_t total_;
  bool shown_;
};

int run(const Arguments& args) {
  // Every part of the engine sizes its threads by OpenMP's limit, the
  // point locator's build too.
  if (args.options.threads > 0)
    omp_set_num_threads(args.options.threads);
  // Lives outside the loop because options keeps a pointer to it: a survey made for one deck can
  // then serve later ones.
  geometry::SurveyCache surveys;
  geometry::CheckOptions options = args.options;
  options.surveys = &surveys;
  options.sourceCell = deck::kSourceCell;
  options.sourceSphereCells = deck::sourceSphereCells();
  std::vector<geometry::CheckReport> reports;
  bool unreadable = false, errors = false;
  ProgressBar bar(args.decks.size());
  for (std::size_t i = 0; i < args.decks.size(); ++i) {
    // Counts finished decks, not the current one: with three decks the bar shows 0/3, 1/3 and 2/3,
    // and is then cleared.
    bar.update(i);
    geometry::CheckReport report;
    std::string masses;
    try {
      const geometry::Model model = geometry::readDeck(args.decks[i], geometry::ReadMode::lenient);
      // Kept in the working directory, wherever the deck lies.
      options.cacheDirectory = ".";
      report = geometry::checkDeck(model, options);
      if (args.masses)
        masses = deckcheck::massTable(model, report);
    } catch (const workdir::FileError& error) {
      // A deck that fails with a FileError becomes a report with a single finding, so it still
      // appears in text and JSON output and the loop goes on. Other exceptions leave run and end
      // the program in main.
      unreadable = true;
      report.deck = args.decks[i];
      geometry::Finding finding;
      finding.severity = geometry::Severity::error;
      finding.kind = "unreadable";
      finding.message = error.problem();
      finding.line = error.line();
      report.findings.push_back(finding);
      bar.clear();
      std::fprintf(stderr, "deckcheck: %s\n", error.what());
    }
    errors = errors || report.hasErrors();
    if (args.masses) {
      bar.clear();
      std::fputs((i > 0 && !masses.empty() ? "\n" + masses : masses).c_str(), stdout);
      std::fflush(stdout);
    } else if (!args.json) {
      bar.clear();
      std::fputs(deckcheck::reportText(report).c_str(), stdout);
      std::fflush(stdout);
    } else {
      // JSON reports are collected and printed together after the loop. The move is the last use
      // of report, after hasErrors has been asked.
      reports.push_back(std::move(report));
    }
  }
  bar.clear();
  if (args.json)
    std::fputs(deckcheck::reportJson(reports).c_str(), stdout);
  // The flush catches output that fails only now, ferror a failure of an earlier write. Either one
  // outranks the deck results and gives status 1.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "deckcheck: cannot write the report\n");
    return 1;
  }
  // An unreadable deck wins over errors found in others, so a mix of both exits with 2.
  return unreadable ? 2 : errors ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
  Arguments args;
  if (const auto status = parseArguments(argc, argv, args))
    return *status;
  try {
    return run(args);
  } catch (const std::exception& error) {
    // Pushes out finished reports ahead of the message. With --json none has been printed yet, so
    // the collected ones are lost.
    std::fflush(stdout);
    std::fprintf(stderr, "deckcheck: %s\n", error.what());
    return 1;
  }
}
