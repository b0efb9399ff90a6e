#pragma once

// Readers of the parameter files (*.tmp) that the control window and the path
// editor leave in the working directory. Every failure throws InputError
// carrying the file name.

#include <cstdint>
#include <string>
#include <vector>

namespace deck {

// Length of the generators' text fields.
constexpr std::size_t kTextLineLength = 256;
constexpr std::size_t kShortTextLength = 10;

// Free-form reads of one file, one value per line: blanks and blank lines are
// skipped, the first number is taken, and the rest of its line is ignored, so
// the next read starts on the following line. The number must end at a blank,
// a comma or the end of the line. The file is read whole when the reader is
// made (parameter files are a few bytes).
class ValueReader {
public:
  explicit ValueReader(std::string file);

  // Optional sign and decimal digits, within 32 bits.
  std::int32_t readInteger();
  // An integer, or digits with a decimal point and/or an exponent (1.87, 5, 1e3).
  float readReal();

  const std::string& file() const { return file_; }

private:
  std::string nextToken(const char* kind);
  [[noreturn]] void fail(const std::string& problem) const;

  std::string file_;
  std::string text_;
  std::size_t pos_ = 0;
  int valuesRead_ = 0;
};

// One free-form number from the start of a file.
std::int32_t readIntegerFile(const std::string& file);
float readRealFile(const std::string& file);

// `count` free-form reals from `file`, one per line; none for a count of 0
// or less. A list too large to reserve is reported against `countFile`, the
// file the count came from.
std::vector<float> readRealList(const std::string& file, std::int32_t count,
                                const std::string& countFile);

// The first line of a file cut or filled with blanks to `length` characters.
// Fails only when the file is missing or holds no character at all.
std::string readFixedText(const std::string& file, std::size_t length);
inline std::string readTextLine(const std::string& file) {
  return readFixedText(file, kTextLineLength);
}
inline std::string readShortText(const std::string& file) {
  return readFixedText(file, kShortTextLength);
}

// Trailing blanks dropped.
std::string trimTrailing(const std::string& text);
// Trailing blanks dropped, then leading blanks moved behind the value, so the
// length does not change ("  p" becomes "p  ").
std::string leftAdjust(const std::string& text);

} // namespace deck
