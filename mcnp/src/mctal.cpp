#include "mcnp/mctal.h"

#include "cli/shown_text.h"
#include "cli/text.h"
#include "mcnp/line_reader.h"
#include "mcnp/tally_kinds.h"
#include "mcnp/text_fields.h"
#include "workdir/file_error.h"

#include <charconv>
#include <cstdio>

namespace mcnp {

namespace {

// The eight axes of a tally block, in the order the file lists them.
constexpr char kAxisLetters[8] = {'f', 'd', 'u', 's', 'm', 'c', 'e', 't'};

// The largest number of bins a tally of a MCTAL file may have: more is no
// MCNP file (and would take more memory than it is worth).
constexpr long long kMostBins = 50'000'000;

struct AxisBins {
  long long count = 0;        // as written: 0 for an axis without bins
  bool total = false;         // a second letter "t": the last bin is the total
  bool cumulative = false;    // a second letter "c"
  std::vector<double> bounds; // f: cell and surface numbers; u, c, e, t: bin bounds
  // An axis without bins still takes one place in the bin order, so its count of 0 must enter
  // products and divisions as 1.
  long long bins() const { return count > 0 ? count : 1; }
};

// A bin bound as the output prints it, "2.0000E-01".
std::string boundText(double bound) {
  // 0.2 becomes "2.0000E-01". withMctalValues compares energy and time labels as text, so the four
  // decimals and the capital E must stay as the standard output prints them.
  char text[32];
  const auto written =
      std::to_chars(text, text + sizeof text, bound, std::chars_format::scientific, 4);
  std::string label(text, written.ptr);
  for (char& c : label)
    c = c == 'e' ? 'E' : c;
  return label;
}

class MctalParser {
public:
  explicit MctalParser(std::string file) { output_.file = std::move(file); }
  void line(std::string_view text);
  // `lineFeedAtEnd`: the file's last line ends with its line feed, as every
  // line MCNP writes does; without it the file was cut inside that line.
  McnpOutput finish(bool lineFeedAtEnd);

private:
  enum class Expect {
    header,
    title,
    ntal,
    tallyList,
    tally,
    tallyHead, // particle flags and comment lines, up to the "f" line
    axis,      // the next axis line
    axisList,  // the numbers listed after an axis line
    vals,
    tfc,
    tfcLines,
    skipToTally, // a perturbation block, a tally given up
    end,         // the kcode block
  };

  [[noreturn]] void fail(const std::string& problem) const {
    throw workdir::FileError(output_.file, lines_, problem);
  }
  void tallyLine(std::string_view t);
  void axisLine(std::string_view t);
  void listNumbers(std::string_view t);
  void valsNumbers(std::string_view t);
  void chartDone();
  void makeBins();
  const std::string& axisLabel(int axis, long long index);
  std::string makeLabel(int axis, long long index) const;
  TallyBin binAt(long long position);
  std::vector<std::string> labels_[8]; // of the current tally's axes, as made
  AxisBins labelled_[8];               // the axes labels_ were made of
  void endTally();
  void giveUp(const std::string& problem);

  McnpOutput output_;
  long lines_ = 0;
  std::string codeLine_; // the header's code and version
  Expect expect_ = Expect::header;
  long long tallyCount_ = 0;
  std::vector<int> tallyNumbers_;
  Tally current_;
  int detectorKind_ = 0;
  int particleCode_ = 0;
  AxisBins axes_[8];
  int axis_ = 0;           // the axis being read
  long long listLeft_ = 0; // numbers still to come after the axis line
  long long binCount_ = 0; // the bins of the tally: the pairs each "vals" holds
  long long valuesLeft_ = 0;
  long long tfcLeft_ = 0;
  bool inTally_ = false;
  bool valsHeader_ = false;     // the "vals" (or "vals pert K") line is still to come
  long long perturbations_ = 0; // "npert M": the "vals pert" blocks after each tally's own
  long long perturbationsLeft_ = 0;
  bool perturbed_ = false; // reading a perturbation block: counted, not kept
};

void MctalParser::line(std::string_view text) {
  ++lines_;
  if (!text.empty() && text.back() == '\r')
    text.remove_suffix(1);
  const std::string_view t = cli::trimmed(text);
  switch (expect_) {
  case Expect::header: {
    // code, version, date, time, dump, histories, random numbers: the
    // histories are the last but one word.
    std::vector<std::string_view> words;
    std::string_view rest = t;
    for (std::string_view word = cli::nextWord(rest); !word.empty(); word = cli::nextWord(rest))
      words.push_back(word);
    if (words.size() < 3)
      fail("no MCTAL header (code, date, histories)");
    const auto histories = parseInteger(words[words.size() - 2]);
    if (!histories)
      fail("the history count of the header " + cli::quoted(words[words.size() - 2]) +
           " is not a whole number");
    output_.historiesDone = *histories;
    // The code and its version: the words before date, time, dump,
    // histories and random numbers.
    for (std::size_t i = 0; i + 5 < words.size() || i == 0; ++i)
      codeLine_ += (i > 0 ? " " : "") + std::string(words[i]);
    // The run's problem time (the date and time before dump, histories and
    // random numbers), and the random numbers it used.
    if (words.size() >= 6) {
      output_.problemId = problemTimeOf(words[words.size() - 5], words[words.size() - 4]);
      if (const auto used = parseInteger(words.back()))
        output_.randomNumbers = *used;
    }
    // A dump written before the first history ends, or a header damaged,
    // holds no results.
    if (*histories <= 0) {
      output_.cutLine = lines_;
      output_.cutProblem = "the MCTAL header counts " + std::to_string(*histories) +
                           " histories: the run has no results yet";
    }
    expect_ = Expect::title;
    return;
  }
  case Expect::title:
    output_.title = std::string(t.substr(0, 80));
    output_.producer = producerOf(codeLine_, output_.title);
    expect_ = Expect::ntal;
    return;
  case Expect::ntal: {
    std::string_view rest = t;
    if (cli::nextWord(rest) != "ntal")
      fail("expected \"ntal\" after the title, found " + cli::quoted(t));
    const auto count = parseInteger(cli::nextWord(rest));
    if (!count || *count < 0 || *count > 100000)
      fail("the tally count after \"ntal\" is not a whole number");
    tallyCount_ = *count;
    if (cli::nextWord(rest) == "npert") {
      const auto perturbations = parseInteger(cli::nextWord(rest));
      if (!perturbations || *perturbations < 0 || *perturbations > 10000)
        fail("the perturbation count after \"npert\" is not a whole number");
      perturbations_ = *perturbations;
    }
    expect_ = tallyCount_ > 0 ? Expect::tallyList : Expect::tally;
    return;
  }
  case Expect::tallyList: {
    std::string_view rest = t;
    for (std::string_view word = cli::nextWord(rest); !word.empty(); word = cli::nextWord(rest)) {
      const auto number = parseInteger(word);
      if (!number)
        fail("the tally number " + cli::quoted(word) + " is not a whole number");
      tallyNumbers_.push_back(static_cast<int>(*number));
    }
    if (static_cast<long long>(tallyNumbers_.size()) >= tallyCount_)
      expect_ = Expect::tally;
    return;
  }
  default:
    break;
  }
  if (t.empty())
    return;
  if (expect_ == Expect::end)
    return;
  if (cli::startsWith(t, "kcode")) {
    if (inTally_)
      giveUp("the tally block ends without its values");
    expect_ = Expect::end;
    return;
  }
  if (cli::startsWith(t, "tally ") && expect_ != Expect::tallyHead) {
    if (inTally_ && expect_ != Expect::skipToTally)
      giveUp("the tally block ends at line " + std::to_string(lines_) + " without its values");
    tallyLine(t);
    return;
  }
  try {
    switch (expect_) {
    case Expect::tally:
      output_.warnings.push_back(
          {lines_, 0, "expected a \"tally\" line, found " + cli::quoted(t) + "; passed over"});
      expect_ = Expect::skipToTally;
      return;
    case Expect::tallyHead:
      if (t[0] == 'f' && (t.size() == 1 || t[1] == ' ')) {
        expect_ = Expect::axis;
        axisLine(t);
      } else if (particleCode_ < 0 && current_.particles.empty()) {
        current_.particles = particleFlagNames(t);
      }
      return; // a comment line of the tally
    case Expect::axis:
      axisLine(t);
      return;
    case Expect::axisList:
      listNumbers(t);
      return;
    case Expect::vals:
      valsNumbers(t);
      return;
    case Expect::tfc: {
      std::string_view rest = t;
      if (cli::nextWord(rest) != "tfc")
        throw workdir::FileError(output_.file, lines_, "expected \"tfc\" after the values");
      const auto count = parseInteger(cli::nextWord(rest));
      if (!count || *count < 0)
        throw workdir::FileError(output_.file, lines_,
                                 "the line count after \"tfc\" is not a number");
      // Then the chart's bin on each of the eight axes.
      for (int axis = 0; axis < 8; ++axis)
        if (!parseInteger(cli::nextWord(rest)))
          throw workdir::FileError(
              output_.file, lines_,
              "the \"tfc\" line does not name its bin on each of the eight axes");
      tfcLeft_ = *count;
      expect_ = Expect::tfcLines;
      if (tfcLeft_ == 0)
        chartDone();
      return;
    }
    case Expect::tfcLines: {
      std::string_view rest = t, word;
      const auto histories = parseInteger(cli::nextWord(rest));
      const auto mean = nextReal(rest, word);
      const auto error = nextReal(rest, word);
      const auto merit = nextReal(rest, word);
      if (!histories || !mean || !error || !merit)
        throw workdir::FileError(output_.file, lines_,
                                 "a line of the fluctuation chart is not four numbers: " +
                                     cli::quoted(t));
      if (!perturbed_)
        current_.chart.push_back({*histories, *mean, *error, *merit});
      if (--tfcLeft_ == 0)
        chartDone();
      return;
    }
    default:
      return; // a perturbation block or a tally given up
    }
  } catch (const workdir::FileError& error) {
    if (!inTally_)
      throw;
    // The message without the file and line, which the warning carries.
    std::string problem = error.what();
    problem = problem.substr(problem.find(": ", output_.file.size()) + 2);
    giveUp(problem);
  }
}

// The warning is built before current_ is cleared, since it needs the tally's number. That number
// lets withMctalValues find the warning and refuse the file for this tally.
void MctalParser::giveUp(const std::string& problem) {
  output_.warnings.push_back(
      {lines_, current_.number,
       "tally " + std::to_string(current_.number) + ": " + problem + "; the tally is left out"});
  current_ = Tally();
  inTally_ = false;
  expect_ = Expect::skipToTally;
}

void MctalParser::tallyLine(std::string_view t) {
  std::string_view rest = t.substr(6);
  const auto number = parseInteger(cli::nextWord(rest));
  const auto particle = parseInteger(cli::nextWord(rest));
  const auto detector = parseInteger(cli::nextWord(rest));
  current_ = Tally();
  current_.line = lines_;
  inTally_ = true;
  if (!number || *number <= 0)
    return giveUp("the tally number is not a whole number");
  current_.number = static_cast<int>(*number);
  current_.type = current_.number % 10;
  current_.units = defaultUnits(current_.type);
  current_.description = tallyDescription(current_.type);
  particleCode_ = particle ? static_cast<int>(*particle) : 0;
  current_.particles = particleCode_ > 0 ? particleCodeName(particleCode_) : "";
  detectorKind_ = detector ? static_cast<int>(*detector) : 0;
  current_.placeKind = detectorKind_ != 0
                           ? "detector"
                           : (current_.type == 1 || current_.type == 2 ? "surface" : "cell");
  for (AxisBins& axis : axes_)
    axis = AxisBins();
  axis_ = 0;
  expect_ = Expect::tallyHead;
}

void MctalParser::axisLine(std::string_view t) {
  std::string_view rest = t;
  const std::string_view name = cli::nextWord(rest);
  if (axis_ >= 8 || name.empty() || name[0] != kAxisLetters[axis_] || name.size() > 2)
    throw workdir::FileError(output_.file, lines_,
                             std::string("expected the axis \"") +
                                 (axis_ < 8 ? kAxisLetters[axis_] : '?') + "\", found " +
                                 cli::quoted(t));
  AxisBins& axis = axes_[axis_];
  axis.total = name.size() == 2 && name[1] == 't';
  axis.cumulative = name.size() == 2 && name[1] == 'c';
  const auto count = parseInteger(cli::nextWord(rest));
  if (!count || *count < 0 || *count > kMostBins)
    throw workdir::FileError(output_.file, lines_,
                             "the bin count of axis " + cli::quoted(name) +
                                 " is not a whole number");
  axis.count = *count;
  // f lists its cells or surfaces (not a detector's), u, c, e and t their
  // bounds (none for the total bin).
  const char letter = kAxisLetters[axis_];
  listLeft_ = 0;
  if (letter == 'f' && detectorKind_ == 0)
    listLeft_ = axis.count;
  else if (letter == 'u' || letter == 'c' || letter == 'e' || letter == 't')
    listLeft_ = axis.count - (axis.total && axis.count > 0 ? 1 : 0);
  if (listLeft_ > 0) {
    axis.bounds.reserve(static_cast<std::size_t>(std::min<long long>(listLeft_, 1 << 16)));
    expect_ = Expect::axisList;
    return;
  }
  if (++axis_ == 8)
    makeBins();
}

void MctalParser::listNumbers(std::string_view t) {
  AxisBins& axis = axes_[axis_];
  std::string_view rest = t, word;
  while (listLeft_ > 0) {
    const auto value = nextReal(rest, word);
    if (!value) {
      if (word.empty())
        return; // more on the next line
      throw workdir::FileError(output_.file, lines_,
                               std::string("a bin of axis \"") + kAxisLetters[axis_] +
                                   "\": " + realProblem(word));
    }
    axis.bounds.push_back(*value);
    --listLeft_;
  }
  if (!cli::trimmed(rest).empty())
    throw workdir::FileError(output_.file, lines_,
                             std::string("more bins than axis \"") + kAxisLetters[axis_] +
                                 "\" counts");
  expect_ = Expect::axis;
  if (++axis_ == 8)
    makeBins();
}

// The bins in the file's order, t fastest and f slowest, labelled as the
// output labels them; each is made when its values are read, so that a
// file's counts cannot take more memory than its values.
void MctalParser::makeBins() {
  long long total = 1;
  for (const AxisBins& axis : axes_) {
    total *= axis.bins();
    if (total > kMostBins)
      throw workdir::FileError(output_.file, lines_, "more than 50 million bins");
  }
  if (axes_[1].bins() > 2)
    throw workdir::FileError(output_.file, lines_,
                             "flagged bins (d axis of " + std::to_string(axes_[1].count) +
                                 ") are not read");
  if (detectorKind_ == 0)
    for (double cell : axes_[0].bounds)
      if (cell > 0)
        current_.cells.push_back(std::to_string(static_cast<long long>(cell)));
  current_.bins.clear();
  current_.bins.reserve(static_cast<std::size_t>(std::min<long long>(total, 1 << 16)));
  // The labels of an axis the tally before had alike (most tallies of a
  // file share their energy and time bins) are kept; a place's label also
  // depends on the tally's kind, so the places are labelled again.
  for (int a = 0; a < 8; ++a) {
    const AxisBins& axis = axes_[a];
    AxisBins& labelled = labelled_[a];
    if (a == 0 || axis.count != labelled.count || axis.total != labelled.total ||
        axis.bounds != labelled.bounds) {
      labels_[a].clear();
      labelled = axis;
    }
  }
  binCount_ = total;
  valuesLeft_ = total;
  valsHeader_ = true;
  perturbed_ = false;
  perturbationsLeft_ = perturbations_;
  expect_ = Expect::vals;
}

// The label of bin i of axis a, kept once made: the labels needed are at
// most as many as the values read.
const std::string& MctalParser::axisLabel(int a, long long i) {
  // Fills the list up to i, so index and label stay in step. The reference holds until the list
  // grows again; binAt copies it at once.
  std::vector<std::string>& labels = labels_[a];
  while (static_cast<long long>(labels.size()) <= i)
    labels.push_back(makeLabel(a, static_cast<long long>(labels.size())));
  return labels[static_cast<std::size_t>(i)];
}

std::string MctalParser::makeLabel(int a, long long i) const {
  const AxisBins& axis = axes_[a];
  // A detector has no number in the file and is named by its place, counted from 1.
  if (a == 0) {
    if (detectorKind_ != 0 || axis.bounds.empty())
      return std::to_string(i + 1);
    const double cell = axis.bounds[static_cast<std::size_t>(i)];
    // A union (or the total) is listed as 0: named by its place.
    return cell > 0 ? std::to_string(static_cast<long long>(cell)) : "bin " + std::to_string(i + 1);
  }
  // Labels follow TallyBin: empty for an axis without bins. For "et 3" with bounds 0.1 and 1 they
  // are "1.0000E-01", "1.0000E+00" and "total"; segments and multipliers, which list no bounds,
  // get "1", "2" and so on.
  if (axis.count == 0)
    return "";
  if (axis.total && i == axis.count - 1)
    return "total";
  const char letter = kAxisLetters[a];
  if ((letter == 'u' || letter == 'c' || letter == 'e' || letter == 't') &&
      i < static_cast<long long>(axis.bounds.size()))
    return boundText(axis.bounds[static_cast<std::size_t>(i)]);
  return std::to_string(i + 1);
}

// The bin of position n in the file's order.
TallyBin MctalParser::binAt(long long n) {
  long long index[8];
  for (int a = 7; a >= 0; --a) {
    index[a] = n % axes_[a].bins();
    n /= axes_[a].bins();
  }
  TallyBin bin;
  // Only labels in use are copied: most axes of a tally have no bins.
  auto label = [&](std::string& to, int a) {
    if (axes_[a].count != 0)
      to = axisLabel(a, index[a]);
  };
  bin.label = axisLabel(0, index[0]);
  bin.uncollided = axes_[1].count == 2 && index[1] == 1;
  label(bin.user, 2);
  label(bin.segment, 3);
  label(bin.multiplier, 4);
  label(bin.cosine, 5);
  label(bin.energy, 6);
  label(bin.time, 7);
  return bin;
}

void MctalParser::valsNumbers(std::string_view t) {
  std::string_view rest = t;
  if (valsHeader_) {
    // "vals", or "vals pert K" for a perturbation block.
    bool header = cli::nextWord(rest) == "vals";
    if (header && perturbed_)
      header = cli::nextWord(rest) == "pert" && parseInteger(cli::nextWord(rest)).has_value();
    if (!header || !cli::trimmed(rest).empty())
      throw workdir::FileError(
          output_.file, lines_,
          std::string(perturbed_ ? "expected \"vals pert\"" : "expected \"vals\"") + ", found " +
              cli::quoted(t));
    valsHeader_ = false;
    return;
  }
  std::string_view word;
  for (;;) {
    const auto mean = nextReal(rest, word);
    if (!mean) {
      if (word.empty())
        break;
      throw workdir::FileError(output_.file, lines_, "a mean " + realProblem(word));
    }
    const auto error = nextReal(rest, word);
    if (!error)
      throw workdir::FileError(output_.file, lines_,
                               word.empty() ? std::string("a mean without its relative error")
                                            : "a relative error " + realProblem(word));
    if (*error < 0)
      throw workdir::FileError(output_.file, lines_,
                               "the relative error " + cli::quoted(word) + " is negative");
    if (valuesLeft_ == 0)
      throw workdir::FileError(output_.file, lines_, "more values than bins");
    --valuesLeft_;
    if (perturbed_)
      continue; // perturbed results are counted, never the tally's own
    TallyBin& bin = current_.bins.emplace_back(binAt(static_cast<long long>(current_.bins.size())));
    bin.mean = *mean;
    bin.relativeError = *error;
  }
  if (valuesLeft_ == 0)
    expect_ = Expect::tfc;
}

// A chart read whole: the tally block goes on with its perturbation blocks,
// if the file has them, and ends after the last.
void MctalParser::chartDone() {
  if (perturbationsLeft_ == 0)
    return endTally();
  --perturbationsLeft_;
  perturbed_ = true;
  valsHeader_ = true;
  valuesLeft_ = binCount_;
  expect_ = Expect::vals;
}

// The block has no history count of its own and takes the header's. A tally number met again
// replaces the earlier tally in its place, so a number stands in the results once. Leaving expect_
// at skipToTally steps over perturbation blocks that follow.
void MctalParser::endTally() {
  current_.histories = output_.historiesDone;
  bool replaced = false;
  for (Tally& earlier : output_.tallies)
    if (earlier.number == current_.number) {
      earlier = std::move(current_);
      replaced = true;
    }
  if (!replaced)
    output_.tallies.push_back(std::move(current_));
  current_ = Tally();
  inTally_ = false;
  expect_ = Expect::skipToTally;
}

McnpOutput MctalParser::finish(bool lineFeedAtEnd) {
  output_.lines = lines_;
  if (expect_ == Expect::header || expect_ == Expect::title || expect_ == Expect::ntal)
    throw workdir::FileError(output_.file, lines_, "the MCTAL file ends in its header");
  if (output_.cutLine != 0) {
    // unfinished from its header on
  } else if (!lineFeedAtEnd) {
    output_.cutLine = lines_;
    output_.cutProblem = "the MCTAL file ends inside its line " + std::to_string(lines_) +
                         " (no line feed): the file is cut short";
  } else if (inTally_) {
    output_.cutLine = lines_;
    output_.cutProblem = "the MCTAL file ends inside tally " + std::to_string(current_.number) +
                         " (begun at line " + std::to_string(current_.line) + ")";
  } else if (static_cast<long long>(output_.tallies.size() + output_.warnings.size()) <
             tallyCount_) {
    output_.cutLine = lines_;
    output_.cutProblem = "the MCTAL file ends after " + std::to_string(output_.tallies.size()) +
                         " of its " + std::to_string(tallyCount_) + " tallies";
  }
  // A MCTAL file is written when the run has its results.
  output_.terminated = true;
  output_.computerTime = true;
  return std::move(output_);
}

} // namespace

bool looksLikeMctal(std::string_view head) {
  // The third line begins "ntal" (the second is the title).
  for (int line = 0; line < 2; ++line) {
    const std::size_t end = head.find('\n');
    if (end == std::string_view::npos)
      return false;
    head.remove_prefix(end + 1);
  }
  return cli::startsWith(head, "ntal ");
}

McnpOutput parseMctal(std::string_view text, const std::string& file) {
  MctalParser parser(file);
  return parser.finish(forEachLineOf(text, [&](std::string_view line) { parser.line(line); }));
}

McnpOutput readMctal(const std::string& path) {
  MctalParser parser(path);
  return parser.finish(forEachLine(path, [&](std::string_view line) { parser.line(line); }));
}

McnpOutput withMctalValues(McnpOutput output, const McnpOutput& mctal) {
  auto refuse = [&](long line, const std::string& problem) {
    throw workdir::FileError(mctal.file, line, problem + ": not the MCTAL file of " + output.file);
  };
  if (!mctal.finished())
    refuse(mctal.unfinishedLine(), mctal.unfinishedReason());
  // Versions cut the title at different widths: one begins with the other.
  const std::string& shorter =
      mctal.title.size() < output.title.size() ? mctal.title : output.title;
  const std::string& longer = mctal.title.size() < output.title.size() ? output.title : mctal.title;
  if (longer.compare(0, shorter.size(), shorter) != 0 || (shorter.empty() && !longer.empty()))
    refuse(2, "its title " + cli::quoted(mctal.title) + " is not the output's " +
                  cli::quoted(output.title));
  if (!output.problemId.empty() && !mctal.problemId.empty() && output.problemId != mctal.problemId)
    refuse(1, "its problem time " + mctal.problemId + " is not the output's " + output.problemId);
  if (output.historiesDone >= 0 && mctal.historiesDone != output.historiesDone)
    refuse(1, "its " + std::to_string(mctal.historiesDone) + " histories are not the output's " +
                  std::to_string(output.historiesDone));
  for (Tally& tally : output.tallies) {
    if (const Warning* warning = mctal.warningOf(tally.number))
      throw workdir::FileError(mctal.file, warning->line, warning->problem);
    const Tally* values = mctal.tally(tally.number);
    if (values == nullptr)
      refuse(0, "it has no tally " + std::to_string(tally.number));
    if (values->bins.size() != tally.bins.size())
      refuse(values->line, "its tally " + std::to_string(tally.number) + " has " +
                               std::to_string(values->bins.size()) + " bins, the output's " +
                               std::to_string(tally.bins.size()));
    for (std::size_t i = 0; i < tally.bins.size(); ++i) {
      TallyBin& bin = tally.bins[i];
      const TallyBin& value = values->bins[i];
      const bool listedAsZero = cli::startsWith(value.label, "bin ");
      if ((!listedAsZero && value.label != bin.label) || value.uncollided != bin.uncollided ||
          value.energy != bin.energy || value.time != bin.time)
        refuse(values->line, "its tally " + std::to_string(tally.number) + " bin " +
                                 std::to_string(i + 1) + " is not the output's");
      bin.mean = value.mean;
      bin.relativeError = value.relativeError;
    }
  }
  for (const Tally& tally : mctal.tallies)
    if (output.tally(tally.number) == nullptr && output.warningOf(tally.number) == nullptr)
      refuse(tally.line, "its tally " + std::to_string(tally.number) + " is not in the output");
  return output;
}

} // namespace mcnp
