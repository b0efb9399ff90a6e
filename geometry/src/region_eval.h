#pragma once

// Evaluation of cell regions in three-valued logic: +1 inside, -1 outside,
// 0 undecided. A context gives the signs of the surfaces (-1, 0 undecided,
// +1) and the values of cells for "#n":
//   int surfaceSign(int surfaceIndex);
//   int cellValue(int cellIndex);

#include "geometry/model.h"

#include <cstdint>
#include <vector>

namespace geometry {

template <class Context> int evaluateNode(const Region& region, int index, Context& context) {
  const RegionNode& node = region.nodes[index];
  switch (node.kind) {
  case RegionNode::Kind::halfspace: {
    const int sign = context.surfaceSign(node.surface);
    return node.negative ? -sign : sign;
  }
  case RegionNode::Kind::intersection: {
    int result = 1;
    for (int child : node.children) {
      const int v = evaluateNode(region, child, context);
      if (v < 0)
        return -1;
      if (v == 0)
        result = 0;
    }
    return result;
  }
  case RegionNode::Kind::union_: {
    int result = -1;
    for (int child : node.children) {
      const int v = evaluateNode(region, child, context);
      if (v > 0)
        return 1;
      if (v == 0)
        result = 0;
    }
    return result;
  }
  case RegionNode::Kind::complement:
    return -evaluateNode(region, node.children[0], context);
  case RegionNode::Kind::cellComplement:
    return -context.cellValue(node.cell);
  }
  return 0;
}

template <class Context> int evaluateRegion(const Region& region, Context& context) {
  return evaluateNode(region, region.root, context);
}

// Signs from a function; the value of a cell named by "#n" remembered once
// computed (for the context's one point), so that chains of "#n" naming
// the same cells twice cost each cell once.
template <class SignOf> struct DirectContext {
  const Model& model;
  SignOf signOf;
  std::vector<std::int8_t> cells; // 0 not yet computed; made on the first "#n"
  int surfaceSign(int s) { return signOf(s); }
  int cellValue(int c) {
    if (cells.empty())
      cells.assign(model.cells.size(), 0);
    if (cells[c] == 0)
      cells[c] =
          static_cast<std::int8_t>(evaluateRegion(model.cells[c].region, *this) > 0 ? 1 : -1);
    return cells[c];
  }
};
template <class SignOf> DirectContext<SignOf> directContext(const Model& model, SignOf signOf) {
  return {model, signOf, {}};
}

// Signs from an array; cell values remembered once computed (kUnknown until
// then), so that every "#n" costs its region once.
struct ArrayContext {
  static constexpr std::int8_t kUnknown = 2;
  const Model& model;
  const std::int8_t* signs;
  std::int8_t* cells;
  int surfaceSign(int s) const { return signs[s]; }
  int cellValue(int c) {
    if (cells[c] == kUnknown)
      cells[c] = static_cast<std::int8_t>(evaluateRegion(model.cells[c].region, *this));
    return cells[c];
  }
};

// The surfaces of undecided sign on which the node's value still depends:
// those under undecided nodes only, so that a subtree decided by other
// surfaces adds nothing. Appends to `out` (repeats possible); a cell named by
// "#n" is looked into once (`visited`, by cell index).
template <class Context>
void undecidedSurfaces(const Model& model, const Region& region, int index, Context& context,
                       std::vector<char>& visited, std::vector<int>& out) {
  const RegionNode& node = region.nodes[index];
  switch (node.kind) {
  case RegionNode::Kind::halfspace:
    if (context.surfaceSign(node.surface) == 0)
      out.push_back(node.surface);
    return;
  case RegionNode::Kind::intersection:
  case RegionNode::Kind::union_:
    for (int child : node.children)
      if (evaluateNode(region, child, context) == 0)
        undecidedSurfaces(model, region, child, context, visited, out);
    return;
  case RegionNode::Kind::complement:
    undecidedSurfaces(model, region, node.children[0], context, visited, out);
    return;
  case RegionNode::Kind::cellComplement:
    if (!visited[node.cell] && context.cellValue(node.cell) == 0) {
      visited[node.cell] = 1;
      const Region& other = model.cells[node.cell].region;
      undecidedSurfaces(model, other, other.root, context, visited, out);
    }
    return;
  }
}

} // namespace geometry
