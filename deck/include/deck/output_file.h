#pragma once

// Files appear under their final names only complete: the text is written
// to a temporary file in the working directory, which is then linked or
// renamed to its name. A final name is never opened for writing, so a
// symbolic link planted there is never followed.

#include <string>
#include <string_view>

namespace deck {

// A complete text in a temporary file of the working directory: a file
// without a name where the file system allows (O_TMPFILE), so that a killed
// run leaves nothing behind, otherwise under a hidden temporary name
// (".NAME.PID.part"). The temporary file goes with the object, whether or
// not the text got its final name.
class TemporaryFile {
public:
  // Writes `text`; WriteError naming `finalName` (what the text is for)
  // when it cannot be written whole.
  TemporaryFile(std::string_view text, const std::string& finalName);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Gives the text the name `name` unless something of that name exists
  // (link(2)): true when it did, false when the name was taken.
  bool linkAs(const std::string& name);
  // Gives the text the name `name`, replacing a file or symbolic link of
  // that name (the link itself, never what it points to).
  void renameTo(const std::string& name);

private:
  // Gives the unnamed file the hidden temporary name.
  void nameTemporary();

  std::string finalName_;
  std::string tempName_;
  int fd_ = -1;        // the unnamed file, while it has no name
  bool named_ = false; // tempName_ exists
};

// Replaces `name` with `text`, complete or not at all.
void replaceFile(const std::string& name, std::string_view text);

// Stops with WriteError unless `name` is absent, a regular file or a
// symbolic link, so that a run that would fail replacing it fails before
// it writes anything.
void checkReplaceable(const std::string& name);

} // namespace deck
