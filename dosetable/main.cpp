// dosetable: organ doses of a run's decks from their MCNP outputs, as a
// table, pictures and a summary; or every tally bin of MCNP outputs alone.

#include "cli/command_line.h"
#include "cli/shown_text.h"
#include "dosetable/bin_listing.h"
#include "dosetable/dose_plots.h"
#include "dosetable/dose_table.h"
#include "dosetable/file_error.h"
#include "dosetable/phantom_view.h"
#include "dosetable/run_selection.h"
#include "dosetable/summary.h"
#include "dosetable/table_files.h"
#include "mcnp/merge.h"
#include "workdir/atomic_file.h"
#include "workdir/run_list.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const cli::ProgramInfo kProgram{
    "dosetable",
    "[--json] [--source-rate S] [--map ORGAN]... [--no-plots] [DECK | FIRST-LAST]...\n"
    "  or:  dosetable --outputs FILE...\n"
    "  or:  dosetable --merge FILE FILE...",
    "Reads the MCNP outputs NNNN.o of the decks NNNN.i in the current directory (the decks\n"
    "of sequence.dat, or the deck numbers and ranges given) and writes the organ doses:\n"
    "\n"
    "  doses.csv    one row per deck and organ: position, flux and energy deposition\n"
    "               per source particle with their relative errors, absorbed dose (Gy\n"
    "               per source particle), the verdict of MCNP's ten statistical checks\n"
    "  doses.json   the same rows and what became of each deck (with --json)\n"
    "  dose_along_path.png (.svg, .pdf)   dose per organ along the path\n"
    "  dose_map_ORGAN.png (.svg, .pdf)    source positions coloured by the organ's dose,\n"
    "               over the phantom seen from above at the source height\n"
    "\n"
    "and a summary on standard output. Tables and pictures are written whole or not at all.\n"
    "\n"
    "A deck's MCTAL file (NNNN.mctal or NNNN.m beside NNNN.o) gives its values when it\n"
    "is there. Rows read from the MCNP stand-in's outputs say so in their note.\n",
    {{"--json", "", "also write doses.json"},
     {"--source-rate", "S", "source particles per second: adds the dose rate in Gy/h"},
     {"--map", "ORGAN", "draw the map of this organ only (repeatable;\ndefault every organ)", true},
     {"--no-plots", "", "write no pictures"},
     {"--outputs", "",
      "the arguments are MCNP outputs or MCTAL files, read on\n"
      "their own (no deck needed): every tally bin as CSV on\n"
      "standard output"},
     {"--merge", "",
      "the same for the merge of the arguments, runs of one\n"
      "deck with other seeds: each bin's history-weighted mean\n"
      "and the relative error of it"}},
    "A deck that cannot be read (output missing, unfinished, ended in a fatal error, of\n"
    "another problem, or not readable) is named on standard error and left out; the other\n"
    "decks still go into the table.\n"
    "\n"
    "Exit status: 0 every deck is in the table and every file was written; 1 a deck was\n"
    "left out, or a file could not be written; 2 wrong arguments, or a run list\n"
    "sequence.dat that cannot be read (nothing is written then).\n",
    true};

// The scale of the phantom's picture under the maps.
constexpr double kPhantomPixelsPerCm = 4;

struct Options {
  std::vector<int> decks;
  std::vector<std::string> outputs;
  std::vector<std::string> maps;
  std::optional<double> sourceRate;
  bool json = false;
  bool plots = true;
  bool outputMode = false; // --outputs or --merge
  bool merge = false;
};

void reportProblem(const std::string& line) {
  std::fflush(stdout);
  std::fprintf(stderr, "dosetable: %s\n", line.c_str());
}

// Returns the status to exit with (--help, --version, wrong arguments).
std::optional<int> parseArguments(int argc, char** argv, Options& options) {
  const cli::ParsedCommandLine command = cli::parseCommandLine(kProgram, argc, argv);
  if (command.exitStatus)
    return command.exitStatus;
  const cli::Arguments& given = command.arguments;
  options.json = given.has("--json");
  options.plots = !given.has("--no-plots");
  options.maps = given.values("--map");
  options.merge = given.has("--merge");
  options.outputMode = options.merge || given.has("--outputs");
  if (const auto text = given.value("--source-rate")) {
    const auto rate = cli::numberOf(*text);
    if (!rate || *rate <= 0)
      return cli::usageError(kProgram, "--source-rate " + cli::quoted(*text) +
                                           " is no positive number of particles per second");
    options.sourceRate = rate;
  }
  if (options.outputMode) {
    const std::string mode = options.merge ? "--merge" : "--outputs";
    options.outputs = given.arguments();
    if (options.merge && given.has("--outputs"))
      return cli::usageError(kProgram, "--outputs and --merge go alone");
    if (options.outputs.size() < (options.merge ? 2u : 1u))
      return cli::usageError(kProgram, mode + (options.merge ? " needs at least two files"
                                                             : " needs at least one file"));
    if (options.json || options.sourceRate || !options.maps.empty() || !options.plots)
      return cli::usageError(kProgram, mode + " takes files only");
    return std::nullopt;
  }
  for (const std::string& argument : given.arguments()) {
    try {
      for (int deck : dosetable::decksOfArgument(argument))
        if (std::find(options.decks.begin(), options.decks.end(), deck) == options.decks.end())
          options.decks.push_back(deck);
    } catch (const std::invalid_argument& error) {
      return cli::usageError(kProgram, error.what());
    }
  }
  return std::nullopt;
}

// Reads an output or MCTAL file; names what could not be read of it.
std::optional<mcnp::McnpOutput> readResults(const std::string& file, int& status) {
  try {
    mcnp::McnpOutput results = mcnp::readResults(file);
    for (const mcnp::Warning& warning : results.warnings) {
      reportProblem(mcnp::warningText(results, warning));
      status = 1;
    }
    return results;
  } catch (const dosetable::FileError& error) {
    reportProblem(error.what());
    status = 1;
    return std::nullopt;
  }
}

int listOutputs(const Options& options) {
  int status = 0;
  std::fputs(dosetable::binListingHeader().c_str(), stdout);
  for (const std::string& file : options.outputs) {
    const auto results = readResults(file, status);
    if (!results)
      continue;
    std::fputs(dosetable::binListing(*results).c_str(), stdout);
    if (!results->finished()) {
      reportProblem(
          dosetable::FileError(file, results->unfinishedLine(), results->unfinishedReason())
              .what());
      status = 1;
    }
  }
  return std::fflush(stdout) == 0 ? status : 1;
}

// The merge of the runs, listed as one; nothing is listed when a run cannot
// be read or is not of the same deck.
int mergeOutputs(const Options& options) {
  int status = 0;
  std::vector<mcnp::McnpOutput> runs;
  for (const std::string& file : options.outputs)
    if (auto results = readResults(file, status))
      runs.push_back(std::move(*results));
  if (status != 0)
    return status;
  try {
    const mcnp::McnpOutput merged = mcnp::mergeRuns(runs);
    std::fputs(dosetable::binListingHeader().c_str(), stdout);
    std::fputs(dosetable::binListing(merged).c_str(), stdout);
  } catch (const mcnp::MergeError& error) {
    reportProblem(error.what());
    return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// Writes doses.csv and, when asked, doses.json; returns 1 when one could not
// be written.
int writeTables(const dosetable::DoseTable& table, const Options& options,
                std::vector<std::string>& written) {
  int status = 0;
  auto write = [&](const std::string& file, const std::string& text) {
    try {
      workdir::writeFileAtomically(file, text);
      written.push_back(file);
    } catch (const dosetable::FileError& error) {
      reportProblem(error.what());
      status = 1;
    }
  };
  const bool withRate = options.sourceRate.has_value();
  write("doses.csv", dosetable::doseCsv(table, withRate));
  if (options.json)
    write("doses.json", dosetable::doseJson(table, withRate));
  return status;
}

// Draws the dose along the path and the maps of the organs asked (every organ
// by default) over the phantom; returns 1 when a picture could not be drawn.
int drawPictures(const dosetable::DoseTable& table, const Options& options,
                 std::vector<std::string>& written) {
  int status = 0;
  const std::vector<std::string> formats = dosetable::availableFormats();
  if (formats.empty()) {
    reportProblem("no pictures: the plotting library has no cairo driver (Debian package "
                  "plplot-driver-cairo)");
    return 1;
  }
  auto draw = [&](auto plot) {
    try {
      const dosetable::DrawnPlot drawn = plot();
      written.insert(written.end(), drawn.files.begin(), drawn.files.end());
    } catch (const dosetable::FileError& error) {
      reportProblem(error.what());
      status = 1;
    }
  };
  draw([&] { return dosetable::plotDoseAlongPath(table, "dose_along_path", formats); });

  const std::vector<std::string> organs = dosetable::organsOf(table);
  std::vector<std::string> maps;
  for (const std::string& organ : options.maps.empty() ? organs : options.maps) {
    if (std::find(organs.begin(), organs.end(), organ) != organs.end()) {
      maps.push_back(organ);
    } else {
      reportProblem("--map " + organ + ": no such organ in the table");
      status = 1;
    }
  }
  if (maps.empty())
    return status;
  // The phantom under the maps: the first deck's geometry seen from above at
  // the source height.
  std::optional<dosetable::MapBackground> phantom;
  try {
    const dosetable::DoseRow& first = table.rows.front();
    phantom = dosetable::phantomTopView(dosetable::numberText(first.deck) + ".i", first.z,
                                        kPhantomPixelsPerCm);
  } catch (const dosetable::FileError& error) {
    reportProblem(std::string("maps without the phantom: ") + error.what());
    status = 1;
  }
  for (const std::string& organ : maps)
    draw([&] {
      return dosetable::plotDoseMap(table, organ, "dose_map_" + dosetable::organFileName(organ),
                                    formats, phantom ? &*phantom : nullptr);
    });
  return status;
}

int makeTable(Options& options) {
  int status = 0;
  if (options.decks.empty()) {
    // A run list that cannot be read, or holds a line that names no deck
    // or one listed again, is not this run's list: nothing is read or
    // written from it.
    try {
      options.decks = dosetable::decksOfRunList(workdir::kRunList);
    } catch (const dosetable::FileError& error) {
      reportProblem(error.what());
      return 2;
    }
  }
  const dosetable::DoseTable table = dosetable::buildDoseTable(options.decks, options.sourceRate);
  for (const dosetable::DeckReport& deck : table.decks)
    if (!deck.included) {
      reportProblem(deck.problem);
      status = 1;
    }

  std::vector<std::string> written;
  if (table.rows.empty()) {
    // An earlier table is worth more than an empty one.
    reportProblem("no organ doses were read: doses.csv and the pictures are left as they were");
    status = 1;
  } else {
    status |= writeTables(table, options, written);
    if (options.plots)
      status |= drawPictures(table, options, written);
  }

  std::string summary = dosetable::summaryText(table);
  summary += "written:";
  for (const std::string& file : written)
    summary += " " + file;
  summary += "\n";
  std::fputs(summary.c_str(), stdout);
  return std::fflush(stdout) == 0 ? status : 1;
}

} // namespace

int main(int argc, char** argv) {
  Options options;
  if (const auto status = parseArguments(argc, argv, options))
    return *status;
  try {
    if (options.outputMode)
      return options.merge ? mergeOutputs(options) : listOutputs(options);
    return makeTable(options);
  } catch (const dosetable::FileError& error) {
    reportProblem(error.what());
    return 1;
  }
}
