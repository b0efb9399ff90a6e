#include "uncollided_model.h"

#include "geometry/deck_reader.h"
#include "geometry/line_trace.h"
#include "geometry/point_query.h"
#include "geometry/surface.h"
#include "mcnp/tally_kinds.h"
#include "workdir/file_error.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>

namespace standin {

namespace {

constexpr double kCmPerShake = 299.792458; // the speed of light
constexpr double kPi = 3.14159265358979323846;
constexpr double kReach = 1e4; // cm, beyond any phantom's world
// The grids over which the cells are found: a coarse one over the world, a
// fine one (this edge, cm) over the tallied cells.
constexpr int kCoarseSteps = 64;
constexpr double kFineStep = 1.0;

// Where the tallied cells lie: the points of a grid in each, with their
// volumes (cm3, the vol card's or the grid's).
struct CellPoints {
  std::map<int, std::vector<geometry::Vec3>> points; // by cell index
  std::map<int, double> volumes;
  double step = kFineStep;
};

// The box grown to hold the point.
void include(std::optional<geometry::Box>& box, geometry::Vec3 p) {
  if (!box)
    box = geometry::Box{p, p};
  box->lo = {std::min(box->lo.x, p.x), std::min(box->lo.y, p.y), std::min(box->lo.z, p.z)};
  box->hi = {std::max(box->hi.x, p.x), std::max(box->hi.y, p.y), std::max(box->hi.z, p.z)};
}

// The box holding every cell of importance other than zero, as seen along
// 26 directions from the source.
std::optional<geometry::Box> worldBox(const geometry::Model& model, geometry::Vec3 source) {
  std::optional<geometry::Box> box;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dz = -1; dz <= 1; ++dz) {
        if (dx == 0 && dy == 0 && dz == 0)
          continue;
        const geometry::Vec3 d = geometry::Vec3{double(dx), double(dy), double(dz)} /
                                 std::sqrt(double(dx * dx + dy * dy + dz * dz));
        for (const geometry::Segment& segment : geometry::traceLine(model, source, d, kReach)) {
          if (segment.cells.size() != 1)
            continue;
          const geometry::Cell& cell = model.cells[static_cast<std::size_t>(segment.cells[0])];
          if (cell.importance && *cell.importance == 0)
            continue;
          for (double t : {segment.start, segment.end})
            include(box, source + t * d);
        }
      }
  return box;
}

// The points of a grid of `step` over the box, and the cells holding each.
std::vector<geometry::Vec3> gridPoints(const geometry::Box& box, double step) {
  std::vector<geometry::Vec3> points;
  for (double x = box.lo.x + step / 2; x < box.hi.x; x += step)
    for (double y = box.lo.y + step / 2; y < box.hi.y; y += step)
      for (double z = box.lo.z + step / 2; z < box.hi.z; z += step)
        points.push_back({x, y, z});
  return points;
}

CellPoints findCells(const geometry::Model& model, geometry::Vec3 source,
                     const std::vector<int>& cells) {
  CellPoints found;
  const auto world = worldBox(model, source);
  if (!world || cells.empty())
    return found;
  // A coarse grid over the world finds the box of the tallied cells...
  const geometry::Vec3 size = world->hi - world->lo;
  const double coarse = std::max({size.x, size.y, size.z, 1.0}) / kCoarseSteps;
  const std::vector<geometry::Vec3> coarsePoints = gridPoints(*world, coarse);
  const geometry::PointCells coarseCells = geometry::classifyPoints(model, coarsePoints);
  // The box of the tallied cells and of every cell but the one filling the
  // world (the air) and the outside (importance zero): the phantom.
  std::map<int, std::size_t> coarseCounts;
  for (std::size_t k = 0; k < coarseCells.cells.size(); ++k)
    ++coarseCounts[coarseCells.cells[k]];
  int filling = -1;
  for (const auto& [cell, count] : coarseCounts)
    if (filling < 0 || count > coarseCounts[filling])
      filling = cell;
  std::optional<geometry::Box> tallied;
  for (std::size_t i = 0; i < coarsePoints.size(); ++i)
    for (int k = coarseCells.start[i]; k < coarseCells.start[i + 1]; ++k) {
      const int cell = coarseCells.cells[static_cast<std::size_t>(k)];
      const auto& importance = model.cells[static_cast<std::size_t>(cell)].importance;
      const bool isTallied = std::find(cells.begin(), cells.end(), cell) != cells.end();
      if (!isTallied && (cell == filling || (importance && *importance == 0)))
        continue;
      include(tallied, coarsePoints[i]);
    }
  if (!tallied)
    return found;
  const geometry::Vec3 margin{2 * coarse, 2 * coarse, 2 * coarse};
  const geometry::Box fine{tallied->lo - margin, tallied->hi + margin};
  // ...and a fine grid over that box finds each of them.
  const geometry::Vec3 fineSize = fine.hi - fine.lo;
  found.step = std::max(kFineStep, std::cbrt(fineSize.x * fineSize.y * fineSize.z / 1e6));
  const std::vector<geometry::Vec3> points = gridPoints(fine, found.step);
  const geometry::PointCells held = geometry::classifyPoints(model, points);
  for (std::size_t i = 0; i < points.size(); ++i)
    if (held.start[i + 1] - held.start[i] == 1) {
      const int cell = held.cells[static_cast<std::size_t>(held.start[i])];
      if (std::find(cells.begin(), cells.end(), cell) != cells.end())
        found.points[cell].push_back(points[i]);
    }
  for (int cell : cells) {
    const auto& card = model.volumes;
    const std::size_t c = static_cast<std::size_t>(cell);
    found.volumes[cell] =
        c < card.size() && card[c]
            ? *card[c]
            : static_cast<double>(found.points[cell].size()) * std::pow(found.step, 3);
  }
  return found;
}

struct Value {
  double mean = 0, error = 0, reach = std::numeric_limits<double>::infinity();
};

// The fraction of source particles heading for a body of this volume at
// this distance: its cross-section over the sphere's area.
double solidAngleFraction(double volume, double distance) {
  if (distance <= 0)
    return 1;
  return std::min(1.0, std::pow(volume, 2.0 / 3.0) / (4 * kPi * distance * distance));
}

// The value of one cell bin of a tally: the uncollided flux averaged over
// the points of its cells, 1/(4 pi r^2) at each; the relative error that
// many histories would give for the particles reaching it.
Value cellValue(const DeckTally& tally, const std::vector<int>& cells, const CellPoints& found,
                const RunDeck& deck) {
  Value value;
  double sum = 0, volume = 0;
  geometry::Vec3 centre;
  std::size_t count = 0;
  const double nearest = found.step * found.step / 4;
  for (int cell : cells) {
    volume += found.volumes.count(cell) ? found.volumes.at(cell) : 0;
    const auto points = found.points.find(cell);
    if (points == found.points.end())
      continue;
    for (const geometry::Vec3& p : points->second) {
      const geometry::Vec3 d = p - deck.source;
      sum += 1 / (4 * kPi * std::max(nearest, d.x * d.x + d.y * d.y + d.z * d.z));
      centre += p;
      ++count;
    }
  }
  if (count == 0)
    return value; // the cell is too small for the grid, or is nowhere
  centre = centre / static_cast<double>(count);
  const geometry::Vec3 d = centre - deck.source;
  value.reach = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  const double fraction = solidAngleFraction(volume, value.reach);
  value.error =
      std::min(1.0, 1 / std::sqrt(std::max(1.0, fraction * static_cast<double>(deck.histories))));
  if (tally.type == 8) {
    value.mean = fraction; // pulses: the particles reaching the cells
    return value;
  }
  value.mean = sum / static_cast<double>(count);
  if (tally.type == 6 || tally.type == 7)
    value.mean *= deck.energy * kEnergyAbsorption;
  return value;
}

// Directions spread evenly over the sphere (a Fibonacci lattice).
constexpr int kRays = 4096;
geometry::Vec3 direction(int ray) {
  const double z = 1 - (2.0 * ray + 1) / kRays;
  const double r = std::sqrt(std::max(0.0, 1 - z * z));
  const double phi = ray * kPi * (3 - std::sqrt(5.0));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

// A surface tally's value: of the particles leaving the source along rays
// spread evenly over the sphere, the crossings of the surfaces per source
// particle (type 1), or their flux over a sphere's area, each crossing
// weighed by 1/|cos| (type 2; zero for other surfaces, whose area the model
// does not know).
Value surfaceValue(const geometry::Model& model, const DeckTally& tally,
                   const std::vector<int>& surfaces, const RunDeck& deck) {
  Value value;
  double crossings = 0, weighed = 0, area = 0;
  std::vector<double> at;
  for (int index : surfaces) {
    const geometry::Surface& surface = model.surfaces[static_cast<std::size_t>(index)];
    const bool sphere = surface.mnemonic == "so" || surface.mnemonic == "s" ||
                        surface.mnemonic == "sx" || surface.mnemonic == "sy" ||
                        surface.mnemonic == "sz";
    const double radius = sphere && !surface.coefficients.empty() ? surface.coefficients.back() : 0;
    area += 4 * kPi * radius * radius;
    for (int ray = 0; ray < kRays; ++ray) {
      at.clear();
      const geometry::Vec3 d = direction(ray);
      geometry::surfaceCrossings(surface, deck.source, d, 0, kReach, at);
      for (double t : at) {
        crossings += 1;
        if (sphere) {
          // The cosine between the ray and the sphere's normal there.
          const geometry::Vec3 p = deck.source + t * d;
          const geometry::Vec3 centre =
              surface.mnemonic == "so" ? geometry::Vec3{}
              : surface.mnemonic == "s" && surface.coefficients.size() >= 4
                  ? geometry::Vec3{surface.coefficients[0], surface.coefficients[1],
                                   surface.coefficients[2]}
                  : geometry::Vec3{surface.mnemonic == "sx" ? surface.coefficients[0] : 0,
                                   surface.mnemonic == "sy" ? surface.coefficients[0] : 0,
                                   surface.mnemonic == "sz" ? surface.coefficients[0] : 0};
          const geometry::Vec3 n = (p - centre) / radius;
          const double cosine = std::abs(n.x * d.x + n.y * d.y + n.z * d.z);
          weighed += 1 / std::max(cosine, 0.1); // MCNP's cut at small cosines
        }
      }
    }
  }
  const double perParticle = crossings / kRays;
  value.mean = tally.type == 1 ? perParticle : (area > 0 ? weighed / kRays / area : 0);
  const double p = std::min(1.0, perParticle);
  value.error = p > 0 ? std::min(1.0, std::sqrt((1 - p + 1e-12) / (p * deck.histories))) : 0;
  return value;
}

std::string boundText(double bound) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4E", bound);
  return text;
}

// The first bin whose upper bound is at or above x; -1 above the last.
int binHolding(const std::vector<double>& bounds, double x) {
  const auto at = std::lower_bound(bounds.begin(), bounds.end(), x);
  return at == bounds.end() ? -1 : static_cast<int>(at - bounds.begin());
}

struct AxisBin {
  std::string label;
  bool holds;
};

// The bins of an E or T card and its total; the one holding x is marked.
std::vector<AxisBin> axisBins(const std::vector<double>& bounds, double x) {
  if (bounds.empty())
    return {{"", true}};
  std::vector<AxisBin> bins;
  const int held = binHolding(bounds, x);
  for (std::size_t i = 0; i < bounds.size(); ++i)
    bins.push_back({boundText(bounds[i]), static_cast<int>(i) == held});
  bins.push_back({"total", held >= 0});
  return bins;
}

// The bins of one place: its value in the energy bin of the source energy
// and the time bin of its arrival, each axis with its total.
void addPlaceBins(mcnp::Tally& tally, const DeckTally& deckTally, const std::string& label,
                  bool uncollided, const Value& value, double sourceEnergy) {
  const double arrival = std::isfinite(value.reach) ? value.reach / kCmPerShake : 0;
  for (const AxisBin& energy : axisBins(deckTally.energies, sourceEnergy))
    for (const AxisBin& time : axisBins(deckTally.times, arrival)) {
      mcnp::TallyBin bin;
      bin.label = label;
      bin.uncollided = uncollided;
      bin.energy = energy.label;
      bin.time = time.label;
      const bool holds = energy.holds && time.holds;
      bin.mean = holds ? value.mean : 0;
      bin.relativeError = holds ? value.error : 0;
      tally.bins.push_back(std::move(bin));
    }
}

} // namespace

mcnp::McnpOutput modelRun(const RunDeck& deck, const std::string& deckText, const std::string& name,
                          std::string& problem) {
  mcnp::McnpOutput run;
  run.file = name;
  run.title = std::string(mcnp::kStandInTitle) + " - " + deck.title.substr(0, 40);
  run.producer = {mcnp::Producer::Kind::standIn, ""};
  run.historiesDone = deck.histories;
  run.terminated = run.computerTime = true;
  for (const std::string& card : deck.sourceCards)
    run.echoedSourceCards.push_back({card, 0});

  // The cells every cell tally names, traced once.
  std::optional<geometry::Model> model;
  try {
    model = geometry::parseDeck(deckText, name);
  } catch (const workdir::FileError& error) {
    problem = error.what();
  }
  std::vector<int> cells;
  if (model)
    for (const DeckTally& tally : deck.tallies)
      for (const auto& group :
           tally.type == 1 || tally.type == 2 ? decltype(tally.cells)() : tally.cells)
        for (int number : group)
          if (const int index = model->cellIndex(number);
              index >= 0 && std::find(cells.begin(), cells.end(), index) == cells.end())
            cells.push_back(index);
  const CellPoints found = model ? findCells(*model, deck.source, cells) : CellPoints();

  for (const DeckTally& deckTally : deck.tallies) {
    mcnp::Tally tally;
    tally.number = deckTally.number;
    tally.type = deckTally.type;
    tally.description = mcnp::tallyDescription(tally.type);
    tally.units = mcnp::defaultUnits(tally.type);
    tally.particles = deckTally.particles;
    tally.histories = deck.histories;
    tally.placeKind = tally.type == 5                        ? "detector"
                      : (tally.type == 1 || tally.type == 2) ? "surface"
                                                             : "cell";
    // The model computes none of the ten statistical checks.
    tally.checks.emplace();
    tally.checks->fill(mcnp::Check::notComputed);
    for (std::size_t p = 0; p < deckTally.places.size(); ++p) {
      const std::string& label = deckTally.places[p];
      if (tally.type == 5) {
        const geometry::Vec3 at = deckTally.detectors[p];
        tally.detectors.push_back({at.x, at.y, at.z});
        const geometry::Vec3 d = at - deck.source;
        const double distance2 = d.x * d.x + d.y * d.y + d.z * d.z;
        Value value;
        value.mean = distance2 > 0 ? 1 / (4 * kPi * distance2) : 0;
        value.reach = std::sqrt(distance2);
        // Through vacuum every particle reaching it is uncollided.
        addPlaceBins(tally, deckTally, label, false, value, deck.energy);
        addPlaceBins(tally, deckTally, label, true, value, deck.energy);
        continue;
      }
      const bool surfaces = tally.type == 1 || tally.type == 2;
      std::vector<int> indices;
      if (model && !surfaces)
        for (int number : deckTally.cells[p])
          if (const int index = model->cellIndex(number); index >= 0)
            indices.push_back(index);
      std::vector<int> surfaceIndices;
      if (model && surfaces)
        for (int number : deckTally.cells[p])
          if (const int index = model->surfaceIndex(number); index >= 0)
            surfaceIndices.push_back(index);
      const Value value =
          surfaces ? (model ? surfaceValue(*model, deckTally, surfaceIndices, deck) : Value())
                   : cellValue(deckTally, indices, found, deck);
      addPlaceBins(tally, deckTally, label, false, value, deck.energy);
      // The volumes (masses) of single cells, as MCNP lists them.
      if (model && indices.size() == 1 && label.front() != '(' && label != "total" &&
          (tally.type == 4 || tally.type == 6 || tally.type == 7)) {
        const geometry::Cell& cell = model->cells[static_cast<std::size_t>(indices.front())];
        const double volume =
            found.volumes.count(indices.front()) ? found.volumes.at(indices.front()) : 0;
        tally.cells.push_back(label);
        tally.cellValues.push_back(
            tally.type == 4 ? volume : volume * (cell.density < 0 ? -cell.density : 1));
      }
    }
    run.tallies.push_back(std::move(tally));
  }
  return run;
}

} // namespace standin
