/*
 * Decides whether a deck has a finished output that still belongs to its present input.
 * outputVerdict first asks recordObjection about the latest recorded run, then has
 * isCompleteOutput scan the output itself. The scan feeds lines to an OutputEnd, which waits for
 * two closing lines in order. Files that cannot be read lead to a refusal with a reason, not to an
 * exception.
 */
#include "workdir/output_state.h"

#include "cli/text.h"
#include "workdir/deck_numbers.h"
#include "workdir/file_error.h"
#include "workdir/input_file.h"

#include <cstring>
#include <sys/stat.h>

namespace workdir {

namespace {

// Feeds every line of the file to `end`.
void readEnd(const std::string& path, OutputEnd& end) {
  InputFile file(path, kOutputLimit);
  std::string buffer(1 << 18, '\0');
  std::string partial; // a line begun in the block before
  for (std::string_view block = file.read(buffer); !block.empty(); block = file.read(buffer)) {
    for (;;) {
      const void* newline = std::memchr(block.data(), '\n', block.size());
      if (newline == nullptr)
        break;
      const auto length =
          static_cast<std::size_t>(static_cast<const char*>(newline) - block.data());
      // A line that lies within one block is passed on without a copy; one begun in an earlier
      // block is joined in partial first.
      if (partial.empty()) {
        end.line(block.substr(0, length));
      } else {
        partial.append(block.substr(0, length));
        end.line(partial);
        partial.clear();
      }
      block.remove_prefix(length + 1);
    }
    // The start of a long line is enough to know it.
    if (partial.size() < 64)
      partial.append(block.substr(0, 64 - partial.size()));
  }
  // The last line may have no newline and would otherwise go unseen.
  if (!partial.empty())
    end.line(partial);
}

} // namespace

void OutputEnd::line(std::string_view text) {
  if (complete_)
    return;
  // Most lines begin with neither letter: told without a comparison.
  std::size_t first = 0;
  while (first < text.size() && cli::isBlank(text[first]))
    ++first;
  const char letter = first < text.size() ? text[first] : ' ';
  // One line can settle only one of the two flags, so a "computer time =" line counts only after a
  // "run terminated when" line.
  if (!terminated_)
    terminated_ = letter == 'r' && cli::startsWith(cli::trimmed(text), "run terminated when");
  else
    complete_ = letter == 'c' && cli::startsWith(cli::trimmed(text), "computer time =");
}

bool isCompleteOutput(const std::string& path) {
  OutputEnd end;
  try {
    readEnd(path, end);
  } catch (const FileError&) {
    return false;
  }
  return end.complete();
}

std::optional<std::string> recordObjection(int deck, const OutputRecord& record) {
  const OutputRun* run = record.latest(deck);
  // A deck with no recorded run meets no objection, and its output is then judged by its contents
  // alone.
  if (run == nullptr)
    return std::nullopt;
  if (!run->done)
    return "the latest run of " + deckName(deck) + " failed" +
           (run->reason.empty() ? std::string() : " (" + run->reason + ")");
  std::string text;
  try {
    text = readInputFile(deckName(deck), kDeckLimit);
  } catch (const FileError& error) {
    return std::string(error.what());
  }
  // Compares the deck as it is now with the hash stored for the run, so an edited deck makes its
  // old output unusable.
  if (deckHash(text) != run->deckHash)
    return deckName(deck) + " has changed since its output " + outputName(deck) + " was made";
  return std::nullopt;
}

OutputVerdict outputVerdict(int deck, const OutputRecord& record) {
  const std::string output = outputName(deck);
  struct stat info {};
  const bool present = ::lstat(output.c_str(), &info) == 0;
  // The record is asked only when there is an output, so a missing file is reported as missing
  // even if the latest run failed.
  if (present)
    if (const auto objection = recordObjection(deck, record))
      return {false, *objection};
  if (!present || !isCompleteOutput(output))
    return {false, "no complete output " + output};
  return {true, ""};
}

} // namespace workdir
