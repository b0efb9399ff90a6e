/*
 * Makes the identifier of a run and the tab-separated row that records one written deck. The row
 * draws on the WrittenDeck for the number, script name and inputs, and on the caller for the
 * point, source type and energy.
 */
#include "deck/run_record.h"

#include "deck/value_text.h"

#include "geometry/data_cards.h"
#include "workdir/deck_numbers.h"
#include "workdir/records.h"

#include <ctime>
#include <unistd.h>

namespace deck {
namespace {

std::string utcTime(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  // The format in newRunId yields 16 characters plus the terminator; a longer format must still
  // fit in 32 bytes.
  char text[32];
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

// The particle's name in the deck's one table ("photon"): its number is MCNP's.
const char* particleName(Particle particle) {
  return geometry::findParticle(std::to_string(static_cast<int>(particle)))->name;
}

} // namespace

std::string newRunId() {
  // The time has whole seconds, so the process id separates runs started within the same second.
  return utcTime("%Y%m%dT%H%M%SZ") + "-" + std::to_string(::getpid());
}

std::string runRecordRow(const std::string& runId, const WrittenDeck& deck,
                         const SourcePoint& point, SourceType sourceType, float energy) {
  const bool spectrum = sourceType == SourceType::spectrum;
  const DeckInputs& inputs = deck.inputs;
  std::string row = runId + "\t" + workdir::utcTimeText() + "\t" +
                    workdir::numberText(deck.number) + "\t" + deck.scriptName;
  for (float value : {point.x, point.y, point.z, inputs.radius}) {
    row += "\t" + decimalText(value);
  }
  // Both branches add exactly two columns, so each row has twelve whichever source type is used.
  row += spectrum ? "\tspectrum\t" + std::to_string(inputs.spectrumSize)
                  : "\tdiscrete\t" + decimalText(energy);
  row += std::string("\t") + particleName(inputs.transport.particle) + "\t" +
         std::to_string(inputs.histories) + "\n";
  return row;
}

} // namespace deck
