/*
 * Turns the stay and strength choices into a flat list of option and value pairs, and saves and
 * reads them back as text. The saved text is built from that same list, so what would not be
 * passed to dosetable is not kept either. Reading reverses the names by hand, so an option added
 * to the list needs a branch there too.
 */
#include "dose_options.h"

#include "saved_parameters.h"

namespace frontpanel {

// A choice whose value is blank adds nothing, as if it were none.
QStringList doseArguments(const DoseOptions& options) {
  QStringList arguments;
  const QString stay = options.stayValue.trimmed();
  if (!stay.isEmpty()) {
    if (options.stay == DoseOptions::Stay::secondsPerPosition) {
      arguments << "--dwell-seconds" << stay;
    } else if (options.stay == DoseOptions::Stay::speed) {
      arguments << "--speed" << stay;
    }
  }
  if (options.strength == DoseOptions::Strength::activity &&
      !options.activity.trimmed().isEmpty()) {
    arguments << "--activity" << options.activity.trimmed();
    // The yield goes out only together with an activity. A blank one becomes 1, so it reads back
    // from the file as "1", not blank.
    arguments << "--yield" << (options.yield.trimmed().isEmpty() ? "1" : options.yield.trimmed());
  } else if (options.strength == DoseOptions::Strength::particleRate &&
             !options.particleRate.trimmed().isEmpty()) {
    arguments << "--source-rate" << options.particleRate.trimmed();
  }
  return arguments;
}

QString doseOptionsText(const DoseOptions& options) {
  const QStringList arguments = doseArguments(options);
  QString text;
  // Steps over whole pairs; mid(2) drops the leading dashes, so "--speed", "10" becomes the line
  // "speed 10".
  for (int i = 0; i + 1 < arguments.size(); i += 2) {
    text += arguments[i].mid(2) + ' ' + arguments[i + 1] + '\n';
  }
  return text;
}

DoseOptions readDoseOptions(const QString& text) {
  DoseOptions options;
  for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
    const QString name = line.section(' ', 0, 0);
    const QString value = line.section(' ', 1).trimmed();
    // A value with a space inside would not read back as one word, so reading ends here and keeps
    // the earlier lines.
    if (value.isEmpty() || value.contains(' ')) {
      break;
    }
    if (name == "dwell-seconds") {
      options.stay = DoseOptions::Stay::secondsPerPosition;
      options.stayValue = value;
    } else if (name == "speed") {
      options.stay = DoseOptions::Stay::speed;
      options.stayValue = value;
    } else if (name == "activity") {
      options.strength = DoseOptions::Strength::activity;
      options.activity = value;
    } else if (name == "yield") {
      // Selects no strength: without an activity line the yield is held but not passed on.
      options.yield = value;
    } else if (name == "source-rate") {
      options.strength = DoseOptions::Strength::particleRate;
      options.particleRate = value;
    } else {
      break;
    }
  }
  return options;
}

DoseOptions keptDoseOptions() {
  // An unreadable file becomes empty text, which has no lines and so gives the defaults.
  return readDoseOptions(readParameterText(kDoseOptionsFile).value_or(QString()));
}

} // namespace frontpanel
