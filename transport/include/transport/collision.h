#pragma once

// One photon collision in a material: which process (by the partial cross
// sections), which element, and what leaves the collision point:
//  - incoherent: Klein-Nishina scattering (Kahn's rejection method) with the
//    incoherent scattering function S(x, Z)/Z as rejection, the electron's
//    energy deposited locally;
//  - coherent: Thomson scattering with the form factor F(x, Z)^2 (x^2 drawn
//    from the tabulated cumulative of F^2, then rejected on (1 + cos^2)/2);
//  - photoelectric: absorption; above the K edge of an element with Z >= 20
//    one K fluorescence photon leaves isotropically with probability
//    (K share) * (K yield), the rest is deposited locally;
//  - pair: E - 2 m c^2 deposited, two annihilation photons of m c^2 leave
//    back to back in an isotropic direction.
// Photons below the 1 keV cutoff deposit their energy locally: the energy
// deposited plus the energies of all photons leaving equals the energy
// arriving.

#include "geometry/vec3.h"
#include "transport/cross_sections.h"
#include "transport/random.h"

#include <array>

namespace transport {

constexpr double energyCutoff = lowestEnergy; // MeV

struct Photon {
  double energy = 0; // MeV
  geometry::Vec3 direction;
};

struct Collision {
  Process process = Process::photoelectric;
  int z = 0;             // the element struck
  bool absorbed = false; // the photon ends at the collision
  Photon outgoing;       // the scattered photon unless absorbed
  double deposited = 0;  // MeV left at the collision point
  int secondaryCount = 0;
  std::array<Photon, 2> secondaries; // the first secondaryCount are new photons
};

// Samples a collision of a photon of `energy` (MeV) moving along unit
// vector `direction` in the table's material.
Collision collide(const CrossSectionTable& table, double energy, geometry::Vec3 direction,
                  RandomStream& random);
// The same with the energy's place on the grid already found (the flight
// that ends in the collision looked the total up there): one search less.
Collision collide(const CrossSectionTable& table, CrossSectionTable::Point point, double energy,
                  geometry::Vec3 direction, RandomStream& random);

// The cosine of the scattering angle of an incoherent scattering on element
// `element` (S-corrected Klein-Nishina); the scattered energy follows from
// it: E' = E / (1 + (E / m c^2)(1 - cos)).
double sampleIncoherentCosine(const ElementData& element, double energy, RandomStream& random);

// The cosine of the scattering angle of a coherent scattering on `element`.
double sampleCoherentCosine(const ElementData& element, double energy, RandomStream& random);

// The Compton energy of a photon of `energy` scattered by angle theta.
inline double comptonEnergy(double energy, double cosTheta) {
  return energy / (1 + energy / electronMass * (1 - cosTheta));
}

// An isotropic unit vector.
geometry::Vec3 isotropicDirection(RandomStream& random);

// The unit vector at polar angle theta (cosine given) and azimuth phi
// (radians) about unit vector u.
geometry::Vec3 rotate(geometry::Vec3 u, double cosTheta, double phi);
// The same with the azimuth's cosine and sine given.
geometry::Vec3 rotate(geometry::Vec3 u, double cosTheta, double cosPhi, double sinPhi);

} // namespace transport
