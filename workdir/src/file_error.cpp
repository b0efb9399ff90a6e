#include "workdir/file_error.h"

#include <cstring>

namespace workdir {

std::string systemReason(int errorNumber) {
  char buffer[256];
  // The GNU strerror_r returns its text, which need not be in the buffer.
  return strerror_r(errorNumber, buffer, sizeof buffer);
}

} // namespace workdir
