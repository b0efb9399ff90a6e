/*
 * Reduces a shell command's wait status to success or failure; death by signal is failure.
 */
#include "shell_command.h"

#include <cstdlib>
#include <sys/wait.h>

namespace frontpanel {

bool runShellCommand(const char* command) {
  const int status = std::system(command);
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace frontpanel
