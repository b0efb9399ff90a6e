#include "mcnp/line_reader.h"

#include "mcnp/file_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mcnp {

namespace {

// The longest line taken; anything longer is no MCNP file.
constexpr std::size_t kLongestLine = 1 << 20;
// The largest file taken: 4 GiB.
constexpr long long kLargestFile = 4LL << 30;

// Opened without blocking on a FIFO or device, and only a regular file.
class InputFile {
public:
  explicit InputFile(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {
    if (fd_ < 0)
      throw FileError(path, 0, std::strerror(errno));
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
      const int error = errno;
      ::close(fd_);
      throw FileError(path, 0, std::strerror(error));
    }
    if (!S_ISREG(status.st_mode)) {
      ::close(fd_);
      throw FileError(path, 0,
                      S_ISDIR(status.st_mode) ? "a directory, not a file" : "not a regular file");
    }
    if (status.st_size > kLargestFile) {
      ::close(fd_);
      throw FileError(path, 0, "larger than 4 GiB: not an MCNP output");
    }
  }
  ~InputFile() { ::close(fd_); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  int fd() const { return fd_; }

private:
  int fd_;
};

} // namespace

void forEachLine(const std::string& path, const std::function<void(std::string_view)>& take) {
  InputFile file(path);
  posix_fadvise(file.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
  constexpr std::size_t kBlock = 1 << 18;
  std::string buffer(kBlock, '\0');
  std::string partial; // a line begun in the previous block
  long long read = 0;
  for (;;) {
    const ssize_t got = ::read(file.fd(), buffer.data(), kBlock);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      throw FileError(path, 0, std::strerror(errno));
    }
    if (got == 0)
      break;
    read += got;
    if (read > kLargestFile)
      throw FileError(path, 0, "larger than 4 GiB: not an MCNP output");
    std::string_view block(buffer.data(), static_cast<std::size_t>(got));
    if (!partial.empty()) {
      const std::size_t end = block.find('\n');
      partial.append(block.substr(0, end));
      if (end == std::string_view::npos) {
        if (partial.size() > kLongestLine)
          throw FileError(path, 0, "a line longer than 1 MiB: not an MCNP file");
        continue;
      }
      take(partial);
      partial.clear();
      block.remove_prefix(end + 1);
    }
    for (;;) {
      const void* newline = std::memchr(block.data(), '\n', block.size());
      if (newline == nullptr)
        break;
      const std::size_t end =
          static_cast<std::size_t>(static_cast<const char*>(newline) - block.data());
      take(block.substr(0, end));
      block.remove_prefix(end + 1);
    }
    if (block.size() > kLongestLine)
      throw FileError(path, 0, "a line longer than 1 MiB: not an MCNP file");
    partial.assign(block);
  }
  if (!partial.empty())
    take(partial);
}

std::string readHead(const std::string& path, std::size_t bytes) {
  InputFile file(path);
  std::string head(bytes, '\0');
  std::size_t have = 0;
  while (have < bytes) {
    const ssize_t got = ::read(file.fd(), head.data() + have, bytes - have);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      throw FileError(path, 0, std::strerror(errno));
    if (got == 0)
      break;
    have += static_cast<std::size_t>(got);
  }
  head.resize(have);
  return head;
}

} // namespace mcnp
