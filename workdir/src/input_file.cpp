/*
 * Opens a file, checks it and hands out its bytes up to a limit. The checks are made on the open
 * descriptor rather than the name, so the file examined is the file read. read() returns views
 * into the caller's buffer, which hold until that buffer is next changed, and the whole-file
 * readers are loops over it.
 */
#include "workdir/input_file.h"

#include "workdir/file_error.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace workdir {

namespace {

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode))
    return "a folder";
  if (S_ISFIFO(mode))
    return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return "a device";
  if (S_ISSOCK(mode))
    return "a socket";
  return "not a regular file";
}

std::string tooLarge(std::uint64_t limit) {
  return "larger than " + limitText(limit) + ", not read";
}

} // namespace

// The largest unit that divides the limit evenly is used, so nothing is rounded: 1536 MiB stays
// "1536 MiB", not a fraction of a GiB.
std::string limitText(std::uint64_t limit) {
  if (limit >= (std::uint64_t{1} << 30) && limit % (std::uint64_t{1} << 30) == 0)
    return std::to_string(limit >> 30) + " GiB";
  if (limit >= (std::uint64_t{1} << 20) && limit % (std::uint64_t{1} << 20) == 0)
    return std::to_string(limit >> 20) + " MiB";
  return std::to_string(limit) + " bytes";
}

InputFile::InputFile(std::string path, std::uint64_t limit)
    : InputFile(AT_FDCWD, std::move(path), limit) {}

InputFile::InputFile(int directory, std::string name, std::uint64_t limit)
    : path_(std::move(name)), limit_(limit) {
  // The open comes before the type is known, so O_NOCTTY keeps a terminal from becoming the
  // controlling one.
  fd_ = ::openat(directory, path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0)
    throw FileError(path_, "cannot be opened: " + systemReason(errno));
  struct stat& info = status_;
  if (::fstat(fd_, &info) != 0) {
    // Saved before close() can change it. Each refusal from here on closes the descriptor itself,
    // because the destructor does not run when the constructor throws.
    const int error = errno;
    ::close(fd_);
    throw FileError(path_, "cannot be examined: " + systemReason(error));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd_);
    const std::string kind = kindOf(info.st_mode);
    // kindOf()'s fallback is already the whole phrase and is not said twice.
    throw FileError(path_, kind == "not a regular file" ? kind : kind + ", not a regular file");
  }
  size_ = static_cast<std::uint64_t>(info.st_size);
  if (size_ > limit_) {
    ::close(fd_);
    throw FileError(path_, tooLarge(limit_));
  }
  // A regular file never blocks; the flag goes, so reads behave plainly.
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

InputFile::~InputFile() {
  ::close(fd_);
}

std::string_view InputFile::read(std::string& buffer) {
  // A read of zero bytes would look like the end of the file.
  if (buffer.empty())
    buffer.resize(1 << 16);
  for (;;) {
    const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      throw FileError(path_, "cannot be read: " + systemReason(errno));
    // Counted across calls, with the new block included, so the block that passes the limit is
    // never handed out.
    done_ += static_cast<std::uint64_t>(got);
    if (done_ > limit_)
      throw FileError(path_, tooLarge(limit_));
    return std::string_view(buffer.data(), static_cast<std::size_t>(got));
  }
}

std::string readInputFile(const std::string& path, std::uint64_t limit) {
  InputFile file(path, limit);
  return readInputFile(file);
}

std::string readInputFile(InputFile& file) {
  std::string text;
  text.reserve(static_cast<std::size_t>(file.size()));
  // A block of the file's size and one byte more (at most 64 KiB): a small
  // file is read in one block and its end seen in the next.
  std::string buffer(static_cast<std::size_t>(std::min<std::uint64_t>(file.size() + 1, 1 << 16)),
                     '\0');
  for (std::string_view block = file.read(buffer); !block.empty(); block = file.read(buffer))
    text.append(block);
  return text;
}

bool readInputFileIfPresent(const std::string& path, std::uint64_t limit, std::string& text) {
  struct stat info {};
  // lstat sees the link itself, so a dangling link is not taken for a missing file: the open then
  // fails with a FileError. On any such error text keeps its old content.
  if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT) {
    text.clear();
    return false;
  }
  text = readInputFile(path, limit);
  return true;
}

} // namespace workdir
