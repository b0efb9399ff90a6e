#pragma once

// The rows of the run record runs.tsv: every generator run appends one row
// per deck it wrote, so that any deck can be traced to its run and source position.
// Tab-separated, with a header line when the file is new:
//   run time deck script x y z r source energy particle nps
// run: the run's id; time: when the deck was written (UTC, ISO 8601);
// source: discrete or spectrum; energy: MeV for a discrete line, the number
// of lines for a spectrum.

#include "deck/phantommaker.h"

#include <string>
#include <vector>

namespace deck {

// An id unique to this run: its start time and process id
// ("20261222T063411Z-4711").
std::string newRunId();

// The row of one deck, written now.
std::string runRecordRow(const std::string& runId, const WrittenDeck& deck,
                         const SourcePoint& point, SourceType sourceType, float energy);

// The rows go into runs.tsv with workdir::appendRunRecord (records.h).

} // namespace deck
