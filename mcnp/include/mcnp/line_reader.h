#pragma once

// Streams a text file line by line in large blocks, in flat memory: each
// line (without its line feed) is handed to `take` as it is read.

#include <functional>
#include <string>
#include <string_view>

namespace mcnp {

// Returns false when the last line lacks its line feed (a file cut short
// inside a line). Throws FileError when the file cannot be opened or read, is
// no regular file, or holds a line longer than 1 MiB.
bool forEachLine(const std::string& path, const std::function<void(std::string_view)>& take);

// Each line of a text in memory, the same way: the last line may lack its
// line feed (false is returned then).
bool forEachLineOf(std::string_view text, const std::function<void(std::string_view)>& take);

// The first `bytes` of the file (fewer when it is shorter), with the same
// checks.
std::string readHead(const std::string& path, std::size_t bytes);

} // namespace mcnp
