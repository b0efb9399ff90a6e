#pragma once

// The records of the working directory, tab-separated text with a header
// line, one row per line, only ever added to:
//
// - runs.tsv, the run record: the generators add one row per deck they wrote
//   (its run, time, deck, run script, source position and settings).
// - outputs.tsv, the output record: deckrun adds one row per deck run that
//   ended: when, the deck, the hash of the deck as it ran, and whether the
//   run made a complete output ("done") or failed (and why). It tells
//   whether an output still belongs to its deck (see output_state.h).
//
// A row is added by writing the whole record anew (atomic_file.h) while
// other writers wait (a lock on the working directory), so a record is
// complete or unchanged. A record that is a symbolic link or not a regular
// file is refused, never written through.

#include <map>
#include <string>
#include <vector>

namespace workdir {

inline constexpr const char* kRunRecord = "runs.tsv";
inline constexpr const char* kOutputRecord = "outputs.tsv";

// The header line of runs.tsv.
std::string runRecordHeader();

// Adds `rows` (complete lines) to the record `path`, with `header` first
// when the record is new. Throws FileError.
void appendToRecord(const std::string& path, const std::string& header,
                    const std::vector<std::string>& rows);

// Adds the rows to runs.tsv.
void appendRunRecord(const std::vector<std::string>& rows);

// Throws FileError when the record exists and is a symbolic link or not a
// regular file, so that a run that would fail adding to it fails before it
// writes anything.
void checkRecord(const std::string& path);

// The rows of a record (the header left out), each split at its tabs; none
// when there is no record. Throws FileError when it cannot be read.
std::vector<std::vector<std::string>> readRecord(const std::string& path);

// The current time, UTC: "2026-12-22T06:34:11Z".
std::string utcTimeText();

// One ended run of a deck.
struct OutputRun {
  std::string time; // when it ended, UTC
  int deck = 0;
  std::string deckHash; // deckHash() of the deck as it ran
  bool done = false;    // a complete output came back
  std::string reason;   // why it failed
};

// The latest run of every deck in outputs.tsv.
class OutputRecord {
public:
  // outputs.tsv of the working directory (none: an empty record).
  static OutputRecord read(const std::string& path = kOutputRecord);
  const OutputRun* latest(int deck) const;

private:
  std::map<int, OutputRun> latest_;
};

// Adds the run to outputs.tsv.
void recordOutputRun(const OutputRun& run, const std::string& path = kOutputRecord);

// The hash of a deck's text, 16 hexadecimal digits (64-bit FNV-1a): it
// tells whether the deck changed, not who changed it.
std::string deckHash(const std::string& deckText);

} // namespace workdir
