#pragma once

// The mass table of a deck (deckcheck --masses): every cell of tissue with
// its density, measured volume and mass, beside the ICRP 89 reference
// adult-male mass of the organ where the cell is one of the phantom's
// organs, and why the model differs where it differs by more than 10 %.

#include "geometry/deck_check.h"
#include "geometry/model.h"

#include <string>

namespace deckcheck {

// Markdown: a line naming the deck, the table, and the notes on the
// differences. `report` holds the deck's measured volumes.
std::string massTable(const geometry::Model& model, const geometry::CheckReport& report);

} // namespace deckcheck
