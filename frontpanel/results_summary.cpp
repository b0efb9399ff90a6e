/*
 * Condenses three CSV tables of a study into one summary and words that summary as text. The
 * totals over the path are read first, then the doses of each deck, whose tissues are used only if
 * the path table supplied none, so the order of these two steps matters. The dose table adds where
 * the results came from and how many are statistically doubtful. Missing tables or columns do not
 * stop the reading; they leave defaults that the text then reports.
 */
#include "results_summary.h"

#include "study_files.h"

#include <QMap>

#include <algorithm>

namespace frontpanel {
namespace {

// A CSV file as rows with a header: the value of a named column.
struct Table {
  QStringList header;
  QList<QStringList> rows;

  explicit Table(const QString& file) {
    QList<QStringList> all = readCsv(file);
    if (!all.isEmpty()) {
      header = all.takeFirst();
      rows = all;
    }
  }
  // An unknown column and a row shorter than the header both give an empty string, so callers need
  // no bounds check.
  QString value(const QStringList& row, const QString& column) const {
    const int at = header.indexOf(column);
    return at >= 0 && at < row.size() ? row[at] : QString();
  }
  // Text that is not a number, the empty string included, gives no value, which keeps a missing
  // number apart from a real zero.
  std::optional<double> number(const QStringList& row, const QString& column) const {
    bool ok = false;
    const double x = value(row, column).toDouble(&ok);
    return ok ? std::optional<double>(x) : std::nullopt;
  }
};

const QString kEffective = "effective dose, male phantom";

} // namespace

// A filled producer column decides; otherwise the note is searched for one of the known phrases,
// and a row with neither counts as MCNP.
QString rowProvenance(const QStringList& header, const QStringList& row) {
  const int column = header.indexOf("producer");
  if (column >= 0 && column < row.size() && !row[column].isEmpty()) {
    return row[column];
  }
  const int note = header.indexOf("note");
  const QString text = note >= 0 && note < row.size() ? row[note] : QString();
  for (const char* word : {"photon transport, not MCNP", "stand-in, not MCNP"}) {
    if (text.contains(word)) {
      return word;
    }
  }
  return "MCNP";
}

ResultsSummary readResultsSummary() {
  ResultsSummary summary;
  const Table path("path_dose.csv");
  for (const QStringList& row : path.rows) {
    if (path.value(row, "deck") != "total") {
      continue;
    }
    const auto dose = path.number(row, "dose");
    const auto sigma = path.number(row, "dose_sigma");
    // A total without a readable dose is dropped, while a missing sigma merely becomes 0.
    if (!dose) {
      continue;
    }
    const TissueDose value{path.value(row, "name"), *dose, sigma.value_or(0)};
    if (path.value(row, "kind") == kEffective) {
      summary.effectiveOverPath = value;
      summary.pathSeconds = path.number(row, "seconds").value_or(0);
    } else if (path.value(row, "kind") == "equivalent dose") {
      summary.tissues << value;
    }
  }

  const Table tissues("tissue_doses.csv");
  // Tissue doses are collected for every deck, because the deck with the highest effective dose is
  // known only after the last row.
  QMap<QString, QList<TissueDose>> perDeck;
  for (const QStringList& row : tissues.rows) {
    const QString deck = tissues.value(row, "deck");
    const QString tissue = tissues.value(row, "tissue");
    const auto dose = tissues.number(row, "equivalent_sv");
    if (!dose) {
      continue;
    }
    const TissueDose value{tissue, *dose, tissues.number(row, "equivalent_sigma_sv").value_or(0)};
    if (tissue == kEffective) {
      // Its weight column holds the share of the weights it covers.
      summary.coveredWeights = tissues.number(row, "tissue_weight").value_or(0);
      // The comparison is strict, so of two decks with equal doses the one that comes first in the
      // table stays.
      if (!summary.highestEffectivePerParticle ||
          value.dose > summary.highestEffectivePerParticle->dose) {
        summary.highestEffectivePerParticle = value;
        summary.highestDeck = deck;
      }
    } else if (tissue != "remainder") {
      perDeck[deck] << value;
    }
  }
  if (!summary.highestDeck.isEmpty()) {
    if (summary.tissues.isEmpty()) {
      summary.tissues = perDeck.value(summary.highestDeck);
    }
  }
  std::sort(summary.tissues.begin(), summary.tissues.end(),
            [](const TissueDose& a, const TissueDose& b) { return a.dose > b.dose; });

  const Table doses("doses.csv");
  for (const QStringList& row : doses.rows) {
    ++summary.rows;
    const QString provenance = rowProvenance(doses.header, row);
    if (!summary.provenance.contains(provenance)) {
      summary.provenance << provenance;
    }
    // An empty or absent entry counts here too, which is why the report says "missed a check or
    // were not checked".
    if (doses.value(row, "checks") != "passed") {
      ++summary.missedChecks;
    }
    // The larger of the two errors decides, and a missing one counts as 0: 0.04 and 0.12 give
    // 0.12, which is counted, whereas exactly 0.10 is not.
    const double error = std::max(doses.number(row, "flux_rel_error").value_or(0),
                                  doses.number(row, "deposition_rel_error").value_or(0));
    if (error > 0.10) {
      ++summary.highErrors;
    }
  }
  return summary;
}

namespace {

// Four significant digits for the dose and two for its sigma: 0.0012345 and 0.00005671 become
// 0.001234 or 0.001235, depending on binary rounding, and 5.7e-05.
QString withSigma(const TissueDose& dose, const QString& unit) {
  return QString("%1 ± %2 %3").arg(dose.dose, 0, 'g', 4).arg(dose.sigma, 0, 'g', 2).arg(unit);
}

} // namespace

QString summaryText(const ResultsSummary& summary) {
  QStringList lines;
  const QString covered = QString("male phantom, covering %1 of the tissue weights")
                              .arg(summary.coveredWeights, 0, 'f', 2);
  // The dose over the path takes precedence; the highest dose per source particle is shown only
  // without it.
  if (summary.effectiveOverPath) {
    lines << QString("Effective dose over the path (%1 s): %2")
                 .arg(summary.pathSeconds, 0, 'g', 6)
                 .arg(withSigma(*summary.effectiveOverPath, "Sv"))
          << "(" + covered + ")";
  } else if (summary.highestEffectivePerParticle) {
    lines << QString("Effective dose per source particle, highest at deck %1: %2")
                 .arg(summary.highestDeck, withSigma(*summary.highestEffectivePerParticle, "Sv"))
          << "(" + covered + "; give a stay and a source strength for the dose over the path)";
  } else {
    lines << "No effective dose: the dose table holds none";
  }
  lines << "";
  lines << (summary.effectiveOverPath ? "Equivalent doses over the path:"
                                      : "Equivalent doses per source particle at that position:");
  for (const TissueDose& tissue : summary.tissues) {
    lines << "  " + tissue.tissue + ": " + withSigma(tissue, "Sv");
  }
  lines << "";
  lines << "Where the numbers come from: " + (summary.provenance.isEmpty()
                                                  ? QString("no results")
                                                  : summary.provenance.join("; "));
  // Each provenance is listed once, so more than one entry means that rows came from different
  // sources.
  if (summary.provenance.size() > 1) {
    lines << "The study mixes results of different programs.";
  }
  lines << QString("Statistical checks: %1 of %2 results missed a check or were not checked; "
                   "%3 have a relative error above 0.10")
               .arg(summary.missedChecks)
               .arg(summary.rows)
               .arg(summary.highErrors);
  return lines.join('\n');
}

} // namespace frontpanel
