/*
 * Works out how far a run chain got and words it for the output area. The decks come from the
 * chain file, and the times of their output files are compared with a snapshot that the caller
 * must take before the chain starts. The decks found to have new output, together with the
 * diagnostics, then point to the deck that failed.
 */
#include "mcnp_chain.h"

#include "workdir/deck_numbers.h"
#include "workdir/file_error.h"
#include "workdir/run_list.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace frontpanel {

QStringList chainDecks(const QString& chainFile) {
  QStringList decks;
  try {
    for (const int deck : workdir::decksOfMasterScript(chainFile.toStdString())) {
      decks << QString::fromStdString(workdir::numberText(deck));
    }
  } catch (const workdir::FileError&) {
    return {};
  }
  return decks;
}

OutputTimes outputTimes(const QStringList& decks) {
  OutputTimes times;
  for (const QString& deck : decks) {
    const QFileInfo output(QString::fromStdString(workdir::outputName(deck.toInt())));
    if (output.exists()) {
      times.insert(deck, output.lastModified());
    }
  }
  return times;
}

QStringList decksWithNewOutput(const QStringList& decks, const OutputTimes& before) {
  const OutputTimes after = outputTimes(decks);
  QStringList written;
  for (const QString& deck : decks) {
    // Any change of time counts, even to an earlier one; a deck without output now is left out.
    if (after.contains(deck) && (!before.contains(deck) || before[deck] != after[deck])) {
      written << deck;
    }
  }
  return written;
}

QString failedDeck(const QStringList& decks, const QStringList& withNewOutput,
                   const QStringList& diagnostics) {
  // The digits must be exactly four and the extension complete: ./0002.sh matches, 10002.i and
  // 0002.out do not.
  static const QRegularExpression deckName(R"((?:^|[^\d])(\d{4})\.(?:i|sh|o)\b)");
  // Goes from the last line back, so the latest line naming a deck of this chain decides; within a
  // line the rightmost such name wins.
  for (auto line = diagnostics.crbegin(); line != diagnostics.crend(); ++line) {
    QString named;
    auto matches = deckName.globalMatch(*line);
    while (matches.hasNext()) {
      const QString deck = matches.next().captured(1);
      if (decks.contains(deck)) {
        named = deck;
      }
    }
    if (!named.isEmpty()) {
      return named;
    }
  }
  for (const QString& deck : decks) {
    // With decks 0001 to 0004 and new output for the first two, this gives 0003.
    if (!withNewOutput.contains(deck)) {
      return deck;
    }
  }
  return decks.isEmpty() ? QString() : decks.last();
}

QString chainReport(bool succeeded, const QStringList& decks, const QStringList& withNewOutput,
                    const QStringList& diagnostics) {
  if (succeeded) {
    return QString("MCNP runs done: %1 %2")
        .arg(decks.size())
        .arg(decks.size() == 1 ? "deck" : "decks");
  }
  QStringList lines;
  // Its index in the chain equals the number of decks before it: 0002 among 0001 to 0004 gives 1
  // of 4.
  const QString failed = failedDeck(decks, withNewOutput, diagnostics);
  if (failed.isEmpty()) {
    lines << "MCNP runs failed";
  } else {
    // The chain runs each deck only after the ones before it succeeded.
    lines << "MCNP runs failed at deck " + QString::fromStdString(workdir::deckName(failed.toInt()))
          << QString("decks done before it: %1 of %2").arg(decks.indexOf(failed)).arg(decks.size());
  }
  return (lines + diagnostics).join('\n');
}

} // namespace frontpanel
