#pragma once

#include <optional>
#include <string>

namespace cli {

// What a program says of itself. `usage` is the synopsis after the program
// name ("[DECK...]", or empty for a program that takes no arguments); `help`
// is the rest of the --help text: what it does, what it reads and writes, and
// its exit statuses, as complete lines.
struct ProgramInfo {
  std::string name;
  std::string usage;
  std::string help;
};

// The project's version, the same for every program.
const char* version();

// The --help text: a "Usage:" line, a blank line and the help text.
std::string helpText(const ProgramInfo& program);

// The --version line: "<name> (Quorvelin) <version>".
std::string versionLine(const ProgramInfo& program);

// Writes "<name>: <problem>" and the usage line to standard error and returns
// the usage status 2, for the caller to exit with.
int usageError(const ProgramInfo& program, const std::string& problem);

// For a program that takes no arguments: answers --help and --version on
// standard output (status 0) and refuses anything else (status 2). Returns
// the status to exit with, or nothing when the program should go on.
std::optional<int> handleNoArguments(const ProgramInfo& program, int argc, char** argv);

// For a program with arguments of its own: answers a first argument --help or
// --version; nothing otherwise, and the caller parses the rest.
std::optional<int> handleHelpOrVersion(const ProgramInfo& program, int argc, char** argv);

} // namespace cli
