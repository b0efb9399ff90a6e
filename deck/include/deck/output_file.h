#pragma once

// Files appear under their final names only complete: the text is written
// to a temporary file in the working directory, which is then linked or
// renamed to its name. A final name is never opened for writing, so a
// symbolic link planted there is never followed.

#include <string>
#include <string_view>

namespace deck {

// A complete text under a hidden temporary name in the working directory.
// The temporary name is removed when the object goes, whether or not the
// text got its final name.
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
  std::string tempName_;
  bool present_ = false;
};

// Replaces `name` with `text`, complete or not at all.
void replaceFile(const std::string& name, std::string_view text);

// Stops with WriteError unless `name` is absent, a regular file or a
// symbolic link, so that a run that would fail replacing it fails before
// it writes anything.
void checkReplaceable(const std::string& name);

} // namespace deck
