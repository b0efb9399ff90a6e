/*
 * Writes a file's bytes under a temporary name in the target directory, then renames or links that
 * name to the final one, working through one directory handle throughout. An AtomicFile goes from
 * its constructor through its write() calls to commit() or commitIfAbsent(), which closes the
 * file, so no write can follow. Two members carry the state: fd_ is -1 once the file is closed,
 * and temporary_ is empty once there is no temporary name left to remove. The destructor relies on
 * both to clean up after an early exit.
 */
#include "workdir/atomic_file.h"

#include "workdir/file_error.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace workdir {

namespace {

// Keeps the temporary names of one process apart.
std::atomic<unsigned> temporaryCount{0};

// The longest part of the final name kept in the temporary name, so that it
// stays within the file system's name length.
constexpr std::size_t kNameInTemporary = 200;

// "doses.csv" gives ".", "/doses.csv" gives "/" and ".deckrun/x" gives ".deckrun".
std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A path ending in a slash gives an empty name, which isPlainName() turns down.
std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The directory that holds `path`, opened without following a link at its
// last component.
int openDirectory(const std::string& path) {
  const std::string directory = directoryOf(path);
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // Copied at once, since building the message may change errno.
    const int error = errno;
    if (error == ELOOP || error == ENOTDIR)
      throw FileError(path, directory + " is not a folder (a symbolic link?); nothing is written "
                                        "through it");
    throw FileError(path, "cannot be written: " + directory + ": " + systemReason(error));
  }
  return fd;
}

// The name is used relative to the directory handle, so a slash or ".." would lead out of that
// directory.
bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

} // namespace

// The added "/." is what directoryOf() cuts off again: "decks" becomes "decks/." and the folder
// opened is "decks" itself, not its parent.
Folder::Folder(std::string path)
    : path_(std::move(path)), fd_(openDirectory(path_ + "/.")), pid_(std::to_string(::getpid())) {}

Folder::~Folder() {
  ::close(fd_);
}

std::string Folder::pathOf(const std::string& name) const {
  return path_ == "." ? name : path_ + "/" + name;
}

AtomicFile::AtomicFile(std::string path, Sync sync)
    : path_(std::move(path)), directory_(directoryOf(path_)), name_(nameOf(path_)), sync_(sync) {
  if (!isPlainName(name_))
    throw FileError(path_, "is not a file name");
  directoryFd_ = openDirectory(path_);
  create(std::to_string(::getpid()));
}

AtomicFile::AtomicFile(const Folder& folder, const std::string& name, Sync sync)
    : path_(folder.pathOf(name)), directory_(folder.path()), name_(name), sync_(sync) {
  if (!isPlainName(name_))
    throw FileError(path_, "is not a file name");
  // The handle is borrowed, so the Folder must outlive this object.
  directoryFd_ = folder.fd();
  ownsDirectory_ = false;
  create(folder.pid_);
}

void AtomicFile::create(const std::string& pid) {
  // A name left by an earlier process with the same id gives EEXIST, and the next count is tried:
  // ".doses.csv.4711.0.part", then ".doses.csv.4711.1.part". Any other error ends the loop at
  // once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = "." + name_.substr(0, kNameInTemporary) + "." + pid + "." +
                 std::to_string(temporaryCount++) + ".part";
    fd_ = ::openat(directoryFd_, temporary_.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0 || errno != EEXIST)
      break;
  }
  if (fd_ < 0) {
    const int error = errno;
    // The constructor is about to throw, so the destructor will not run to close this handle.
    if (ownsDirectory_)
      ::close(directoryFd_);
    throw FileError(path_, "cannot be written: " + systemReason(error));
  }
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0)
    ::close(fd_);
  if (!temporary_.empty())
    ::unlinkat(directoryFd_, temporary_.c_str(), 0);
  if (ownsDirectory_)
    ::close(directoryFd_);
}

// Takes the error number as an argument because the close and unlink here may overwrite errno.
// Clearing temporary_ keeps the destructor from removing the name a second time.
void AtomicFile::fail(const std::string& file, const char* what, int error) {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
  ::unlinkat(directoryFd_, temporary_.c_str(), 0);
  temporary_.clear();
  throw FileError(file, std::string(what) + ": " + systemReason(error));
}

void AtomicFile::write(std::string_view bytes) {
  if (fd_ < 0)
    throw FileError(path_, "cannot be written: the file is closed");
  // One call may take only part of the bytes, so the rest is offered again until none is left.
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd_, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR)
      continue;
    if (wrote <= 0)
      fail(path_, "cannot be written", wrote == 0 ? ENOSPC : errno);
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

void AtomicFile::syncFile() {
  // A second commitIfAbsent() after a taken name comes through here again with the file already
  // closed.
  if (synced_)
    return;
  if (fd_ < 0)
    throw FileError(path_, "cannot be written: the file is closed");
  if (sync_ == Sync::now && ::fsync(fd_) != 0)
    fail(path_, "cannot be written", errno);
  const int closed = ::close(fd_);
  // Reset before the result is checked, so that fail() does not close the same descriptor twice.
  fd_ = -1;
  if (closed != 0 && errno != EINTR)
    fail(path_, "cannot be written", errno);
  synced_ = true;
}

void AtomicFile::syncDirectory() {
  // Some file systems cannot sync a directory (EINVAL); the name is made then.
  if (sync_ == Sync::now && ::fsync(directoryFd_) != 0 && errno != EINVAL)
    throw FileError(path_, "cannot be written: " + directory_ + ": " + systemReason(errno));
}

void AtomicFile::commit() {
  syncFile();
  // The bytes are synced before the rename, or a crash could leave the final name on a file
  // without its contents.
  if (::renameat(directoryFd_, temporary_.c_str(), directoryFd_, name_.c_str()) != 0)
    fail(path_, "cannot be replaced", errno);
  temporary_.clear();
  syncDirectory();
}

bool AtomicFile::commitIfAbsent() {
  return commitIfAbsent(name_);
}

bool AtomicFile::commitIfAbsent(const std::string& name) {
  const std::string file = directory_ == "." ? name : directory_ + "/" + name;
  if (!isPlainName(name))
    throw FileError(file, "is not a file name");
  syncFile();
  if (::linkat(directoryFd_, temporary_.c_str(), directoryFd_, name.c_str(), 0) != 0) {
    // The temporary file stays, ready for a try under another name; the destructor removes it if
    // none follows.
    if (errno == EEXIST)
      return false;
    fail(file, "cannot be created", errno);
  }
  ::unlinkat(directoryFd_, temporary_.c_str(), 0);
  temporary_.clear();
  syncDirectory();
  return true;
}

void writeFileAtomically(const std::string& path, std::string_view bytes, Sync sync) {
  AtomicFile file(path, sync);
  file.write(bytes);
  file.commit();
}

void writeFileAtomically(const Folder& folder, const std::string& name, std::string_view bytes,
                         Sync sync) {
  AtomicFile file(folder, name, sync);
  file.write(bytes);
  file.commit();
}

bool createFileAtomically(const std::string& path, std::string_view bytes, Sync sync) {
  AtomicFile file(path, sync);
  file.write(bytes);
  return file.commitIfAbsent();
}

void syncFolder(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    throw FileError(directory, "cannot be synced: " + systemReason(errno));
  const int synced = ::syncfs(fd);
  // Saved before close() can change it.
  const int error = errno;
  ::close(fd);
  if (synced != 0)
    throw FileError(directory, "cannot be synced: " + systemReason(error));
}

void checkReplaceable(const std::string& path) {
  struct stat info {};
  // lstat looks at a link itself, so one that points to nothing still counts as replaceable.
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT)
      return;
    throw FileError(path, "cannot be examined: " + systemReason(errno));
  }
  if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
    throw FileError(path, "is not a regular file and cannot be replaced");
}

} // namespace workdir
