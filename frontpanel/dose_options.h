#pragma once

// How long the source stays at each position and how strong it is: what the
// dose table needs to turn doses per source particle into the dose received
// along the path. Entered in the Study panel, kept in the working directory
// (dose_options.tmp) so a window opened there again shows them, and passed
// to dosetable as its options. The values are checked by dosetable, the one
// owner of their ranges; the window passes them as typed.

#include <QString>
#include <QStringList>

#include <optional>

namespace frontpanel {

struct DoseOptions {
  enum class Stay { none, secondsPerPosition, speed };
  enum class Strength { none, activity, particleRate };
  Stay stay = Stay::none;
  QString stayValue; // seconds, or cm/s
  Strength strength = Strength::none;
  QString activity;     // Bq
  QString yield;        // photons per decay
  QString particleRate; // source particles per second
};

// The file that keeps them.
inline const QString kDoseOptionsFile = "dose_options.tmp";

// dosetable's options for them: "--dwell-seconds 5 --activity 1e9 --yield
// 0.851", "--speed 10 --source-rate 2e8", or none.
QStringList doseArguments(const DoseOptions& options);

// The file's text (one "name value" line each, the names of dosetable's
// options) and back; a file that cannot be read, or a line of another form,
// gives what was read before it.
QString doseOptionsText(const DoseOptions& options);
DoseOptions readDoseOptions(const QString& text);

// The options kept in the current directory, or the defaults (none).
DoseOptions keptDoseOptions();

} // namespace frontpanel
