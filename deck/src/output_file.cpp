#include "deck/output_file.h"

#include "deck/write_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace deck {
namespace {

std::string reason(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// Creates a new file for `finalName` under a hidden name beside it; the
// process id keeps generators running at the same time apart.
int createTemporary(const std::string& finalName, std::string& tempName) {
  const std::string stem = "." + finalName + "." + std::to_string(::getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = stem + (attempt ? "-" + std::to_string(attempt) : std::string()) + ".part";
    const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) {
      return fd;
    }
  }
  errno = EEXIST;
  return -1;
}

bool writeAll(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote <= 0) {
      if (wrote == 0) {
        errno = ENOSPC;
      }
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

} // namespace

TemporaryFile::TemporaryFile(std::string_view text, const std::string& finalName) {
  const int fd = createTemporary(finalName, tempName_);
  if (fd < 0) {
    throw WriteError(finalName, reason("cannot be created"));
  }
  present_ = true;
  const bool written = writeAll(fd, text);
  const std::string why = reason("cannot be written");
  if (::close(fd) != 0 || !written) {
    // The destructor does not run for an object whose constructor throws.
    const std::string problem = written ? reason("cannot be written") : why;
    ::unlink(tempName_.c_str());
    throw WriteError(finalName, problem);
  }
}

TemporaryFile::~TemporaryFile() {
  if (present_) {
    ::unlink(tempName_.c_str());
  }
}

bool TemporaryFile::linkAs(const std::string& name) {
  if (::link(tempName_.c_str(), name.c_str()) == 0) {
    return true;
  }
  if (errno == EEXIST) {
    return false;
  }
  throw WriteError(name, reason("cannot be created"));
}

void TemporaryFile::renameTo(const std::string& name) {
  if (::rename(tempName_.c_str(), name.c_str()) != 0) {
    throw WriteError(name, reason("cannot be replaced"));
  }
  present_ = false;
}

void replaceFile(const std::string& name, std::string_view text) {
  TemporaryFile(text, name).renameTo(name);
}

void checkReplaceable(const std::string& name) {
  struct stat info {};
  if (::lstat(name.c_str(), &info) != 0) {
    if (errno == ENOENT) {
      return;
    }
    throw WriteError(name, reason("cannot be examined"));
  }
  if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
    throw WriteError(name, "is not a regular file and cannot be replaced");
  }
}

} // namespace deck
