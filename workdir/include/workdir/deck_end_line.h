#pragma once

// What the runner prints when the run of a deck ends, one line each, which
// the control window counts to show its progress: "0005 done (0.5 s)",
// "0007 failed: exit status 1 (0.2 s)", "0005 stopped (3.0 s)". A part of a
// deck run in parts is named by its stem: "0005.2 done (0.5 s)".

#include <optional>
#include <string>
#include <string_view>

namespace workdir {

enum class DeckEnd { done, failed, stopped };

// The line of a run that ended, `reason` saying why it failed; the stem as
// stemName() gives it.
std::string deckEndLine(const std::string& stem, DeckEnd end, const std::string& reason,
                        double seconds);

// The deck whose whole run such a line reports; nothing for any other line
// and for the line of a part.
std::optional<int> deckOfEndLine(std::string_view line);

} // namespace workdir
