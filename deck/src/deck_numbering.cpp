#include "deck/deck_numbering.h"

#include "deck/input_error.h"
#include "deck/number_format.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace deck {

NewDeck DeckNumbering::claimNext() {
  for (int candidate = nextCandidate_; candidate <= kLastDeckNumber; ++candidate) {
    std::string name = numberText(candidate) + ".i";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) {
        continue;
      }
      throw InputError(name, std::string("cannot be created: ") + std::strerror(errno));
    }
    nextCandidate_ = candidate + 1;
    OutputFile file(fd, name);
    return NewDeck{candidate, std::move(name), std::move(file)};
  }
  nextCandidate_ = kLastDeckNumber + 1;
  throw InputError(numberText(kLastDeckNumber) + ".i",
                   "all deck numbers 0001 to " + numberText(kLastDeckNumber) + " are taken");
}

} // namespace deck
