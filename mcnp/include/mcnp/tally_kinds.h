#pragma once

// What MCNP prints for each kind of tally: the words of its "tally type"
// line, its units, and the names of its particles.

#include <string>
#include <string_view>

namespace mcnp {

// "track length estimate of particle flux." for type 4; "" for no known type.
std::string tallyDescription(int type);

// "1/cm**2" for types 2, 4 and 5, "mev/gram" for 6 and 7, ...
std::string defaultUnits(int type);

// The MCTAL particle code of a tally: 1 "neutrons", 2 "photons", 3
// "neutrons photons", 4 "electrons", ...
std::string particleCodeName(int code);

// The line of particle flags that follows a negative particle code, one 0
// or 1 per particle (neutron, photon, electron, ...): the names of those set.
std::string particleFlagNames(std::string_view flags);

// The MCTAL particle code of the names particleCodeName gives (0: none).
int particleCode(std::string_view names);

} // namespace mcnp
