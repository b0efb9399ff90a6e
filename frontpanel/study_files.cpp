/*
 * Turns the study's files and its programs' output into Qt values and text for the control window.
 * Paths and lines go to the workdir and deck code as standard strings, and the answers come back
 * as QString; a file that cannot be used gives an empty or skipped result. The program checks
 * share one rule: whyNotStartable returns an empty string when a program can be started and the
 * reason otherwise.
 */
#include "study_files.h"

#include "saved_parameters.h"

#include "deck/runfilegen.h"
#include "workdir/csv_table.h"
#include "workdir/deck_end_line.h"
#include "workdir/deck_numbers.h"
#include "workdir/file_error.h"
#include "workdir/run_list.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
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
  // A FileError gives up the whole table, so the caller gets all the rows or none.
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

QStringList groupedDeckLines(const QStringList& lines, int deckCount) {
  static const QRegularExpression deckLine(R"(^(\d{4}\.i)(:.*)$)");
  // For each distinct remainder: its first place in the output and its decks.
  struct Group {
    int at;
    QStringList decks;
  };
  QStringList shown;
  // Keyed by what follows the deck's name: "0003.i:36: warning: x" and "0005.i:36: warning: x"
  // share the key ":36: warning: x".
  QMap<QString, Group> groups;
  QStringList order;
  for (const QString& line : lines) {
    const QRegularExpressionMatch match = deckLine.match(line);
    if (!match.hasMatch()) {
      shown << line;
      continue;
    }
    const QString rest = match.captured(2);
    auto found = groups.find(rest);
    if (found == groups.end()) {
      // The size is taken before the line is appended, so it is the line's own index. It stays
      // valid because rows are appended or overwritten but never removed.
      groups.insert(rest, Group{int(shown.size()), {match.captured(1)}});
      order << rest;
      shown << line;
    } else if (!found->decks.contains(match.captured(1))) {
      // A deck that repeats its own line adds no row and counts once.
      found->decks << match.captured(1);
    }
  }
  for (const QString& rest : order) {
    const Group& group = groups[rest];
    if (group.decks.size() < 2) {
      continue;
    }
    static const QRegularExpression atLine(R"(^:(\d+): (.*)$)");
    const QRegularExpressionMatch lineMatch = atLine.match(rest);
    const QString text =
        lineMatch.hasMatch()
            ? QString("line %1: %2").arg(lineMatch.captured(1), lineMatch.captured(2))
            : rest.mid(1).trimmed();
    shown[group.at] = group.decks.size() >= deckCount
                          ? QString("in all %1 decks: %2").arg(group.decks.size()).arg(text)
                          : QString("in %1 of %2 decks (%3): %4")
                                .arg(group.decks.size())
                                .arg(deckCount)
                                .arg(group.decks.join(", "), text);
  }
  return shown;
}

std::optional<UnstartableProgram> unstartableProgram(const QStringList& scripts) {
  // A run script is one short line; anything longer is not the generator's.
  constexpr qint64 kLargestScript = 4096;
  for (const QString& script : scripts) {
    const std::optional<QString> text = readParameterText(script, kLargestScript);
    if (!text) {
      continue;
    }
    const auto call = deck::readRunScriptLine(text->section('\n', 0, 0).toStdString());
    if (!call) {
      continue;
    }
    const std::string problem = deck::whyNotStartable(call->program);
    if (!problem.empty()) {
      return UnstartableProgram{script, QString::fromStdString(call->program),
                                QString::fromStdString(problem)};
    }
  }
  return std::nullopt;
}

QString unstartableText(const UnstartableProgram& unstartable) {
  return QString("cannot run: %1 starts %2, which is %3; change the MCNP path (mcnpath.tmp) and "
                 "Generate again")
      .arg(unstartable.script, unstartable.program, unstartable.problem);
}

QString installedPhotonTransport(const QString& programFolder) {
  const QString name = "photonrun";
  // The working directory's own copy goes first and is returned as an absolute path, which still
  // holds if the current directory changes. A match on PATH stays a bare name, to be looked up
  // again when it is run.
  if (deck::whyNotStartable("./" + name.toStdString()).empty()) {
    return QDir::current().absoluteFilePath(name);
  }
  if (deck::whyNotStartable(name.toStdString()).empty()) {
    return name;
  }
  const QString beside = QDir(programFolder).absoluteFilePath(name);
  if (deck::whyNotStartable(beside.toStdString()).empty()) {
    return beside;
  }
  return {};
}

} // namespace frontpanel
