#pragma once

// What deckplot draws: one slice of a deck, or a run's path over the top
// and front views of its first deck.

#include "render/colours.h"
#include "render/picture.h"
#include "render/view.h"

#include "geometry/model.h"

#include <optional>
#include <string>
#include <vector>

namespace render {

struct PlotOptions {
  ViewKind view = ViewKind::front;
  // Of the slice plane along the view's normal, cm: 0 when not given; for a
  // run, the top view's height, the first source's when not given.
  std::optional<double> position;
  double pixelsPerCm = 4;
  Colouring colouring = Colouring::byMaterial;
  std::optional<Extent> extent; // none: the body and the path, see defaultExtent
};

// The phantom's body with a margin (x -25..25, y -15..15, z -85..105 cm),
// widened to hold every source sphere of the path with 5 cm to spare.
Extent defaultExtent(ViewKind view, const std::vector<SourceMark>& path);

// One slice of a deck.
PictureContent slicePicture(const geometry::Model& deck, const PlotOptions& options);

// A run: the top view at the first source's height (or at the options'
// position) and the front view at y = 0 of the first deck, with every deck's
// source sphere numbered in path order and the path joined. The options'
// view is not used.
PictureContent runPicture(const geometry::Model& firstDeck, const std::vector<SourceMark>& path,
                          const PlotOptions& options);

} // namespace render
