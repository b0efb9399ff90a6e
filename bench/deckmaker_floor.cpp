// The I/O floor of a deckmaker run, for deckmaker_bench: the bytes of a run
// known in advance, written in the working directory the way deckmaker
// writes them, and nothing else. Each parameter file is read once; each
// file is written under a hidden temporary name and then hard-linked to its
// name and unlinked (the decks) or renamed into place. The decks and run
// scripts are not synced one by one: one syncfs(2) follows them, as in
// deckmaker; each list is synced, and its directory after its rename. The
// display goes to standard output.
//
// Usage: deckmaker_floor PACK. PACK holds records "KIND NAME SIZE\n" and
// SIZE bytes, KIND one of read (SIZE 0), link and put (not synced), syncfs
// (NAME "."), rename (synced) and show (NAME "-").

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

void writeAll(int fd, const char* bytes, std::size_t size, const std::string& name) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written <= 0)
      fail(name);
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

std::string wholeFile(int directory, const char* name) {
  const int fd = ::openat(directory, name, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    fail(name);
  std::string text;
  char block[1 << 16];
  for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;)
    text.append(block, static_cast<std::size_t>(got));
  ::close(fd);
  return text;
}

// Writes `bytes` under a temporary name, syncs it and gives it `name`.
void writeFile(int directory, const std::string& name, const char* bytes, std::size_t size,
               bool link, bool sync, int serial) {
  const std::string temporary =
      "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(serial) + ".part";
  const int fd = ::openat(directory, temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0)
    fail(temporary);
  writeAll(fd, bytes, size, name);
  if ((sync && ::fsync(fd) != 0) || ::close(fd) != 0)
    fail(name);
  if (link) {
    if (::linkat(directory, temporary.c_str(), directory, name.c_str(), 0) != 0 ||
        ::unlinkat(directory, temporary.c_str(), 0) != 0)
      fail(name);
  } else if (::renameat(directory, temporary.c_str(), directory, name.c_str()) != 0) {
    fail(name);
  }
  if (sync && ::fsync(directory) != 0)
    fail(".");
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: deckmaker_floor PACK\n");
    return 2;
  }
  const int directory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0)
    fail(".");
  const std::string pack = wholeFile(AT_FDCWD, argv[1]);
  int serial = 0;
  for (std::size_t at = 0; at < pack.size();) {
    const std::size_t end = pack.find('\n', at);
    char kind[16], name[256];
    unsigned long size = 0;
    if (end == std::string::npos ||
        std::sscanf(pack.substr(at, end - at).c_str(), "%15s %255s %lu", kind, name, &size) != 3)
      fail(argv[1]);
    const char* bytes = pack.data() + end + 1;
    at = end + 1 + size;
    const std::string what = kind;
    if (what == "read")
      wholeFile(directory, name);
    else if (what == "syncfs" && ::syncfs(directory) != 0)
      fail(".");
    else if (what == "show")
      writeAll(STDOUT_FILENO, bytes, size, "standard output");
    else if (what != "syncfs")
      writeFile(directory, name, bytes, size, what == "link", what == "rename", ++serial);
  }
  return 0;
}
