/*
 * Settles which cells fill a box from the signs of their surfaces. classifyBox fills the signs and
 * cell values, straddlingSurfaces lists the undecided surfaces behind the partial cells, and
 * patternCells finds the cells for one choice of signs on those surfaces. They work on the
 * caller's sign array, where 0 means undecided, so each relies on what classifyBox left there.
 */
#include "box_classifier.h"

#include "region_eval.h"

#include <algorithm>

namespace geometry {

void classifyBox(const Model& model, const std::vector<std::vector<int>>& ownSurfaces,
                 const Box& box, const std::vector<int>& candidates,
                 std::vector<std::int8_t>& signs, std::vector<std::int8_t>& cellValues) {
  // Only the candidates' own surfaces, each once: the work follows what the
  // box holds, not the size of the deck or the length of "#n" chains.
  constexpr std::int8_t kPending = 3;
  // signOverBox may itself answer 0, so without the pending mark a surface shared by several
  // candidates would be computed again for each of them.
  for (int c : candidates)
    for (int s : ownSurfaces[c])
      if (signs[s] == 0)
        signs[s] = kPending;
  for (int c : candidates)
    for (int s : ownSurfaces[c])
      if (signs[s] == kPending)
        signs[s] = static_cast<std::int8_t>(signOverBox(model.surfaces[s], box));

  cellValues.assign(model.cells.size(), -1);
  for (int c : candidates)
    cellValues[c] = ArrayContext::kUnknown;
  ArrayContext context{model, signs.data(), cellValues.data()};
  for (int c : candidates)
    context.cellValue(c);
}

} // namespace geometry

namespace geometry {

void patternCells(const Model& model, const std::vector<int>& candidates,
                  const std::vector<int>& partial, const std::vector<std::int8_t>& boxValues,
                  std::vector<std::int8_t>& signs, const std::vector<int>& straddling,
                  unsigned pattern, std::vector<int>& cells) {
  // Pattern 5 over three surfaces gives them +1, -1, +1. The list must not be longer than an
  // unsigned int has bits.
  for (std::size_t i = 0; i < straddling.size(); ++i)
    signs[straddling[i]] = pattern & (1u << i) ? 1 : -1;
  std::vector<std::int8_t> values = boxValues;
  // Only the partial cells are worked out anew; decided cells keep their value over the box
  // whatever the pattern.
  for (int c : partial)
    values[c] = ArrayContext::kUnknown;
  ArrayContext context{model, signs.data(), values.data()};
  cells.clear();
  for (int c : candidates)
    if (context.cellValue(c) > 0)
      cells.push_back(c);
  // Back to undecided, so that the next pattern starts from the box's own signs.
  for (int s : straddling)
    signs[s] = 0;
}

std::vector<int> straddlingSurfaces(const Model& model, const std::vector<int>& partial,
                                    const std::vector<std::int8_t>& signs,
                                    std::vector<std::int8_t>& cellValues) {
  ArrayContext context{model, signs.data(), cellValues.data()};
  std::vector<int> found;
  // A cell reached again through "#n" adds nothing new.
  std::vector<char> visited(model.cells.size(), 0);
  for (int c : partial) {
    const Region& region = model.cells[c].region;
    visited[c] = 1;
    undecidedSurfaces(model, region, region.root, context, visited, found);
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

} // namespace geometry
