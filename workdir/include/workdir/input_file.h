#pragma once

// The one way a file of the working directory is read: decks, run lists,
// MCNP outputs, MCTAL files, records.
//
// The file is opened with O_NONBLOCK (a FIFO cannot hang the open) and must
// be a regular file by fstat: a FIFO, a device such as /dev/zero, a folder or
// a socket is refused at once. A symbolic link to a regular file is read like
// the file itself: reading through a link writes nothing and changes nothing,
// and decks or outputs linked from elsewhere are a common way to work. The
// file is read to a size limit, checked before the first byte and again while
// reading, for a file still growing. Every refusal is a FileError of one line
// naming the file: "0005.i: a FIFO, not a regular file".

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace workdir {

// The size limits of the files read.
inline constexpr std::uint64_t kDeckLimit = std::uint64_t{64} << 20;    // decks
inline constexpr std::uint64_t kRunListLimit = std::uint64_t{64} << 20; // run lists, records
inline constexpr std::uint64_t kOutputLimit = std::uint64_t{4} << 30;   // outputs, MCTAL files

// "64 MiB", "4 GiB": a limit as the diagnostics say it.
std::string limitText(std::uint64_t limit);

// An input file open for reading in blocks.
class InputFile {
public:
  InputFile(std::string path, std::uint64_t limit);
  // The file `name` of the directory open as `directory` (openat), for a
  // reader that keeps one handle on its directory; the same checks.
  InputFile(int directory, std::string name, std::uint64_t limit);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The next bytes, into `buffer` (whose size is the block read at most);
  // empty at the end of the file.
  std::string_view read(std::string& buffer);

  const std::string& path() const { return path_; }
  int fd() const { return fd_; }
  std::uint64_t size() const { return size_; }          // when opened
  const struct stat& status() const { return status_; } // fstat when opened

private:
  std::string path_;
  std::uint64_t limit_;
  std::uint64_t size_ = 0;
  std::uint64_t done_ = 0;
  struct stat status_ {};
  int fd_ = -1;
};

// The whole file.
std::string readInputFile(const std::string& path, std::uint64_t limit);
// The whole of an open input file, from where it stands.
std::string readInputFile(InputFile& file);

// The whole file, or nothing (empty, false) when it does not exist.
bool readInputFileIfPresent(const std::string& path, std::uint64_t limit, std::string& text);

} // namespace workdir
