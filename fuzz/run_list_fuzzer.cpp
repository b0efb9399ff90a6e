// libFuzzer target: one arbitrary run list, read by the working directory's
// run-list reader. Besides crashes and sanitizer reports it stops on a
// broken promise of the reader: an entry that is no deck's run script, a
// deck listed twice, a line number out of order, or an error that is not
// one line naming the list and quoting at most 80 characters.

#include "workdir/deck_numbers.h"
#include "workdir/file_error.h"
#include "workdir/run_list.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void require(bool promise, const char* what) {
  if (!promise) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const std::vector<workdir::RunListEntry> entries = workdir::parseRunList(text, "sequence.dat");
    require(!entries.empty(), "a list that names no deck is refused");
    std::vector<bool> listed(workdir::kLastDeckNumber + 1, false);
    long line = 0;
    for (const workdir::RunListEntry& entry : entries) {
      require(workdir::deckOfScriptName(entry.script) == entry.deck, "the script names its deck");
      require(entry.deck >= 1 && entry.deck <= workdir::kLastDeckNumber, "a deck number 1 to 1001");
      require(!listed[static_cast<std::size_t>(entry.deck)], "each deck listed once");
      listed[static_cast<std::size_t>(entry.deck)] = true;
      require(entry.line > line, "lines in order");
      line = entry.line;
    }
  } catch (const workdir::FileError& error) {
    const std::string message = error.what();
    require(message.rfind("sequence.dat", 0) == 0, "the error names the list");
    require(message.find('\n') == std::string::npos, "the error is one line");
    // The list's name and line, at most 80 characters of the text, each
    // escaped in at most four, and the problem.
    require(message.size() < 500, "the error quotes at most 80 characters");
  }
  return 0;
}
