#pragma once

// Calls of xraylib's C functions that turn its error report into an
// exception: the transport asks only for data that xraylib holds (elements
// 1 to 98, energies it tabulates), so an error is a fault of the program.

#include <xraylib.h>

#include <stdexcept>
#include <string>

namespace transport {

template <typename Function, typename... Arguments>
double xraylibCall(const char* name, Function function, Arguments... arguments) {
  xrl_error* error = nullptr;
  const double value = function(arguments..., &error);
  if (error) {
    const std::string message = std::string("xraylib ") + name + ": " + error->message;
    xrl_error_free(error);
    throw std::logic_error(message);
  }
  return value;
}

} // namespace transport
