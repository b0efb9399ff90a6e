#pragma once

// The diagnostic an action ends with, "" when it ends without one.

#include "workdir/file_error.h"

#include <functional>
#include <string>

namespace workdir_testing {

inline std::string errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const workdir::FileError& error) {
    return error.what();
  }
  return "";
}

} // namespace workdir_testing
