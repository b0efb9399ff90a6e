/*
 * Turns the text of an MCNP output into its tallies, echoed source cards, statistical checks and
 * the signs of how the run ended. Both entry points cut their input into lines, feed them in order
 * to McnpOutputParser::line and then call finish, which hands the result over. The parser is a
 * state machine: inside a tally print lines go to tallyLine, elsewhere to outsideLine, which opens
 * the prints and check tables. A tally grows in current_ and joins the result when its print
 * closes or the text ends. Malformed tally text throws a FileError; a run that stopped early is
 * recorded for unfinishedReason.
 */
#include "dosetable/mcnp_output.h"

#include "dosetable/file_error.h"
#include "dosetable/text_fields.h"

#include "workdir/input_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dosetable {

// The order is that of the columns on the "passed?" row: checksVerdict uses a column's position, 0
// to 9, as the index here.
const std::array<const char*, 10> kStatisticalCheckNames = {
    "mean behaviour",
    "relative error value",
    "relative error decrease",
    "relative error decrease rate",
    "variance of the variance value",
    "variance of the variance decrease",
    "variance of the variance decrease rate",
    "figure of merit value",
    "figure of merit behaviour",
    "pdf slope",
};

namespace {

// The longest line taken; anything longer is no MCNP output.
constexpr std::size_t kLongestLine = 1 << 20;

// A page begins with the carriage-control "1" in the first column.
bool isPageLine(std::string_view text) {
  // The lower-case letter tells a page title such as "1tally" from a number in the first column:
  // "10" and "1.5" are refused, and so is an indented title.
  return text.size() > 1 && text[0] == '1' && text[1] >= 'a' && text[1] <= 'z';
}

std::string quoted(std::string_view text) {
  if (text.size() > 60)
    text = text.substr(0, 60);
  return "'" + std::string(text) + "'";
}

// The label of a bin line (" cell  8", " cell (42 43)", " cell total",
// " total"), or nothing when the line is no bin label.
std::optional<std::string_view> binLabel(std::string_view trimmedLine) {
  if (trimmedLine.empty() ||
      (trimmedLine[0] != 'c' && trimmedLine[0] != 's' && trimmedLine[0] != 't'))
    return std::nullopt; // the common case, a line of numbers
  // Only the bare word is a label. The last line of an energy table, "total" followed by numbers,
  // gives nothing here, so tallyLine still reads it as part of the table.
  if (trimmedLine == "total")
    return trimmedLine;
  for (std::string_view keyword : {"cell", "surface"}) {
    // The character after the keyword decides: "cell 8" gives the label "8", while the "cell:"
    // line that lists a tally's cells is no label and is left to tallyLine's own branch.
    if (startsWith(trimmedLine, keyword) && trimmedLine.size() > keyword.size() &&
        (trimmedLine[keyword.size()] == ' ' || trimmedLine[keyword.size()] == '(')) {
      std::string_view label = trimmed(trimmedLine.substr(keyword.size()));
      if (!label.empty())
        return label;
    }
  }
  return std::nullopt;
}

} // namespace

// Tests the strongest cause first, since one failure brings on the next: a run with a fatal error
// usually lacks its closing lines too and would otherwise be reported as merely unfinished. An
// empty string means that the run finished.
std::string McnpOutput::unfinishedReason() const {
  if (fatalLine != 0)
    return "the run ended in a fatal error: " + fatalText;
  if (cutLine != 0)
    return cutProblem;
  if (!terminated)
    return "the output ends before \"run terminated when\": the run did not finish";
  if (!computerTime)
    return "the output ends before \"computer time =\": the run did not finish";
  return "";
}

long McnpOutput::unfinishedLine() const {
  if (fatalLine != 0)
    return fatalLine;
  return cutLine != 0 ? cutLine : lines;
}

const Tally* McnpOutput::tally(int number) const {
  for (const Tally& t : tallies)
    if (t.number == number)
      return &t;
  return nullptr;
}

// The yes/no row, when there is one, outranks the wording of the status table, and a single "no"
// fails the tally. A tally with neither counts as not passed.
bool checksPassed(const Tally& tally) {
  if (tally.checks) {
    for (bool passed : *tally.checks)
      if (!passed)
        return false;
    return true;
  }
  return startsWith(tally.checkStatus, "passed the 10 statistical checks");
}

std::string checksVerdict(const Tally& tally) {
  if (tally.checks) {
    int missed = 0, first = -1;
    for (int i = 0; i < 10; ++i) {
      if (!(*tally.checks)[static_cast<std::size_t>(i)]) {
        ++missed;
        if (first < 0)
          first = i;
      }
    }
    if (missed == 0)
      return "passed";
    // With "no" at positions 3 and 7 this gives "missed 2 of 10 (first: relative error decrease
    // rate)". first cannot be -1 here, because the case of none missed has returned.
    return "missed " + std::to_string(missed) +
           " of 10 (first: " + kStatisticalCheckNames[static_cast<std::size_t>(first)] + ")";
  }
  if (checksPassed(tally))
    return "passed";
  if (!tally.checkStatus.empty())
    return tally.checkStatus;
  return "not found";
}

McnpOutputParser::McnpOutputParser(std::string file) {
  output_.file = std::move(file);
}

void McnpOutputParser::fail(const std::string& problem) const {
  throw FileError(output_.file, output_.lines, problem);
}

Tally* McnpOutputParser::findTally(int number) {
  for (Tally& t : output_.tallies)
    if (t.number == number)
      return &t;
  return nullptr;
}

void McnpOutputParser::line(std::string_view text) {
  ++output_.lines;
  if (!text.empty() && text.back() == '\r')
    text.remove_suffix(1);
  // When a run finished is the working directory's one rule.
  end_.line(text);
  output_.terminated = end_.terminated();
  output_.computerTime = end_.complete();
  const std::string_view t = trimmed(text);
  if (t.empty())
    return;
  if (state_ == State::tallyPrint || state_ == State::cellValues)
    tallyLine(text, t);
  else
    outsideLine(text, t);
}

void McnpOutputParser::outsideLine(std::string_view text, std::string_view t) {
  if (isPageLine(text))
    state_ = State::outside; // a new page ends the checks and the status table
  switch (t[0]) {
  case '1':
    if (startsWith(text, "1tally")) {
      std::string_view rest = text.substr(6);
      // The number tells a tally print from other pages whose title begins the same way, such as
      // "1tally fluctuation charts", which must not open a print.
      if (parseInteger(nextWord(rest))) {
        beginTally(text);
        return;
      }
    }
    if (startsWith(text, "1status of the statistical checks")) {
      state_ = State::statusTable;
      return;
    }
    break;
  case 'r':
    if (startsWith(t, "results of 10 statistical checks")) {
      std::string_view rest = t;
      std::optional<long long> number;
      // The last whole number on the line is the tally's. The heading holds a 10 of its own, so a
      // line ending in "4" gives 4, and a result of 10 means that nothing followed. No tally is
      // numbered 10, since the last digit is the tally type.
      for (std::string_view word = nextWord(rest); !word.empty(); word = nextWord(rest))
        if (auto n = parseInteger(word))
          number = n;
      if (!number || *number == 10)
        fail("no tally number on the line of the statistical checks");
      checksTally_ = static_cast<int>(*number);
      state_ = State::checks;
      return;
    }
    if (startsWith(t, "run terminated when")) {
      state_ = State::outside;
      std::string_view rest = t.substr(19);
      if (auto n = parseInteger(nextWord(rest));
          n && startsWith(trimmed(rest), "particle histories"))
        output_.historiesDone = *n;
      return;
    }
    break;
  case 'p':
    if (state_ == State::checks && startsWith(t, "passed?")) {
      std::string_view rest = t.substr(7);
      std::array<bool, 10> passed{};
      for (bool& p : passed) {
        // A row that is too short yields an empty word, which is neither yes nor no and fails
        // here; the test after the loop catches one that is too long.
        const std::string_view word = nextWord(rest);
        if (word != "yes" && word != "no")
          fail("expected ten yes or no on the \"passed?\" row, found " + quoted(word));
        p = word == "yes";
      }
      if (!nextWord(rest).empty())
        fail("more than ten entries on the \"passed?\" row");
      if (Tally* tally = findTally(checksTally_))
        tally->checks = passed;
      state_ = State::outside;
      return;
    }
    break;
  case 'f':
    if (startsWith(t, "fatal error") && output_.fatalLine == 0) {
      output_.fatalLine = output_.lines;
      output_.fatalText = std::string(t);
    }
    return;
  case 'b':
    if (startsWith(t, "bad trouble") && output_.fatalLine == 0) {
      output_.fatalLine = output_.lines;
      output_.fatalText = std::string(t);
    }
    return;
  default:
    break;
  }
  if (t[0] < '0' || t[0] > '9')
    return;
  if (state_ == State::statusTable) {
    // From "4 passed the 10 statistical checks" the text after the 4 becomes the status, which
    // checksPassed later compares by its beginning. A row for a tally not stored yet is dropped.
    std::string_view rest = t;
    if (auto number = parseInteger(nextWord(rest)))
      if (Tally* tally = findTally(static_cast<int>(*number)))
        tally->checkStatus = std::string(trimmed(rest));
  } else if (output_.tallies.empty()) {
    echoLine(text, t);
  }
}

// An echoed input line: its number, a dash, seven blanks and the line; an
// sdef card is kept.
void McnpOutputParser::echoLine(std::string_view text, std::string_view t) {
  std::size_t dash = 0;
  while (dash < t.size() && t[dash] >= '0' && t[dash] <= '9')
    ++dash;
  if (dash == t.size() || t[dash] != '-')
    return;
  // Cut from the untrimmed text, and by seven blanks at most, so a card that was itself indented
  // keeps its own blanks and is not recognised as sdef below.
  std::string_view card = text.substr(text.find('-') + 1);
  for (int blanks = 0; blanks < 7 && !card.empty() && card.front() == ' '; ++blanks)
    card.remove_prefix(1);
  const std::string_view name = card.substr(0, 5);
  if (name.size() == 5 && (name[4] == ' ' || name[4] == '\t') &&
      (name.substr(0, 4) == "sdef" || name.substr(0, 4) == "SDEF"))
    output_.echoedSourceCards.push_back({std::string(card), output_.lines});
}

// Relies on outsideLine having found a number after "1tally"; without that check the dereference
// below would be invalid. The fresh Tally and the cleared flags keep the previous print's bins and
// label out of this one.
void McnpOutputParser::beginTally(std::string_view text) {
  std::string_view rest = text.substr(6);
  current_ = Tally();
  current_.number = static_cast<int>(*parseInteger(nextWord(rest)));
  current_.line = output_.lines;
  if (const std::size_t nps = rest.find("nps ="); nps != std::string_view::npos) {
    std::string_view count = rest.substr(nps + 5);
    const std::string_view word = nextWord(count);
    auto histories = parseInteger(word);
    if (!histories)
      fail("the history count after \"nps =\" is not a whole number: " + quoted(word));
    current_.histories = *histories;
  }
  label_.clear();
  awaitingValues_ = false;
  inEnergy_ = false;
  state_ = State::tallyPrint;
}

// Closes the print and stores it. A bin still waiting for its numbers is an error. For an energy
// table with at least one line tallyLine clears inEnergy_ beforehand, so that flag is still set
// here only for an empty table.
void McnpOutputParser::endTally() {
  if (awaitingValues_ || inEnergy_)
    fail("tally " + std::to_string(current_.number) + " bin '" + label_ +
         "' ends without its mean and relative error");
  if (current_.bins.empty())
    fail("tally " + std::to_string(current_.number) + " (line " + std::to_string(current_.line) +
         ") ends without any bin");
  // A tally printed again replaces its earlier print whole, stored checks included, and keeps its
  // place in the list: the last complete print counts.
  if (Tally* earlier = findTally(current_.number))
    *earlier = std::move(current_);
  else
    output_.tallies.push_back(std::move(current_));
  current_ = Tally();
  state_ = State::outside;
}

// The energy is empty for a bin without an energy table. Exactly two numbers must be left:
// "1.2E-05 0.03" makes a bin, a third number fails.
void McnpOutputParser::addBin(std::string_view energy, std::string_view numbers) {
  std::string_view meanWord, errorWord;
  const auto mean = nextReal(numbers, meanWord);
  const auto error = nextReal(numbers, errorWord);
  if (!mean || !error || !trimmed(numbers).empty())
    fail("tally " + std::to_string(current_.number) + " bin '" + label_ +
         "': expected a mean and a relative error, found " + quoted(meanWord) + " " +
         quoted(errorWord));
  if (current_.bins.empty())
    current_.bins.reserve(16);
  TallyBin& bin = current_.bins.emplace_back();
  bin.label = label_;
  bin.energy = energy;
  bin.mean = *mean;
  bin.relativeError = *error;
}

void McnpOutputParser::tallyLine(std::string_view text, std::string_view t) {
  if (state_ == State::cellValues) {
    std::string_view rest = t;
    for (std::string_view word = nextWord(rest); !word.empty(); word = nextWord(rest)) {
      auto value = parseReal(word);
      if (!value)
        fail("tally " + std::to_string(current_.number) + ": the volume or mass " + quoted(word) +
             " is not a number");
      current_.cellValues.push_back(*value);
    }
    state_ = State::tallyPrint;
    return;
  }
  // An energy table ends at its total line, or without one at the next bin
  // or the end of the print, once it has a line.
  if (inEnergy_ && energyLines_ > 0 && (isPageLine(text) || t[0] == '=' || binLabel(t))) {
    inEnergy_ = false;
    label_.clear();
  }
  // A row of "=" is used up here, but a page line may open the next tally, so it is handed on, and
  // only after endTally has reset the state.
  if (isPageLine(text) || t[0] == '=') {
    endTally();
    if (t[0] != '=')
      outsideLine(text, t);
    return;
  }
  if (inEnergy_) {
    std::string_view rest = t, energy;
    if (!nextReal(rest, energy) && energy != "total")
      fail("tally " + std::to_string(current_.number) + " bin '" + label_ +
           "': expected an energy, its mean and relative error, found " + quoted(t));
    addBin(energy, rest);
    ++energyLines_;
    if (energy == "total") {
      inEnergy_ = false;
      label_.clear();
    }
    return;
  }
  if (awaitingValues_) {
    // A label is followed either by one line with mean and error or by the heading of an energy
    // table. label_ stays in force for all lines of that table.
    if (t == "energy" || startsWith(t, "energy ")) {
      awaitingValues_ = false;
      inEnergy_ = true;
      energyLines_ = 0;
      return;
    }
    addBin("", t);
    awaitingValues_ = false;
    return;
  }
  if (auto label = binLabel(t)) {
    label_ = std::string(*label);
    awaitingValues_ = true;
    return;
  }
  if (startsWith(t, "tally type")) {
    std::string_view rest = t.substr(10);
    const std::string_view word = nextWord(rest);
    auto type = parseInteger(word);
    if (!type)
      fail("tally " + std::to_string(current_.number) + ": the tally type " + quoted(word) +
           " is not a number");
    current_.type = static_cast<int>(*type);
    current_.description = std::string(trimmed(rest));
  } else if (startsWith(t, "units")) {
    current_.units = std::string(trimmed(t.substr(5)));
  } else if (startsWith(t, "particle(s):")) {
    current_.particles = std::string(trimmed(t.substr(12)));
  } else if (startsWith(t, "cell:") || startsWith(t, "surface:")) {
    std::string_view rest = t.substr(t.find(':') + 1);
    for (std::string_view word = nextWord(rest); !word.empty(); word = nextWord(rest))
      current_.cells.emplace_back(word);
    state_ = State::cellValues;
  } else if (t[0] == 'f' || t[0] == 'b') {
    // A fatal message inside a print still counts.
    outsideLine(text, t);
  }
}

// To be called once, after the last line, since the result is moved out. A state still inside a
// print means that the text was cut there. The cut print never replaces a complete earlier one of
// the same number.
McnpOutput McnpOutputParser::finish() {
  if (state_ == State::tallyPrint || state_ == State::cellValues) {
    output_.cutLine = output_.lines;
    output_.cutProblem = "the output ends inside the print of tally " +
                         std::to_string(current_.number) + " (begun at line " +
                         std::to_string(current_.line) + ")";
    // What was complete of the cut print is kept for listing.
    if (!current_.bins.empty() && !findTally(current_.number))
      output_.tallies.push_back(std::move(current_));
  }
  state_ = State::outside;
  return std::move(output_);
}

McnpOutput parseMcnpOutput(std::string_view text, const std::string& file) {
  McnpOutputParser parser(file);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    parser.line(text.substr(0, end));
    if (end == std::string_view::npos)
      break;
    text.remove_prefix(end + 1);
  }
  return parser.finish();
}

McnpOutput readMcnpOutput(const std::string& path) {
  workdir::InputFile file(path, workdir::kOutputLimit);
  posix_fadvise(file.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
  McnpOutputParser parser(path);
  constexpr std::size_t kBlock = 1 << 18;
  std::string buffer(kBlock, '\0');
  std::string partial; // a line begun in the previous block
  for (;;) {
    std::string_view block = file.read(buffer);
    if (block.empty())
      break;
    // Completes the line left over from the previous block before the rest is scanned. A line may
    // span several blocks; the limit of 1 MiB, four blocks of 256 KiB, keeps a file without
    // newlines from filling the memory.
    if (!partial.empty()) {
      const std::size_t end = block.find('\n');
      partial.append(block.substr(0, end));
      if (end == std::string_view::npos) {
        if (partial.size() > kLongestLine)
          throw FileError(path, 0, "a line longer than 1 MiB: not an MCNP output");
        continue;
      }
      parser.line(partial);
      partial.clear();
      block.remove_prefix(end + 1);
    }
    for (;;) {
      const void* newline = std::memchr(block.data(), '\n', block.size());
      if (newline == nullptr)
        break;
      const std::size_t end =
          static_cast<std::size_t>(static_cast<const char*>(newline) - block.data());
      parser.line(block.substr(0, end));
      block.remove_prefix(end + 1);
    }
    // The tail is copied because the next read is given the same buffer. It is empty when the
    // block ended in a newline.
    partial.assign(block);
  }
  if (!partial.empty())
    parser.line(partial);
  return parser.finish();
}

} // namespace dosetable
