#include "deck/parameter_files.h"

#include "deck/input_error.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace deck {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whole content of a file, or InputError when it cannot be opened.
std::string slurp(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw InputError(file, "cannot be opened for reading");
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      ::close(fd);
      throw InputError(file, "cannot be read");
    }
    text.append(buffer, static_cast<std::size_t>(got));
    // Parameter files are regular files: a short read is the end.
    if (static_cast<std::size_t>(got) < sizeof buffer) {
      break;
    }
  }
  ::close(fd);
  return text;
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

} // namespace

ValueReader::ValueReader(std::string file, std::string text)
    : file_(std::move(file)), text_(std::move(text)) {}

void ValueReader::fail(const std::string& problem) const {
  throw InputError(file_, problem + " (value " + std::to_string(valuesRead_ + 1) + ")");
}

// The next whitespace-free run of characters up to a blank, a comma or the end
// of its line; the reader then moves to the start of the following line.
std::string ValueReader::nextToken(const char* kind) {
  while (pos_ < text_.size() && (isBlank(text_[pos_]) || text_[pos_] == '\n')) {
    ++pos_;
  }
  if (pos_ >= text_.size()) {
    fail(std::string("end of file where ") + kind + " was expected");
  }
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !isBlank(text_[pos_]) && text_[pos_] != '\n' &&
         text_[pos_] != ',') {
    ++pos_;
  }
  std::string token = text_.substr(start, pos_ - start);
  const std::size_t eol = text_.find('\n', pos_);
  pos_ = eol == std::string::npos ? text_.size() : eol + 1;
  return token;
}

std::int32_t ValueReader::readInteger() {
  const std::string token = nextToken("an integer");
  if (token.empty() || scanNumber(token, false) != token.size()) {
    const bool decimal = scanNumber(token, true) == token.size() && !token.empty();
    fail(decimal ? "decimal point or exponent where an integer is read: '" + token + "'"
                 : "not an integer: '" + token + "'");
  }
  errno = 0;
  const long long value = std::strtoll(token.c_str(), nullptr, 10);
  if (errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    fail("integer out of the 32-bit range: '" + token + "'");
  }
  ++valuesRead_;
  return static_cast<std::int32_t>(value);
}

float ValueReader::readReal() {
  std::string token = nextToken("a number");
  if (token.empty() || scanNumber(token, true) != token.size()) {
    fail("not a number: '" + token + "'");
  }
  for (char& c : token) {
    if (c == 'd' || c == 'D') {
      c = 'e';
    }
  }
  errno = 0;
  const float value = std::strtof(token.c_str(), nullptr);
  if (errno == ERANGE && (value > 1.0f || value < -1.0f)) {
    fail("number out of the single-precision range: '" + token + "'");
  }
  ++valuesRead_;
  return value;
}

const std::string& ParameterFiles::text(const std::string& file) {
  struct stat now {};
  if (::stat(file.c_str(), &now) != 0) {
    files_.erase(file);
    throw InputError(file, "cannot be opened for reading");
  }
  const auto nanoseconds = [](const timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
  };
  Snapshot& known = files_[file];
  if (known.size != now.st_size || known.device != now.st_dev || known.inode != now.st_ino ||
      known.modified != nanoseconds(now.st_mtim) || known.changed != nanoseconds(now.st_ctim)) {
    known.text = slurp(file);
    known.device = now.st_dev;
    known.inode = now.st_ino;
    known.size = now.st_size;
    known.modified = nanoseconds(now.st_mtim);
    known.changed = nanoseconds(now.st_ctim);
  }
  return known.text;
}

std::int32_t ParameterFiles::integer(const std::string& file) {
  return ValueReader(file, text(file)).readInteger();
}

float ParameterFiles::real(const std::string& file) {
  return ValueReader(file, text(file)).readReal();
}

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
  ValueReader reader(file, text(file));
  for (std::int32_t i = 0; i < count; ++i) {
    values.push_back(reader.readReal());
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
