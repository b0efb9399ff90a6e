/*
 * Splits MCNP text into lines, from a file read in blocks of 256 KiB or from text in memory, and
 * hands them in order to a callback without their line feed. A carriage return stays on the line.
 * A separate reader returns just a file's first bytes.
 */
#include "mcnp/line_reader.h"

#include "workdir/file_error.h"
#include "workdir/input_file.h"

#include <cstring>
#include <fcntl.h>

namespace mcnp {

namespace {
// The longest line taken; anything longer is no MCNP file.
constexpr std::size_t kLongestLine = 1 << 20;
} // namespace

// The view given to `take` points into `buffer` or `partial`, both reused, so a callback must copy
// what it keeps.
void forEachLine(const std::string& path, const std::function<void(std::string_view)>& take) {
  workdir::InputFile file(path, workdir::kOutputLimit);
  posix_fadvise(file.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
  std::string buffer(1 << 18, '\0');
  std::string partial; // a line begun in the previous block
  for (std::string_view block = file.read(buffer); !block.empty(); block = file.read(buffer)) {
    if (!partial.empty()) {
      const std::size_t end = block.find('\n');
      // Without a line feed `end` is npos and the whole block is appended; checking the length per
      // block bounds what `partial` can grow to.
      partial.append(block.substr(0, end));
      if (end == std::string_view::npos) {
        if (partial.size() > kLongestLine)
          throw workdir::FileError(path, "a line longer than 1 MiB: not an MCNP file");
        continue;
      }
      take(partial);
      partial.clear();
      block.remove_prefix(end + 1);
    }
    for (;;) {
      const void* newline = std::memchr(block.data(), '\n', block.size());
      if (newline == nullptr)
        break;
      const std::size_t end =
          static_cast<std::size_t>(static_cast<const char*>(newline) - block.data());
      take(block.substr(0, end));
      block.remove_prefix(end + 1);
    }
    if (block.size() > kLongestLine)
      throw workdir::FileError(path, "a line longer than 1 MiB: not an MCNP file");
    partial.assign(block);
  }
  // A last line without a line feed is still handed over.
  if (!partial.empty())
    take(partial);
}

// "a\nb" gives "a" and "b"; "a\n" gives "a" alone, with no empty line after it.
void forEachLineOf(std::string_view text, const std::function<void(std::string_view)>& take) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    take(text.substr(0, end));
    if (end == std::string_view::npos)
      break;
    text.remove_prefix(end + 1);
  }
}

std::string readHead(const std::string& path, std::size_t bytes) {
  workdir::InputFile file(path, workdir::kOutputLimit);
  std::string head, buffer(bytes, '\0');
  while (head.size() < bytes) {
    // Asking only for what is missing keeps `head` within `bytes` when a read comes back short.
    buffer.resize(bytes - head.size());
    const std::string_view block = file.read(buffer);
    if (block.empty())
      break;
    head.append(block);
  }
  return head;
}

} // namespace mcnp
