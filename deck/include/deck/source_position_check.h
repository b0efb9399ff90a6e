#pragma once

#include "deck/phantommaker.h"
#include "deck/run_check.h"

#include <memory>

namespace geometry {
struct Model;
class SourceSphereSearch;
} // namespace geometry

namespace deck {

// The source spheres of a run against the phantom's geometry: a sphere that
// would reach into a cell other than the source and air cells, or out of
// the world box, is refused (InputError naming the cells with their organ
// names). The geometry engine reads the deck of the first position once,
// the phantom being the same in every deck; its first query builds the
// engine's search structure, which makes this the slowest of the checks
// before writing, so the drivers run it last.
class SourceSphereCheck {
public:
  explicit SourceSphereCheck(const CheckedRun& run);

  // Every position of the path, with the radius read for the run: the
  // diagnostic names x.tmp/y.tmp, the position's number and coordinates.
  void checkPath() const;

  // The sphere of one deck, when the radius read again for it differs from
  // the run's (r.tmp edited during the run): the diagnostic names r.tmp.
  void checkDeck(const SourcePoint& point, float radius) const;

private:
  const geometry::Model& model() const;
  const geometry::SourceSphereSearch& search() const;

  CheckedRun run_;
  mutable std::shared_ptr<const geometry::Model> model_;               // read on first use
  mutable std::shared_ptr<const geometry::SourceSphereSearch> search_; // of model_
};

} // namespace deck
