#include "study_files.h"

#include "saved_parameters.h"

#include "workdir/csv_table.h"
#include "workdir/deck_end_line.h"
#include "workdir/deck_numbers.h"
#include "workdir/file_error.h"
#include "workdir/run_list.h"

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
  try {
    for (const std::vector<std::string>& record :
         workdir::csvRecords(text->toStdString(), file.toStdString())) {
      QStringList row;
      for (const std::string& field : record) {
        row << QString::fromStdString(field);
      }
      rows << row;
    }
  } catch (const workdir::FileError&) {
    return {};
  }
  return rows;
}

bool isDeckEndLine(const QString& line) {
  return workdir::deckOfEndLine(line.toStdString()).has_value();
}

} // namespace frontpanel
