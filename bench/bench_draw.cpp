// Series per second of the drawer against the ordered-pool reference, in one
// run, so that the ratio holds on a noisy shared machine.

#include "core/seriesdrawer.h"
#include "support/orderedpool.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace trekkomat;

namespace {

void BM_Drawer(benchmark::State& state) {
    const auto count = static_cast<std::int32_t>(state.range(0));
    const auto highest = static_cast<std::int32_t>(state.range(1));
    SeriesDrawer drawer(highest, count, 12345u);
    std::vector<std::int32_t> series(static_cast<std::size_t>(count));
    for (auto _ : state) {
        drawer.next(series);
        benchmark::DoNotOptimize(series.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["series/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_OrderedPool(benchmark::State& state) {
    const auto count = static_cast<std::int32_t>(state.range(0));
    const auto highest = static_cast<std::int32_t>(state.range(1));
    reference::OrderedPoolDrawer drawer(highest, count, 12345u);
    for (auto _ : state) {
        auto series = drawer.next();
        benchmark::DoNotOptimize(series.data());
    }
    state.counters["series/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_Drawer)
    ->Args({6, 45})
    ->Args({8, 90})
    ->Args({6, 2000000000})
    ->Args({1000, 1000000})
    ->Args({100000, 1000000});
// A pool of a million texts with a hundred thousand removals takes minutes per
// series, so the reference stops at a thousand of a million.
BENCHMARK(BM_OrderedPool)->Args({6, 45})->Args({8, 90})->Args({1000, 1000000});

BENCHMARK_MAIN();
