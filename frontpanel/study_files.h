#pragma once

// What the control window reads of the study's files to start the checker,
// the runner and the dose table, and to show their results.

#include <QList>
#include <QString>
#include <QStringList>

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

} // namespace frontpanel
