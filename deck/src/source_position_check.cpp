#include "deck/source_position_check.h"

#include "deck/input_error.h"
#include "deck/phantommaker.h"
#include "deck/value_text.h"

#include "geometry/deck_reader.h"
#include "geometry/source_sphere.h"

namespace deck {
namespace {

// "47 (pancreas) and 63 (trunk)"
std::string cellList(const geometry::Model& model, const std::vector<int>& cells) {
  std::string text;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const geometry::Cell& cell = model.cells[static_cast<std::size_t>(cells[i])];
    text += i == 0 ? "" : i + 1 == cells.size() ? " and " : ", ";
    text += std::to_string(cell.number);
    if (!cell.comment.empty()) {
      text += " (" + cell.comment + ")";
    }
  }
  return text;
}

} // namespace

void checkSourcePositions(const CheckedRun& checked) {
  const RunInputs& run = checked.inputs;
  if (run.xs.empty()) {
    return;
  }
  const float radius = checked.firstDeck.radius;
  const std::string firstDeck = deckText({run.xs[0], run.ys[0], run.z}, checked.box, run.sourceType,
                                         run.energy, checked.firstDeck);
  const geometry::Model model = geometry::parseDeck(firstDeck, "the deck of position 1");
  for (std::size_t i = 0; i < run.xs.size(); ++i) {
    const geometry::Vec3 centre{run.xs[i], run.ys[i], run.z};
    const geometry::SphereReach reach = geometry::sourceSphereReach(model, centre, radius);
    if (reach.cells.empty() && !reach.leavesWorldBox) {
      continue;
    }
    std::string problem = "position " + std::to_string(i + 1) + " (" + decimalText(run.xs[i]) +
                          ", " + decimalText(run.ys[i]) + ", " + decimalText(run.z) +
                          "): the source sphere of radius " + decimalText(radius);
    if (!reach.cells.empty()) {
      problem += " reaches into cell" + std::string(reach.cells.size() > 1 ? "s " : " ") +
                 cellList(model, reach.cells);
    }
    if (reach.leavesWorldBox) {
      problem += std::string(reach.cells.empty() ? "" : " and") + " leaves the world box";
    }
    throw InputError("x.tmp/y.tmp", problem);
  }
}

} // namespace deck
