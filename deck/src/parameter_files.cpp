#include "deck/parameter_files.h"

#include "cli/text.h"
#include "deck/input_error.h"
#include "workdir/file_error.h"
#include "workdir/input_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace deck {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Parameter files are small: anything larger is not one.
constexpr std::uint64_t kLongestParameterFile = 1024 * 1024;

// How long after a file's last change a later change could still leave its
// change time as it was: the timestamp's resolution, with room for the
// kernel's coarse clock. Whole-second times (ext2, ext3, FAT's two seconds)
// show as a change time without nanoseconds.
constexpr long long kFineTimestampMargin = 20'000'000;      // ns
constexpr long long kCoarseTimestampMargin = 2'000'000'000; // ns

long long nanoseconds(const timespec& time) {
  return static_cast<long long>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether stat shows the file the text was read from, unchanged.
bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         sameTime(a.st_mtim, b.st_mtim) && sameTime(a.st_ctim, b.st_ctim);
}

// Whether every change made after `readStart` gives the file a change time
// other than the one in `status`. A write within the timestamp's resolution
// of the last change can leave the size and the times as they were, so a
// file changed so shortly before it was read is read again next time. The
// change time is the one to go by: unlike the modification time, no program
// can set it back.
bool settledBefore(const struct stat& status, const timespec& readStart) {
  const long long margin =
      status.st_ctim.tv_nsec == 0 ? kCoarseTimestampMargin : kFineTimestampMargin;
  return nanoseconds(status.st_ctim) + margin < nanoseconds(readStart);
}

// Length of the number at the start of `s`: optional sign, digits with an
// optional decimal point (reals only), optional exponent (reals only).
// Returns 0 when no number starts there.
std::size_t scanNumber(const std::string& s, bool real) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    ++i;
  }
  std::size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) {
    ++i;
    ++digits;
  }
  if (real && i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) {
      ++i;
      ++digits;
    }
  }
  if (digits == 0) {
    return 0;
  }
  if (real && i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
      ++j;
    }
    std::size_t expDigits = 0;
    while (j < s.size() && isDigit(s[j])) {
      ++j;
      ++expDigits;
    }
    if (expDigits == 0) {
      return 0;
    }
    i = j;
  }
  return i;
}

// Whether `text`, with a point in place of its comma, is a plain real such
// as 0.661: the form in which a decimal comma is recognised.
bool isDecimalCommaForm(const std::string& text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos || text.find_first_of(".eEdD") < comma) {
    return false;
  }
  std::string pointed = text;
  pointed[comma] = '.';
  return scanNumber(pointed, true) == pointed.size();
}

} // namespace

ValueReader::ValueReader(std::string file, std::string text)
    : file_(std::move(file)), text_(std::move(text)) {}

void ValueReader::fail(const std::string& problem) const {
  // From the second value on, the diagnostic says which value failed.
  throw InputError(file_, valuesRead_ == 0
                              ? problem
                              : problem + " (value " + std::to_string(valuesRead_ + 1) + ")");
}

// The next value: the characters up to a blank, a comma or the end of its
// line; the reader then moves to the start of the following line.
ValueReader::Field ValueReader::nextField(const char* kind) {
  while (pos_ < text_.size() && (cli::isBlank(text_[pos_]) || text_[pos_] == '\n')) {
    ++pos_;
  }
  if (pos_ >= text_.size()) {
    fail(std::string("end of file where ") + kind + " was expected");
  }
  const auto endOf = [this](std::size_t from, bool atComma) {
    while (from < text_.size() && !cli::isBlank(text_[from]) && text_[from] != '\n' &&
           !(atComma && text_[from] == ',')) {
      ++from;
    }
    return from;
  };
  const std::size_t start = pos_;
  const std::size_t tokenEnd = endOf(start, true);
  Field field;
  field.token = text_.substr(start, tokenEnd - start);
  field.word = text_.substr(start, endOf(start, false) - start);
  field.commaThenDigit =
      tokenEnd + 1 < text_.size() && text_[tokenEnd] == ',' && isDigit(text_[tokenEnd + 1]);
  const std::size_t eol = text_.find('\n', tokenEnd);
  pos_ = eol == std::string::npos ? text_.size() : eol + 1;
  return field;
}

std::int32_t ValueReader::readInteger() {
  const Field field = nextField("an integer");
  const std::string& token = field.token;
  if (token.empty() || scanNumber(token, false) != token.size()) {
    const bool decimal = scanNumber(token, true) == token.size() && !token.empty();
    fail(decimal ? "decimal point or exponent where an integer is read: '" + shownValue(token) + "'"
                 : "not an integer: '" + shownValue(token) + "'");
  }
  if (field.commaThenDigit) {
    // 1,000 is not one thousand, and 4,0 is not four.
    fail("comma in the integer '" + shownValue(field.word) + "': write digits only");
  }
  const std::size_t sign = token[0] == '+' ? 1 : 0; // from_chars takes no plus sign
  std::int32_t value = 0;
  const auto [end, error] =
      std::from_chars(token.data() + sign, token.data() + token.size(), value);
  if (error != std::errc() || end != token.data() + token.size()) {
    fail("integer out of the 32-bit range: '" + shownValue(token) + "'");
  }
  ++valuesRead_;
  return value;
}

float ValueReader::readReal() {
  const Field field = nextField("a number");
  std::string token = field.token;
  if (token.empty() || scanNumber(token, true) != token.size()) {
    fail("not a number: '" + shownValue(token) + "'");
  }
  if (field.commaThenDigit) {
    // A decimal comma would otherwise end the number: 0,661 would read as 0.
    if (isDecimalCommaForm(field.word)) {
      std::string pointed = field.word;
      pointed[pointed.find(',')] = '.';
      fail("decimal comma in '" + shownValue(field.word) + "': write " + shownValue(pointed));
    }
    fail("comma followed by a digit in '" + shownValue(field.word) + "': write one value per line");
  }
  for (char& c : token) {
    if (c == 'd' || c == 'D') {
      c = 'e';
    }
  }
  const char* first = token.data() + (token[0] == '+' ? 1 : 0); // from_chars takes no plus sign
  const char* last = token.data() + token.size();
  float value = 0;
  auto [end, error] = std::from_chars(first, last, value);
  if (error == std::errc::result_out_of_range) {
    // Too small for single precision reads as zero (1e-50); too large is refused.
    long double wide = 0;
    const auto [wideEnd, wideError] = std::from_chars(first, last, wide);
    if (wideError == std::errc() && std::fabs(wide) < 1.0L) {
      value = static_cast<float>(wide);
      end = wideEnd;
      error = std::errc();
    }
  }
  if (error != std::errc() || end != last) {
    fail("number out of the single-precision range: '" + shownValue(token) + "'");
  }
  ++valuesRead_;
  return value;
}

ParameterFiles::~ParameterFiles() {
  if (directory_ >= 0) {
    ::close(directory_);
  }
}

int ParameterFiles::directory() {
  if (directory_ < 0) {
    directory_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory_ < 0) {
      throw InputError(".",
                       "the working directory cannot be opened: " + workdir::systemReason(errno));
    }
  }
  return directory_;
}

const std::string& ParameterFiles::text(const std::string& file) {
  const int folder = directory();
  const auto known = files_.find(file);
  if (oncePerRun_ && known != files_.end()) {
    return known->second.text;
  }
  struct stat now {};
  if (known != files_.end() && known->second.settled &&
      ::fstatat(folder, file.c_str(), &now, 0) == 0 && sameFile(known->second.status, now)) {
    return known->second.text;
  }
  timespec readStart{};
  ::clock_gettime(CLOCK_REALTIME, &readStart);
  try {
    // Read as every input file is (workdir/input_file.h): a FIFO, a device
    // or a huge file is refused at once instead of hanging or filling memory.
    workdir::InputFile input(folder, file, kLongestParameterFile);
    KnownFile read;
    read.text = workdir::readInputFile(input);
    read.status = input.status();
    read.settled = settledBefore(read.status, readStart);
    KnownFile& kept = files_[file];
    kept = std::move(read);
    return kept.text;
  } catch (const workdir::FileError& error) {
    files_.erase(file);
    throw InputError(file, error.problem());
  }
}

std::string ParameterFiles::optionalLine(const std::string& file) {
  if (absent_.count(file) != 0) {
    return "";
  }
  struct stat status {};
  if ((!oncePerRun_ || files_.count(file) == 0) && ::lstat(file.c_str(), &status) != 0 &&
      errno == ENOENT) {
    if (oncePerRun_) {
      absent_.insert(file);
    }
    return "";
  }
  const std::string& content = text(file);
  const std::string line = content.substr(0, content.find('\n'));
  return std::string(cli::trimmed(line));
}

std::int32_t ParameterFiles::integer(const std::string& file) {
  return ValueReader(file, text(file)).readInteger();
}

float ParameterFiles::real(const std::string& file) {
  return ValueReader(file, text(file)).readReal();
}

namespace {

// The text is one non-blank line holding more than one word.
bool valuesOnOneLine(const std::string& text) {
  std::istringstream lines(text);
  int filled = 0, words = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    int here = 0;
    for (std::string word; in >> word;) {
      ++here;
    }
    filled += here > 0 ? 1 : 0;
    words = std::max(words, here);
  }
  return filled == 1 && words > 1;
}

} // namespace

std::vector<float> ParameterFiles::realList(const std::string& file, std::int32_t count,
                                            const std::string& countFile) {
  std::vector<float> values;
  if (count <= 0) {
    return values;
  }
  try {
    values.reserve(static_cast<std::size_t>(count));
  } catch (const std::exception&) { // bad_alloc, length_error
    throw InputError(countFile,
                     "cannot reserve a list of " + std::to_string(count) + " values for " + file);
  }
  const std::string& content = text(file);
  ValueReader reader(file, content);
  try {
    for (std::int32_t i = 0; i < count; ++i) {
      values.push_back(reader.readReal());
    }
  } catch (const InputError& error) {
    // A list written on one line ("-60 -40 0") reads as its first value.
    if (count > 1 && valuesOnOneLine(content)) {
      throw InputError(file, std::string(error.what()).substr(file.size() + 2) +
                                 "; its values stand on one line: write one value per line");
    }
    throw;
  }
  return values;
}

std::string ParameterFiles::fixedText(const std::string& file, std::size_t length) {
  const std::string& content = text(file);
  if (content.empty()) {
    throw InputError(file, "empty file where a line of text was expected");
  }
  std::string line = content.substr(0, content.find('\n'));
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  line.resize(length, ' ');
  return line;
}

std::string trimTrailing(const std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string leftAdjust(const std::string& text) {
  const std::string trimmed = trimTrailing(text);
  const std::size_t first = trimmed.find_first_not_of(' ');
  if (first == std::string::npos) {
    return trimmed;
  }
  return trimmed.substr(first) + std::string(first, ' ');
}

} // namespace deck
