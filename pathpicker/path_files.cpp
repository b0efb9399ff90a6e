#include "path_files.h"

#include <string>

namespace pathpicker {
namespace {

constexpr const char* kXFile = "x.tmp";
constexpr const char* kYFile = "y.tmp";
constexpr const char* kCountFile = "n.tmp";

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
  ++count_;
  appendLine(x_, kXFile, point.x);
  appendLine(y_, kYFile, point.y);
  writeCount();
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
  file.close();
  if (!file) {
    diagnostics_ << kCountFile << ": cannot be written; " << count_ << " points recorded so far\n";
  }
}

} // namespace pathpicker
