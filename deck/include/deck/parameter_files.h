#pragma once

// Readers of the parameter files (*.tmp) that the control window and the path
// editor leave in the working directory. Every failure throws InputError
// carrying the file name.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace deck {

// Length of the generators' text fields.
constexpr std::size_t kTextLineLength = 256;
constexpr std::size_t kShortTextLength = 10;

// Free-form reads of one file's text, one value per line: blanks and blank
// lines are skipped, the first number is taken, and the rest of its line is
// ignored, so the next read starts on the following line. The number must
// end at a blank, a comma or the end of the line; a comma directly followed
// by a digit is refused (a decimal comma such as 0,661, or two values on one
// line), since reading up to the comma would give a wrong value.
// Numbers are read the same way whatever the C locale.
class ValueReader {
public:
  ValueReader(std::string file, std::string text);

  // Optional sign and decimal digits, within 32 bits.
  std::int32_t readInteger();
  // An integer, or digits with a decimal point and/or an exponent (1.87, 5, 1e3).
  float readReal();

private:
  struct Field {
    std::string token;   // up to a blank, a comma or the end of the line
    std::string word;    // up to a blank or the end of the line
    bool commaThenDigit; // the token is followed directly by a comma and a digit
  };
  Field nextField(const char* kind);
  [[noreturn]] void fail(const std::string& problem) const;

  std::string file_;
  std::string text_;
  std::size_t pos_ = 0;
  int valuesRead_ = 0;
};

// The parameter files of the working directory, read by their bare names
// through one handle on the directory (opened at the first read). A file is
// read again only when it may have changed since it was last read: the
// bytes read before are kept while stat gives the same device, inode, size
// and nanosecond modification and change times, and the change time lay
// clearly before that read (see ParameterFiles::text), so that a file edited
// during a run is seen at the next read whatever the resolution of the file
// system's timestamps. A parameter file must be a regular file of at most
// 1 MiB; anything else is refused without being read.
//
// A generator writing deck after deck asks for Reading::oncePerRun: each
// file is then read at its first read and kept for the reader's lifetime,
// an optional file found absent stays absent, and no later read makes a
// system call. The decks of one run so share the values its checks before
// the first deck accepted, and a file edited while the run writes cannot
// stop it halfway with some decks written.
class ParameterFiles {
public:
  enum class Reading { asTheyStand, oncePerRun };
  explicit ParameterFiles(Reading reading = Reading::asTheyStand)
      : oncePerRun_(reading == Reading::oncePerRun) {}
  ~ParameterFiles();
  ParameterFiles(const ParameterFiles&) = delete;
  ParameterFiles& operator=(const ParameterFiles&) = delete;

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

  // The whole text of a file as it stands now; InputError when it cannot be
  // read. The text stays valid until the next read of the same file.
  const std::string& text(const std::string& file);

  // The first line, without the blanks around it, of a file that may be
  // absent: "" when the file does not exist or is empty. A file that exists
  // is read as text() reads it.
  std::string optionalLine(const std::string& file);

private:
  struct KnownFile {
    std::string text;
    struct stat status {}; // of the open file the text was read from
    bool settled = false;  // no later change can leave `status` as it is
  };
  int directory();

  std::map<std::string, KnownFile> files_;
  std::set<std::string> absent_; // optional files found absent, read once per run
  int directory_ = -1;
  bool oncePerRun_ = false;
};

// Trailing blanks dropped.
std::string trimTrailing(const std::string& text);
// Trailing blanks dropped, then leading blanks moved behind the value, so the
// length does not change ("  p" becomes "p  ").
std::string leftAdjust(const std::string& text);

} // namespace deck
