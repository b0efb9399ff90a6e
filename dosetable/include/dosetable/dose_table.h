#pragma once

// Organ doses of a run: for each deck and organ the flux and the energy
// deposition its tallies give per source particle, and the absorbed dose.

#include "dosetable/deck_facts.h"
#include "dosetable/provenance.h"
#include "mcnp/results.h"

#include "workdir/deck_numbers.h"
#include "workdir/file_error.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace dosetable {

// Joules per MeV over kilograms per gram: MeV/g to Gy.
constexpr double kGrayPerMevPerGram = 1.602176634e-10;
// The relative error above which a tally value is not to be trusted.
constexpr double kLargestTrustedError = 0.10;

struct DoseRow {
  int deck = 0;
  double x = 0, y = 0, z = 0;            // source position, cm
  std::string organ;                     // the organ, and its bin when its tallies have several
  int fluxTally = 0;                     // 0: none
  std::optional<double> flux, fluxError; // 1/cm2 per source particle
  int depositionTally = 0;               // 0: none
  std::optional<double> deposition, depositionError; // MeV/g per source particle
  std::string depositionBin;                         // its cells, "42 43", or "total"
  std::optional<double> dose;                        // Gy per source particle
  std::optional<double> doseRate;                    // Gy/h at the source rate
  // "passed", or which value failed which check: a tally that missed one of
  // its ten checks, a relative error above 0.10, or checks not computed.
  std::string verdict;
  // Values of the row (flux, deposition) that failed a check: their tally
  // missed one of the ten, or their relative error is above 0.10.
  int failedValues = 0;
  int largeErrorValues = 0;           // of those, with a relative error above 0.10
  std::array<int, 10> missedChecks{}; // per check, the values whose tally missed it
  int uncomputedValues = 0;           // values whose tally's checks were not computed
  std::string producer;               // what produced the numbers: "MCNP (MCNP6, 6.2)", ...
  std::string note;
};

// What became of one deck asked for.
struct DeckReport {
  int deck = 0;
  bool included = false;
  bool notRun = false;  // its output is missing
  std::string problem;  // one diagnostic line when it was left out
  std::string producer; // of its output, when it was read
};

struct DoseTable {
  std::vector<DoseRow> rows; // decks in the order asked, organs in tally order
  std::vector<DeckReport> decks;
  bool complete() const; // every deck asked is in the table
};

// The rows of one deck. Throws workdir::FileError when the output is not a finished
// run of this deck's problem (its tallies, types or bins differ).
std::vector<DoseRow> doseRows(int deck, const DeckFacts& facts, const mcnp::McnpOutput& output,
                              std::optional<double> sourceRate);

// Reads NNNN.i and NNNN.o of each deck in the current directory. A deck that
// cannot be read, or whose output is not that of the deck as it is now (the
// deck changed since, or its latest run failed: workdir/output_state.h), is
// left out with its problem; the others go on.
DoseTable buildDoseTable(const std::vector<int>& decks, std::optional<double> sourceRate);

// What produced the numbers of the decks read: one producer's words when
// they all agree ("stand-in, not MCNP"), otherwise "mixed sources: " and
// each producer with its decks. "no deck read" when none was.
std::string tableProvenance(const DoseTable& table);

// "0005" for deck 5.
using workdir::numberText;

} // namespace dosetable
