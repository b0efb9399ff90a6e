#include "generator_progress.h"

#include "parameter_files.h"

#include "deck/runfilegen.h"
#include "workdir/deck_numbers.h"

namespace frontpanel {

QString deckOfRunScriptLine(const QString& line) {
  // Read as the generator wrote it: the program, which may carry options,
  // then the deck and its output.
  const auto call = deck::readRunScriptLine(line.toStdString());
  if (!call) {
    return {};
  }
  const auto deck = workdir::deckOfDeckName(call->deck);
  return deck && call->output == workdir::outputName(*deck) ? QString::fromStdString(call->deck)
                                                            : QString();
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
