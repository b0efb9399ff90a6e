#pragma once

// The run record runs.tsv: every generator run appends one row per deck it
// wrote, so that any deck can be traced to its run and source position.
// Tab-separated, with a header line when the file is new:
//   run time deck script x y z r source energy particle nps
// run: the run's id; time: when the deck was written (UTC, ISO 8601);
// source: discrete or spectrum; energy: MeV for a discrete line, the number
// of lines for a spectrum.

#include "deck/phantommaker.h"

#include <string>
#include <vector>

namespace deck {

inline constexpr const char* kRunRecord = "runs.tsv";

// The header line of runs.tsv.
std::string runRecordHeader();

// An id unique to this run: its start time and process id
// ("20261222T063411Z-4711").
std::string newRunId();

// The row of one deck, written now.
std::string runRecordRow(const std::string& runId, const WrittenDeck& deck,
                         const SourcePoint& point, SourceType sourceType, float energy);

// Appends `rows` (complete lines) to runs.tsv, with the header when the
// file is new: the whole record is written anew under a temporary name and
// renamed into place, so it is complete or unchanged, while other
// generators wait for it (a lock on the working directory). A runs.tsv that
// is a symbolic link or not a regular file is refused (WriteError).
void appendRunRecord(const std::vector<std::string>& rows);

// Stops with WriteError when runs.tsv exists and is not a regular file.
void checkRunRecord();

} // namespace deck
