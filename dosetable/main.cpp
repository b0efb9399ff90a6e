// dosetable: organ doses of a run's decks from their MCNP outputs, as a
// table, pictures and a summary; or every tally bin of MCNP outputs alone.

#include "cli/command_line.h"
#include "cli/shown_text.h"
#include "dosetable/bin_listing.h"
#include "dosetable/dose_plots.h"
#include "dosetable/dose_table.h"
#include "dosetable/phantom_view.h"
#include "dosetable/run_selection.h"
#include "dosetable/study_doses.h"
#include "dosetable/study_report.h"
#include "dosetable/summary.h"
#include "dosetable/table_files.h"
#include "dosetable/table_merge.h"
#include "mcnp/merge.h"
#include "mcnp/results_file.h"
#include "workdir/atomic_file.h"
#include "workdir/file_error.h"
#include "workdir/input_file.h"
#include "workdir/run_list.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

namespace {

// The option names here are the keys parseArguments looks up, so a name changed in one place has
// to change in the other. Options whose second string is empty take no value and are only tested
// for presence; the others are fetched with their text. The exit statuses promised at the end are
// kept by makeTable, which returns 2 only before it has read a deck or written a file.
const cli::ProgramInfo kProgram{
    "dosetable",
    // One synopsis per line, each a whole command, so that the man page
    // made from this text shows every one as a synopsis.
    "[OPTION]... [DECK | FIRST-LAST]...\n"
    "  or:  dosetable --outputs FILE...\n"
    "  or:  dosetable --merge FILE FILE...",
    "Reads the MCNP outputs NNNN.o of the decks NNNN.i in the current directory (the decks\n"
    "of sequence.dat, or the deck numbers and ranges given) and writes the organ doses:\n"
    "\n"
    "  doses.csv    one row per deck and organ: position, flux and energy deposition\n"
    "               per source particle with their relative errors, absorbed dose (Gy\n"
    "               per source particle), the verdict of MCNP's ten statistical checks\n"
    "  doses.json   the same rows and what became of each deck (with --json)\n"
    "  tissue_doses.csv   per deck the tissues' absorbed and equivalent doses and the\n"
    "               effective dose of the male phantom (ICRP 103 weights), with 1 sigma\n"
    "  path_dose.csv      with a stay time and a source strength: the dose received at\n"
    "               each position and over the path, with 1 sigma (path_dose.json with\n"
    "               --json)\n"
    "  study_report.pdf   with --report: parameters, path, tables, checks and notes\n"
    "  dose_along_path.png (.svg, .pdf)   dose per organ along the path\n"
    "  dose_map_ORGAN.png (.svg, .pdf)    source positions coloured by the organ's dose,\n"
    "               over the phantom seen from above at the source height\n"
    "\n"
    "and a summary on standard output. Tables and pictures are written whole or not at all;\n"
    "doses.csv and tissue_doses.csv keep the rows of decks not read this time.\n"
    "\n"
    "A deck's MCTAL file (NNNN.mctal or NNNN.m beside NNNN.o) gives its values when it\n"
    "is there. Every table, JSON file, picture title, the summary and the report's first\n"
    "page name what produced the numbers, per deck: MCNP (with the version its output\n"
    "names), photon transport, not MCNP, or stand-in, not MCNP.\n",
    {{"--json", "", "also write doses.json"},
     {"--source-rate", "S", "source particles per second: adds the dose rate in Gy/h"},
     {"--activity", "BQ",
      "the source's activity; with --yield, A x Y source\nparticles per second"},
     {"--yield", "Y", "source particles per decay"},
     {"--dwell", "FILE", "seconds at each position, one line per deck in table\norder"},
     {"--dwell-seconds", "S", "the same seconds at every position"},
     {"--speed", "CM_PER_S",
      "the source moves at this speed: each position holds\nthe time to cover half the distance to each neighbour"},
     {"--report", "", "also write study_report.pdf"},
     {"--outdir", "DIR",
      "write every file into DIR (made when missing;\ndefault: the working directory)"},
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

// Filled by parseArguments and read by everything after it. Outside the output mode, decks may
// still be empty then, and makeTable fills it from the run list.
struct Options {
  std::vector<int> decks;
  std::vector<std::string> outputs;
  std::vector<std::string> maps;
  // After parseArguments this also holds activity times yield, so later code asks only this field
  // and need not know which way the strength was given.
  std::optional<double> sourceRate;
  std::optional<double> activity, yield;
  // Outside the output mode, a timing that is set implies a sourceRate that is set; makeTable
  // dereferences the rate on that ground.
  std::optional<dosetable::PathTiming> timing;
  std::string outdir = ".";
  bool report = false;
  bool json = false;
  bool plots = true;
  bool outputMode = false; // --outputs or --merge
  bool merge = false;
};

void reportProblem(const std::string& line) {
  // Pushes out what standard output still buffers first, so that rows and problems appear in the
  // order they arose when both streams go to the same place.
  std::fflush(stdout);
  std::fprintf(stderr, "dosetable: %s\n", line.c_str());
}

// Returns the status to exit with (--help, --version, wrong arguments).
std::optional<int> parseArguments(int argc, char** argv, Options& options) {
  const cli::ParsedCommandLine command = cli::parseCommandLine(kProgram, argc, argv);
  // Tests whether a status is present, not whether it is nonzero: a status of 0 ends the program
  // too.
  if (command.exitStatus)
    return command.exitStatus;
  const cli::Arguments& given = command.arguments;
  options.json = given.has("--json");
  options.plots = !given.has("--no-plots");
  options.maps = given.values("--map");
  options.merge = given.has("--merge");
  options.outputMode = options.merge || given.has("--outputs");
  // A positive number after the option; the usage status otherwise.
  auto positive = [&](const char* option, const char* unit,
                      std::optional<double>& into) -> std::optional<int> {
    // An option that is not given leaves its target empty and returns no status, which the loop
    // below takes as leave to go on.
    const auto text = given.value(option);
    if (!text)
      return std::nullopt;
    const auto number = cli::numberOf(*text);
    if (!number || *number <= 0)
      return cli::usageError(kProgram, std::string(option) + " " + cli::quoted(*text) +
                                           " is no positive number of " + unit);
    into = number;
    return std::nullopt;
  };
  std::optional<double> dwellSeconds, speed;
  // Checks the five numeric options in this order and stops at the first bad one, so a command
  // with two bad numbers gets one message. The targets are pointers because each tuple has to name
  // a different variable to fill.
  for (const auto& [option, unit, into] :
       {std::tuple<const char*, const char*, std::optional<double>*>{
            "--source-rate", "particles per second", &options.sourceRate},
        {"--activity", "becquerel", &options.activity},
        {"--yield", "particles per decay", &options.yield},
        {"--dwell-seconds", "seconds", &dwellSeconds},
        {"--speed", "cm per second", &speed}})
    if (const auto status = positive(option, unit, *into))
      return status;
  options.report = given.has("--report");
  if (const auto dir = given.value("--outdir")) {
    if (dir->empty())
      return cli::usageError(kProgram, "--outdir needs a directory");
    options.outdir = *dir;
  }
  const auto dwellFile = given.value("--dwell");
  // Each way of giving the stay counts 1, so a sum above 1 means that two of them compete. With
  // none given, timing stays empty and no dose along the path is computed.
  if ((dwellFile ? 1 : 0) + (dwellSeconds ? 1 : 0) + (speed ? 1 : 0) > 1)
    return cli::usageError(kProgram, "give one of --dwell, --dwell-seconds and --speed");
  using Kind = dosetable::PathTiming::Kind;
  if (dwellFile)
    options.timing = dosetable::PathTiming{Kind::dwellFile, *dwellFile, 0};
  else if (dwellSeconds)
    options.timing = dosetable::PathTiming{Kind::fixedSeconds, "", *dwellSeconds};
  else if (speed)
    options.timing = dosetable::PathTiming{Kind::speed, "", *speed};
  // This branch returns before the pairing rules and the deck numbers below. File names are
  // therefore never parsed as decks, and --outputs with a lone --activity is told that the mode
  // takes files only, not that --yield is absent.
  if (options.outputMode) {
    const std::string mode = options.merge ? "--merge" : "--outputs";
    options.outputs = given.arguments();
    if (options.merge && given.has("--outputs"))
      return cli::usageError(kProgram, "--outputs and --merge go alone");
    if (options.outputs.size() < (options.merge ? 2u : 1u))
      return cli::usageError(kProgram, mode + (options.merge ? " needs at least two files"
                                                             : " needs at least one file"));
    // Every option that shapes the dose table is refused here rather than ignored. --outdir is
    // looked up in the command line because "--outdir ." would leave options.outdir equal to its
    // default.
    if (options.json || options.sourceRate || !options.maps.empty() || !options.plots ||
        options.activity || options.yield || options.timing || options.report ||
        given.has("--outdir"))
      return cli::usageError(kProgram, mode + " takes files only");
    return std::nullopt;
  }
  // Compares presence, not value: both given or both absent passes. The product below relies on
  // this, as it dereferences the yield after testing only the activity.
  if (options.activity.has_value() != options.yield.has_value())
    return cli::usageError(kProgram, "--activity and --yield go together");
  if (options.activity && options.sourceRate)
    return cli::usageError(kProgram, "give --source-rate or --activity with --yield, not both");
  // For example, 3.7e11 Bq with a yield of 0.851 gives 3.1487e11 particles per second. This has to
  // come after the check against --source-rate, which would otherwise see the product as a rate
  // the user gave, and before the check of the timing, which needs the rate in place.
  if (options.activity)
    options.sourceRate = *options.activity * *options.yield;
  if (options.timing && !options.sourceRate)
    return cli::usageError(kProgram, "the dose along the path needs the source strength: "
                                     "--activity and --yield, or --source-rate");
  for (const std::string& argument : given.arguments()) {
    try {
      // Keeps the first occurrence of each deck, in the order given: "5-7 6 9" becomes 5, 6, 7, 9.
      // The order matters beyond the table, as the stay times are given per deck asked, in this
      // same order.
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
  // A warning sets the status to 1 but still hands back the results; only a FileError leaves the
  // caller without any. The status is never set back to 0, so one variable can gather the outcome
  // of several files.
  try {
    mcnp::McnpOutput results = mcnp::readResults(file);
    for (const mcnp::Warning& warning : results.warnings) {
      reportProblem(mcnp::warningText(results, warning));
      status = 1;
    }
    return results;
  } catch (const workdir::FileError& error) {
    reportProblem(error.what());
    status = 1;
    return std::nullopt;
  }
}

// Goes on after a problem: a file that cannot be read is passed over, the rest are still listed,
// and the status remembers it. The header is printed once, before any file is read, so it stands
// there even when no file yields a row.
int listOutputs(const Options& options) {
  int status = 0;
  std::fputs(dosetable::binListingHeader().c_str(), stdout);
  for (const std::string& file : options.outputs) {
    const auto results = readResults(file, status);
    if (!results)
      continue;
    std::fputs(dosetable::binListing(*results).c_str(), stdout);
    // The bins of an unfinished output are listed all the same, and the problem is named after
    // them. The FileError is built only for its wording of file, line and reason; it is not
    // thrown.
    if (!results->finished()) {
      reportProblem(
          workdir::FileError(file, results->unfinishedLine(), results->unfinishedReason()).what());
      status = 1;
    }
  }
  // The rows may still sit in the buffer, so a full disk can first show here; the status is then 1
  // even when every file was read well.
  return std::fflush(stdout) == 0 ? status : 1;
}

// The merge of the runs, listed as one; nothing is listed when a run cannot
// be read or is not of the same deck.
int mergeOutputs(const Options& options) {
  int status = 0;
  std::vector<mcnp::McnpOutput> runs;
  // Reads every file before giving up, so that one call names the problems of all of them.
  for (const std::string& file : options.outputs)
    if (auto results = readResults(file, status))
      runs.push_back(std::move(*results));
  // Stricter than listOutputs: a mere warning also sets the status, and then nothing is merged.
  if (status != 0)
    return status;
  try {
    // Merged before the header is printed, so runs that do not belong together leave standard
    // output empty.
    const mcnp::McnpOutput merged = mcnp::mergeRuns(runs);
    std::fputs(dosetable::binListingHeader().c_str(), stdout);
    std::fputs(dosetable::binListing(merged).c_str(), stdout);
  } catch (const mcnp::MergeError& error) {
    reportProblem(error.what());
    return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// Gives "doses.csv" for the default directory and "out/doses.csv" for --outdir out. The same
// spelling goes into the list of written files, which makeTable later searches for the path's
// picture by exact text.
std::string inOutdir(const Options& options, const std::string& file) {
  return options.outdir == "." ? file : options.outdir + "/" + file;
}

// The text of a table file written before, "" when there is none, or when
// no regular file of its own stands there: a link planted under the name is
// neither read as the earlier table nor written through; the new table
// replaces it.
std::string earlierTable(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    return "";
  // A FileError from here passes to writeMerged, which then leaves the old file alone instead of
  // replacing rows it could not read. An empty file gives the same "" as no file, so it is simply
  // replaced.
  return workdir::readInputFile(path, workdir::kRunListLimit);
}

// Everything dosetable writes about the table: doses.csv and
// tissue_doses.csv (keeping the rows of the decks not asked), doses.json with
// --json, the dose along the path with a stay time; returns 1 when something
// could not be written.
int writeTables(const dosetable::DoseTable& table, const Options& options,
                const std::vector<dosetable::EffectiveDose>& effective,
                const std::optional<dosetable::PathDose>& path, std::vector<std::string>& written) {
  int status = 0;
  // Catches the failure of each file by itself, so one that cannot be written does not hold back
  // the others. A name enters the list only after its write succeeded.
  auto write = [&](const std::string& file, const std::string& text) {
    try {
      workdir::writeFileAtomically(inOutdir(options, file), text);
      written.push_back(inOutdir(options, file));
    } catch (const workdir::FileError& error) {
      reportProblem(error.what());
      status = 1;
    }
  };
  auto writeMerged = [&](const std::string& file, const std::string& text) {
    const std::string path = inOutdir(options, file);
    try {
      const std::string earlier = earlierTable(path);
      // Only a text with something in it is judged; no earlier table goes on to the merge as an
      // empty text.
      if (!earlier.empty() && !dosetable::isDeckTable(earlier)) {
        // Not a table of this program: no rows to keep.
        reportProblem(path + ": no table of dosetable (no first column \"deck\"): replaced");
        write(file, text);
        return;
      }
      // Passes the decks asked, not those that were read, so a deck asked but left out loses its
      // old rows. With 5-7 asked and 6 unreadable, the old rows of 4 stay, those of 5 and 7 are
      // replaced and those of 6 go.
      write(file, dosetable::mergedTable(earlier, path, text, options.decks));
    } catch (const workdir::FileError& error) {
      // Reached only when reading or merging the old table failed, since write handles its own
      // errors; the old file is therefore still untouched.
      reportProblem(std::string(error.what()) + " (" + file + " left as it was)");
      status = 1;
    }
  };
  const bool withRate = options.sourceRate.has_value();
  writeMerged("doses.csv", dosetable::doseCsv(table, withRate));
  writeMerged("tissue_doses.csv", dosetable::tissueDoseCsv(effective));
  if (options.json)
    write("doses.json", dosetable::doseJson(table, withRate));
  // The path files and the JSON files are not merged: they are replaced whole and hold this run's
  // decks only. Without a path, earlier path files stay where they are.
  if (path) {
    write("path_dose.csv", dosetable::pathDoseCsv(*path));
    if (options.json)
      write("path_dose.json", dosetable::pathDoseJson(*path));
  }
  return status;
}

// Makes the output directory when it is missing; false (reported) when it
// cannot be made or is no directory.
bool outdirReady(const Options& options) {
  if (options.outdir == ".")
    return true;
  // Makes one level only, so a missing parent directory is an error. A name that already exists
  // passes here, whatever it is, and the check below decides whether it is a directory.
  if (::mkdir(options.outdir.c_str(), 0777) != 0 && errno != EEXIST) {
    reportProblem(options.outdir + ": cannot be made: " + std::strerror(errno));
    return false;
  }
  struct stat status {};
  // Uses stat, which follows links, so a link to a directory is accepted as the output directory.
  if (::stat(options.outdir.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    reportProblem(options.outdir + ": not a directory");
    return false;
  }
  return true;
}

// Draws the dose along the path and the maps of the organs asked (every organ
// by default) over the phantom; returns 1 when a picture could not be drawn.
int drawPictures(const dosetable::DoseTable& table, const Options& options,
                 std::vector<std::string>& written) {
  int status = 0;
  const std::vector<std::string> formats = dosetable::availableFormats();
  // The tables are already written by now, so a missing driver costs the pictures and the status,
  // not the numbers.
  if (formats.empty()) {
    reportProblem("no pictures: the plotting library has no cairo driver (Debian package "
                  "plplot-driver-cairo)");
    return 1;
  }
  // Takes any callable that returns a DrawnPlot, so each picture shares one error handling: a
  // failed one is reported, adds no file to the list and does not stop the next.
  auto draw = [&](auto plot) {
    try {
      const dosetable::DrawnPlot drawn = plot();
      written.insert(written.end(), drawn.files.begin(), drawn.files.end());
    } catch (const workdir::FileError& error) {
      reportProblem(error.what());
      status = 1;
    }
  };
  draw([&] {
    return dosetable::plotDoseAlongPath(table, inOutdir(options, "dose_along_path"), formats);
  });

  const std::vector<std::string> organs = dosetable::organsOf(table);
  std::vector<std::string> maps;
  // Without --map every organ of the table is drawn. An asked name must match an organ's name
  // exactly; one that does not is reported with the names that would, and the other maps are still
  // drawn.
  for (const std::string& organ : options.maps.empty() ? organs : options.maps) {
    if (std::find(organs.begin(), organs.end(), organ) != organs.end()) {
      maps.push_back(organ);
    } else {
      std::string known;
      for (const std::string& name : organs)
        known += (known.empty() ? "" : ", ") + name;
      reportProblem("--map " + cli::quoted(organ) +
                    ": no such organ in the table; its organs: " + known);
      status = 1;
    }
  }
  // Returns before the deck's geometry is read, as no map would use it.
  if (maps.empty())
    return status;
  // The phantom under the maps: the first deck's geometry seen from above at
  // the source height.
  std::optional<dosetable::MapBackground> phantom;
  try {
    // front() needs a row, which makeTable ensures by calling this only for a table that is not
    // empty. The height of this one row serves all maps, even if the source moves up or down along
    // the path.
    const dosetable::DoseRow& first = table.rows.front();
    phantom = dosetable::phantomTopView(dosetable::numberText(first.deck) + ".i", first.z,
                                        kPhantomPixelsPerCm);
  } catch (const workdir::FileError& error) {
    reportProblem(std::string("maps without the phantom: ") + error.what());
    // The maps are still drawn, without a background, but the status tells that something is
    // missing from them.
    status = 1;
  }
  for (const std::string& organ : maps)
    draw([&] {
      return dosetable::plotDoseMap(
          table, organ, inOutdir(options, "dose_map_" + dosetable::organFileName(organ)), formats,
          phantom ? &*phantom : nullptr);
    });
  return status;
}

// Takes the options by non-const reference because it fills in the decks when none were given;
// writeMerged later needs that full list to know whose old rows to replace. The steps run in the
// order tables, pictures, report, as the report embeds a picture drawn just before it.
int makeTable(Options& options) {
  int status = 0;
  if (options.decks.empty()) {
    // A run list that cannot be read, or holds a line that names no deck
    // or one listed again, is not this run's list: nothing is read or
    // written from it.
    try {
      options.decks = dosetable::decksOfRunList(workdir::kRunList);
    } catch (const workdir::FileError& error) {
      reportProblem(error.what());
      // Status 2, as for wrong arguments, and not the 1 of a deck left out.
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
  std::string studySummary;
  // Also keeps the steps below from meeting a table without rows. The summary at the end is still
  // printed, so the decks left out are named there too.
  if (table.rows.empty()) {
    // An earlier table is worth more than an empty one.
    reportProblem("no organ doses were read: doses.csv and the pictures are left as they were");
    status = 1;
  } else if (!outdirReady(options)) {
    status = 1;
  } else {
    const std::vector<dosetable::EffectiveDose> effective = dosetable::tableEffectiveDoses(table);
    std::optional<dosetable::PathDose> path;
    if (options.timing) {
      try {
        // If this throws, path stays empty: the tables, pictures and report are still made, just
        // without the dose along the path.
        path = dosetable::studyPathDose(table, effective, options.decks,
                                        dosetable::stayTimes(*options.timing, options.decks),
                                        *options.sourceRate);
      } catch (const workdir::FileError& error) {
        reportProblem(std::string(error.what()) + ": no dose along the path");
        status = 1;
      }
    }
    studySummary = dosetable::studySummaryText(effective, path ? &*path : nullptr);
    // Both functions return 0 or 1, and the or keeps an earlier 1 from being overwritten by a
    // later success.
    status |= writeTables(table, options, effective, path, written);
    if (options.plots)
      status |= drawPictures(table, options, written);
    if (options.report) {
      try {
        const std::string file = inOutdir(options, "study_report.pdf");
        // The dose along the path as drawn; the maps, one per organ, stay apart.
        std::vector<std::string> figures;
        const std::string along = inOutdir(options, "dose_along_path.png");
        // Searches the files written in this run instead of the disk, so that with --no-plots, or
        // after a failed drawing, an old picture in the directory does not end up in a new report.
        if (std::find(written.begin(), written.end(), along) != written.end())
          figures.push_back(along);
        // The last field is the directory of the decks and outputs, which stays the working
        // directory whatever --outdir says.
        dosetable::writeStudyReport(
            file, dosetable::StudyReportInput{table, effective, path ? &*path : nullptr,
                                              options.sourceRate, figures, "."});
        written.push_back(file);
      } catch (const workdir::FileError& error) {
        reportProblem(error.what());
        status = 1;
      }
    }
  }

  std::string summary = dosetable::summaryText(table) + studySummary;
  // Lists only what was really written; after a run without any file the line ends at the colon.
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
  // Catches the FileErrors that the steps above do not handle themselves, so they end in a message
  // and status 1 instead of an abort.
  try {
    if (options.outputMode)
      return options.merge ? mergeOutputs(options) : listOutputs(options);
    return makeTable(options);
  } catch (const workdir::FileError& error) {
    reportProblem(error.what());
    return 1;
  }
}
