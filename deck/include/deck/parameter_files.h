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
// A generator reading the same files for deck after deck asks for
// Watch::folder: the folder's changes are then followed through the
// kernel's change notices (inotify) from before the first read, and
// lookForChanges(), called once per deck, reads the notices; until the next
// call a file read before and not named in them is taken as kept, with no
// system call. Files that the notices of the folder may miss are checked
// by stat at every read as without the watch: a symbolic link, a file of
// several hard links, every file on a network file system (NFS, SMB, FUSE
// and the like, where changes made on another machine give no notice),
// and all of them when the notices cannot be had or overflowed.
class ParameterFiles {
public:
  enum class Watch { none, folder };
  explicit ParameterFiles(Watch watch = Watch::none) : watchWanted_(watch == Watch::folder) {}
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

  // With Watch::folder: reads the change notices that came since the last
  // call; the files they name are read again at their next read. Without,
  // nothing.
  void lookForChanges();

private:
  struct KnownFile {
    std::string text;
    struct stat status {}; // of the open file the text was read from
    bool settled = false;  // no later change can leave `status` as it is
    bool watched = false;  // a change of it gives a notice of the folder
  };
  int directory();
  void startWatch();
  void stopWatch();

  std::map<std::string, KnownFile> files_;
  std::set<std::string> absent_; // optional files found absent while watched
  int directory_ = -1;
  bool watchWanted_ = false;
  int watch_ = -1;       // the inotify descriptor, -1: none
  bool current_ = false; // lookForChanges() read every notice, files_ may be trusted
};

// Trailing blanks dropped.
std::string trimTrailing(const std::string& text);
// Trailing blanks dropped, then leading blanks moved behind the value, so the
// length does not change ("  p" becomes "p  ").
std::string leftAdjust(const std::string& text);

} // namespace deck
