#include "runner_dir.h"

#include "output_completeness.h"
#include "run_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace deckrun {

namespace {

constexpr std::size_t kLargestDeck = std::size_t(64) << 20;

// Names the runner keeps in .deckrun itself; a link under one of them is
// refused before anything else is done.
const char* const kOwnNames[] = {"lock", "slurm-array", "slurm-array.sh"};

// What is wrong with what lies under `name` (of the link's target, when
// `followed`).
std::string kindText(int dir, const std::string& name, bool followed = false) {
  struct stat info;
  if (fstatat(dir, name.c_str(), &info, followed ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
    return "cannot be looked at: " + systemMessage(errno);
  if (S_ISLNK(info.st_mode))
    return "is a symbolic link: refused, nothing is done through it";
  if (S_ISFIFO(info.st_mode))
    return "is a FIFO, not a regular file: refused";
  if (S_ISDIR(info.st_mode))
    return "is a folder, not a regular file: refused";
  return "is not a regular file: refused";
}

// Opens `name` in `dir` for reading as a regular file, never following a
// link nor waiting on a FIFO; -1 with errno set otherwise (EINVAL for a
// file that is not regular).
int openRegularIn(int dir, const std::string& name, int flags = O_NOFOLLOW) {
  const int fd = openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | flags);
  if (fd < 0)
    return -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t count = write(fd, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0) {
      if (count == 0)
        errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(count);
  }
  return true;
}

} // namespace

Descriptor::~Descriptor() {
  if (fd_ >= 0)
    close(fd_);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0)
      close(fd_);
    fd_ = other.release();
  }
  return *this;
}

EntryKind entryKindIn(int dir, const std::string& name) {
  struct stat info;
  if (fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? EntryKind::missing : EntryKind::other;
  if (S_ISREG(info.st_mode))
    return EntryKind::file;
  if (S_ISDIR(info.st_mode))
    return EntryKind::folder;
  return EntryKind::other;
}

Descriptor openFolderIn(int dir, const std::string& name, const std::string& shown) {
  const int fd = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0)
    return Descriptor(fd);
  const int error = errno;
  if (error == ELOOP || error == ENOTDIR)
    throw RunError(shown, entryKindIn(dir, name) == EntryKind::other
                              ? kindText(dir, name)
                              : "is in the way: the runner needs a folder of that name");
  throw RunError(shown, "cannot be opened: " + systemMessage(error));
}

Descriptor openRunnerDir() {
  return openFolderIn(AT_FDCWD, kRunnerDir, kRunnerDir);
}

void makeRunnerDir() {
  if (mkdir(kRunnerDir, 0755) != 0 && errno != EEXIST)
    throw RunError(kRunnerDir, "cannot be created: " + systemMessage(errno));
  const Descriptor runner = openRunnerDir();
  for (const char* name : kOwnNames)
    refuseUnlessFileOrMissing(runner.get(), name, std::string(kRunnerDir) + "/" + name);
  char probe[] = "./.deckrun-probe-XXXXXX";
  const int fd = mkstemp(probe);
  if (fd < 0)
    throw RunError(".", "the working directory takes no new files: " + systemMessage(errno));
  close(fd);
  unlink(probe);
}

void refuseUnlessFileOrMissing(int dir, const std::string& name, const std::string& shown) {
  const EntryKind kind = entryKindIn(dir, name);
  if (kind != EntryKind::missing && kind != EntryKind::file)
    throw RunError(shown, kindText(dir, name));
}

void removeTreeIn(int dir, const std::string& name, const std::string& shown) {
  const EntryKind kind = entryKindIn(dir, name);
  if (kind == EntryKind::missing)
    return;
  if (kind == EntryKind::folder) {
    const Descriptor folder = openFolderIn(dir, name, shown);
    for (const std::string& entry : entriesIn(folder.get()))
      removeTreeIn(folder.get(), entry, shown + "/" + entry);
  }
  if (unlinkat(dir, name.c_str(), kind == EntryKind::folder ? AT_REMOVEDIR : 0) != 0 &&
      errno != ENOENT)
    throw RunError(shown, "cannot be removed: " + systemMessage(errno));
}

void writeWholeIn(int dir, const std::string& name, const std::string& text,
                  const std::string& shown) {
  std::random_device random;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
    temporary = "." + name + suffix;
    fd = openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST)
      throw RunError(shown, "cannot be written: " + systemMessage(errno));
  }
  if (fd < 0)
    throw RunError(shown, "cannot be written: no free temporary name");
  int error = 0;
  if (!writeAll(fd, text) || fsync(fd) != 0)
    error = errno;
  if (close(fd) != 0 && error == 0)
    error = errno;
  if (error == 0 && renameat(dir, temporary.c_str(), dir, name.c_str()) != 0)
    error = errno;
  if (error != 0) {
    unlinkat(dir, temporary.c_str(), 0);
    throw RunError(shown, "cannot be written: " + systemMessage(error));
  }
}

std::string readWholeFileIn(int dir, const std::string& name, const std::string& shown) {
  const int fd = openRegularIn(dir, name);
  if (fd < 0) {
    if (errno == EINVAL || errno == ELOOP)
      throw RunError(shown, kindText(dir, name));
    throw RunError(shown, "cannot be read: " + systemMessage(errno));
  }
  const Descriptor file(fd);
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0)
      throw RunError(shown, "cannot be read: " + systemMessage(errno));
    if (count == 0)
      return text;
    text.append(buffer, static_cast<std::size_t>(count));
    if (text.size() > kLargestDeck)
      throw RunError(shown, "holds more than 64 MiB: refused");
  }
}

std::optional<std::string> tailOfFileIn(int dir, const std::string& name, std::size_t limit) {
  const int fd = openRegularIn(dir, name);
  if (fd < 0)
    return std::nullopt;
  const Descriptor file(fd);
  struct stat info;
  if (fstat(fd, &info) != 0)
    return std::nullopt;
  const off_t size = info.st_size;
  const off_t start = size > static_cast<off_t>(limit) ? size - static_cast<off_t>(limit) : 0;
  std::string text(static_cast<std::size_t>(size - start), '\0');
  const ssize_t count = pread(fd, text.data(), text.size(), start);
  if (count < 0)
    return std::nullopt;
  text.resize(static_cast<std::size_t>(count));
  return text;
}

std::vector<std::string> entriesIn(int dir) {
  std::vector<std::string> names;
  const int copy = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copy < 0)
    return names;
  if (DIR* listing = fdopendir(copy)) {
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..")
        names.push_back(name);
    }
    closedir(listing);
  } else {
    close(copy);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool isCompleteOutputIn(int dir, const std::string& name) {
  const int fd = openRegularIn(dir, name);
  if (fd < 0)
    return false;
  const Descriptor file(fd);
  // The open file itself, by its descriptor: no name is looked up again.
  return isCompleteOutput("/proc/self/fd/" + std::to_string(fd));
}

bool isCompleteOutputHere(const std::string& name) {
  const int fd = openRegularIn(AT_FDCWD, name, 0);
  if (fd < 0 && errno == EINVAL)
    throw RunError(name, kindText(AT_FDCWD, name, true));
  if (fd < 0)
    return false;
  const Descriptor file(fd);
  return isCompleteOutput("/proc/self/fd/" + std::to_string(fd));
}

} // namespace deckrun
