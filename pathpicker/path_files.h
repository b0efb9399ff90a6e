#pragma once

// The three files that hold the picked path: x.tmp and y.tmp, one line per
// accepted point, and n.tmp, their count.

#include "record_rule.h"

#include <fstream>
#include <ostream>
#include <vector>

namespace pathpicker {

class PathFiles {
public:
  // Empties x.tmp and y.tmp and keeps them open for the whole run, then
  // writes n.tmp as 0 so that the three files agree from the start. Every
  // problem goes as one line, naming the file, to `diagnostics`.
  explicit PathFiles(std::ostream& diagnostics);
  PathFiles(const PathFiles&) = delete;
  PathFiles& operator=(const PathFiles&) = delete;

  // False when x.tmp or y.tmp could not be opened (already reported).
  bool isOpen() const { return open_; }

  // Appends the point to x.tmp and y.tmp, each line flushed at once, then
  // rewrites n.tmp with the new count. A point whose n.tmp cannot be written
  // stays in x.tmp and y.tmp and in the count; the next point tries again.
  void add(PathPoint point);

  // Takes the last point back (Backspace): n.tmp with the smaller count
  // first, then x.tmp and y.tmp, each replaced whole by a file
  // that is complete before it takes the name, so that a reader never finds
  // more points counted than listed. False, with a line naming the file,
  // when a file could not be replaced; the points kept stay as they were.
  bool removeLast();

  int count() const { return count_; }
  const std::vector<PathPoint>& points() const { return points_; }

private:
  void appendLine(std::ofstream& file, const char* name, int value);
  void writeCount();
  bool rewriteCoordinates(std::ofstream& file, const char* name, int PathPoint::*coordinate);

  std::vector<PathPoint> points_;

  std::ostream& diagnostics_;
  std::ofstream x_;
  std::ofstream y_;
  bool open_ = false;
  int count_ = 0;
};

} // namespace pathpicker
