/*
 * Turns run counts and deck outcomes into text and writes it in one of three styles. Both show and
 * finished go through the style: in bar style finished ends by calling show, so the bar is always
 * the last thing on the terminal, while in lines style show does nothing. barShown_ records that
 * an unfinished line stands there, which end() closes.
 */
#include "progress_display.h"

#include "deck_selection.h"
#include "scratch_run.h"
#include "workdir/deck_end_line.h"

#include <algorithm>
#include <cmath>

namespace deckrun {

namespace {

constexpr int kBarWidth = 20;

} // namespace

std::string clockText(double seconds) {
  // Rounding comes before the split into units, so 59.6 gives 60 and "1:00", never "0:60";
  // negative times count as 0.
  const long total = std::lround(std::max(0.0, seconds));
  char text[32];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

std::string progressBar(const Tally& tally, double elapsedSeconds) {
  const int finished = tally.done + tally.failed;
  const int total = finished + tally.running + tally.queued;
  // With 3 of 8 decks finished, 3 * 20 / 8 gives 7 marks; with no decks the bar is full and
  // nothing is divided by 0.
  const int filled = total > 0 ? finished * kBarWidth / total : kBarWidth;
  std::string text = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] ";
  text += std::to_string(tally.done) + " done, " + std::to_string(tally.running) + " running, " +
          std::to_string(tally.failed) + " failed, " + std::to_string(tally.queued) + " queued, " +
          clockText(elapsedSeconds) + " elapsed";
  if (finished > 0 && finished < total) {
    // The average wall time per finished deck, times those left: 3 finished in 30 s with 5 to go
    // gives 50 s.
    const double left = elapsedSeconds / finished * (tally.running + tally.queued);
    text += ", about " + clockText(left) + " left";
  }
  return text;
}

std::string finishedLine(const DeckOutcome& outcome) {
  // Results other than done and interrupted, notStarted among them, are shown as failed.
  const workdir::DeckEnd end = outcome.result == DeckOutcome::Result::done ? workdir::DeckEnd::done
                               : outcome.result == DeckOutcome::Result::interrupted
                                   ? workdir::DeckEnd::stopped
                                   : workdir::DeckEnd::failed;
  return workdir::deckEndLine(stemOf(outcome.deck), end, outcome.reason, outcome.seconds);
}

void ProgressDisplay::show(const Tally& tally, double elapsedSeconds) {
  if (style_ != Style::bar)
    return;
  // The erase to the end of the line removes what a longer earlier bar left; without a newline the
  // text needs the flush to appear.
  std::fprintf(out_, "\r%s\033[K", progressBar(tally, elapsedSeconds).c_str());
  std::fflush(out_);
  barShown_ = true;
}

void ProgressDisplay::finished(const DeckOutcome& outcome, const Tally& tally,
                               double elapsedSeconds) {
  // On a terminal only failures get a line of their own, above the bar.
  if (style_ == Style::quiet)
    return;
  const bool bar = style_ == Style::bar;
  // In bar style an interrupted deck gets its line too; the bar is wiped first and redrawn below.
  if (!bar || outcome.result != DeckOutcome::Result::done)
    std::fprintf(out_, "%s%s\n", bar ? "\r\033[K" : "", finishedLine(outcome).c_str());
  if (bar) {
    show(tally, elapsedSeconds);
    return;
  }
  std::fflush(out_);
}

void ProgressDisplay::end() {
  // The flag makes a second call, such as the destructor's after an explicit one, print nothing.
  if (barShown_) {
    std::fprintf(out_, "\n");
    std::fflush(out_);
    barShown_ = false;
  }
}

} // namespace deckrun
