#pragma once

// Tracking a particle through the cells of a model: the cell holding a
// point, the distance along a flight to the boundary of the particle's cell
// and the surface met there, the cell entered across that surface, and the
// surface's normal for the crossing cosine.
//
// Built once per model (candidate surfaces per cell, neighbour cells per
// surface, each cell's region flattened with "#n" resolved to cell indices),
// then read only: one tracker serves every thread, and no query allocates
// memory once a thread has made its first queries.

#include "geometry/model.h"
#include "geometry/vec3.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace geometry {

class Tracker {
public:
  // The model must outlive the tracker and stay unchanged.
  explicit Tracker(const Model& model);

  // The cell (index into Model::cells) holding the point; of overlapping
  // cells the one of lowest index; -1 when no cell holds it.
  int cellAt(Vec3 point) const;

  // The first place along point + t * direction (t > 0, direction a unit
  // vector) where the particle leaves `cell`: the distance t and the surface
  // (index into Model::surfaces) crossed there. Crossings that do not change
  // whether the point is in the cell (a surface of a union or "#n" passed
  // inside it, a tangent touch) do not count. No crossing: distance infinity
  // and surface -1.
  //
  // The point is taken to lie in the cell. It may lie on a surface: give
  // that surface as `onSurface` (the one just crossed) so that its root at
  // the point itself is left out exactly; a crossing of any other surface
  // at distance 0 that leaves the cell is reported with distance 0 (so is
  // a point found not to be in the cell after all, with a surface of it:
  // cellEntered then finds where the point is).
  //
  // Crossings beyond maxDistance (the flight's sampled length) are not
  // looked for: none before it gives distance infinity and surface -1.
  struct Crossing {
    double distance = std::numeric_limits<double>::infinity();
    int surface = -1;
  };
  Crossing distanceToBoundary(int cell, Vec3 point, Vec3 direction, int onSurface = -1,
                              double maxDistance = std::numeric_limits<double>::infinity()) const;

  // The cell entered at `point` (on `surface`, reached from `fromCell` along
  // `direction`): the neighbours of the surface are tested at the point
  // nudged past it (nudgedPast), then, if none holds it, every cell. -1
  // when no cell holds it (a lost particle: the caller counts it; nothing is
  // guessed). The caller keeps `point` on the surface and passes `surface`
  // as onSurface to the next distanceToBoundary.
  int cellEntered(int fromCell, int surface, Vec3 point, Vec3 direction) const;

  // The unit normal of the surface at a point on it, pointing to its
  // positive side (the gradient of the surface function, normalised); for
  // the cosine of a crossing, dot(direction, normal). A zero gradient (a
  // cone's apex) gives the zero vector.
  Vec3 normal(int surface, Vec3 point) const;

  // How far past a surface a point is moved to decide which side it lies
  // on: relative to the size of the coordinates (1e-9 of the largest, at
  // least 1e-9 cm), well above the rounding of a computed crossing.
  static double nudge(Vec3 point);
  static Vec3 nudgedPast(Vec3 point, Vec3 direction) { return point + nudge(point) * direction; }

  // Whether the cell holds the point, from its region alone.
  bool contains(int cell, Vec3 point) const;

  // The surfaces (indices, ascending, each once) on which the cell's region
  // depends, directly or through "#n".
  const std::vector<int>& candidateSurfaces(int cell) const { return cells_[cell].surfaces; }
  // The cells (indices, ascending) whose region depends on the surface,
  // directly or through "#n".
  const std::vector<int>& neighbourCells(int surface) const { return neighbours_[surface]; }

  const Model& model() const { return model_; }

  // One node of a flattened region: a halfspace (surface, side), a cell's
  // region ("#n", by cell index, complemented), or an intersection, union or
  // complement of the nodes children[first .. first + count).
  struct Node {
    enum class Kind : std::uint8_t { halfspace, intersection, union_, complement, cellComplement };
    Kind kind = Kind::intersection;
    bool negative = false;
    bool plain = false; // an intersection of halfspaces only
    int index = -1;     // the surface of a halfspace, the cell of "#n"
    int first = 0, count = 0;
  };

private:
  friend class RegionEvaluator;
  friend class RayStretches;

  // A halfspace of the intersection at the top of a cell's region.
  struct Side {
    int surface;
    bool negative;
  };
  // A cell's region is the intersection of its sides and its parts (nodes
  // of nodes_: unions, complements, "#n"); a cell of sides only is a plain
  // intersection, the fast case.
  struct CellData {
    std::vector<int> surfaces;
    std::vector<Side> sides;
    std::vector<int> parts;
    bool bounded = false; // whether `box` holds the whole cell
    Box box;
  };

  // A box holding the node's region, from the boxes of its sides (infinite
  // where they do not bound it).
  Box regionBox(int index) const;
  // The sides and parts of the node into `data`.
  void splitRegion(int index, CellData& data) const;
  // False when the point is outside the cell's box (it cannot hold it).
  bool cellMayHold(int cell, Vec3 point) const;
  bool cellBounded(int cell) const { return cells_[cell].bounded; }
  const Box& cellBox(int cell) const { return cells_[cell].box; }

  const Model& model_;
  std::vector<CellData> cells_;
  std::vector<std::vector<int>> neighbours_;
  std::vector<Node> nodes_;
  std::vector<int> children_;
  std::vector<int> roots_;        // each cell's top node in nodes_ (-1: no region)
  std::vector<Box> nodeBoxes_;    // around each node's region where
  std::vector<char> nodeBounded_; // its sides bound it
};

} // namespace geometry
