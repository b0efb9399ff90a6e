/*
 * Keeps tab-separated records of runs as text files with one header line, and computes the hash
 * that ties a run to its deck's text. An append rewrites the whole file: appendToRecord locks the
 * folder, checks the path, reads the old text, adds the rows and replaces the file atomically.
 * Readers take no lock and rely on that replacement to see a whole record. OutputRecord::read
 * folds the rows into one latest run per deck, and recordOutputRun adds rows through the same
 * append path.
 */
#include "workdir/records.h"

#include "workdir/atomic_file.h"
#include "workdir/deck_numbers.h"
#include "workdir/file_error.h"
#include "workdir/input_file.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace workdir {

namespace {

// Holds an exclusive lock on the working directory while it lives, so that
// two writers of a record never lose each other's rows.
class DirectoryLock {
public:
  explicit DirectoryLock(const std::string& record) {
    const std::size_t slash = record.rfind('/');
    // The slash is kept: "out/runs.tsv" locks "out/", and a record directly under the root locks
    // "/" instead of an empty path.
    const std::string directory = slash == std::string::npos ? "." : record.substr(0, slash + 1);
    // The folder is locked and not the record, because each write puts a new file under the
    // record's name. A lock on the old file would not hold back a writer that opens the new one.
    fd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
      throw FileError(record, "the folder cannot be locked: " + systemReason(errno));
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        // Kept before close, which may change errno. The descriptor is closed by hand because a
        // constructor that throws runs no destructor.
        const int error = errno;
        ::close(fd_);
        throw FileError(record, "the folder cannot be locked: " + systemReason(error));
      }
    }
  }
  ~DirectoryLock() { ::close(fd_); }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
  int fd_ = -1;
};

std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    // At the last field tab is npos, and the count is still larger than what is left, so substr
    // takes the rest. Two tabs in a row give an empty field between them.
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos)
      return fields;
    start = tab + 1;
  }
}

// A field of a row: tabs and line ends would break the row.
std::string fieldText(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r')
      c = ' ';
  return text;
}

const char* kOutputRecordHeader = "time\tdeck\tdeck_hash\tresult\treason\n";

} // namespace

std::string runRecordHeader() {
  return "run\ttime\tdeck\tscript\tx\ty\tz\tr\tsource\tenergy\tparticle\tnps\n";
}

// A missing record passes, since the append creates it. lstat looks at the name itself, so a link
// is seen as a link and not as its target.
void checkRecord(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT)
      return;
    throw FileError(path, "cannot be examined: " + systemReason(errno));
  }
  if (S_ISLNK(info.st_mode))
    throw FileError(path, "is a symbolic link; the record is not written through it");
  if (!S_ISREG(info.st_mode))
    throw FileError(path, "is not a regular file");
}

void appendToRecord(const std::string& path, const std::string& header,
                    const std::vector<std::string>& rows) {
  if (rows.empty())
    return;
  // Must be taken before the read and held past the write, or two writers could start from the
  // same old text.
  const DirectoryLock lock(path);
  checkRecord(path);
  std::string record;
  // An absent or empty record starts with the header. A last row without its newline gets one, so
  // that the first new row does not run into it.
  if (!readInputFileIfPresent(path, kRunListLimit, record) || record.empty())
    record = header;
  else if (record.back() != '\n')
    record += '\n';
  for (const std::string& row : rows)
    record += row;
  writeFileAtomically(path, record);
}

void appendRunRecord(const std::vector<std::string>& rows) {
  appendToRecord(kRunRecord, runRecordHeader(), rows);
}

std::vector<std::vector<std::string>> readRecord(const std::string& path) {
  std::string text;
  if (!readInputFileIfPresent(path, kRunListLimit, text))
    return {};
  std::vector<std::vector<std::string>> rows;
  std::size_t start = text.find('\n'); // the header
  // start is the newline before the next row. A text with no newline is a header alone and gives
  // no rows. A last row without a newline sets end to npos, which ends the loop.
  while (start != std::string::npos && start + 1 < text.size()) {
    const std::size_t end = text.find('\n', start + 1);
    std::string line = text.substr(start + 1, end - start - 1);
    // The carriage return of a CRLF line would otherwise stay in the last field.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (!line.empty())
      rows.push_back(fieldsOf(line));
    start = end;
  }
  return rows;
}

std::string utcTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

OutputRecord OutputRecord::read(const std::string& path) {
  OutputRecord record;
  long line = 1;
  for (const std::vector<std::string>& row : readRecord(path)) {
    ++line;
    // The size is tested before any field is touched. Four fields are required, and the fifth, the
    // reason, may be absent.
    const auto deck = row.size() >= 4 ? deckNumberOf(row[1]) : std::nullopt;
    if (!deck || (row[3] != "done" && row[3] != "failed"))
      throw FileError(path, line,
                      "not a row of the output record (time, deck, deck_hash, "
                      "result done or failed, reason)");
    // Rows stand in the order they were appended, so a later row for the same deck overwrites the
    // earlier one.
    record.latest_[*deck] = {row[0], *deck, row[2], row[3] == "done",
                             row.size() > 4 ? row[4] : std::string()};
  }
  return record;
}

// The pointer leads into this object's map, so it must not outlive the record.
const OutputRun* OutputRecord::latest(int deck) const {
  const auto found = latest_.find(deck);
  return found == latest_.end() ? nullptr : &found->second;
}

void recordOutputRun(const OutputRun& run, const std::string& path) {
  // An empty time means now. A row for deck 5 holds the time, 0005, the hash, done or failed, and
  // the reason.
  const std::string row = fieldText(run.time.empty() ? utcTimeText() : run.time) + "\t" +
                          numberText(run.deck) + "\t" + fieldText(run.deckHash) + "\t" +
                          (run.done ? "done" : "failed") + "\t" + fieldText(run.reason) + "\n";
  appendToRecord(path, kOutputRecordHeader, {row});
}

std::string deckHash(const std::string& deckText) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : deckText) {
    // The cast keeps bytes above 127 from being sign-extended, which would make the hash depend on
    // whether char is signed. The product below wraps modulo 2 to the 64th.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  // Sixteen hex digits and the ending zero. Padding with zeros gives every hash the same length.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

} // namespace workdir
