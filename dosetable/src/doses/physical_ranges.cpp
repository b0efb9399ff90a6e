/*
 * Checks option values against fixed physical limits and words the complaint for the user. The
 * limits sit in shared constants, so a message and its test use the same numbers. Each function
 * returns an empty string when there is nothing to say.
 */
#include "dosetable/physical_ranges.h"

#include "cli/shown_text.h"
#include "cli/text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dosetable {

namespace {

std::string shortNumber(double value) {
  return cli::formatted("%g", value);
}

} // namespace

const OptionRange kSourceRateRange{"--source-rate", "particles per second", 1e-6, 1e22};
const OptionRange kActivityRange{"--activity", "becquerel", 1e-6, 1e20};
const OptionRange kYieldRange{"--yield", "photons per decay", 1e-9, 100};
const OptionRange kDwellSecondsRange{"--dwell-seconds", "seconds", 1e-6, 1e9};
const OptionRange kSpeedRange{"--speed", "cm per second", 1e-6, 3e10};

std::string rangeProblem(const OptionRange& range, const std::string& text,
                         std::optional<double> number) {
  const std::string option = range.option;
  if (!number) {
    // A number beyond a double's range, or too small for a normal one, is
    // outside the range too; anything else is no number.
    char* end = nullptr;
    const double read = text.empty() ? 0 : std::strtod(text.c_str(), &end);
    // The empty test comes first because end is still null then. strtod skips leading white space
    // by itself, so " 5" is caught only by the search for blanks.
    if (text.empty() || *end != '\0' || std::isnan(read) ||
        text.find_first_of(" \t\n\r\f\v") != std::string::npos)
      return option + " " + cli::quoted(text) + " is no number of " + range.unit;
    // 1e999 reads as infinity and goes on to the range check, so its message names the limits.
    number = read;
  }
  if (*number >= range.least && *number <= range.most)
    return "";
  // The text read as a number: shown as written when it is short.
  const std::string shown = text.size() <= 24 ? text : cli::quoted(text);
  const std::string given = option + " " + shown + ": " + range.unit;
  // Compared by address: a copy of kYieldRange would get the general message. 250 gives "at most
  // 100; 250 % is --yield 2.5".
  if (&range == &kYieldRange && *number > range.most)
    return given + ", at most " + shortNumber(range.most) + "; " + shortNumber(*number) +
           " % is --yield " + shortNumber(*number / 100);
  return given + " from " + shortNumber(range.least) + " to " + shortNumber(range.most);
}

std::string yieldHint(double yield) {
  // Written as a negation so that NaN gets no hint either.
  if (!(yield > 10))
    return "";
  return "--yield " + shortNumber(yield) + ": photons per decay; " + shortNumber(yield) +
         " % is --yield " + shortNumber(yield / 100);
}

std::string dwellEntryProblem(double seconds) {
  // Zero passes although it lies below the range's least value of 1e-6.
  if (seconds == 0 || (seconds >= kDwellSecondsRange.least && seconds <= kDwellSecondsRange.most))
    return "";
  return "seconds 0, or from " + shortNumber(kDwellSecondsRange.least) + " to " +
         shortNumber(kDwellSecondsRange.most);
}

} // namespace dosetable
