#pragma once

#include <string>
#include <string_view>

namespace deck {

// A file the generators write. Text is collected in memory and written in
// large pieces (a whole deck in one write); write errors are reported as
// InputError naming the file. A file still open when it is destroyed (a
// failure elsewhere unwound past it) keeps what was written into it.
class OutputFile {
public:
  enum class Mode { replace, append };

  // Opens `name` for writing, creating it, and replacing or appending to an
  // earlier file of that name.
  OutputFile(const std::string& name, Mode mode);
  // Takes over a descriptor opened for writing.
  OutputFile(int fd, const std::string& name);
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  void write(std::string_view text);
  void close();

private:
  // Writes the collected text; false on a write error (errno set).
  bool flush();

  int fd_ = -1;
  std::string name_;
  std::string pending_;
};

} // namespace deck
