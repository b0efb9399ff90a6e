#include "deck/output_file.h"

#include "deck/input_error.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace deck {
namespace {

std::string reason(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

OutputFile::OutputFile(const std::string& name, Mode mode)
    : stream_(std::fopen(name.c_str(), mode == Mode::replace ? "w" : "a")), name_(name) {
  if (stream_ == nullptr) {
    throw InputError(name_, reason("cannot be opened for writing"));
  }
}

OutputFile::OutputFile(int fd, const std::string& name) : stream_(fdopen(fd, "w")), name_(name) {
  if (stream_ == nullptr) {
    const std::string why = reason("cannot be opened for writing");
    ::close(fd);
    throw InputError(name_, why);
  }
  // A deck is a few tens of kilobytes: one buffer holds it whole.
  std::setvbuf(stream_, nullptr, _IOFBF, 64 * 1024);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : stream_(other.stream_), name_(std::move(other.name_)) {
  other.stream_ = nullptr;
}

OutputFile::~OutputFile() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
  }
}

void OutputFile::write(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) {
    throw InputError(name_, reason("write failed"));
  }
}

void OutputFile::close() {
  std::FILE* stream = stream_;
  stream_ = nullptr;
  const bool failed = std::ferror(stream) != 0;
  if (std::fclose(stream) != 0 || failed) {
    throw InputError(name_, reason("write failed"));
  }
}

} // namespace deck
