#pragma once

// The blocks of an input deck, in the order they are written. Each returns
// its complete lines, every one ended by a line feed.

#include "deck/deck_variant.h"
#include "deck/phantommaker.h"
#include "deck/world_box.h"

#include <string>
#include <vector>

namespace deck {

// The title line and "c Cell Cards".
std::string deckHeader();

// "imp:" + designators + "=1" (or "=0" for the outside cell).
std::string importanceItem(const std::string& designators, bool zero = false);

// The 47 cell cards and the end of the cell block. `sourceDensity` is the
// source cell's mass density as MCNP takes it (negative).
std::string cellCards(const std::string& designators, float sourceDensity);

// The surface block: the phantom's fixed surfaces, the source sphere at the
// point and the six planes of the world box.
std::string surfaceCards(const SourcePoint& point, float radius, const WorldBox& box);

// The volume card and the five coordinate transformations.
std::string volumeAndTransformationCards();

// "c Material Cards", the source material m1 (its smat.tmp text) and the
// tissue materials m2 to m5.
std::string materialCards(const std::string& sourceMaterial, MaterialVariant variant);

// "mode" and the mode text in its whole 10-character field.
std::string modeCard(const std::string& modeText);

// "c Source Cards" and the sdef card for a source in cell 1 at the point.
std::string sourceDefinition(SourceType type, Particle particle, float energy,
                             const SourcePoint& point);

// The line spectrum (distribution 1) and the radial distribution over the
// source sphere (distribution 2).
std::string spectrumCards(const std::vector<float>& energies,
                          const std::vector<float>& probabilities, float radius);

// "c Tally Cards" and the 28 organ tallies with their comment cards; with
// `everyOrgan`, after them a flux and a deposition tally for each organ cell
// that the 28 leave out (tally numbers 144 and 146 onwards).
std::string tallyCards(const std::string& tallyParticle, bool everyOrgan = false);

// The organ cells that only the every-organ tallies score, in cell-card
// order, each with the name its tallies' comments give it (the cell's
// comment; a part list after ":" dropped, bare "contents" named after
// the wall around them).
struct OrganCell {
  int cell;
  const char* name;
};
const std::vector<OrganCell>& untalliedOrganCells();

// The history count, the deck's last line.
std::string npsCard(int histories);

} // namespace deck
