/*
 * Turns argv into named options and plain words using a program's option table, and composes the
 * help, version and error text from that same table. parseCommandLine drives the rest:
 * readCommandLine looks each option word up with findOption and throws UsageError at the first
 * mistake, and the outcome becomes either an exit status or the arguments. The reader itself
 * prints nothing, so it can be used without the standard streams. Two small strict number readers
 * stand apart from this path, for callers to apply to option values.
 */
#include "cli/command_line.h"

#include "cli/shown_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace cli {

namespace {

// Where the help of an option begins in --help; a longer label puts it on
// the next line.
constexpr std::size_t kHelpColumn = 24;

// Both built-in options are recognised by address in readCommandLine, so findOption must hand out
// these very objects and not copies.
const Option kHelp{"--help", "", "show this text and end", false, "-h"};
const Option kVersion{"--version", "", "show the version and end"};

std::string optionLabel(const Option& option) {
  const std::string value = option.value.empty() ? "" : " " + option.value;
  std::string label = option.name + value;
  if (!option.shortName.empty())
    label += ", " + option.shortName + value;
  return label;
}

// At least two blanks separate label and help. "  --help, -h" is 12 characters and gets 12 blanks;
// with the indent, 22 characters still fit, while 23 send the help to the next line.
std::string optionLines(const Option& option) {
  const std::string indent(kHelpColumn, ' ');
  std::string text = "  " + optionLabel(option);
  if (text.size() + 2 > kHelpColumn)
    text += "\n" + indent;
  else
    text += std::string(kHelpColumn - text.size(), ' ');
  for (const char c : option.help)
    text += c == '\n' ? "\n" + indent : std::string(1, c);
  return text + "\n";
}

// The built-ins are searched first, so a program's table cannot redefine --help, -h or --version.
// An option without a short form never matches, because the word looked up is never empty. The
// pointer returned may lead into program.options and lives only as long as that table.
const Option* findOption(const ProgramInfo& program, std::string_view word, bool shortForm) {
  for (const Option* option : {&kHelp, &kVersion})
    if ((shortForm ? option->shortName : option->name) == word)
      return option;
  for (const Option& option : program.options)
    if ((shortForm ? option.shortName : option.name) == word)
      return &option;
  return nullptr;
}

// Flushing here brings out a write error, such as a full disk, while it can still change the exit
// status to 1.
int answer(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

} // namespace

bool Arguments::has(std::string_view name) const {
  for (const Given& given : options_)
    if (given.name == name)
      return true;
  return false;
}

std::optional<std::string> Arguments::value(std::string_view name) const {
  std::optional<std::string> last;
  for (const Given& given : options_)
    if (given.name == name)
      last = given.value;
  return last;
}

std::vector<std::string> Arguments::values(std::string_view name) const {
  std::vector<std::string> all;
  for (const Given& given : options_)
    if (given.name == name)
      all.push_back(given.value);
  return all;
}

void Arguments::addOption(std::string name, std::string value) {
  options_.push_back({std::move(name), std::move(value)});
}

Arguments readCommandLine(const ProgramInfo& program, int argc, char** argv) {
  Arguments arguments;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // The size test lets "-" and an empty word through as arguments. A negative number such as
    // "-5" counts as an option here unless "--" came before it.
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      if (!program.takesArguments)
        throw UsageError("unknown argument " + quoted(word));
      arguments.addArgument(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    // --name, --name=value, -x, -xvalue
    const bool longForm = word[1] == '-';
    // "--jobs=4" splits at 6 into "--jobs" and "4", skipping the "="; "-j4" splits at 2 with
    // nothing to skip. Without "=", split is npos and the whole word is the name.
    const std::size_t split = longForm ? word.find('=') : 2;
    const std::string name = word.substr(0, split);
    const Option* option = findOption(program, name, !longForm);
    if (option == nullptr)
      throw UsageError("unknown option " + quoted(longForm ? name : word));
    std::optional<std::string> value;
    if (split < word.size())
      value = word.substr(split + (longForm ? 1 : 0));
    if (option->value.empty()) {
      if (value)
        throw UsageError(option->name + " takes no value");
    } else if (!value) {
      if (i + 1 >= argc)
        throw UsageError(option->name + " needs a value (" + option->value + ")");
      // The next word is taken whatever it looks like, so "-100,100" works as a value and "--" in
      // this place does not end the options.
      value = argv[++i];
    }
    if (value && value->empty())
      throw UsageError(option->name + " needs a value (" + option->value + "), not an empty one");
    // Stored under the long name even when the short form was typed, which is what has(), value()
    // and values() compare with.
    arguments.addOption(option->name, value.value_or(""));
    if (option == &kHelp || option == &kVersion)
      break;
  }
  return arguments;
}

ParsedCommandLine parseCommandLine(const ProgramInfo& program, int argc, char** argv) {
  ParsedCommandLine parsed;
  try {
    parsed.arguments = readCommandLine(program, argc, argv);
  } catch (const UsageError& problem) {
    // exitStatus stays empty only when the program should carry on.
    parsed.exitStatus = usageError(program, problem.what());
    return parsed;
  }
  if (parsed.arguments.has(kHelp.name))
    parsed.exitStatus = answer(helpText(program));
  else if (parsed.arguments.has(kVersion.name))
    parsed.exitStatus = answer(versionLine(program));
  return parsed;
}

const char* version() {
  return QUORVELIN_VERSION;
}

std::string helpText(const ProgramInfo& program) {
  std::string text = "Usage: " + program.name;
  if (!program.usage.empty())
    text += " " + program.usage;
  text += "\n\n" + program.about + "\nOptions:\n";
  for (const Option& option : program.options)
    text += optionLines(option);
  text += optionLines(kHelp) + optionLines(kVersion);
  if (!program.details.empty())
    text += "\n" + program.details;
  return text;
}

std::string versionLine(const ProgramInfo& program) {
  return program.name + " (Quorvelin) " + version() + "\n";
}

int usageError(const ProgramInfo& program, const std::string& problem) {
  // Pending normal output goes out first, so it precedes the error when both streams share one
  // destination.
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\nUsage: %s%s%s (--help tells more)\n", program.name.c_str(),
               problem.c_str(), program.name.c_str(), program.usage.empty() ? "" : " ",
               program.usage.c_str());
  return 2;
}

std::optional<long long> wholeNumberOf(std::string_view text) {
  // Eighteen digits always fit in a long long, so the loop cannot overflow. Leading zeros count
  // towards the limit.
  if (text.empty() || text.size() > 18)
    return std::nullopt;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<double> numberOf(std::string_view text) {
  const std::string word(text);
  if (word.empty() || word.find_first_of(" \t\n\r\f\v") != std::string::npos)
    return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(word.c_str(), &end);
  // strtod stops at the first character it cannot use, so "12x" leaves end at "x" and is refused.
  // It also accepts "inf" and "nan", which isfinite turns away.
  if (*end != '\0' || errno == ERANGE || !std::isfinite(value))
    return std::nullopt;
  return value;
}

} // namespace cli
