#pragma once

// What the control window reads from the deck generator's terminal output:
// the generator shows each run script it wrote ("<MCNP program> i=0005.i
// o=0005.o"), one per deck, after writing all decks.

#include <QString>

namespace frontpanel {

// The deck name ("0005.i") when `line` is a run script's line as the
// generator shows it; empty otherwise.
QString deckOfRunScriptLine(const QString& line);

// The number of path points in the count file (n.tmp): its first word as a
// positive integer, or 0 when it holds none.
int pathPointCount(const QString& file);

// "deck k of n", or "deck k" when the count is unknown (0).
QString deckProgressText(int deck, int count);

} // namespace frontpanel
