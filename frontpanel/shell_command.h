#pragma once

// Commands of the control window run through the system shell in the
// working directory, sharing the window's terminal.

namespace frontpanel {

// Runs `command` with the shell and waits until it ends. Returns true when
// the shell could be started and the command ended with status 0.
bool runShellCommand(const char* command);

} // namespace frontpanel
