#pragma once

// The command line every Quorvelin program reads the same way: options
// described once in a table, from which both the parsing and the --help
// text come.
//
//   --name VALUE and --name=VALUE   an option with a value
//   --name                          a switch (--name=VALUE is refused)
//   --                              ends the options; every word after it is
//                                   an argument, even one beginning with "-"
//   -                               an argument (a name, as any other)
//   an option given again           the last value counts, except for a
//                                   repeatable option, which keeps them all
//   --help (-h), --version          answered on standard output, status 0
//
// Anything else beginning with "-" is an unknown option. A mistake is one
// line naming it and the usage line on standard error, status 2.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// One option of a program.
struct Option {
  Option(std::string name, std::string value, std::string help, bool repeatable = false,
         std::string shortName = "")
      : name(std::move(name)), value(std::move(value)), help(std::move(help)),
        repeatable(repeatable), shortName(std::move(shortName)) {}

  std::string name;      // "--jobs"
  std::string value;     // what it takes as --help shows it ("N"); empty: a switch
  std::string help;      // its --help text; "\n" begins a further line
  bool repeatable;       // each value kept when given more than once
  std::string shortName; // a one-letter form ("-j"), or empty
};

// What a program says of itself.
struct ProgramInfo {
  std::string name;            // "deckcheck"
  std::string usage;           // the synopsis after the name; empty for none
  std::string about;           // what it does, as complete lines
  std::vector<Option> options; // besides --help and --version
  std::string details;         // after the options: reads, writes, exit status
  bool takesArguments = false; // whether words other than options are allowed
};

// A command line as the option table reads it.
class Arguments {
public:
  // Whether the option (by its long name) was given.
  bool has(std::string_view name) const;
  // The value of an option, when given: the last one given.
  std::optional<std::string> value(std::string_view name) const;
  // Every value of a repeatable option, in the order given.
  std::vector<std::string> values(std::string_view name) const;
  // The words that are no options, in order.
  const std::vector<std::string>& arguments() const { return arguments_; }

  void addOption(std::string name, std::string value);
  void addArgument(std::string word) { arguments_.push_back(std::move(word)); }

private:
  struct Given {
    std::string name, value;
  };
  std::vector<Given> options_;
  std::vector<std::string> arguments_;
};

// A command line that cannot be used; what() is the problem, without the
// program's name.
class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Reads argv[1] to argv[argc - 1] by the program's option table, without
// printing anything. Reading stops at --help or --version, which are then
// the last option given. Throws UsageError.
Arguments readCommandLine(const ProgramInfo& program, int argc, char** argv);

// What became of a command line: a status to exit with at once (after
// --help, --version or a usage error, already answered), or the arguments.
struct ParsedCommandLine {
  std::optional<int> exitStatus;
  Arguments arguments;
};

// readCommandLine, with --help and --version answered on standard output
// (status 0) and a usage error reported by usageError (status 2).
ParsedCommandLine parseCommandLine(const ProgramInfo& program, int argc, char** argv);

// The project's version, the same for every program.
const char* version();

// The --help text: a "Usage:" line, a blank line, the about text, the
// options (the table's, then --help and --version) and the details.
std::string helpText(const ProgramInfo& program);

// The --version line: "<name> (Quorvelin) <version>".
std::string versionLine(const ProgramInfo& program);

// Writes "<name>: <problem>" and the usage line to standard error and returns
// the usage status 2, for the caller to exit with.
int usageError(const ProgramInfo& program, const std::string& problem);

// A whole number written in decimal digits alone (no sign, no blanks), or
// nothing.
std::optional<long long> wholeNumberOf(std::string_view text);

// A finite number written as a whole word ("1e-4", "-3.5"), or nothing.
std::optional<double> numberOf(std::string_view text);

} // namespace cli
