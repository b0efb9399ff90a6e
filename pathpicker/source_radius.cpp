#include "source_radius.h"

#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace pathpicker {
namespace {

// The integer stands at the start; what follows far beyond it cannot change
// it, so only this much of the file is read.
constexpr std::size_t kReadLimit = 4096;

} // namespace

SourceRadius readSourceRadius(const std::string& file) {
  // Without O_NONBLOCK opening a FIFO would wait for a writer.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return {0, file + ": cannot be opened; source radius taken as 0"};
  }
  struct stat status = {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return {0, file + ": not a regular file", true};
  }
  std::string text(kReadLimit, '\0');
  std::size_t length = 0;
  while (length < text.size()) {
    const ssize_t got = ::read(fd, &text[length], text.size() - length);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    length += static_cast<std::size_t>(got);
  }
  ::close(fd);
  text.resize(length);
  std::istringstream in(text);
  int radius = 0;
  if (!(in >> radius)) {
    return {0, file + ": does not begin with an integer; source radius taken as 0"};
  }
  return {radius, ""};
}

} // namespace pathpicker
