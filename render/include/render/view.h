#pragma once

// The three views of a slice: which plane of the phantom's frame is cut,
// which way its axes run on the picture and what the picture's edges face.
// The phantom's frame: z up the body, its left side at positive x, its
// front at negative y.

#include "geometry/vec3.h"

#include <optional>
#include <string>

namespace render {

enum class ViewKind { front, side, top };

// The fixed geometry of a view kind.
struct ViewAxes {
  ViewKind kind;
  const char* name;       // "front", "side", "top"
  const char* planeAxis;  // the coordinate that is fixed on the plane: "y", "x" or "z"
  const char* across;     // the coordinate growing to the picture's right
  const char* upward;     // the coordinate growing to the picture's top
  geometry::Vec3 right;   // unit vector of the picture's rightward axis
  geometry::Vec3 up;      // unit vector of the picture's upward axis
  geometry::Vec3 normal;  // unit vector along which the plane's position is measured
  const char* leftEdge;   // what the picture's left edge faces
  const char* rightEdge;  // ... its right edge
  const char* topEdge;    // ... its top edge
  const char* bottomEdge; // ... its bottom edge
  const char* seenFrom;   // where the viewer stands
};

const ViewAxes& viewAxes(ViewKind kind);
std::optional<ViewKind> viewKindNamed(const std::string& name);

// A rectangle of the slice plane in cm, along the view's right and up axes.
struct Extent {
  double left, right, bottom, top;
};

// One slice: the view, the plane's position along the view's normal (cm),
// the part of the plane shown and the picture's scale.
struct SliceView {
  ViewKind kind;
  double position;
  Extent extent;
  double pixelsPerCm;
};

// The raster's size in pixels: the extent at the scale, rounded up.
int pixelColumns(const SliceView& view);
int pixelRows(const SliceView& view);

// The point of the phantom's frame at plane coordinates (across, upward).
geometry::Vec3 planePoint(const SliceView& view, double across, double upward);

// The plane coordinates (across, upward) of a point of the phantom's frame
// projected onto the view's plane.
std::pair<double, double> planeCoordinates(const SliceView& view, geometry::Vec3 point);

} // namespace render
