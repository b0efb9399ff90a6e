// The local pool with a gate whose verdicts come while decks run: a deck
// may start ahead of its verdict, and its end counts only once the verdict
// is go; a deck refused after it started is killed and leaves nothing.
// The gates here decide by what the decks left so far, never by time.

#include "local_pool.h"
#include "runner_dir.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

using testing_support::exists;
using testing_support::readFile;
using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

using deckrun::Deck;
using deckrun::DeckOutcome;
using Verdict = deckrun::StartGate::Verdict;

constexpr const char* kCompleteOutput =
    " run terminated when     1000000  particle histories were done.\n"
    " computer time =    0.25 minutes\n";

class RuleGate : public deckrun::StartGate {
public:
  explicit RuleGate(std::function<Verdict(int)> rule) : rule_(std::move(rule)) {}
  Verdict verdictOf(const Deck& deck) const override { return rule_(deck.number); }
  int readyFd() const override { return -1; }
  void update() override {}
  pid_t helper() const override { return 0; }
  void helperEnded(int) override {}

private:
  std::function<Verdict(int)> rule_;
};

std::string stem(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%04d", number);
  return text;
}

// What each deck's run script does after it notes that it started.
enum class Script { completes, runsOn };

class PoolTest : public ::testing::Test {
protected:
  void SetUp() override { deckrun::makeRunnerDir(); }

  void writeDeck(int number, Script script) {
    const std::string name = stem(number);
    writeFile(name + ".i", "deck " + name + "\n");
    std::string text = "touch " + started(number) + "\n";
    if (script == Script::completes)
      text += "printf '%s' '" + std::string(kCompleteOutput) + "' > " + name + ".o\n";
    else
      text += "exec sleep 600\n"; // a long run, ended only by the runner
    writeFile(name + ".sh", text);
    decks_.push_back({number, name + ".sh"});
  }
  std::string started(int number) const { return dir_.path() + "/started-" + stem(number); }
  bool hasStarted(int number) const { return exists(started(number)); }
  // The keeper's record: there from its start until its end is judged (or
  // set aside to wait for its verdict).
  static bool recorded(int number) { return exists(".deckrun/" + stem(number) + ".pid"); }

  deckrun::PoolResult run(deckrun::StartGate& gate, int jobs) {
    deckrun::StopSignals signals;
    deckrun::ProgressDisplay display(stdout, deckrun::ProgressDisplay::Style::quiet);
    return deckrun::runLocally(decks_, jobs, dir_.path(), signals, display, &gate);
  }
  static std::map<int, DeckOutcome::Result> resultsOf(const deckrun::PoolResult& result) {
    std::map<int, DeckOutcome::Result> results;
    for (const DeckOutcome& outcome : result.outcomes)
      results[outcome.deck.number] = outcome.result;
    return results;
  }
  WorkDir dir_;
  std::vector<Deck> decks_;
};

// Deck 1's verdict comes only after it has run to its end: it must have
// started ahead of it, and its output comes back once the verdict is go.
// Deck 2 waits for its verdict, which comes once deck 1 has started.
TEST_F(PoolTest, ADeckStartsAheadOfItsVerdictAndCountsOnceItPasses) {
  writeDeck(1, Script::completes);
  writeDeck(2, Script::completes);
  RuleGate gate([&](int number) {
    if (number == 2)
      return hasStarted(1) ? Verdict::go : Verdict::wait;
    // Ended and set aside: now it passes.
    return hasStarted(1) && !recorded(1) ? Verdict::go : Verdict::startAhead;
  });
  const deckrun::PoolResult result = run(gate, 2);
  EXPECT_EQ(resultsOf(result),
            (std::map<int, DeckOutcome::Result>{{1, DeckOutcome::Result::done},
                                                {2, DeckOutcome::Result::done}}));
  EXPECT_EQ(result.left, 0);
  EXPECT_EQ(readFile("0001.o"), kCompleteOutput);
  EXPECT_EQ(readFile("0002.o"), kCompleteOutput);
  EXPECT_FALSE(exists(".deckrun/0001"));
  EXPECT_FALSE(recorded(1));
}

// A refused deck never starts; one refused while it runs is killed, and one
// refused after it ended with a complete output leaves nothing either: no
// output, no scratch directory, no log, no record, no note. The others run.
TEST_F(PoolTest, RefusedDecksLeaveNothingAndTheOthersRun) {
  writeDeck(1, Script::runsOn);
  writeDeck(2, Script::completes);
  writeDeck(3, Script::completes);
  writeDeck(4, Script::completes);
  RuleGate gate([&](int number) {
    switch (number) {
    case 1:
      return hasStarted(1) ? Verdict::refused : Verdict::startAhead;
    case 2:
      return Verdict::refused;
    case 3:
      return Verdict::go;
    default:
      return hasStarted(4) && !recorded(4) ? Verdict::refused : Verdict::startAhead;
    }
  });
  const deckrun::PoolResult result = run(gate, 4);
  EXPECT_EQ(resultsOf(result),
            (std::map<int, DeckOutcome::Result>{{3, DeckOutcome::Result::done}}));
  EXPECT_EQ(result.left, 0);
  EXPECT_EQ(result.stopSignal, 0);
  EXPECT_TRUE(hasStarted(1));
  EXPECT_FALSE(hasStarted(2));
  EXPECT_TRUE(hasStarted(4));
  EXPECT_EQ(readFile("0003.o"), kCompleteOutput);
  for (int number : {1, 2, 4}) {
    const std::string name = stem(number);
    EXPECT_FALSE(exists(name + ".o")) << name;
    EXPECT_FALSE(exists(".deckrun/" + name)) << name;
    EXPECT_FALSE(exists(".deckrun/" + name + ".log")) << name;
    EXPECT_FALSE(recorded(number)) << name;
  }
  const std::string notes = readFile("outputs.tsv");
  EXPECT_NE(notes.find("\t0003\t"), std::string::npos) << notes;
  EXPECT_EQ(notes.find("\t0001\t"), std::string::npos) << notes;
  EXPECT_EQ(notes.find("\t0004\t"), std::string::npos) << notes;
}

} // namespace
