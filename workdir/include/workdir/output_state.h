#pragma once

// When a deck is done: its MCNP output NNNN.o is complete, and it is the
// output of the deck as it is now.
//
// Complete: a finished MCNP run writes a line beginning (after its leading
// blanks) with "run terminated when", and later a line beginning with
// "computer time =". An output cut short (killed, a fatal error, a full disk)
// lacks them.
//
// Of the deck as it is now: the output record (records.h) does not object.
// It objects when the latest run of the deck failed (the output there is an
// older run's), and when the deck's text has changed since the run that made
// the output. A deck the record does not know (its output made by fullrun.sh,
// say) is judged by its output alone.

#include "workdir/records.h"

#include <optional>
#include <string>
#include <string_view>

namespace workdir {

// The end of a finished run, watched line by line: feed it every line of an
// output (without its line feed), in order.
class OutputEnd {
public:
  void line(std::string_view text);
  bool terminated() const { return terminated_; } // "run terminated when" seen
  bool complete() const { return complete_; }     // and "computer time =" after it

private:
  bool terminated_ = false;
  bool complete_ = false;
};

// Whether the output file is complete; false when it is missing, not a
// regular file or larger than the output limit.
bool isCompleteOutput(const std::string& path);

// The record's objection to the output of `deck` in the working directory:
// "the latest run of 0005.i failed (exit status 1)", "0005.i has changed
// since its output 0005.o was made"; nothing when it has none.
std::optional<std::string> recordObjection(int deck, const OutputRecord& record);

struct OutputVerdict {
  bool done = false;
  std::string reason; // why not ("" when done)
};

// Whether `deck` is done, and why not.
OutputVerdict outputVerdict(int deck, const OutputRecord& record);

} // namespace workdir
