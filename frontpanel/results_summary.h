#pragma once

// The answer of a study as the results window's Summary shows it, read from
// the dose table's files in the current directory: the effective dose over
// the path (path_dose.csv, with a stay and a source strength) or per source
// particle at each position (tissue_doses.csv), the equivalent doses of the
// tissues with 1 sigma, where the numbers came from, and how many results
// missed their statistical checks. Columns are found by their header names.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace frontpanel {

struct TissueDose {
  QString tissue;
  double dose = 0;
  double sigma = 0;
};

struct ResultsSummary {
  // Over the path, in Sv, when path_dose.csv holds its total.
  std::optional<TissueDose> effectiveOverPath;
  double pathSeconds = 0;
  // Per source particle (Sv), the position where it is highest.
  std::optional<TissueDose> highestEffectivePerParticle;
  QString highestDeck;
  // The share of the ICRP 103 tissue weights the tallied tissues cover.
  double coveredWeights = 0;
  // Equivalent doses, highest first: over the path (Sv) when there is one,
  // otherwise at the position of the highest effective dose, per particle.
  QList<TissueDose> tissues;
  // What produced the numbers, each once ("stand-in, not MCNP", "MCNP").
  QStringList provenance;
  int rows = 0;         // rows of doses.csv
  int missedChecks = 0; // rows whose checks were missed or not computed
  int highErrors = 0;   // rows with a relative error above 0.10
};

ResultsSummary readResultsSummary();

// The Summary tab's text: the answer first, then the tissues, then where
// the numbers came from and the checks.
QString summaryText(const ResultsSummary& summary);

// What produced a row of doses.csv, from its producer column, or from its
// note where it has none (a table written before the column).
QString rowProvenance(const QStringList& header, const QStringList& row);

} // namespace frontpanel
