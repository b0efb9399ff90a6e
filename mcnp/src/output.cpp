#include "mcnp/output.h"

#include "cli/shown_text.h"
#include "cli/text.h"
#include "mcnp/line_reader.h"
#include "mcnp/text_fields.h"
#include "workdir/file_error.h"
#include "workdir/output_state.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace mcnp {

namespace {

// A page begins with the carriage-control "1" in the first column.
bool isPageLine(std::string_view text) {
  return text.size() > 1 && text[0] == '1' && text[1] >= 'a' && text[1] <= 'z';
}

// The problem's date and time at the end of the "1mcnp" line ("1mcnp
// version 6 ld=05/08/13   12/26/26 02:00:00"), "" when it has none.
std::string problemTime(std::string_view line) {
  std::string_view date, time;
  for (std::string_view word = cli::nextWord(line); !word.empty(); word = cli::nextWord(line)) {
    date = time;
    time = word;
  }
  if (date.find('/') == std::string_view::npos || time.find(':') == std::string_view::npos)
    return "";
  return problemTimeOf(date, time);
}

// A line of "=" closes a tally print.
bool isRuleLine(std::string_view trimmedLine) {
  return trimmedLine.size() > 3 && trimmedLine[0] == '=' && trimmedLine[1] == '=';
}

// The place of a bin line (" cell  8", " cell (42 43)", " cell total",
// " surface  1", " total"), or nothing when the line is no place.
std::optional<std::string_view> placeLabel(std::string_view trimmedLine, std::string_view& kind) {
  if (trimmedLine.empty() ||
      (trimmedLine[0] != 'c' && trimmedLine[0] != 's' && trimmedLine[0] != 't'))
    return std::nullopt; // the common case, a line of numbers
  if (trimmedLine == "total")
    return trimmedLine;
  for (std::string_view keyword : {"cell", "surface"}) {
    if (cli::startsWith(trimmedLine, keyword) && trimmedLine.size() > keyword.size() &&
        (trimmedLine[keyword.size()] == ' ' || trimmedLine[keyword.size()] == '(')) {
      // A label is one word or a union in parentheses; a table's header
      // ("cell  misses  hits ...") is neither.
      std::string_view label = cli::trimmed(trimmedLine.substr(keyword.size()));
      if (!label.empty() && (label.front() == '(' || label.find(' ') == std::string_view::npos)) {
        kind = keyword;
        return label;
      }
    }
  }
  return std::nullopt;
}

// Words of a header line joined by single blanks.
std::string oneBlank(std::string_view text) {
  std::string out;
  for (std::string_view word = cli::nextWord(text); !word.empty(); word = cli::nextWord(text))
    out += (out.empty() ? "" : " ") + std::string(word);
  return out;
}

// The headers of the bin axes other than the place, in the order MCNP
// nests them: a header resets the labels of the axes after it.
enum Axis { user, segment, multiplier, cosine };
struct AxisHeader {
  Axis axis;
  const char* words;
};
constexpr AxisHeader kAxisHeaders[] = {
    {user, "user bin"},     {segment, "segment"},  {multiplier, "multiplier bin"},
    {cosine, "cosine bin"}, {cosine, "angle bin"},
};

std::string& axisLabel(TallyBin& bin, Axis axis) {
  switch (axis) {
  case user:
    return bin.user;
  case segment:
    return bin.segment;
  case multiplier:
    return bin.multiplier;
  default:
    return bin.cosine;
  }
}

// The lines of a point detector's print that hold no bins: they run to the
// next detector or the end of the print.
constexpr const char* kDetectorTables[] = {
    "detector score diagnostics",
    "score contributions by",
    "score misses",
    "average tally per history",
};

// The distinct labels of one axis of a print, each kept once and numbered
// in order of first appearance. Neighbouring bins mostly share a label or
// run through the labels in their order again (the energies of the next
// cell), so the last label and the one after it are tried first; then an
// open-addressed table of the labels' numbers, which allocates nothing per
// label (a long energy list is mostly labels seen once).
class LabelTable {
public:
  std::uint32_t id(std::string_view name) {
    if (!names_.empty()) {
      if (same(names_[last_], name))
        return last_;
      if (last_ + 1 < names_.size() && same(names_[last_ + 1], name))
        return ++last_;
    }
    if (2 * (names_.size() + 1) > slots_.size())
      grow();
    const std::uint64_t h = hash(name);
    std::size_t slot = h & (slots_.size() - 1);
    for (; slots_[slot] != kEmpty; slot = (slot + 1) & (slots_.size() - 1))
      if (hashes_[slots_[slot]] == h && names_[slots_[slot]] == name)
        return last_ = slots_[slot];
    last_ = static_cast<std::uint32_t>(names_.size());
    slots_[slot] = last_;
    names_.emplace_back(name);
    hashes_.push_back(h);
    return last_;
  }
  const std::string& name(std::uint32_t id) const { return names_[id]; }
  // Empty again, its room kept for the next print.
  void clear() {
    names_.clear();
    hashes_.clear();
    std::fill(slots_.begin(), slots_.end(), kEmpty);
    last_ = 0;
  }
  std::uint32_t size() const { return static_cast<std::uint32_t>(names_.size()); }

private:
  static constexpr std::uint32_t kEmpty = ~0u;
  // Labels of one axis mostly differ in their first bytes, told apart
  // without a call.
  static bool same(const std::string& a, std::string_view b) {
    return a.size() == b.size() && (b.empty() || (a[0] == b[0] && a.back() == b.back() && a == b));
  }
  static std::uint64_t hash(std::string_view name) { // FNV-1a: labels are short
    std::uint64_t h = 14695981039346656037ull;
    for (char c : name)
      h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
  }
  void grow() {
    slots_.assign(std::max<std::size_t>(16, 2 * slots_.size()), kEmpty);
    for (std::uint32_t id = 0; id < names_.size(); ++id) {
      std::size_t slot = hashes_[id] & (slots_.size() - 1);
      while (slots_[slot] != kEmpty)
        slot = (slot + 1) & (slots_.size() - 1);
      slots_[slot] = id;
    }
  }
  std::vector<std::string> names_;
  std::vector<std::uint64_t> hashes_;
  std::vector<std::uint32_t> slots_; // numbers of names_, kEmpty where free
  std::uint32_t last_ = 0;
};

constexpr std::uint32_t kNoId = ~0u;

// One bin as read: its labels as numbers of the print's label tables.
struct ReadBin {
  std::uint32_t place, middle, energy, time;
  bool uncollided;
  double mean, relativeError;
};

// The bins of one print as they are read, made into the tally's bins once
// at its end.
struct PrintBins {
  LabelTable place, middle, energy, time;
  std::vector<std::array<std::string, 4>> middleLabels; // user, segment, multiplier, cosine
  std::array<std::string, 4> lastMiddle;
  std::uint32_t lastMiddleId = 0;
  std::vector<ReadBin> bins;
  // The numbers of the place and of the other labels in effect, looked up
  // at their first bin (kNoId before).
  std::uint32_t placeOfAt = kNoId, middleOfAt = kNoId;

  void clear() {
    for (LabelTable* table : {&place, &middle, &energy, &time})
      table->clear();
    middleLabels.clear();
    bins.clear();
    labelsChanged();
  }
  void labelsChanged() { placeOfAt = middleOfAt = kNoId; }

  std::uint32_t middleId(const TallyBin& at) {
    const std::array<const std::string*, 4> now = {&at.user, &at.segment, &at.multiplier,
                                                   &at.cosine};
    if (!middleLabels.empty() && *now[0] == lastMiddle[0] && *now[1] == lastMiddle[1] &&
        *now[2] == lastMiddle[2] && *now[3] == lastMiddle[3])
      return lastMiddleId;
    for (std::size_t k = 0; k < 4; ++k)
      lastMiddle[k] = *now[k];
    const std::string key =
        lastMiddle[0] + '\n' + lastMiddle[1] + '\n' + lastMiddle[2] + '\n' + lastMiddle[3];
    lastMiddleId = middle.id(key);
    if (lastMiddleId == middleLabels.size())
      middleLabels.push_back(lastMiddle);
    return lastMiddleId;
  }
};

// The order of the MCTAL file and of the other prints: time fastest, then
// energy, the user, segment, multiplier and cosine bins, the uncollided
// part, the place slowest, each axis in order of first appearance. An
// energy by time print runs through the energies once per group of time
// columns, and a detector print may give every detector's total before the
// uncollided parts. Least significant axis first, each pass a stable
// counting sort: linear in the bins however they are nested.
std::vector<std::uint32_t> mctalOrder(const PrintBins& read) {
  const std::size_t n = read.bins.size();
  std::vector<std::uint32_t> order(n), next(n);
  for (std::size_t i = 0; i < n; ++i)
    order[i] = static_cast<std::uint32_t>(i);
  const bool uncollided = std::any_of(read.bins.begin(), read.bins.end(),
                                      [](const ReadBin& bin) { return bin.uncollided; });
  // An axis of one label is in order already: no pass of its own.
  const std::pair<std::uint32_t, std::uint32_t ReadBin::*> axes[] = {
      {read.time.size(), &ReadBin::time},
      {read.energy.size(), &ReadBin::energy},
      {read.middle.size(), &ReadBin::middle},
      {uncollided ? 2u : 1u, nullptr}, // the uncollided part
      {read.place.size(), &ReadBin::place},
  };
  std::vector<std::size_t> start;
  for (const auto& [labels, member] : axes) {
    auto key = [&, member = member](std::uint32_t i) -> std::uint32_t {
      const ReadBin& bin = read.bins[i];
      return member ? bin.*member : (bin.uncollided ? 1 : 0);
    };
    if (labels <= 1)
      continue;
    start.assign(labels + 1, 0);
    for (std::uint32_t i = 0; i < n; ++i)
      ++start[key(i) + 1];
    for (std::size_t k = 1; k <= labels; ++k)
      start[k] += start[k - 1];
    for (std::uint32_t i : order)
      next[start[key(i)]++] = i;
    order.swap(next);
  }
  return order;
}

} // namespace

// The reader's state between lines.
struct McnpOutputParser::State {
  enum class Mode {
    outside,     // between tallies
    skippedPage, // a print table the results do not need, to the next page
    tally,       // inside a tally print
    cellValues,  // the line of volumes or masses after a "cell:" list
    detectorTables,
    brokenTally, // a tally print that could not be read, to its end
    checks,      // the ten statistical checks of one tally
    statusTable,
    chart, // the tally fluctuation charts
  };

  McnpOutput output;
  workdir::OutputEnd end; // when a run finished: the working directory's one rule
  Mode mode = Mode::outside;
  Tally current;
  PrintBins read;                       // the current print's bins as read
  TallyBin at;                          // the labels in effect
  bool awaitingValues = false;          // a place was read, its values not yet
  bool inEnergy = false;                // inside an energy table
  int energyLines = 0;                  // lines of the energy table so far
  std::vector<std::string> timeColumns; // of the last "time:" row
  std::vector<std::uint32_t> timeIds;   // their numbers in read.time, kNoId before their first bin
  bool awaitingTimeValues = false;      // a "time:" row without energies, its values not yet
  int checksTally = 0;
  std::string codeLine;          // the code name and version the output gives
  std::vector<int> chartTallies; // the tallies of the chart's columns

  explicit State(std::string file) { output.file = std::move(file); }

  void line(std::string_view text);
  void outsideLine(std::string_view text, std::string_view t);
  void tallyLine(std::string_view text, std::string_view t);
  void echoLine(std::string_view text, std::string_view t);
  void chartLine(std::string_view t);
  void beginTally(std::string_view text);
  void endTally();
  void warn(int tally, const std::string& problem);
  void breakTally(const std::string& problem);
  void addBin(std::string_view& numbers, std::uint32_t energy, std::uint32_t time);
  void keepBins();
  void lineEnds(std::string_view numbers);
  std::optional<double> number(std::string_view& text, const char* what);
  void timeRow(std::string_view t);
  void valuesLine(std::string_view t);
  void energyRow(std::string_view t);
  void valuePairs(std::string_view numbers, std::uint32_t energy);
  Tally* findTally(int number);
  bool endsMessage(std::string_view t);
};

namespace {

// A problem inside a tally print: the print is given up.
struct BlockProblem {
  std::string problem;
};

} // namespace

McnpOutputParser::McnpOutputParser(std::string file) : state_(new State(std::move(file))) {}

McnpOutputParser::~McnpOutputParser() {
  delete state_;
}

void McnpOutputParser::line(std::string_view text) {
  state_->line(text);
}

Tally* McnpOutputParser::State::findTally(int number) {
  for (Tally& t : output.tallies)
    if (t.number == number)
      return &t;
  return nullptr;
}

void McnpOutputParser::State::warn(int tally, const std::string& problem) {
  output.warnings.push_back({output.lines, tally, problem});
}

// The print of the current tally cannot be read: it is given up with one
// warning, and an earlier print of it too (its numbers are not the run's
// last), and the lines up to its end are passed over.
void McnpOutputParser::State::breakTally(const std::string& problem) {
  warn(current.number,
       "tally " + std::to_string(current.number) + ": " + problem + "; the tally is left out");
  output.tallies.erase(std::remove_if(output.tallies.begin(), output.tallies.end(),
                                      [&](const Tally& t) { return t.number == current.number; }),
                       output.tallies.end());
  current = Tally();
  read.clear();
  mode = Mode::brokenTally;
}

void McnpOutputParser::State::line(std::string_view text) {
  ++output.lines;
  if (!text.empty() && text.back() == '\r')
    text.remove_suffix(1);
  const std::string_view t = cli::trimmed(text);
  end.line(t);
  output.terminated = end.terminated();
  output.computerTime = end.complete();
  if (t.empty())
    return;
  switch (mode) {
  case Mode::tally:
  case Mode::cellValues:
  case Mode::detectorTables:
    try {
      tallyLine(text, t);
    } catch (const BlockProblem& problem) {
      breakTally(problem.problem);
    }
    return;
  case Mode::brokenTally:
    if (isPageLine(text) || isRuleLine(t) ||
        cli::startsWith(t, "results of 10 statistical checks")) {
      mode = Mode::outside;
      if (!isRuleLine(t))
        outsideLine(text, t);
    }
    return;
  case Mode::skippedPage:
    if (isPageLine(text)) {
      mode = Mode::outside;
      outsideLine(text, t);
    } else if (endsMessage(t)) {
      mode = Mode::outside;
    }
    return;
  default:
    outsideLine(text, t);
  }
}

// Lines that count wherever they stand: a fatal error and the end of the
// run. True when the line was one of them.
bool McnpOutputParser::State::endsMessage(std::string_view t) {
  if (t[0] == 'f' && cli::startsWith(t, "fatal error")) {
    if (output.fatalLine == 0) {
      output.fatalLine = output.lines;
      output.fatalText = std::string(t.substr(0, 200));
    }
    return true;
  }
  if (t[0] == 'b' && cli::startsWith(t, "bad trouble")) {
    if (output.fatalLine == 0) {
      output.fatalLine = output.lines;
      output.fatalText = std::string(t.substr(0, 200));
    }
    return true;
  }
  if (t[0] == 'r' && cli::startsWith(t, "run terminated when")) {
    mode = Mode::outside;
    std::string_view rest = t.substr(19);
    if (auto n = parseInteger(cli::nextWord(rest));
        n && cli::startsWith(cli::trimmed(rest), "particle histories"))
      output.historiesDone = *n;
    return true;
  }
  return false;
}

void McnpOutputParser::State::outsideLine(std::string_view text, std::string_view t) {
  if (isPageLine(text)) {
    // A new page ends the checks, the status table and the charts.
    mode = Mode::outside;
    if (cli::startsWith(text, "1mcnp") && output.problemId.empty())
      output.problemId = problemTime(t);
    if (cli::startsWith(text, "1tally")) {
      std::string_view rest = text.substr(6);
      const std::string_view after = cli::trimmed(rest);
      if (parseInteger(cli::nextWord(rest))) {
        // The tally descriptions of a PRINT card hold no values.
        if (text.find("print table") == std::string_view::npos)
          beginTally(text);
        else
          mode = Mode::skippedPage;
        return;
      }
      if (cli::startsWith(after, "fluctuation charts")) {
        mode = Mode::chart;
        chartTallies.clear();
        return;
      }
    }
    // "1mcnp     version 6     ld=..." names the version when no
    // "Code Name & Version" line came before it.
    if (cli::startsWith(text, "1mcnp") && codeLine.empty()) {
      std::string_view rest = text.substr(1);
      const std::string_view code = cli::nextWord(rest), word = cli::nextWord(rest);
      if (word == "version")
        codeLine = std::string(code) + " version " + std::string(cli::nextWord(rest));
    }
    if (cli::startsWith(text, "1status of the statistical checks")) {
      mode = Mode::statusTable;
      return;
    }
    if (text.find("print table") != std::string_view::npos) {
      mode = Mode::skippedPage;
      return;
    }
  }
  switch (t[0]) {
  case 'C':
    if (cli::startsWith(t, "Code Name & Version =") && output.tallies.empty()) {
      codeLine = std::string(cli::trimmed(t.substr(21)));
      return;
    }
    break;
  case 'r':
    if (cli::startsWith(t, "results of 10 statistical checks")) {
      std::string_view rest = t;
      std::optional<long long> number;
      for (std::string_view word = cli::nextWord(rest); !word.empty(); word = cli::nextWord(rest))
        if (auto n = parseInteger(word))
          number = n;
      if (!number || *number == 10) {
        warn(0, "no tally number on the line of the statistical checks");
        mode = Mode::outside;
        return;
      }
      checksTally = static_cast<int>(*number);
      mode = Mode::checks;
      return;
    }
    break;
  case 'p':
    if (mode == Mode::checks && cli::startsWith(t, "passed?")) {
      std::string_view rest = t.substr(7);
      std::array<Check, 10> passed{};
      mode = Mode::outside;
      for (Check& p : passed) {
        const std::string_view word = cli::nextWord(rest);
        if (word != "yes" && word != "no" && word != "n/a") {
          warn(checksTally, "tally " + std::to_string(checksTally) +
                                ": expected ten yes, no or n/a on the \"passed?\" row, found " +
                                cli::quoted(word) + "; its checks are not known");
          return;
        }
        p = word == "yes" ? Check::passed : word == "no" ? Check::missed : Check::notComputed;
      }
      if (!cli::nextWord(rest).empty()) {
        warn(checksTally, "tally " + std::to_string(checksTally) +
                              ": more than ten entries on the \"passed?\" row; its checks are "
                              "not known");
        return;
      }
      if (Tally* tally = findTally(checksTally))
        tally->checks = passed;
      return;
    }
    break;
  default:
    break;
  }
  if (endsMessage(t))
    return;
  if (mode == Mode::chart) {
    chartLine(t);
    return;
  }
  if (t[0] < '0' || t[0] > '9')
    return;
  if (mode == Mode::statusTable) {
    std::string_view rest = t;
    if (auto number = parseInteger(cli::nextWord(rest)))
      if (Tally* tally = findTally(static_cast<int>(*number)))
        tally->checkStatus = std::string(cli::trimmed(rest));
  } else if (output.tallies.empty()) {
    echoLine(text, t);
  }
}

// A line of the fluctuation charts: "tally 4 tally 14" names the columns,
// "nps mean error vov slope fom ..." heads them, and each line of numbers
// is a history count and five numbers per column.
void McnpOutputParser::State::chartLine(std::string_view t) {
  std::string_view rest = t;
  const std::string_view first = cli::nextWord(rest);
  if (first == "tally") {
    chartTallies.clear();
    rest = t;
    for (std::string_view word = cli::nextWord(rest); !word.empty(); word = cli::nextWord(rest))
      if (auto n = parseInteger(word))
        chartTallies.push_back(static_cast<int>(*n));
    return;
  }
  const auto histories = parseInteger(first);
  if (!histories || chartTallies.empty())
    return;
  for (int number : chartTallies) {
    double values[5];
    for (double& v : values) {
      std::string_view word;
      const auto value = nextReal(rest, word);
      if (!value)
        return; // not a line of the chart
      v = *value;
    }
    if (Tally* tally = findTally(number))
      tally->chart.push_back({*histories, values[0], values[1], values[4], values[2], values[3]});
  }
}

// An echoed input line: its number, a dash, seven blanks and the line; the
// first is the title, an sdef card is kept.
void McnpOutputParser::State::echoLine(std::string_view text, std::string_view t) {
  std::size_t dash = 0;
  while (dash < t.size() && t[dash] >= '0' && t[dash] <= '9')
    ++dash;
  if (dash == t.size() || t[dash] != '-')
    return;
  std::string_view card = text.substr(text.find('-') + 1);
  for (int blanks = 0; blanks < 7 && !card.empty() && card.front() == ' '; ++blanks)
    card.remove_prefix(1);
  if (t.substr(0, dash) == "1") {
    if (output.title.empty())
      output.title = std::string(cli::trimmed(card).substr(0, 80));
  } else {
    addInputLine(output.echo, card);
  }
  const std::string_view name = card.substr(0, 5);
  if (name.size() == 5 && (name[4] == ' ' || name[4] == '\t') &&
      (name.substr(0, 4) == "sdef" || name.substr(0, 4) == "SDEF"))
    output.echoedSourceCards.push_back({std::string(card.substr(0, 400)), output.lines});
}

void McnpOutputParser::State::beginTally(std::string_view text) {
  std::string_view rest = text.substr(6);
  current = Tally();
  read.clear();
  current.number = static_cast<int>(*parseInteger(cli::nextWord(rest)));
  current.line = output.lines;
  mode = Mode::tally;
  at = TallyBin();
  awaitingValues = false;
  inEnergy = false;
  timeColumns.clear();
  awaitingTimeValues = false;
  if (const std::size_t nps = rest.find("nps ="); nps != std::string_view::npos) {
    std::string_view count = rest.substr(nps + 5);
    const std::string_view word = cli::nextWord(count);
    auto histories = parseInteger(word);
    if (!histories || *histories < 0) {
      breakTally("the history count after \"nps =\" is not a whole number: " + cli::quoted(word));
      return;
    }
    current.histories = *histories;
  }
}

void McnpOutputParser::State::endTally() {
  if (awaitingValues || (inEnergy && energyLines == 0) || awaitingTimeValues)
    throw BlockProblem{"bin " + cli::quoted(at.label) +
                       " ends without its mean and relative error"};
  if (read.bins.empty())
    throw BlockProblem{"the print (line " + std::to_string(current.line) + ") has no bin"};
  keepBins();
  if (current.placeKind.empty())
    current.placeKind = current.type == 5 ? "detector" : "cell";
  if (Tally* earlier = findTally(current.number))
    *earlier = std::move(current);
  else
    output.tallies.push_back(std::move(current));
  current = Tally();
  read.clear();
  mode = Mode::outside;
}

// The bins read of the current print become its tally's, in the order of
// the other prints where the print's own order differs.
void McnpOutputParser::State::keepBins() {
  const ReadBin& first = read.bins.front();
  const bool reorder =
      (!read.time.name(first.time).empty() && !read.energy.name(first.energy).empty()) ||
      current.placeKind == "detector";
  std::vector<std::uint32_t> order;
  if (reorder)
    order = mctalOrder(read);
  current.bins.clear();
  current.bins.reserve(read.bins.size());
  for (std::size_t i = 0; i < read.bins.size(); ++i) {
    const ReadBin& bin = read.bins[reorder ? order[i] : i];
    TallyBin& kept = current.bins.emplace_back();
    // Only labels in use are copied: most axes of a print are empty.
    auto copy = [](std::string& to, const std::string& from) {
      if (!from.empty())
        to = from;
    };
    copy(kept.label, read.place.name(bin.place));
    kept.uncollided = bin.uncollided;
    const std::array<std::string, 4>& middle = read.middleLabels[bin.middle];
    copy(kept.user, middle[0]);
    copy(kept.segment, middle[1]);
    copy(kept.multiplier, middle[2]);
    copy(kept.cosine, middle[3]);
    copy(kept.energy, read.energy.name(bin.energy));
    copy(kept.time, read.time.name(bin.time));
    kept.mean = bin.mean;
    kept.relativeError = bin.relativeError;
  }
  read.bins.clear();
}

std::optional<double> McnpOutputParser::State::number(std::string_view& text, const char* what) {
  std::string_view word;
  const auto value = nextReal(text, word);
  if (!value) {
    if (word.empty())
      throw BlockProblem{"bin " + cli::quoted(at.label) + ": expected " + what + ", found nothing"};
    throw BlockProblem{"bin " + cli::quoted(at.label) + ": expected " + what + ", " +
                       realProblem(word)};
  }
  return value;
}

// Reads one bin's mean and relative error from the front of `numbers`: a
// bin of the labels in effect and the energy and time bins of those numbers
// in read.energy and read.time.
void McnpOutputParser::State::addBin(std::string_view& numbers, std::uint32_t energy,
                                     std::uint32_t time) {
  const double mean = *number(numbers, "a mean and a relative error");
  const std::string_view before = numbers;
  const double error = *number(numbers, "a mean and a relative error");
  if (error < 0)
    throw BlockProblem{"bin " + cli::quoted(at.label) + ": the relative error " +
                       cli::quoted(cli::trimmed(before.substr(0, before.size() - numbers.size()))) +
                       " is negative"};
  if (read.placeOfAt == kNoId) {
    read.placeOfAt = read.place.id(at.label);
    read.middleOfAt = read.middleId(at);
  }
  read.bins.push_back({read.placeOfAt, read.middleOfAt, energy, time, at.uncollided, mean, error});
}

// The rest of a line of values holds nothing more.
void McnpOutputParser::State::lineEnds(std::string_view numbers) {
  if (!cli::isBlankLine(numbers))
    throw BlockProblem{
        "bin " + cli::quoted(at.label) +
        ": more numbers than the bins of the line: " + cli::quoted(cli::trimmed(numbers))};
}

// One mean and relative error per time column of the last "time:" row.
void McnpOutputParser::State::valuePairs(std::string_view numbers, std::uint32_t energy) {
  for (std::size_t column = 0; column < timeColumns.size(); ++column) {
    if (timeIds[column] == kNoId)
      timeIds[column] = read.time.id(timeColumns[column]);
    addBin(numbers, energy, timeIds[column]);
  }
  lineEnds(numbers);
}

// A line of numbers inside a print: an energy row, the values of a bin or
// of a "time:" row, or numbers of no bin (a table of the print's header).
void McnpOutputParser::State::valuesLine(std::string_view t) {
  if (mode == Mode::detectorTables)
    return;
  if (inEnergy) {
    energyRow(t);
  } else if (awaitingTimeValues) {
    valuePairs(t, read.energy.id(""));
    awaitingTimeValues = false;
  } else if (awaitingValues) {
    addBin(t, read.energy.id(""), read.time.id(""));
    lineEnds(t);
    awaitingValues = false;
  }
}

// A row of an energy table: the energy bin's upper bound (or "total") and
// its values, one pair per time column when the table has them.
void McnpOutputParser::State::energyRow(std::string_view t) {
  std::string_view rest = t, energy;
  if (!nextReal(rest, energy) && energy != "total")
    throw BlockProblem{"bin " + cli::quoted(at.label) + ": expected an energy, " +
                       realProblem(energy)};
  const std::uint32_t energyId = read.energy.id(energy);
  if (timeColumns.empty()) {
    addBin(rest, energyId, read.time.id(""));
    lineEnds(rest);
  } else
    valuePairs(rest, energyId);
  ++energyLines;
  if (energy == "total")
    inEnergy = false;
}

void McnpOutputParser::State::timeRow(std::string_view t) {
  std::string_view rest = t.substr(5);
  timeColumns.clear();
  for (std::string_view word = cli::nextWord(rest); !word.empty(); word = cli::nextWord(rest)) {
    if (word != "total" && !parseReal(word))
      throw BlockProblem{"bin " + cli::quoted(at.label) + ": expected a time bin, " +
                         realProblem(word)};
    timeColumns.emplace_back(word);
  }
  timeIds.assign(timeColumns.size(), kNoId);
  if (timeColumns.empty())
    throw BlockProblem{"bin " + cli::quoted(at.label) + ": a \"time:\" row without times"};
  inEnergy = false;
  awaitingValues = false;
  awaitingTimeValues = true;
}

void McnpOutputParser::State::tallyLine(std::string_view text, std::string_view t) {
  if (mode == Mode::cellValues) {
    std::string_view rest = t;
    for (std::string_view word = cli::nextWord(rest); !word.empty(); word = cli::nextWord(rest)) {
      auto value = parseReal(word);
      if (!value)
        throw BlockProblem{"the volume or mass " + realProblem(word)};
      current.cellValues.push_back(*value);
    }
    mode = Mode::tally;
    return;
  }
  // Most lines of a print are numbers (a bin's values, an energy row), and
  // none of the headers below begins with a digit, a sign or a point.
  const bool numeric = (t[0] >= '0' && t[0] <= '9') || t[0] == '-' || t[0] == '+' || t[0] == '.';
  if (numeric && !isPageLine(text)) {
    valuesLine(t);
    return;
  }
  if (isPageLine(text) || isRuleLine(t) || cli::startsWith(t, "results of 10 statistical checks")) {
    if (inEnergy && energyLines > 0)
      inEnergy = false;
    endTally();
    if (!isRuleLine(t))
      outsideLine(text, t);
    return;
  }
  if (endsMessage(t))
    return;
  if (cli::startsWith(t, "detector located at")) {
    if (awaitingValues || awaitingTimeValues)
      throw BlockProblem{"bin " + cli::quoted(at.label) +
                         " ends without its mean and relative error"};
    std::string_view rest =
        t.substr(t.find('=') == std::string_view::npos ? t.size() : t.find('=') + 1);
    Detector place;
    place.x = *number(rest, "the detector's x");
    place.y = *number(rest, "the detector's y");
    place.z = *number(rest, "the detector's z");
    std::size_t ordinal = 0;
    while (ordinal < current.detectors.size() &&
           !(current.detectors[ordinal].x == place.x && current.detectors[ordinal].y == place.y &&
             current.detectors[ordinal].z == place.z))
      ++ordinal;
    if (ordinal == current.detectors.size())
      current.detectors.push_back(place);
    at = TallyBin();
    at.label = std::to_string(ordinal + 1);
    read.labelsChanged();
    current.placeKind = "detector";
    awaitingValues = true;
    inEnergy = false;
    timeColumns.clear();
    awaitingTimeValues = false;
    mode = Mode::tally;
    return;
  }
  if (mode == Mode::detectorTables)
    return;
  for (const char* table : kDetectorTables)
    if (cli::startsWith(t, table)) {
      if (awaitingValues)
        throw BlockProblem{"bin " + cli::quoted(at.label) +
                           " ends without its mean and relative error"};
      mode = Mode::detectorTables;
      return;
    }
  if (inEnergy && t != "total" && !cli::startsWith(t, "total ")) {
    // An energy table without a total line ends at the next header.
    if (energyLines == 0)
      throw BlockProblem{"bin " + cli::quoted(at.label) + ": an energy table without lines"};
    inEnergy = false;
  }
  if (inEnergy) {
    energyRow(t); // its total row
    return;
  }
  if (t == "energy" || cli::startsWith(t, "energy ")) {
    if (!awaitingValues && !awaitingTimeValues && at.label.empty())
      throw BlockProblem{"an energy table before any cell, surface or detector"};
    inEnergy = true;
    energyLines = 0;
    awaitingValues = false;
    awaitingTimeValues = false;
    return;
  }
  if (cli::startsWith(t, "time:")) {
    if (at.label.empty())
      throw BlockProblem{"time bins before any cell, surface or detector"};
    timeRow(t);
    return;
  }
  std::string_view kind;
  if (auto label = placeLabel(t, kind)) {
    if (awaitingValues || awaitingTimeValues)
      throw BlockProblem{"bin " + cli::quoted(at.label) +
                         " ends without its mean and relative error"};
    at = TallyBin();
    at.label = std::string(*label);
    read.labelsChanged();
    if (!kind.empty())
      current.placeKind = std::string(kind);
    awaitingValues = true;
    timeColumns.clear();
    return;
  }
  if (cli::startsWith(t, "uncollided")) {
    at.uncollided = true;
    awaitingValues = true;
    timeColumns.clear();
    return;
  }
  const std::string words = oneBlank(t);
  for (const AxisHeader& header : kAxisHeaders) {
    if (!cli::startsWith(words, header.words))
      continue;
    if (at.label.empty())
      throw BlockProblem{std::string("a ") + header.words + " before any cell or surface"};
    std::string_view rest = std::string_view(words).substr(std::strlen(header.words));
    if (!rest.empty() && rest.front() == ':')
      rest.remove_prefix(1);
    axisLabel(at, header.axis) = std::string(cli::trimmed(rest));
    for (int lower = header.axis + 1; lower <= cosine; ++lower)
      axisLabel(at, static_cast<Axis>(lower)).clear();
    read.labelsChanged();
    awaitingValues = true;
    timeColumns.clear();
    return;
  }
  if (cli::startsWith(t, "tally type")) {
    std::string_view rest = t.substr(10);
    const std::string_view word = cli::nextWord(rest);
    // "*4" (energy times the tally) and "+6" (collision heating) are of
    // their type's layout.
    auto type =
        parseInteger(!word.empty() && (word[0] == '*' || word[0] == '+') ? word.substr(1) : word);
    if (!type)
      throw BlockProblem{"the tally type " + cli::quoted(word) + " is not a number"};
    current.type = static_cast<int>(*type);
    current.description = std::string(cli::trimmed(rest).substr(0, 120));
    if (const std::size_t units = current.description.find("  units"); units != std::string::npos) {
      current.units =
          std::string(cli::trimmed(std::string_view(current.description).substr(units + 7)));
      current.description = std::string(cli::trimmed(current.description.substr(0, units)));
    }
  } else if (cli::startsWith(t, "units")) {
    current.units = std::string(cli::trimmed(t.substr(5)).substr(0, 40));
  } else if (cli::startsWith(t, "particle(s):")) {
    current.particles = std::string(cli::trimmed(t.substr(12)).substr(0, 80));
  } else if (cli::startsWith(t, "cell:") || cli::startsWith(t, "surface:")) {
    std::string_view rest = t.substr(t.find(':') + 1);
    for (std::string_view word = cli::nextWord(rest); !word.empty(); word = cli::nextWord(rest))
      current.cells.emplace_back(word);
    mode = Mode::cellValues;
  }
}

McnpOutput McnpOutputParser::finish() {
  State& s = *state_;
  if (s.mode == State::Mode::tally || s.mode == State::Mode::cellValues ||
      s.mode == State::Mode::detectorTables) {
    s.output.cutLine = s.output.lines;
    s.output.cutProblem = "the output ends inside the print of tally " +
                          std::to_string(s.current.number) + " (begun at line " +
                          std::to_string(s.current.line) + ")";
    // What was complete of the cut print is kept for listing.
    if (!s.read.bins.empty() && !s.findTally(s.current.number)) {
      s.keepBins();
      s.output.tallies.push_back(std::move(s.current));
    }
  }
  s.mode = State::Mode::outside;
  s.output.producer = producerOf(s.codeLine, s.output.title);
  return std::move(s.output);
}

McnpOutput parseMcnpOutput(std::string_view text, const std::string& file) {
  McnpOutputParser parser(file);
  forEachLineOf(text, [&](std::string_view line) { parser.line(line); });
  return parser.finish();
}

McnpOutput readMcnpOutput(const std::string& path) {
  McnpOutputParser parser(path);
  forEachLine(path, [&](std::string_view line) { parser.line(line); });
  return parser.finish();
}

} // namespace mcnp
