#pragma once

// What an MCNP standard output holds: its tally prints, the statistical
// checks of each tally and how the run ended. The reader knows the layout of
// these parts of any output, not the tallies of one kind of deck; everything
// else in an output (input echo, tables, warnings, progress lines) is passed
// over.

#include "workdir/output_state.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dosetable {

// One bin of a tally print: a cell (a union of cells, or the total over the
// cells) and, for an energy-binned tally, one energy bin of it.
struct TallyBin {
  std::string label;  // what follows "cell": "8", "(42 43)", "total"
  std::string energy; // upper energy as printed, "total" for the sum; empty: no energy bins
  double mean = 0;
  double relativeError = 0;
};

struct Tally {
  int number = 0;
  int type = 0;                               // 4 flux, 6 energy deposition, ...
  std::string description;                    // "track length estimate of particle flux."
  std::string particles;                      // "photons"
  std::string units;                          // "1/cm**2", "mev/gram"
  long long histories = 0;                    // "nps =" of the print
  std::vector<std::string> cells;             // the "cell:" list of the volumes or masses block
  std::vector<double> cellValues;             // the volumes or masses
  std::vector<TallyBin> bins;                 // in print order
  long line = 0;                              // line of the print's "1tally"
  std::optional<std::array<bool, 10>> checks; // the "passed?" row of its ten checks
  std::string checkStatus;                    // its line of the status table, after the number
};

struct McnpOutput {
  std::string file;
  std::vector<Tally> tallies; // in order of first print; a later print replaces an earlier one
  long lines = 0;
  bool terminated = false;      // "run terminated when ..."
  long long historiesDone = -1; // "... N particle histories were done."
  bool computerTime = false;    // "computer time =" after the termination line
  long fatalLine = 0;           // first fatal-error line, 0: none
  std::string fatalText;
  long cutLine = 0; // the output ends inside a tally print, 0: it does not
  std::string cutProblem;
  // The sdef cards of the input deck as the output echoes it before the run
  // ("  281-       sdef cel 1 ..."): the card line's text and the output line
  // it stands on. Only these are kept, so a long echo costs no memory.
  struct EchoLine {
    std::string text;
    long line;
  };
  std::vector<EchoLine> echoedSourceCards;

  // A complete result: terminated normally, nothing fatal, nothing cut off.
  bool finished() const { return terminated && computerTime && fatalLine == 0 && cutLine == 0; }
  // Why the output is not a finished result ("" when it is one), and the
  // line to blame.
  std::string unfinishedReason() const;
  long unfinishedLine() const;
  const Tally* tally(int number) const;
};

// The names of the ten statistical checks, in the order of the "passed?" row.
extern const std::array<const char*, 10> kStatisticalCheckNames;

// "passed", "missed 2 of 10 (first: pdf slope)", the status table's words
// when the "passed?" row is missing, or "not found".
std::string checksVerdict(const Tally& tally);
bool checksPassed(const Tally& tally);

// Reads an output line by line; feed it every line (without its line feed)
// and call finish() once. Throws FileError at a line where the layout is
// broken (a number that is not one, a bin without its values).
class McnpOutputParser {
public:
  explicit McnpOutputParser(std::string file);
  void line(std::string_view text);
  McnpOutput finish();

private:
  enum class State { outside, tallyPrint, cellValues, checks, statusTable };
  void outsideLine(std::string_view text, std::string_view trimmed);
  void tallyLine(std::string_view text, std::string_view trimmed);
  void echoLine(std::string_view text, std::string_view trimmed);
  void beginTally(std::string_view trimmed);
  void endTally();
  void addBin(std::string_view energy, std::string_view numbers);
  [[noreturn]] void fail(const std::string& problem) const;
  Tally* findTally(int number);

  McnpOutput output_;
  workdir::OutputEnd end_; // the end of a finished run
  State state_ = State::outside;
  Tally current_;
  std::string label_;           // label of the bin whose values come next
  bool awaitingValues_ = false; // a bin label was read, its values not yet
  bool inEnergy_ = false;       // inside an energy table
  int energyLines_ = 0;         // lines of the energy table so far
  int checksTally_ = 0;         // tally of the checks being read
};

// The whole output in memory, for tests.
McnpOutput parseMcnpOutput(std::string_view text, const std::string& file);

// Streams the file in large blocks; throws FileError when it is no regular
// file of at most 4 GiB (workdir/input_file.h), cannot be read, or its
// layout is broken.
McnpOutput readMcnpOutput(const std::string& path);

} // namespace dosetable
