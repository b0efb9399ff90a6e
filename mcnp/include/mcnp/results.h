#pragma once

// What an MCNP run gives: its tallies with every bin's mean and relative
// error, the ten statistical checks of each tally, its fluctuation chart and
// how the run ended. Read from the standard output (output.h) or the MCTAL
// file (mctal.h), either told apart by results_file.h, merged over
// independent runs (merge.h) and written back in MCNP's layout
// (output_writer.h).

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mcnp {

// One bin of a tally: a place (cell, surface or detector bin) and, when the
// tally has them, one bin of each of its other axes. Each axis label is as
// the output prints it ("2.0000E-01" for an energy bin's upper bound,
// "total" for a total bin), empty when the tally has no such bins.
struct TallyBin {
  std::string label;       // the place: "8", "(42 43)", "total"; a detector's ordinal "1"
  bool uncollided = false; // a point detector's uncollided part
  std::string user;        // user bins (FU)
  std::string segment;     // segments (FS)
  std::string multiplier;  // multiplier bins (FM)
  std::string cosine;      // cosine bins (C)
  std::string energy;      // energy bins (E): upper bound, or "total"
  std::string time;        // time bins (T): upper bound, or "total"
  double mean = 0;
  double relativeError = 0;
};

// One line of a tally fluctuation chart.
struct ChartLine {
  long long histories = 0;
  double mean = 0, relativeError = 0, figureOfMerit = 0;
};

// A point detector's place ("detector located at x,y,z = ...").
struct Detector {
  double x = 0, y = 0, z = 0;
};

// One of the ten statistical checks of a tally. A check the program did not
// compute is never counted as passed.
enum class Check { passed, missed, notComputed };

struct Tally {
  int number = 0;
  int type = 0;                    // 1, 2, 4, 5, 6, 7, 8 (the * and + forms the same)
  std::string description;         // "track length estimate of particle flux."
  std::string particles;           // "photons"
  std::string units;               // "1/cm**2", "mev/gram"
  std::string placeKind;           // "cell", "surface" or "detector"
  long long histories = 0;         // "nps =" of the print
  std::vector<std::string> cells;  // the "cell:" (or "surface:") list of the volumes block
  std::vector<double> cellValues;  // its volumes, areas or masses
  std::vector<Detector> detectors; // type 5: in bin order
  std::vector<TallyBin> bins;      // t varying fastest, then e, c, m, s, u, uncollided, place
  std::vector<ChartLine> chart;    // the fluctuation chart of its tfc bin
  long line = 0;                   // line of the print's "1tally" (MCTAL: of "tally")
  std::optional<std::array<Check, 10>> checks; // the "passed?" row of its ten checks
  std::string checkStatus;                     // its line of the status table, after the number
};

// A block that could not be read: the reader steps over it and goes on.
struct Warning {
  long line = 0;
  int tally = 0; // the tally it belongs to, 0: none
  std::string problem;
};

// The program that wrote a run's results.
struct Producer {
  enum class Kind { mcnp, photonTransport, standIn };
  Kind kind = Kind::mcnp;
  // MCNP: the code and version its output names ("MCNP6, 6.2", from the
  // "Code Name & Version" line; "mcnp6 6" from a MCTAL header), "" when
  // the file names none.
  std::string version;
  bool operator==(const Producer& other) const {
    return kind == other.kind && version == other.version;
  }
  bool operator!=(const Producer& other) const { return !(*this == other); }
};

struct McnpOutput {
  std::string file;
  std::string title;          // the problem's title (the deck's first line)
  Producer producer;          // from the code line and the title
  std::vector<Tally> tallies; // in order of first print; a later print replaces an earlier one
  std::vector<Warning> warnings;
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
  // The first warning about this tally, or nothing.
  const Warning* warningOf(int number) const;
};

// The names of the ten statistical checks, in the order of the "passed?" row.
extern const std::array<const char*, 10> kStatisticalCheckNames;

// The verdict of a tally's checks as a whole: passed when all ten passed,
// missed when any was missed, not computed otherwise (some or all not
// computed, or no checks in the file at all).
enum class ChecksVerdict { passed, missed, notComputed };
ChecksVerdict checksOverall(const Tally& tally);

// "passed", "missed 2 of 10 (first: pdf slope)", "not computed", the status
// table's words when the "passed?" row is missing, or "not found".
std::string checksVerdict(const Tally& tally);
bool checksPassed(const Tally& tally);

// The status table's words for a tally whose checks were not computed.
extern const char* const kChecksNotComputed;

// The words that mark Quorvelin's own programs: an output or MCTAL file whose
// title or code line holds them is no MCNP result.
extern const char* const kStandInTitle;        // "Quorvelin MCNP stand-in, not MCNP"
extern const char* const kPhotonTransportCode; // "Quorvelin photon transport, not MCNP"

// The producer a file's code line (its "Code Name & Version" text, or a
// MCTAL header's code and version) and title name.
Producer producerOf(std::string_view codeLine, std::string_view title);

// How the results name their producer: "MCNP (MCNP6, 6.2)", "MCNP",
// "photon transport, not MCNP" or "stand-in, not MCNP".
std::string producerText(const Producer& producer);

// The producer of runs merged or tabulated together: their own when they
// agree; otherwise the one furthest from MCNP (stand-in, then photon
// transport), so that a mixture is never passed off as MCNP.
Producer combinedProducer(const Producer& a, const Producer& b);

// One warning as a diagnostic line: "FILE:LINE: problem".
std::string warningText(const McnpOutput& output, const Warning& warning);

} // namespace mcnp
