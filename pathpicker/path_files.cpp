#include "path_files.h"

#include "workdir/atomic_file.h"
#include "workdir/file_error.h"

#include <string>

namespace pathpicker {
namespace {

constexpr const char* kXFile = "x.tmp";
constexpr const char* kYFile = "y.tmp";
constexpr const char* kCountFile = "n.tmp";

// Replaces `name` with `text`, whole or not at all (workdir/atomic_file.h);
// the reason of a failure, or nothing.
std::string replaceWhole(const char* name, const std::string& text) {
  try {
    workdir::writeFileAtomically(name, text);
  } catch (const workdir::FileError& error) {
    return error.problem();
  }
  return {};
}

} // namespace

PathFiles::PathFiles(std::ostream& diagnostics) : diagnostics_(diagnostics) {
  x_.open(kXFile, std::ios::out | std::ios::trunc);
  if (!x_) {
    diagnostics_ << kXFile << ": cannot be opened for writing\n";
    return;
  }
  y_.open(kYFile, std::ios::out | std::ios::trunc);
  if (!y_) {
    diagnostics_ << kYFile << ": cannot be opened for writing\n";
    x_.close();
    return;
  }
  open_ = true;
  writeCount();
}

void PathFiles::add(PathPoint point) {
  points_.push_back(point);
  // Raised before the lines are written, since appendLine reports count_ as the number of the lost
  // point, starting at 1.
  ++count_;
  appendLine(x_, kXFile, point.x);
  appendLine(y_, kYFile, point.y);
  writeCount();
}

bool PathFiles::removeLast() {
  if (points_.empty()) {
    return true;
  }
  points_.pop_back();
  --count_;
  // Like x.tmp and y.tmp below: a whole new n.tmp takes the name, so a link
  // to the old one keeps the old count and a reader never sees it half made.
  const std::string problem = replaceWhole(kCountFile, std::to_string(count_) + '\n');
  if (!problem.empty()) {
    diagnostics_ << kCountFile << ": " << problem << '\n';
  }
  return problem.empty() && rewriteCoordinates(x_, kXFile, &PathPoint::x) &&
         rewriteCoordinates(y_, kYFile, &PathPoint::y);
}

bool PathFiles::rewriteCoordinates(std::ofstream& file, const char* name,
                                   int PathPoint::*coordinate) {
  std::string text;
  for (const PathPoint& point : points_) {
    text += std::to_string(point.*coordinate) + '\n';
  }
  // Left open, the stream would stay tied to the replaced file, and later points would miss the
  // one now under the name.
  file.close();
  const std::string problem = replaceWhole(name, text);
  if (!problem.empty()) {
    diagnostics_ << name << ": " << problem << '\n';
  }
  // Later points are appended to the file now under the name.
  file.open(name, std::ios::out | std::ios::app);
  if (!file) {
    diagnostics_ << name << ": cannot be opened for writing\n";
    return false;
  }
  return problem.empty();
}

void PathFiles::appendLine(std::ofstream& file, const char* name, int value) {
  file << std::to_string(value) << '\n' << std::flush;
  if (!file) {
    diagnostics_ << name << ": cannot be written; point " << count_ << " is lost there\n";
  }
}

void PathFiles::writeCount() {
  std::ofstream file(kCountFile, std::ios::out | std::ios::trunc);
  if (!file) {
    diagnostics_ << kCountFile << ": cannot be opened for writing; " << count_
                 << " points recorded so far\n";
    return;
  }
  file << std::to_string(count_) << '\n';
  // Closing here flushes the buffer, so a late write error shows in the test below; the destructor
  // would hide it.
  file.close();
  if (!file) {
    diagnostics_ << kCountFile << ": cannot be written; " << count_ << " points recorded so far\n";
  }
}

} // namespace pathpicker
