#pragma once

// What the control window reads of the study's files to start the checker,
// the runner and the dose table, and to show their results.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace frontpanel {

// The decks ("0005.i") of the run list, in its order, by the working
// directory's one run-list reader. Empty when it cannot be read or is
// refused (a foreign line, a deck listed twice).
QStringList runListDecks(const QString& runList);

// The rows of a dose table (workdir/csv_table.h), the header row first.
// Empty when the file cannot be read or holds a quote never closed.
QList<QStringList> readCsv(const QString& file);

// Whether a line of the runner's output says that one deck ended: "0005
// done (1.2 s)", "0005 failed: ...", "0005 stopped".
bool isDeckEndLine(const QString& line);

// A program's lines with what repeats deck after deck said once: lines that
// begin with a deck's name ("0003.i:36: warning: ...", "0003.i: 0 errors")
// and differ in nothing else become one line, "in all 6 decks: ..." (or "in
// 2 of 6 decks (0001.i, 0004.i): ..."), where the first of them stood.
// Other lines, and a deck's line said by that deck alone, stay as they are.
QStringList groupedDeckLines(const QStringList& lines, int deckCount);

// The text the window shows when there is nothing to run or check yet.
inline const QString kNoDecksYet = "no decks yet: Generate first";

// A run script whose program the shell could not start.
struct UnstartableProgram {
  QString script;  // "0005.sh"
  QString program; // as the script names it: "/bin/mcnp5"
  QString problem; // "not found", "not found on PATH", "is not executable"
};

// The first of the run scripts ("0005.sh") whose program cannot be started;
// nothing when every one can (a script that cannot be read, or is not of the
// generator's one-line form, is left to the run to report).
std::optional<UnstartableProgram> unstartableProgram(const QStringList& scripts);

// The message for such a script, naming the MCNP path it came from.
QString unstartableText(const UnstartableProgram& unstartable);

// Quorvelin's own photon transport where the shell or this window finds it:
// ./photonrun, on PATH, or beside `programFolder` (the window's own folder).
// Empty when it is not installed.
QString installedPhotonTransport(const QString& programFolder);

} // namespace frontpanel
