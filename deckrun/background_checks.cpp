#include "background_checks.h"

#include "runner_dir.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace deckrun {

namespace {

// One piece of news on the pipe: the deck's index, its kind, then the
// failure's reason and lines, each string by its length.
void putNumber(std::string& bytes, std::uint64_t value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void putText(std::string& bytes, const std::string& text) {
  putNumber(bytes, text.size());
  bytes += text;
}

std::string newsBytes(const CheckNews& news) {
  std::string bytes;
  putNumber(bytes, news.deck);
  putNumber(bytes, static_cast<std::uint64_t>(news.kind));
  putNumber(bytes, news.failure.lines.size() + 1);
  putText(bytes, news.failure.reason);
  for (const std::string& line : news.failure.lines)
    putText(bytes, line);
  return bytes;
}

// Reads a number at `at`; false when the bytes end first.
bool getNumber(const std::string& bytes, std::size_t& at, std::uint64_t& value) {
  if (bytes.size() - at < sizeof value)
    return false;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  at += sizeof value;
  return true;
}

bool getText(const std::string& bytes, std::size_t& at, std::string& text) {
  std::uint64_t length = 0;
  if (!getNumber(bytes, at, length) || bytes.size() - at < length)
    return false;
  text = bytes.substr(at, length);
  at += length;
  return true;
}

// The news at the start of `bytes` when it is whole there; `used` its length.
std::optional<CheckNews> newsAt(const std::string& bytes, std::size_t& used) {
  std::size_t at = 0;
  std::uint64_t deck = 0, kind = 0, texts = 0;
  if (!getNumber(bytes, at, deck) || !getNumber(bytes, at, kind) || !getNumber(bytes, at, texts))
    return std::nullopt;
  CheckNews news;
  news.deck = deck;
  news.kind = static_cast<CheckNews::Kind>(kind);
  for (std::uint64_t k = 0; k < texts; ++k) {
    std::string text;
    if (!getText(bytes, at, text))
      return std::nullopt;
    if (k == 0)
      news.failure.reason = std::move(text);
    else
      news.failure.lines.push_back(std::move(text));
  }
  used = at;
  return news;
}

bool writeAll(int fd, const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t count = write(fd, bytes.data() + at, bytes.size() - at);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      return false;
    at += static_cast<std::size_t>(count);
  }
  return true;
}

// How much lower the checker runs than the runner: starting the decks is
// the run's critical path, the checks beside it are not.
constexpr int kCheckerNice = 5;

// The checker: tells each piece of news as it comes, and ends with the
// runner (its end closes the pipe, which ends the writes).
[[noreturn]] void checkerMain(const std::vector<Deck>& decks, int threads, pid_t runner, int out) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != runner)
    _exit(1);
  // Killed with the runner, it must not hold the runner's lock a moment
  // longer than the runner does.
  closeAllBut({out});
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, 0);
  if (errno == 0)
    setpriority(PRIO_PROCESS, 0, nice + kCheckerNice);
  checkDecks(decks, threads, true, [out](const CheckNews& news) {
    if (!writeAll(out, newsBytes(news)))
      _exit(1);
  });
  _exit(0);
}

} // namespace

BackgroundChecks::BackgroundChecks(const std::vector<Deck>& decks, int threads)
    : checks_(decks.size()) {
  for (std::size_t k = 0; k < decks.size(); ++k)
    indexOf_[decks[k].number] = k;
  if (decks.empty())
    return;
  int ends[2];
  const pid_t runner = getpid();
  if (pipe2(ends, O_CLOEXEC) == 0) {
    checker_ = fork();
    if (checker_ == 0) {
      close(ends[0]);
      checkerMain(decks, threads, runner, ends[1]);
    }
    close(ends[1]);
    if (checker_ > 0) {
      pipe_ = ends[0];
      fcntl(pipe_, F_SETFL, O_NONBLOCK);
      return;
    }
    close(ends[0]);
    checker_ = 0;
  }
  checkDecks(decks, threads, false, [this](const CheckNews& news) { take(news); });
}

BackgroundChecks::~BackgroundChecks() {
  results();
}

void BackgroundChecks::take(const CheckNews& news) {
  if (news.deck >= checks_.size())
    return;
  Check& check = checks_[news.deck];
  switch (news.kind) {
  case CheckNews::Kind::ownPassed:
    check.ownPassed = true;
    break;
  case CheckNews::Kind::passed:
  case CheckNews::Kind::failed:
    if (!check.ended) {
      check.ended = true;
      if (news.kind == CheckNews::Kind::failed)
        check.failure = news.failure;
    }
    break;
  }
}

void BackgroundChecks::readNews(bool block) {
  while (pipe_ >= 0) {
    char buffer[65536];
    const ssize_t count = read(pipe_, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0 && errno == EAGAIN) {
      if (!block)
        return;
      pollfd ready{pipe_, POLLIN, 0};
      poll(&ready, 1, -1);
      continue;
    }
    if (count <= 0) {
      end();
      return;
    }
    received_.append(buffer, static_cast<std::size_t>(count));
    std::size_t used = 0;
    for (auto news = newsAt(received_, used); news; news = newsAt(received_, used)) {
      take(*news);
      received_.erase(0, used);
    }
  }
}

// The checker closed the pipe: it has ended. A deck it did not judge (it
// was killed, say) is not started.
void BackgroundChecks::end() {
  close(pipe_);
  pipe_ = -1;
  if (checker_ > 0 && waitpid(checker_, &checkerStatus_, 0) == checker_)
    checker_ = 0;
  const std::string how = WIFSIGNALED(checkerStatus_)
                              ? "it was killed by signal " +
                                    std::to_string(WTERMSIG(checkerStatus_)) + " (" +
                                    strsignal(WTERMSIG(checkerStatus_)) + ")"
                              : std::string("it ended");
  for (Check& check : checks_)
    if (!check.ended) {
      check.ended = true;
      check.failure = CheckFailure{"geometry check: not made, " + how + " first", {}};
    }
}

void BackgroundChecks::helperEnded(int waitStatus) {
  checker_ = 0;
  checkerStatus_ = waitStatus;
}

void BackgroundChecks::update() {
  readNews(false);
}

StartGate::Verdict BackgroundChecks::verdictOf(const Deck& deck) const {
  const auto found = indexOf_.find(deck.number);
  if (found == indexOf_.end())
    return Verdict::go;
  const Check& check = checks_[found->second];
  if (check.ended)
    return check.failure ? Verdict::refused : Verdict::go;
  return check.ownPassed ? Verdict::startAhead : Verdict::wait;
}

std::vector<std::optional<CheckFailure>> BackgroundChecks::results() {
  readNews(true);
  std::vector<std::optional<CheckFailure>> failures;
  for (const Check& check : checks_)
    failures.push_back(check.failure);
  return failures;
}

} // namespace deckrun
