// The renderer's speed: a 1000 x 1000 pixel slice of the default deck (the
// front view at y = 0 over 200 x 200 cm at 5 pixels per cm), with the
// model read and its point locator built beforehand, and the whole of a
// first slice including that set-up.

#include "render/slice.h"

#include "geometry/deck_reader.h"
#include "geometry/point_query.h"

#include <benchmark/benchmark.h>

namespace {

const render::SliceView kView{render::ViewKind::front, 0, {-100, 100, -90, 110}, 5};

void BM_Slice1000x1000(benchmark::State& state) {
  const geometry::Model model = geometry::readDeck(DEFAULT_DECK);
  geometry::cellsAt(model, {0, 0, 0}); // builds the locator
  for (auto _ : state) {
    const render::SliceRaster raster = render::slice(model, kView);
    benchmark::DoNotOptimize(raster.pixels.data());
  }
  state.counters["pixels"] = double(render::pixelColumns(kView)) * render::pixelRows(kView);
}
BENCHMARK(BM_Slice1000x1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadDeckAndFirstSlice(benchmark::State& state) {
  for (auto _ : state) {
    const geometry::Model model = geometry::readDeck(DEFAULT_DECK);
    const render::SliceRaster raster = render::slice(model, kView);
    benchmark::DoNotOptimize(raster.pixels.data());
  }
}
BENCHMARK(BM_ReadDeckAndFirstSlice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
