#include "geometry_check.h"

#include "deck_selection.h"

#include "deck/phantom.h"
#include "geometry/deck_check.h"
#include "geometry/deck_reader.h"
#include "geometry/particle_check.h"
#include "geometry/source_sphere.h"
#include "workdir/deck_numbers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace deckrun {

namespace {

constexpr std::size_t kReportLines = 5;

std::string locationOf(const std::string& deck, const geometry::Finding& finding) {
  return deck + (finding.line > 0 ? ":" + std::to_string(finding.line) : std::string());
}

std::optional<CheckFailure> geometryCheckOf(const Deck& deck, geometry::SurveyCache& surveys) {
  const std::string deckName = workdir::deckName(deck.number);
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

// A check that cannot be made (out of memory, say) fails its deck.
std::optional<CheckFailure> guardedCheckOf(const Deck& deck, geometry::SurveyCache& surveys) {
  try {
    return geometryCheckOf(deck, surveys);
  } catch (const std::exception& error) {
    return CheckFailure{"geometry check: " + workdir::deckName(deck.number) + ": " + error.what(),
                        {}};
  }
}

// Whether the deck passes every part of its check that is its own, without
// the survey of its fixed geometry: it reads, names nothing undefined, its
// particles agree, and its source sphere lies clear of every cell it may not
// reach by the box test, which needs no point locator. Such a deck fails its
// whole check only when the survey finds its fixed geometry wrong.
bool ownCheckPasses(const Deck& deck) {
  try {
    const geometry::Model model =
        geometry::readDeck(workdir::deckName(deck.number), geometry::ReadMode::lenient);
    if (!model.undefinedReferences.empty())
      return false;
    for (const geometry::Finding& finding : geometry::checkParticles(model))
      if (finding.severity == geometry::Severity::error)
        return false;
    const auto source = geometry::sourceSphereOf(model, deck::kSourceCell);
    return !source ||
           geometry::sphereBoxClear(geometry::withoutSourceSphere(model, deck::kSourceCell),
                                    source->sphere, deck::sourceSphereCells());
  } catch (const std::exception&) {
    return false; // the whole check says why
  }
}

} // namespace

void checkDecks(const std::vector<Deck>& decks, int threads, bool lookAhead,
                const std::function<void(const CheckNews&)>& told) {
  using Kind = CheckNews::Kind;
  std::mutex mutex;
  std::condition_variable surveyMade;
  std::atomic<bool> surveyed{false};
  const auto tell = [&](const CheckNews& news) {
    std::lock_guard<std::mutex> lock(mutex);
    told(news);
  };
  geometry::SurveyCache surveys;
  std::atomic<std::size_t> nextWhole{0}, nextOwn{0};
  const auto checkWhole = [&](std::size_t k) {
    std::optional<CheckFailure> failure = guardedCheckOf(decks[k], surveys);
    if (failure)
      tell({k, Kind::failed, std::move(*failure)});
    else
      tell({k, Kind::passed});
  };
  const auto checkRest = [&]() {
    for (std::size_t k = nextWhole++; k < decks.size(); k = nextWhole++)
      checkWhole(k);
  };
  // One deck at a time until the phantom is surveyed (the survey uses every
  // core itself); then the rest side by side.
  const auto surveyFirst = [&]() {
    while (surveys.size() == 0) {
      const std::size_t k = nextWhole++;
      if (k >= decks.size())
        break;
      checkWhole(k);
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      surveyed = true;
    }
    surveyMade.notify_all();
    checkRest();
  };
  // Meanwhile each deck by itself, so that those that are sound can start
  // before the survey ends.
  const auto otherThread = [&]() {
    for (std::size_t k = nextOwn++; lookAhead && k < decks.size() && !surveyed; k = nextOwn++)
      if (ownCheckPasses(decks[k]))
        tell({k, Kind::ownPassed});
    {
      std::unique_lock<std::mutex> lock(mutex);
      surveyMade.wait(lock, [&] { return surveyed.load(); });
    }
    checkRest();
  };

  if (decks.empty())
    return;
  std::vector<std::thread> workers;
  const int others =
      std::max(1, static_cast<int>(std::min<std::size_t>(threads, decks.size())) - 1);
  for (int k = 0; k < others; ++k)
    workers.emplace_back(otherThread);
  surveyFirst();
  for (std::thread& worker : workers)
    worker.join();
}

std::vector<std::optional<CheckFailure>> geometryChecksOf(const std::vector<Deck>& decks,
                                                          int threads) {
  std::vector<std::optional<CheckFailure>> results(decks.size());
  checkDecks(decks, threads, false, [&](const CheckNews& news) {
    if (news.kind == CheckNews::Kind::failed)
      results[news.deck] = news.failure;
  });
  return results;
}

} // namespace deckrun
