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

// The hidden name of a temporary file for `finalName`; the process id
// keeps generators running at the same time apart.
std::string temporaryName(const std::string& finalName, int attempt) {
  return "." + finalName + "." + std::to_string(::getpid()) +
         (attempt ? "-" + std::to_string(attempt) : std::string()) + ".part";
}

// Creates a new file for `finalName` under a hidden name beside it.
int createNamed(const std::string& finalName, std::string& tempName) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = temporaryName(finalName, attempt);
    const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) {
      return fd;
    }
  }
  errno = EEXIST;
  return -1;
}

// The path by which an open file can be linked to a name.
std::string descriptorPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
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

TemporaryFile::TemporaryFile(std::string_view text, const std::string& finalName)
    : finalName_(finalName) {
  fd_ = ::open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  int fd = fd_;
  if (fd < 0 || ::access(descriptorPath(fd).c_str(), F_OK) != 0) {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
    fd = createNamed(finalName, tempName_);
    if (fd < 0) {
      throw WriteError(finalName, reason("cannot be created"));
    }
    named_ = true;
  }
  const bool written = writeAll(fd, text);
  const std::string why = reason("cannot be written");
  // An unnamed file stays open until it is linked to its name.
  const bool closed = named_ ? ::close(fd) == 0 : true;
  if (!written || !closed) {
    const std::string problem = written ? reason("cannot be written") : why;
    // The destructor does not run for an object whose constructor throws.
    if (named_) {
      ::unlink(tempName_.c_str());
    } else {
      ::close(fd_);
    }
    throw WriteError(finalName, problem);
  }
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
  if (named_) {
    ::unlink(tempName_.c_str());
  }
}

void TemporaryFile::nameTemporary() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName_ = temporaryName(finalName_, attempt);
    if (::linkat(AT_FDCWD, descriptorPath(fd_).c_str(), AT_FDCWD, tempName_.c_str(),
                 AT_SYMLINK_FOLLOW) == 0) {
      named_ = true;
      return;
    }
    if (errno != EEXIST) {
      break;
    }
  }
  throw WriteError(finalName_, reason("cannot be created"));
}

bool TemporaryFile::linkAs(const std::string& name) {
  const int linked = named_ ? ::link(tempName_.c_str(), name.c_str())
                            : ::linkat(AT_FDCWD, descriptorPath(fd_).c_str(), AT_FDCWD,
                                       name.c_str(), AT_SYMLINK_FOLLOW);
  if (linked == 0) {
    return true;
  }
  if (errno == EEXIST) {
    return false;
  }
  throw WriteError(name, reason("cannot be created"));
}

void TemporaryFile::renameTo(const std::string& name) {
  if (!named_) {
    nameTemporary();
  }
  if (::rename(tempName_.c_str(), name.c_str()) != 0) {
    throw WriteError(name, reason("cannot be replaced"));
  }
  named_ = false;
}

void replaceFile(const std::string& name, std::string_view text) {
  // A new name is linked (one directory operation), an existing one
  // replaced by rename.
  TemporaryFile file(text, name);
  if (!file.linkAs(name)) {
    file.renameTo(name);
  }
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
