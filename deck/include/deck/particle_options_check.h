#pragma once

// The transport options must describe a problem MCNP runs: the source
// particle (part.tmp) and the tally particles (tally.tmp) must be in the mode
// (mode.tmp), and every particle of the mode needs an importance (imp.tmp).
// A run that breaks one of these stops before anything is written
// (InputError naming the files); an importance for a particle outside the
// mode is written, with a warning.

#include "deck/deck_variant.h"

#include <string>
#include <vector>

namespace deck {

void checkParticleOptions(const TransportOptions& options);

// Diagnostic lines ("imp.tmp: warning: ...").
std::vector<std::string> particleOptionWarnings(const TransportOptions& options);

} // namespace deck
