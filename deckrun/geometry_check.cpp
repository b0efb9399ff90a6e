#include "geometry_check.h"

#include "deck_selection.h"

#include "deck/phantom.h"
#include "geometry/deck_check.h"
#include "geometry/deck_reader.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace deckrun {

namespace {

constexpr std::size_t kReportLines = 5;

std::string locationOf(const std::string& deck, const geometry::Finding& finding) {
  return deck + (finding.line > 0 ? ":" + std::to_string(finding.line) : std::string());
}

std::optional<CheckFailure> geometryCheckOf(const Deck& deck, geometry::SurveyCache& surveys) {
  const std::string deckName = numberText(deck.number) + ".i";
  geometry::CheckReport report;
  try {
    // Lenient, so that every undefined reference is reported, not the first.
    const geometry::Model model = geometry::readDeck(deckName, geometry::ReadMode::lenient);
    geometry::CheckOptions options;
    // Volumes only ever give warnings, and measuring them costs the most.
    options.measureVolumes = false;
    options.surveys = &surveys;
    options.cacheDirectory = ".";
    options.sourceCell = deck::kSourceCell;
    options.sourceSphereCells = deck::sourceSphereCells();
    report = geometry::checkDeck(model, options);
  } catch (const workdir::FileError& error) {
    return CheckFailure{std::string("geometry check: ") + error.what(), {}};
  }
  if (!report.hasErrors())
    return std::nullopt;

  CheckFailure failure;
  for (const geometry::Finding& finding : report.findings) {
    if (finding.severity != geometry::Severity::error)
      continue;
    const std::string line = locationOf(deckName, finding) + ": error: " + finding.message;
    if (failure.reason.empty())
      failure.reason = "geometry check: " + locationOf(deckName, finding) + ": " + finding.message;
    else if (failure.lines.size() < kReportLines)
      failure.lines.push_back(line);
  }
  const int errors = report.count(geometry::Severity::error);
  if (errors > 1)
    failure.lines.push_back(std::to_string(errors) + " errors in all (deckcheck " + deckName +
                            " shows them)");
  return failure;
}

} // namespace

std::vector<std::optional<CheckFailure>> geometryChecksOf(const std::vector<Deck>& decks,
                                                          int threads) {
  std::vector<std::optional<CheckFailure>> results(decks.size());
  geometry::SurveyCache surveys;
  // One deck at a time until the phantom is surveyed (the survey uses every
  // core itself); then the rest side by side.
  std::size_t first = 0;
  for (; first < decks.size() && surveys.size() == 0; ++first)
    results[first] = geometryCheckOf(decks[first], surveys);
  std::atomic<std::size_t> next{first};
  const auto work = [&]() {
    for (std::size_t k = next++; k < decks.size(); k = next++)
      results[k] = geometryCheckOf(decks[k], surveys);
  };
  std::vector<std::thread> workers;
  const std::size_t count = std::min<std::size_t>(std::max(threads, 1), decks.size());
  for (std::size_t k = 1; k < count; ++k)
    workers.emplace_back(work);
  work();
  for (std::thread& worker : workers)
    worker.join();
  return results;
}

} // namespace deckrun
