#pragma once

// What the control window makes of a finished MCNP run chain (fullrun.sh):
// its decks in order, which of them ran, and which one stopped the chain.

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

namespace frontpanel {

// The deck numbers ("0005") of the chain's run scripts ("./0005.sh &&"),
// in the order in which they run. Empty when the file cannot be read.
QStringList chainDecks(const QString& chainFile);

// When each deck's MCNP output (NNNN.o) was last written; no entry for a deck
// without output.
using OutputTimes = QMap<QString, QDateTime>;
OutputTimes outputTimes(const QStringList& decks);

// The decks whose output is new or rewritten since `before` was taken.
QStringList decksWithNewOutput(const QStringList& decks, const OutputTimes& before);

// The deck that stopped a failed chain: the last deck of the chain that its
// diagnostics name ("./0002.sh: 1: /bin/mcnp5: not found", "... 0002.i
// failed"); otherwise the first deck of the chain that wrote no new output;
// otherwise the last deck. Empty for a chain without decks.
QString failedDeck(const QStringList& decks, const QStringList& withNewOutput,
                   const QStringList& diagnostics);

// The output area's report of the ended chain: "MCNP runs done: 4 decks",
// or "MCNP runs failed at deck 0002.i" and "decks done before it: 1 of 4"
// (or "MCNP runs failed" alone when the chain had no decks), then the
// diagnostics.
QString chainReport(bool succeeded, const QStringList& decks, const QStringList& withNewOutput,
                    const QStringList& diagnostics);

} // namespace frontpanel
