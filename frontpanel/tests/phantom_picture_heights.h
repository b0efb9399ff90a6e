#pragma once

// Reads heights off the control window's phantom picture (the phantom seen
// from its side) by its anatomy: the soles of the feet at z = -80 cm, the
// top of the trunk at 70 and the top of the neck at 78.4, where the body's
// depth from front to back steps from 20 cm to the neck's 10.8 cm and back
// to the head's 20 cm.

#include <QImage>

#include <utility>

namespace phantom_picture {

inline bool opaque(const QImage& image, int x, int y) {
  return qAlpha(image.pixel(x, y)) >= 128;
}

// Leftmost and rightmost opaque columns of a row, (-1, -1) for none.
inline std::pair<int, int> filledColumns(const QImage& image, int y) {
  int left = -1;
  int right = -1;
  for (int x = 0; x < image.width(); ++x) {
    if (opaque(image, x, y)) {
      left = left < 0 ? x : left;
      right = x;
    }
  }
  return {left, right};
}

// The body, found as the widest run of rows: the height marks at the left
// edge are a few pixels wide, the body many more.
inline int depthInPixels(const QImage& image, int y) {
  int widest = 0;
  int run = 0;
  for (int x = 0; x < image.width(); ++x) {
    run = opaque(image, x, y) ? run + 1 : 0;
    widest = std::max(widest, run);
  }
  return widest;
}

// The picture's height scale: y (pixels from the top, row edges) of a
// height z (cm), as a + b z fitted through the three anatomical marks.
struct HeightScale {
  double a = 0, b = 0;
  bool found = false;

  double yOf(double z) const { return a + b * z; }
  double pixelsPerCm() const { return -b; }
};

inline HeightScale heightScale(const QImage& image, double neckDepthLimit) {
  HeightScale scale;
  int feet = -1;
  for (int y = image.height() - 1; y >= 0 && feet < 0; --y) {
    if (depthInPixels(image, y) > 3) {
      feet = y;
    }
  }
  // The neck: from the top, past the head's first wide row, the run of
  // rows narrower than the limit down to the trunk.
  int y = 0;
  while (y < image.height() && depthInPixels(image, y) < neckDepthLimit) {
    ++y;
  }
  while (y < image.height() && depthInPixels(image, y) >= neckDepthLimit) {
    ++y;
  }
  const int neckTop = y;
  while (y < image.height() && depthInPixels(image, y) < neckDepthLimit) {
    ++y;
  }
  const int neckBottom = y - 1;
  if (feet < 0 || neckTop >= image.height() || neckBottom >= feet) {
    return scale;
  }
  // Least squares through (z, y): feet -80 at the feet row's lower edge,
  // 70 at the lower edge of the neck's lowest row, 78.4 at the upper edge
  // of its highest.
  const double zs[3] = {-80, 70, 78.4};
  const double ys[3] = {feet + 1.0, neckBottom + 1.0, double(neckTop)};
  double mz = 0, my = 0;
  for (int i = 0; i < 3; ++i) {
    mz += zs[i] / 3;
    my += ys[i] / 3;
  }
  double szz = 0, szy = 0;
  for (int i = 0; i < 3; ++i) {
    szz += (zs[i] - mz) * (zs[i] - mz);
    szy += (zs[i] - mz) * (ys[i] - my);
  }
  scale.b = szy / szz;
  scale.a = my - scale.b * mz;
  scale.found = true;
  return scale;
}

} // namespace phantom_picture
