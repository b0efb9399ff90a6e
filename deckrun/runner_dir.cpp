/*
 * Reaches files and folders relative to an open directory descriptor, looking at what a name is
 * without following a link in its last part. Descriptor owns what is opened, so early returns and
 * exceptions close it. entryKindIn sorts names into kinds for the functions that refuse, open or
 * remove; openRegularIn does the like for those that read. Functions that prepare or remove throw
 * RunError with the shown path, while the reading ones report failure through their result.
 */
#include "runner_dir.h"

#include "run_error.h"
#include "workdir/file_error.h"
#include "workdir/output_state.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace deckrun {

namespace {

// Names the runner keeps in .deckrun itself; a link under one of them is
// refused before anything else is done.
const char* const kOwnNames[] = {"slurm-array", "slurm-array.sh"};

// What is wrong with what lies under `name`.
std::string kindText(int dir, const std::string& name) {
  // Looks at the entry itself, so a link is described as a link and not as its target.
  struct stat info;
  if (fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return "cannot be looked at: " + workdir::systemReason(errno);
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
int openRegularIn(int dir, const std::string& name) {
  // Without O_NONBLOCK, opening a FIFO for reading would wait for a writer; O_NOFOLLOW makes the
  // open fail on a link.
  const int fd = openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return -1;
  struct stat info;
  // The check is made on the open descriptor, so the file tested is the very one that will be
  // read.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    // Set after close, which may change errno itself.
    errno = EINVAL;
    return -1;
  }
  return fd;
}

} // namespace

Descriptor::~Descriptor() {
  if (fd_ >= 0)
    close(fd_);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  // Moving onto itself must not close the descriptor; otherwise the old one is closed and
  // release() empties the source, leaving a single owner.
  if (this != &other) {
    if (fd_ >= 0)
      close(fd_);
    fd_ = other.release();
  }
  return *this;
}

void closeAllBut(const std::vector<int>& keep) {
  // The numbers are gathered first and closed after the listing ends, as closing them during it
  // would change the folder being read.
  std::vector<int> open;
  if (DIR* fds = opendir("/proc/self/fd")) {
    const int own = dirfd(fds);
    while (const dirent* entry = readdir(fds)) {
      const int fd = std::atoi(entry->d_name);
      // The names "." and ".." turn into 0 and fall out here with the standard three; the
      // listing's own descriptor is closed by closedir.
      if (fd > 2 && fd != own)
        open.push_back(fd);
    }
    closedir(fds);
  }
  for (int fd : open)
    if (std::find(keep.begin(), keep.end(), fd) == keep.end())
      close(fd);
}

EntryKind entryKindIn(int dir, const std::string& name) {
  struct stat info;
  // Only ENOENT means missing. Other errors give `other`, so that a name that cannot be looked at
  // is not taken for a free one.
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
  // Kept at once, since the look at the entry below can overwrite errno.
  const int error = errno;
  if (error == ELOOP || error == ENOTDIR)
    throw RunError(shown, entryKindIn(dir, name) == EntryKind::other
                              ? kindText(dir, name)
                              : "is in the way: the runner needs a folder of that name");
  throw RunError(shown, "cannot be opened: " + workdir::systemReason(error));
}

Descriptor openRunnerDir() {
  return openFolderIn(AT_FDCWD, kRunnerDir, kRunnerDir);
}

void makeRunnerDir() {
  // An existing entry passes here whatever it is; the open that follows refuses it unless it is a
  // real folder.
  if (mkdir(kRunnerDir, 0755) != 0 && errno != EEXIST)
    throw RunError(kRunnerDir, "cannot be created: " + workdir::systemReason(errno));
  const Descriptor runner = openRunnerDir();
  for (const char* name : kOwnNames)
    refuseUnlessFileOrMissing(runner.get(), name, std::string(kRunnerDir) + "/" + name);
  // Creating a file is the test itself. mkstemp writes the chosen name into this array, which
  // unlink then uses, so it must be writable.
  char probe[] = "./.deckrun-probe-XXXXXX";
  const int fd = mkstemp(probe);
  if (fd < 0)
    throw RunError(".",
                   "the working directory takes no new files: " + workdir::systemReason(errno));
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
    // A folder must be empty before it can be removed, so its entries go first, each reached
    // through this descriptor. One descriptor stays open for each level of depth.
    const Descriptor folder = openFolderIn(dir, name, shown);
    for (const std::string& entry : entriesIn(folder.get()))
      removeTreeIn(folder.get(), entry, shown + "/" + entry);
  }
  // For a link this removes the link itself; an entry that vanished since the look above counts as
  // removed.
  if (unlinkat(dir, name.c_str(), kind == EntryKind::folder ? AT_REMOVEDIR : 0) != 0 &&
      errno != ENOENT)
    throw RunError(shown, "cannot be removed: " + workdir::systemReason(errno));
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
  // For a file of 10000 bytes and a limit of 4096 reading starts at 5904; a shorter file is read
  // from 0.
  const off_t start = size > static_cast<off_t>(limit) ? size - static_cast<off_t>(limit) : 0;
  std::string text(static_cast<std::size_t>(size - start), '\0');
  const ssize_t count = pread(fd, text.data(), text.size(), start);
  if (count < 0)
    return std::nullopt;
  // The read may return less than asked, for instance when the file has shrunk since its size was
  // taken.
  text.resize(static_cast<std::size_t>(count));
  // When the part read holds no newline, nothing of it is kept and the result is an empty string,
  // not nullopt.
  if (start > 0) // the first line is cut
    text.erase(0, text.find('\n') == std::string::npos ? text.size() : text.find('\n') + 1);
  return text;
}

std::vector<std::string> entriesIn(int dir) {
  std::vector<std::string> names;
  // fdopendir takes over the descriptor it gets and closedir closes it, so the caller's `dir`
  // cannot be handed over. Opening "." anew also gives a reading position of its own, which dup
  // would share.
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
  // readdir promises no order, so sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

bool isCompleteOutputIn(int dir, const std::string& name) {
  const int fd = openRegularIn(dir, name);
  if (fd < 0)
    return false;
  // Holds the file open until the call below has returned, as the /proc path is good only while
  // the descriptor is open.
  const Descriptor file(fd);
  // The open file itself, by its descriptor: no name is looked up again.
  return workdir::isCompleteOutput("/proc/self/fd/" + std::to_string(fd));
}

} // namespace deckrun
