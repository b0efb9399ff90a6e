#pragma once

// What an earlier Generate left in the working directory, so that a window
// opened there again shows the study's own parameters instead of the
// defaults (and a later Generate writes them back unchanged).

#include <QMap>
#include <QString>

#include <optional>

namespace frontpanel {

struct SavedParameters {
  // Widget name -> the text of its parameter file, for every field whose
  // file is there (the other fields keep their defaults).
  QMap<QString, QString> fields;
  // "1" discrete, "2" spectrum, or empty when stype.tmp holds neither.
  QString sourceType;
  // crdinptype.tmp says the path was picked in the path editor: n.tmp,
  // x.tmp and y.tmp hold the picked positions.
  bool picked = false;
};

// The parameters of the last Generate in the current directory, when every
// file that Generate always writes is there as a regular file; nothing
// otherwise (a directory that never saw a Generate, or a partial one). A
// file larger than a parameter file can be is taken as not there.
std::optional<SavedParameters> savedParameters();

// The largest parameter file the generators read.
inline constexpr qint64 kLargestParameterFile = 1 << 20;

// The text of a file as it stands; nothing when it is not a regular file of
// at most `limit` bytes or cannot be read.
std::optional<QString> readParameterText(const QString& name, qint64 limit = kLargestParameterFile);

} // namespace frontpanel
