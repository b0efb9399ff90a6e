#include "deck/output_file.h"

#include "deck/input_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace deck {
namespace {

// Text collected before it is written out: more than a deck.
constexpr std::size_t kWriteSize = 64 * 1024;

std::string reason(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

OutputFile::OutputFile(const std::string& name, Mode mode) : name_(name) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::replace ? O_TRUNC : O_APPEND);
  fd_ = ::open(name.c_str(), flags, 0666);
  if (fd_ < 0) {
    throw InputError(name_, reason("cannot be opened for writing"));
  }
}

OutputFile::OutputFile(int fd, const std::string& name) : fd_(fd), name_(name) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(other.fd_), name_(std::move(other.name_)), pending_(std::move(other.pending_)) {
  other.fd_ = -1;
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) {
    flush();
    ::close(fd_);
  }
}

bool OutputFile::flush() {
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t wrote = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  pending_.clear();
  return true;
}

void OutputFile::write(std::string_view text) {
  pending_.append(text);
  if (pending_.size() >= kWriteSize && !flush()) {
    throw InputError(name_, reason("write failed"));
  }
}

void OutputFile::close() {
  const bool written = flush();
  const std::string why = written ? std::string() : reason("write failed");
  const int closed = ::close(fd_);
  fd_ = -1;
  if (!written) {
    throw InputError(name_, why);
  }
  if (closed != 0) {
    throw InputError(name_, reason("write failed"));
  }
}

} // namespace deck
