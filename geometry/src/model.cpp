/*
 * Finds the index of a cell, surface or transformation from its number by a linear search; a
 * number that is not there gives -1.
 */
#include "geometry/model.h"

namespace geometry {
namespace {

template <class Items> int indexOf(const Items& items, int number) {
  // Where a number is repeated, the first item with it wins.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].number == number)
      return static_cast<int>(i);
  return -1;
}

} // namespace

int Model::cellIndex(int number) const {
  return indexOf(cells, number);
}
int Model::surfaceIndex(int number) const {
  return indexOf(surfaces, number);
}
int Model::transformationIndex(int number) const {
  return indexOf(transformations, number);
}

} // namespace geometry
