/*
 * Turns the run list, CSV tables and runner output lines into plain Qt values, with unreadable
 * files coming back as empty lists.
 */
#include "study_files.h"

#include "saved_parameters.h"

#include "workdir/deck_numbers.h"
#include "workdir/file_error.h"
#include "workdir/run_list.h"

#include <QRegularExpression>

namespace frontpanel {

QStringList runListDecks(const QString& runList) {
  QStringList decks;
  try {
    for (const workdir::RunListEntry& entry : workdir::readRunList(runList.toStdString())) {
      decks << QString::fromStdString(workdir::deckName(entry.deck));
    }
  } catch (const workdir::FileError&) {
    return {};
  }
  return decks;
}

QList<QStringList> readCsv(const QString& file) {
  // A table of a thousand decks of 40 organs is a few MB.
  constexpr qint64 kLargestTable = qint64(256) << 20;
  const std::optional<QString> text = readParameterText(file, kLargestTable);
  QList<QStringList> rows;
  if (!text) {
    return rows;
  }
  QStringList row;
  QString field;
  bool quoted = false;
  bool any = false;
  // Inside quotes, commas and line feeds are plain text; outside, they end a field or a row. The
  // input "a,""b"""\n gives the two fields a and "b".
  for (int i = 0; i < text->size(); ++i) {
    const QChar c = text->at(i);
    if (quoted) {
      if (c == '"' && i + 1 < text->size() && text->at(i + 1) == '"') {
        field += '"';
        // Skips the second quote of the pair, which would otherwise close the field.
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == ',') {
      row << field;
      field.clear();
    } else if (c == '\n') {
      row << field;
      rows << row;
      row.clear();
      field.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  // Without a final line feed the last row is still pending. `any` also catches a last row that is
  // just "", whose field is empty.
  if (any || !row.isEmpty()) {
    row << field;
    rows << row;
  }
  return rows;
}

bool isDeckEndLine(const QString& line) {
  // The word boundary refuses longer words such as "0005 doneness".
  static const QRegularExpression end("^\\d{4} (done|failed|stopped)\\b");
  return end.match(line).hasMatch();
}

} // namespace frontpanel
