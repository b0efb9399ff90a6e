#pragma once

// The chemical elements as the photon transport knows them: the element of a
// ZAID, and the standard atomic weights.

#include <optional>
#include <string_view>

namespace transport {

// Elements with photon data: hydrogen (1) to californium (98).
constexpr int lowestElement = 1;
constexpr int highestElement = 98;

// Avogadro's number in atoms cm^2 / (barn mol): an atom density in
// atoms/(barn cm) is mass density (g/cm3) * avogadroPerBarn / atomic weight.
constexpr double avogadroPerBarn = 0.602214076;

// The element (atomic number) a ZAID names: "1001", "8000", "82000.04p",
// "92235.80c" (ZZZAAA with an optional library suffix after a dot; the
// isotope A and the suffix do not matter for photons). Nothing when the text
// is no ZAID or names no element from 1 to 98.
std::optional<int> zaidElement(std::string_view zaid);

// The standard atomic weight of element z (g/mol): the IUPAC abridged
// values to five significant figures; for elements without stable isotopes
// the mass number of the longest-lived isotope. z from 1 to 98.
double atomicWeight(int z);

// The element's chemical symbol ("H", "Pb"), z from 1 to 98.
std::string_view elementSymbol(int z);

} // namespace transport
