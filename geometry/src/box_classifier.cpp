#include "box_classifier.h"

#include "region_eval.h"

namespace geometry {

void classifyBox(const Model& model, const std::vector<std::vector<int>>& cellSurfaces,
                 const Box& box, const std::vector<int>& candidates,
                 std::vector<std::int8_t>& signs, std::vector<std::int8_t>& cellValues) {
  constexpr std::int8_t kPending = 3;
  for (int c : candidates)
    for (int s : cellSurfaces[c])
      if (signs[s] == 0)
        signs[s] = kPending;
  for (std::size_t s = 0; s < signs.size(); ++s)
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
