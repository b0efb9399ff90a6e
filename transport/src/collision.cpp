// Sampling of one photon collision: the process, the element, and the
// photons and energy that leave the collision point.

#include "transport/collision.h"

#include <cmath>

namespace transport {

namespace {

constexpr double twoPi = 6.283185307179586;

// A photon of `energy` leaving along `direction`, or, below the cutoff, its
// energy added to the local deposit.
void emit(Collision& collision, double energy, geometry::Vec3 direction) {
  if (energy < energyCutoff) {
    collision.deposited += energy;
    return;
  }
  collision.secondaries[static_cast<std::size_t>(collision.secondaryCount++)] = {energy, direction};
}

void photoelectric(Collision& collision, const ElementData& element, double energy,
                   RandomStream& random) {
  collision.absorbed = true;
  collision.deposited = energy;
  if (element.kYield() <= 0 || energy <= element.kEdge())
    return;
  if (random.uniform() >= element.kShare() * element.kYield())
    return;
  // One K line, chosen by its relative rate; the atom's remaining excitation
  // (the L or M vacancy) is deposited with the photoelectron.
  const double r = random.uniform();
  double cumulative = 0;
  double line = element.kLines().back().energy;
  for (const FluorescenceLine& l : element.kLines()) {
    cumulative += l.probability;
    if (r < cumulative) {
      line = l.energy;
      break;
    }
  }
  collision.deposited = energy - line;
  emit(collision, line, isotropicDirection(random));
}

// cos(phi) and sin(phi) of an azimuth uniform in (0, 2 pi): a point drawn
// uniformly in the unit disc, scaled to the circle (no trigonometry).
void azimuth(RandomStream& random, double& c, double& s) {
  for (;;) {
    const double x = 2 * random.uniform() - 1, y = 2 * random.uniform() - 1;
    const double r2 = x * x + y * y;
    if (r2 <= 1 && r2 > 1e-20) {
      const double r = std::sqrt(r2);
      c = x / r;
      s = y / r;
      return;
    }
  }
}

void scatter(Collision& collision, double energy, double outgoing, geometry::Vec3 direction,
             double cosTheta, RandomStream& random) {
  collision.deposited = energy - outgoing;
  if (outgoing < energyCutoff) {
    collision.absorbed = true;
    collision.deposited = energy;
    return;
  }
  collision.outgoing.energy = outgoing;
  double c, s;
  azimuth(random, c, s);
  collision.outgoing.direction = rotate(direction, cosTheta, c, s);
}

void pair(Collision& collision, double energy, RandomStream& random) {
  collision.absorbed = true;
  collision.deposited = energy - 2 * electronMass;
  const geometry::Vec3 direction = isotropicDirection(random);
  emit(collision, electronMass, direction);
  emit(collision, electronMass, -direction);
}

} // namespace

geometry::Vec3 isotropicDirection(RandomStream& random) {
  const double mu = 2 * random.uniform() - 1;
  const double phi = twoPi * random.uniform();
  const double s = std::sqrt(std::fmax(0.0, 1 - mu * mu));
  return {s * std::cos(phi), s * std::sin(phi), mu};
}

geometry::Vec3 rotate(geometry::Vec3 u, double cosTheta, double phi) {
  return rotate(u, cosTheta, std::cos(phi), std::sin(phi));
}

geometry::Vec3 rotate(geometry::Vec3 u, double cosTheta, double cosPhi, double sinPhi) {
  const double s = std::sqrt(std::fmax(0.0, 1 - cosTheta * cosTheta));
  const double c = cosPhi, sn = sinPhi;
  const double a2 = u.x * u.x + u.y * u.y;
  geometry::Vec3 v;
  if (a2 > 1e-30) {
    const double a = std::sqrt(a2);
    v = {cosTheta * u.x + s * (u.x * u.z * c - u.y * sn) / a,
         cosTheta * u.y + s * (u.y * u.z * c + u.x * sn) / a, cosTheta * u.z - s * a * c};
  } else { // u along the z axis
    v = {s * c, s * sn, u.z > 0 ? cosTheta : -cosTheta};
  }
  return v / geometry::norm(v);
}

double sampleIncoherentCosine(const ElementData& element, double energy, RandomStream& random) {
  // Kahn's rejection method for the Klein-Nishina distribution of
  // eta = E / E' in [1, 1 + 2k], then rejection on S(x, Z) / Z.
  const double k = energy / electronMass;
  const double inverseK = 1 / k, top = 1 + 2 * k, inverseTop = 1 / top;
  const double xScale = energy / hcMeVAngstrom;
  const double branch = top / (9 + 2 * k);
  for (;;) {
    const double r1 = random.uniform(), r2 = random.uniform(), r3 = random.uniform();
    double eta, mu;
    if (r1 <= branch) {
      eta = 1 + 2 * k * r2;
      // r3 <= 4 (1/eta - 1/eta^2), without dividing
      if (r3 * eta * eta > 4 * (eta - 1))
        continue;
      mu = 1 - (eta - 1) * inverseK;
    } else {
      const double inverseEta = (1 + 2 * k * r2) * inverseTop;
      eta = 1 / inverseEta;
      mu = 1 + (1 - eta) * inverseK;
      if (2 * r3 > mu * mu + inverseEta)
        continue;
    }
    mu = std::fmax(-1.0, std::fmin(1.0, mu));
    const double x = xScale * std::sqrt(0.5 * (1 - mu));
    if (x >= element.incoherentSaturation() || random.uniform() <= element.incoherentFunction(x))
      return mu;
  }
}

double sampleCoherentCosine(const ElementData& element, double energy, RandomStream& random) {
  // x^2 from the cumulative of F^2 up to its largest value at this energy
  // (backscattering), then rejection on the Thomson factor (1 + cos^2) / 2.
  const double x2max = (energy / hcMeVAngstrom) * (energy / hcMeVAngstrom);
  for (;;) {
    const double x2 = element.formFactorQuantile(x2max, random.uniform());
    const double mu = 1 - 2 * x2 / x2max;
    if (2 * random.uniform() <= 1 + mu * mu)
      return mu;
  }
}

Collision collide(const CrossSectionTable& table, double energy, geometry::Vec3 direction,
                  RandomStream& random) {
  return collide(table, table.locate(energy), energy, direction, random);
}

Collision collide(const CrossSectionTable& table, CrossSectionTable::Point point, double energy,
                  geometry::Vec3 direction, RandomStream& random) {
  Collision collision;
  if (energy < energyCutoff) {
    collision.absorbed = true;
    collision.deposited = energy;
    return collision;
  }
  const Process process = table.sampleProcess(point, random.uniform());
  collision.process = process;
  const int index = table.sampleElement(process, point, random.uniform());
  const ElementData& element = table.elementData(index);
  collision.z = element.z();

  switch (process) {
  case Process::photoelectric:
    photoelectric(collision, element, energy, random);
    break;
  case Process::incoherent: {
    const double mu = sampleIncoherentCosine(element, energy, random);
    scatter(collision, energy, comptonEnergy(energy, mu), direction, mu, random);
    break;
  }
  case Process::coherent: {
    const double mu = sampleCoherentCosine(element, energy, random);
    scatter(collision, energy, energy, direction, mu, random);
    break;
  }
  case Process::pair:
    pair(collision, energy, random);
    break;
  }
  return collision;
}

} // namespace transport
