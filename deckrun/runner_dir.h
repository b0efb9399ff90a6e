#pragma once

// The runner's folder .deckrun and everything in it are reached through
// directory descriptors opened without following links: a link planted
// under one of its names is refused with one line, and nothing is ever
// written or deleted through a link.

#include <optional>
#include <string>
#include <vector>

namespace deckrun {

// The runner's own folder in the working directory.
inline constexpr const char* kRunnerDir = ".deckrun";

// An open file descriptor, closed when it goes.
class Descriptor {
public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor();
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

private:
  int fd_;
};

// Closes every descriptor but the standard three and `keep`: in a process
// forked from the runner, which must hold none of the runner's (its lock
// above all) once it goes its own way.
void closeAllBut(const std::vector<int>& keep);

// What lies under a name, links not followed.
enum class EntryKind { missing, file, folder, other };
EntryKind entryKindIn(int dir, const std::string& name);

// .deckrun opened as a folder; throws RunError when it is missing, a link
// or something else.
Descriptor openRunnerDir();

// Creates .deckrun when needed, refuses links planted in it under the
// names the runner uses itself, and makes sure the working directory takes
// new files. Throws RunError.
void makeRunnerDir();

// The folder `name` in `dir` (shown as `shown` in messages). Throws
// RunError when it is a link or not a folder.
Descriptor openFolderIn(int dir, const std::string& name, const std::string& shown);

// Throws RunError naming `shown` when `name` in `dir` is there and is not a
// regular file (a planted link, a FIFO, a folder).
void refuseUnlessFileOrMissing(int dir, const std::string& name, const std::string& shown);

// Removes a file, link or folder tree under `name` in `dir`; a missing one
// is fine. Links are removed themselves, never followed. Throws RunError.
void removeTreeIn(int dir, const std::string& name, const std::string& shown);

// The last `limit` bytes of the regular file `name` in `dir` (a log), from
// the start of a line; nothing when it is missing, unreadable or not a
// regular file.
std::optional<std::string> tailOfFileIn(int dir, const std::string& name, std::size_t limit);

// The names in a folder, sorted, "." and ".." left out.
std::vector<std::string> entriesIn(int dir);

// Whether `name` in `dir` is a regular file that is a complete output
// (a link under the name is not followed).
bool isCompleteOutputIn(int dir, const std::string& name);

} // namespace deckrun
