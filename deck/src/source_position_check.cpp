#include "deck/source_position_check.h"

#include "deck/input_error.h"
#include "deck/phantom.h"
#include "deck/value_text.h"

#include "geometry/deck_reader.h"
#include "geometry/point_query.h"
#include "geometry/source_sphere.h"

namespace deck {
namespace {

// "47 (pancreas) and 63 (trunk)"
std::string cellList(const geometry::Model& model, const std::vector<int>& cells) {
  std::string text;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // The entries are indices into model.cells, not cell numbers; the text shows the number. Three
    // cells without comments give "47, 52 and 63".
    const geometry::Cell& cell = model.cells[static_cast<std::size_t>(cells[i])];
    text += i == 0 ? "" : i + 1 == cells.size() ? " and " : ", ";
    text += std::to_string(cell.number);
    if (!cell.comment.empty()) {
      text += " (" + cell.comment + ")";
    }
  }
  return text;
}

// What the sphere reaches, as the end of a diagnostic; empty when it stays
// in the air around the body.
std::string sphereProblem(const geometry::Model& model, const geometry::SourceSphereSearch& search,
                          const SourcePoint& point, float radius) {
  const geometry::SphereReach reach =
      search.reach({{point.x, point.y, point.z}, radius}, sourceSphereCells());
  std::string problem;
  if (!reach.cells.empty()) {
    problem += " reaches into cell" + std::string(reach.cells.size() > 1 ? "s " : " ") +
               cellList(model, reach.cells);
  }
  if (reach.leavesWorldBox) {
    problem += std::string(reach.cells.empty() ? "" : " and") + " leaves the world box";
  }
  return problem;
}

std::string coordinates(const SourcePoint& point) {
  return "(" + decimalText(point.x) + ", " + decimalText(point.y) + ", " + decimalText(point.z) +
         ")";
}

} // namespace

SourceSphereCheck::SourceSphereCheck(const CheckedRun& run) : run_(run) {}

const geometry::Model& SourceSphereCheck::model() const {
  if (!model_) {
    const RunInputs& in = run_.inputs;
    // The source cards do not change the geometry, so it is read from the
    // deck of a one-line source: a spectrum's lines may be written so that
    // MCNP cannot read them (a probability of 1000 or more begins its line
    // with four blanks, no continuation), and that is no geometry's fault.
    const std::string firstDeck = deckText({in.xs.at(0), in.ys.at(0), in.z}, run_.box,
                                           SourceType::discrete, 1.0f, run_.firstDeck);
    // Without its source sphere the deck is the geometry of every deck of
    // the run (the source cell is allowed anyway), whose locator deckcheck
    // and deckrun keep in the working directory too.
    geometry::Model model = geometry::withoutSourceSphere(
        geometry::parseDeck(firstDeck, "the deck of position 1"), kSourceCell);
    model.cacheDirectory = ".";
    model_ = std::make_shared<const geometry::Model>(std::move(model));
  }
  return *model_;
}

const geometry::SourceSphereSearch& SourceSphereCheck::search() const {
  if (!search_)
    search_ = std::make_shared<const geometry::SourceSphereSearch>(model());
  return *search_;
}

void SourceSphereCheck::checkPath() const {
  const RunInputs& in = run_.inputs;
  const float radius = run_.firstDeck.radius;
  for (std::size_t i = 0; i < in.xs.size(); ++i) {
    const SourcePoint point{in.xs[i], in.ys[i], in.z};
    const std::string problem = sphereProblem(model(), search(), point, radius);
    if (!problem.empty()) {
      throw InputError("x.tmp/y.tmp", "position " + std::to_string(i + 1) + " " +
                                          coordinates(point) + ": the source sphere of radius " +
                                          decimalText(radius) + problem);
    }
  }
  if (model_)
    geometry::keepLocator(*model_);
}

void SourceSphereCheck::checkDeck(const SourcePoint& point, float radius) const {
  if (radius == run_.firstDeck.radius) {
    return; // checked with the path
  }
  const std::string problem = sphereProblem(model(), search(), point, radius);
  if (!problem.empty()) {
    throw InputError("r.tmp", "source radius " + decimalText(radius) +
                                  " (changed during the run): the source sphere at " +
                                  coordinates(point) + problem);
  }
}

} // namespace deck
