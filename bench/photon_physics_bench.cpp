// The photon physics on one core: cross-section lookups, sampled collisions
// and whole photon histories in an infinite medium (no geometry), and the
// building of a material's table.
//
// What they bound: the transport's target of 2 million histories per second
// per core for a 1.332 MeV source in an aluminium shell leaves 500 ns per
// history for lookups, collisions, tracking and tallies together.

#include "transport/collision.h"
#include "transport/cross_sections.h"
#include "transport/material.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace transport;

Material aluminium() {
  return makeMaterial(1, {{"13027", 1}}, -2.7, "bench", 1);
}

Material softTissue() {
  return makeMaterial(
      2, {{"1001", -0.101172}, {"6000", -0.111}, {"7014", -0.026}, {"8016", -0.761828}}, -1.0,
      "bench", 1);
}

// Energies spread evenly in log energy from 10 keV to 1.332 MeV.
std::vector<double> energies() {
  std::vector<double> e;
  RandomStream random(1, 1);
  for (int i = 0; i < 4096; ++i)
    e.push_back(0.01 * std::pow(133.2, random.uniform()));
  return e;
}

void BM_TotalLookup(benchmark::State& state) {
  const CrossSectionTable table(aluminium());
  const std::vector<double> e = energies();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.total(e[i]));
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TotalLookup);

void BM_Collision(benchmark::State& state) {
  const CrossSectionTable table(state.range(0) == 0 ? aluminium() : softTissue());
  const std::vector<double> e = energies();
  RandomStream random(7, 1);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(collide(table, e[i], {0, 0, 1}, random));
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Collision)->Arg(0)->Arg(1)->ArgNames({"tissue"});

// A 1.332 MeV photon and its secondaries followed until every one is
// absorbed, in an infinite medium: a total lookup and a collision per step.
void BM_InfiniteMediumHistory(benchmark::State& state) {
  const CrossSectionTable table(aluminium());
  RandomStream random(RandomStream::defaultSeed, 1);
  long collisions = 0;
  for (auto _ : state) {
    random.nextHistory();
    Photon stack[64];
    int depth = 0;
    stack[depth++] = {1.332, {0, 0, 1}};
    double deposited = 0;
    while (depth > 0) {
      Photon p = stack[--depth];
      for (;;) {
        const CrossSectionTable::Point point = table.locate(p.energy);
        benchmark::DoNotOptimize(-std::log(random.uniform()) / table.total(point));
        const Collision c = collide(table, point, p.energy, p.direction, random);
        ++collisions;
        deposited += c.deposited;
        for (int k = 0; k < c.secondaryCount && depth < 64; ++k)
          stack[depth++] = c.secondaries[k];
        if (c.absorbed)
          break;
        p = c.outgoing;
      }
    }
    benchmark::DoNotOptimize(deposited);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["collisions/history"] =
      static_cast<double>(collisions) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InfiniteMediumHistory);

void BM_BuildTable(benchmark::State& state) {
  const Material m = softTissue();
  for (auto _ : state)
    benchmark::DoNotOptimize(CrossSectionTable(m));
}
BENCHMARK(BM_BuildTable)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
