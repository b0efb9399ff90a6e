#include "cli/command_line.h"

#include <cstdio>
#include <cstring>

namespace cli {

const char* version() {
  return QUORVELIN_VERSION;
}

std::string helpText(const ProgramInfo& program) {
  std::string text = "Usage: " + program.name;
  if (!program.usage.empty())
    text += " " + program.usage;
  return text + "\n\n" + program.help;
}

std::string versionLine(const ProgramInfo& program) {
  return program.name + " (Quorvelin) " + version() + "\n";
}

int usageError(const ProgramInfo& program, const std::string& problem) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\nUsage: %s%s%s (--help tells more)\n", program.name.c_str(),
               problem.c_str(), program.name.c_str(), program.usage.empty() ? "" : " ",
               program.usage.c_str());
  return 2;
}

std::optional<int> handleHelpOrVersion(const ProgramInfo& program, int argc, char** argv) {
  if (argc < 2)
    return std::nullopt;
  const char* first = argv[1];
  if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
    std::fputs(helpText(program).c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (std::strcmp(first, "--version") == 0) {
    std::fputs(versionLine(program).c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  return std::nullopt;
}

std::optional<int> handleNoArguments(const ProgramInfo& program, int argc, char** argv) {
  if (const auto status = handleHelpOrVersion(program, argc, argv))
    return status;
  if (argc > 1)
    return usageError(program, std::string("unknown argument '") + argv[1] + "'");
  return std::nullopt;
}

} // namespace cli
