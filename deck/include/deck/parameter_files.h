#pragma once

// Readers of the parameter files (*.tmp) that the control window and the path
// editor leave in the working directory. Every failure throws InputError
// carrying the file name.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace deck {

// Length of the generators' text fields.
constexpr std::size_t kTextLineLength = 256;
constexpr std::size_t kShortTextLength = 10;

// Free-form reads of one file's text, one value per line: blanks and blank
// lines are skipped, the first number is taken, and the rest of its line is
// ignored, so the next read starts on the following line. The number must
// end at a blank, a comma or the end of the line.
class ValueReader {
public:
  ValueReader(std::string file, std::string text);

  // Optional sign and decimal digits, within 32 bits.
  std::int32_t readInteger();
  // An integer, or digits with a decimal point and/or an exponent (1.87, 5, 1e3).
  float readReal();

private:
  std::string nextToken(const char* kind);
  [[noreturn]] void fail(const std::string& problem) const;

  std::string file_;
  std::string text_;
  std::size_t pos_ = 0;
  int valuesRead_ = 0;
};

// The parameter files of the working directory, opened by their bare names.
// Every read starts from the beginning of the file. A file is read from
// disk again only when it has changed since its last read (another inode,
// size, modification or status-change time), so a run of many decks does
// not re-read files nobody touched, while an edited file is seen at once.
class ParameterFiles {
public:
  // One free-form number from the start of a file.
  std::int32_t integer(const std::string& file);
  float real(const std::string& file);

  // `count` free-form reals, one per line; none for a count of 0 or less.
  // A list too large to reserve is reported against `countFile`, the file
  // the count came from.
  std::vector<float> realList(const std::string& file, std::int32_t count,
                              const std::string& countFile);

  // The first line cut or filled with blanks to `length` characters. Fails
  // only when the file is missing or holds no character at all.
  std::string fixedText(const std::string& file, std::size_t length);
  std::string textLine(const std::string& file) { return fixedText(file, kTextLineLength); }
  std::string shortText(const std::string& file) { return fixedText(file, kShortTextLength); }

  // The whole text of a file; InputError when it cannot be read.
  const std::string& text(const std::string& file);

private:
  struct Snapshot {
    unsigned long long device = 0, inode = 0;
    long long size = -1, modified = 0, changed = 0; // times in nanoseconds
    std::string text;
  };
  std::map<std::string, Snapshot> files_;
};

// Trailing blanks dropped.
std::string trimTrailing(const std::string& text);
// Trailing blanks dropped, then leading blanks moved behind the value, so the
// length does not change ("  p" becomes "p  ").
std::string leftAdjust(const std::string& text);

} // namespace deck
