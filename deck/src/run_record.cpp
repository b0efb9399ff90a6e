#include "deck/run_record.h"

#include "deck/number_format.h"
#include "deck/output_file.h"
#include "deck/value_text.h"
#include "deck/write_error.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace deck {
namespace {

std::string utcTime(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

const char* particleName(Particle particle) {
  switch (particle) {
  case Particle::neutron:
    return "neutron";
  case Particle::photon:
    return "photon";
  case Particle::electron:
    return "electron";
  }
  return "?";
}

std::string reason(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// The record as it is now; empty when there is none.
std::string currentRecord() {
  const int fd = ::open(kRunRecord, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      return std::string();
    }
    throw WriteError(kRunRecord, reason("cannot be read"));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw WriteError(kRunRecord, "is not a regular file");
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      ::close(fd);
      throw WriteError(kRunRecord, reason("cannot be read"));
    }
    if (got == 0) {
      break;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

// Holds an exclusive lock on the working directory while it lives.
class DirectoryLock {
public:
  DirectoryLock() : fd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) {
      throw WriteError(kRunRecord, reason("working directory cannot be locked"));
    }
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        throw WriteError(kRunRecord, reason("working directory cannot be locked"));
      }
    }
  }
  ~DirectoryLock() { ::close(fd_); }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
  int fd_;
};

} // namespace

std::string runRecordHeader() {
  return "run\ttime\tdeck\tscript\tx\ty\tz\tr\tsource\tenergy\tparticle\tnps\n";
}

std::string newRunId() {
  return utcTime("%Y%m%dT%H%M%SZ") + "-" + std::to_string(::getpid());
}

std::string runRecordRow(const std::string& runId, const WrittenDeck& deck,
                         const SourcePoint& point, SourceType sourceType, float energy) {
  const bool spectrum = sourceType == SourceType::spectrum;
  const DeckInputs& inputs = deck.inputs;
  std::string row = runId + "\t" + utcTime("%Y-%m-%dT%H:%M:%SZ") + "\t" + numberText(deck.number) +
                    "\t" + deck.scriptName;
  for (float value : {point.x, point.y, point.z, inputs.radius}) {
    row += "\t" + decimalText(value);
  }
  row += spectrum ? "\tspectrum\t" + std::to_string(inputs.spectrumSize)
                  : "\tdiscrete\t" + decimalText(energy);
  row += std::string("\t") + particleName(inputs.transport.particle) + "\t" +
         std::to_string(inputs.histories) + "\n";
  return row;
}

void appendRunRecord(const std::vector<std::string>& rows) {
  if (rows.empty()) {
    return;
  }
  const DirectoryLock lock;
  std::string record = currentRecord();
  if (record.empty()) {
    record = runRecordHeader();
  } else if (record.back() != '\n') {
    record += '\n';
  }
  for (const std::string& row : rows) {
    record += row;
  }
  replaceFile(kRunRecord, record);
}

void checkRunRecord() {
  struct stat info {};
  if (::lstat(kRunRecord, &info) != 0) {
    if (errno == ENOENT) {
      return;
    }
    throw WriteError(kRunRecord, reason("cannot be examined"));
  }
  if (S_ISLNK(info.st_mode)) {
    throw WriteError(kRunRecord, "is a symbolic link; the run record is not written through it");
  }
  if (!S_ISREG(info.st_mode)) {
    throw WriteError(kRunRecord, "is not a regular file");
  }
}

} // namespace deck
