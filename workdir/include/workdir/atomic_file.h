#pragma once

// The one way a file of the working directory is made: whole or not at all.
//
// The bytes go into a new temporary file beside the final name (a hidden
// ".NAME.PID.N.part", created with O_CREAT|O_EXCL|O_NOFOLLOW, so nothing
// planted under that name is ever opened). Every write, the fsync of the file
// and the fsync of the directory are checked. Only then does the file get its
// final name: by rename(2), which replaces a file or a symbolic link of that
// name (the link itself, never what it points to), or by link(2) where the
// name must be new. The final name is never opened for writing, so a link
// planted there is never written through.
//
// On any error the temporary file is removed, the final name keeps what it
// had, and FileError names the final file and the system's reason:
// "doses.csv: cannot be written: No space left on device". A process killed
// while writing may leave its hidden temporary file; never a cut file under
// the final name.
//
// The directory part of a path is opened with O_NOFOLLOW on its last
// component: ".deckrun/slurm-array.sh" is refused when .deckrun is a link.
//
// The fsyncs make a file survive a crash of the machine, not only of the
// program, and cost a disk flush each (milliseconds). A program writing many
// small files in a row (the generators' decks and run scripts) asks for
// Sync::later and calls syncFolder() once after them, before it writes the
// files that name them (the run list). Files no crash of the machine need
// keep take Sync::none: they are still whole or absent after a crash of the
// program.

#include <string>
#include <string_view>

namespace workdir {

enum class Sync {
  now,   // the file and its folder are synced before the call returns
  later, // by a syncFolder() of the caller's
  none,  // never: a file that a crash of the machine makes worthless anyway
         // (a run's scratch copy, the record of a process of this boot)
};

// A folder held open for many files in a row (a generator's decks and run
// scripts): opened once, without following a link at its last component,
// and the process's id for the temporary names read once. One process's:
// a child made by fork opens its own.
class Folder {
public:
  explicit Folder(std::string path);
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::string& path() const { return path_; }
  int fd() const { return fd_; }
  // "NAME" in this folder, "folder/NAME" elsewhere: the name diagnostics give.
  std::string pathOf(const std::string& name) const;

private:
  friend class AtomicFile;
  std::string path_;
  int fd_ = -1;
  std::string pid_;
};

// A file being written, for text made in parts (big tables, pictures from a
// drawing library).
class AtomicFile {
public:
  // Creates the temporary file for `path` ("doses.csv", ".deckrun/x").
  explicit AtomicFile(std::string path, Sync sync = Sync::now);
  // The same for the file `name` of an open folder.
  AtomicFile(const Folder& folder, const std::string& name, Sync sync = Sync::now);
  // Removes the temporary file unless it got its name.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void write(std::string_view bytes);

  // Gives the file its name, replacing what stood there.
  void commit();
  // Gives the file the name `name` (in the same directory; by default the
  // name of the path) only when nothing of that name exists: false when one
  // does. May be tried with one name after another.
  bool commitIfAbsent();
  bool commitIfAbsent(const std::string& name);

  const std::string& path() const { return path_; }

private:
  void create(const std::string& pid);
  void syncFile();
  void syncDirectory();
  [[noreturn]] void fail(const std::string& file, const char* what, int error);

  std::string path_;
  std::string directory_;
  std::string name_;
  std::string temporary_;
  int directoryFd_ = -1;
  bool ownsDirectory_ = true; // false: the Folder's handle
  int fd_ = -1;
  Sync sync_;
  bool synced_ = false;
};

// Replaces `path` with `bytes`.
void writeFileAtomically(const std::string& path, std::string_view bytes, Sync sync = Sync::now);
void writeFileAtomically(const Folder& folder, const std::string& name, std::string_view bytes,
                         Sync sync = Sync::now);

// Creates `path` with `bytes` only when nothing of that name exists; false
// when something does (it is left as it was).
bool createFileAtomically(const std::string& path, std::string_view bytes, Sync sync = Sync::now);

// Writes everything written so far on the file system of `directory` to
// disk (syncfs(2)); FileError naming the folder and the reason when it
// cannot.
void syncFolder(const std::string& directory);

// Throws FileError unless `path` is absent, a regular file or a symbolic
// link, so that a program that would fail replacing it fails before it
// writes anything.
void checkReplaceable(const std::string& path);

} // namespace workdir
