/*
 * Finds the sphere to draw for a deck's source. The path runs from the source cell's number to the
 * cell, to the root of its region, to the one surface there, and ends in a centre and a radius. A
 * step that fails throws SourceError with the deck's name and a line number.
 */
#include "render/source_marks.h"

#include "deck/phantom.h"

#include <string>

namespace render {

namespace {

[[noreturn]] void refuse(const geometry::Model& deck, int line, const std::string& problem) {
  throw SourceError(deck.name + ":" + std::to_string(line) + ": " + problem);
}

} // namespace

SourceMark sourceSphereOf(const geometry::Model& deck) {
  const int sourceCellNumber =
      deck.source && deck.source->cell ? *deck.source->cell : ::deck::kSourceCell;
  const int cellIndex = deck.cellIndex(sourceCellNumber);
  if (cellIndex < 0) {
    refuse(deck, deck.source ? deck.source->line : 1,
           "no source cell " + std::to_string(sourceCellNumber));
  }
  const geometry::Cell& cell = deck.cells[cellIndex];
  const geometry::RegionNode& root = cell.region.nodes.at(cell.region.root);
  // The region must be a single half-space on the negative side, which for a sphere is its inside.
  if (root.kind != geometry::RegionNode::Kind::halfspace || !root.negative) {
    refuse(deck, cell.line, "the source cell is not the inside of one surface");
  }
  const geometry::Surface& surface = deck.surfaces.at(root.surface);
  const std::vector<double>& c = surface.coefficients;
  // The sphere's centre in the surface's own frame, then in the deck's.
  geometry::Vec3 centre;
  double radius = 0;
  // The coefficient count is tested along with the mnemonic, so the indexing stays in range. "sx 4
  // 2" gives centre (4, 0, 0) and radius 2.
  if (surface.mnemonic == "s" && c.size() == 4) {
    centre = {c[0], c[1], c[2]};
    radius = c[3];
  } else if (surface.mnemonic == "so" && c.size() == 1) {
    radius = c[0];
  } else if ((surface.mnemonic == "sx" || surface.mnemonic == "sy" || surface.mnemonic == "sz") &&
             c.size() == 2) {
    const char axis = surface.mnemonic[1];
    centre = {axis == 'x' ? c[0] : 0, axis == 'y' ? c[0] : 0, axis == 'z' ? c[0] : 0};
    radius = c[1];
  } else {
    refuse(deck, surface.line,
           "the source cell's surface " + std::to_string(surface.number) + " is not a sphere");
  }
  if (surface.transformation != 0) {
    const int index = deck.transformationIndex(surface.transformation);
    if (index >= 0) {
      const geometry::Transformation& tr = deck.transformations[index];
      // The local coordinates weight the three axes before the origin is added; the radius is
      // carried over unscaled.
      centre = tr.origin + centre.x * tr.axes[0] + centre.y * tr.axes[1] + centre.z * tr.axes[2];
    }
  }
  return {centre, radius};
}

} // namespace render
