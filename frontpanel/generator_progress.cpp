#include "generator_progress.h"

#include "parameter_files.h"

#include <QRegularExpression>

namespace frontpanel {

QString deckOfRunScriptLine(const QString& line) {
  // The program path may carry options; the line ends with the two names.
  static const QRegularExpression runScript(R"((?:^|\s)i=(\d{4})\.i o=\1\.o\s*$)");
  const QRegularExpressionMatch match = runScript.match(line);
  return match.hasMatch() ? match.captured(1) + ".i" : QString();
}

int pathPointCount(const QString& file) {
  bool isNumber = false;
  const int count = readTypeWord(file).toInt(&isNumber);
  return isNumber && count > 0 ? count : 0;
}

QString deckProgressText(int deck, int count) {
  QString text = QString("deck %1").arg(deck);
  if (count > 0) {
    text += QString(" of %1").arg(count);
  }
  return text;
}

} // namespace frontpanel
