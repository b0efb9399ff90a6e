#pragma once

// The physical ranges of the source strength and the stay times: a number
// outside is a mistake (a percentage given as a yield, a speed in the wrong
// unit) and is refused. Inside them every product the dose along the path
// forms stays far within a double's range.

#include <optional>
#include <string>

namespace dosetable {

struct OptionRange {
  const char* option; // "--speed"
  const char* unit;   // "cm per second"
  double least, most; // both allowed
};

// 1e-6 to 1e22 source particles per second (the strongest activity times
// the largest yield).
extern const OptionRange kSourceRateRange;
// 1e-6 Bq to 1e20 Bq (some 2.7e9 Ci).
extern const OptionRange kActivityRange;
// 1e-9 to 100 photons per decay.
extern const OptionRange kYieldRange;
// A microsecond to 1e9 s (some 32 years) at one position.
extern const OptionRange kDwellSecondsRange;
// 1e-6 cm/s to the speed of light, 3e10 cm/s.
extern const OptionRange kSpeedRange;

// Why the option's text is refused, "" when `number` (its text read as a
// number, none when it is not one) lies in the range: "--speed 1e-300: cm
// per second from 1e-06 to 3e+10", or for a yield above 100 "--yield 851:
// photons per decay, at most 100; 851 % is --yield 8.51".
std::string rangeProblem(const OptionRange& range, const std::string& text,
                         std::optional<double> number);

// A warning for a yield above 10 photons per decay, which looks like a
// percentage: "--yield 85.1: photons per decay; 85.1 % is --yield 0.851";
// "" below.
std::string yieldHint(double yield);

// Why a dwell file's seconds are refused: 0 (the source does not stop
// there) or within kDwellSecondsRange are taken; "" then.
std::string dwellEntryProblem(double seconds);

} // namespace dosetable
