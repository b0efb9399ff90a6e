/*
 * Turns an errno value into the system's text for it.
 */
#include "run_error.h"

#include <cstring>

namespace deckrun {

std::string systemMessage(int error) {
  return std::strerror(error);
}

} // namespace deckrun
