// The command line's batches against today's plain lines, a million series
// each: every line format, and a unique batch of 6 of 45. Each round times
// the plain lines and the contender back to back, so the ratio holds on a
// noisy shared machine; the ratios are printed at the end.

#include "cli/linewriter.h"
#include "cli/seriesformat.h"
#include "core/batchdraw.h"
#include "core/seriesdrawer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace trekkomat;

namespace {

constexpr std::int32_t kDraws = 1'000'000;

// Takes the bytes as a pipe to /dev/null would, without the system call.
class NullSink final : public ByteSink {
public:
    bool write(const char* data, std::size_t size) override {
        benchmark::DoNotOptimize(data);
        m_bytes += size;
        return true;
    }

private:
    std::size_t m_bytes = 0;
};

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Today's lines: the drawer straight into the writer.
void plainLines(std::uint32_t seed) {
    NullSink sink;
    cli::LineWriter out(sink);
    out.put(std::string_view("B1 B2 B3 B4 B5 B6"));
    out.endLine();
    SeriesDrawer drawer(45, 6, seed);
    std::vector<std::int32_t> series(6);
    for (std::int32_t d = 0; d < kDraws; ++d) {
        drawer.next(series);
        out.putLine(series);
    }
    out.flush();
}

void batchLines(const DrawPlan& plan, cli::SeriesFormat format, std::uint32_t seed) {
    NullSink sink;
    cli::LineWriter out(sink);
    cli::SeriesWriter writer(out, format, plan.main.count, plan.extra.count);
    const auto draw = makeBatchDraw(plan, seed);
    const auto count = static_cast<std::size_t>(plan.main.count);
    std::vector<std::int32_t> series(count + static_cast<std::size_t>(plan.extra.count));
    const std::span<std::int32_t> all(series);
    writer.begin();
    for (std::int32_t d = 0; d < plan.draws && !draw->failed(); ++d) {
        draw->next(all.first(count), all.subspan(count));
        writer.series(all.first(count), all.subspan(count));
    }
    writer.end();
    out.flush();
}

DrawPlan plan(bool extra, bool unique) {
    DrawPlan p;
    p.main = {6, 45, {}, {}};
    if (extra) {
        p.extra = {2, 12, {}, {}};
    }
    p.draws = kDraws;
    p.unique = unique;
    return p;
}

struct Pair {
    double batchSeconds = 0;
    double plainSeconds = 0;
    double target = 0;
};
std::map<std::string, Pair> g_pairs;

void runPaired(benchmark::State& state, const std::string& name, const DrawPlan& p,
               cli::SeriesFormat format, double target) {
    Pair pair;
    pair.target = target;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        auto start = Clock::now();
        plainLines(seed);
        const double plainSeconds = secondsSince(start);
        start = Clock::now();
        batchLines(p, format, seed);
        const double batchSeconds = secondsSince(start);
        pair.plainSeconds += plainSeconds;
        pair.batchSeconds += batchSeconds;
        state.SetIterationTime(batchSeconds);
        ++seed;
    }
    state.counters["plain_ms"] = 1000 * pair.plainSeconds / static_cast<double>(state.iterations());
    state.counters["ratio"] = pair.batchSeconds / pair.plainSeconds;
    g_pairs[name] = pair;
}

void BM_Text(benchmark::State& state) {
    runPaired(state, "text", plan(false, false), cli::SeriesFormat::Text, 1.3);
}
void BM_Csv(benchmark::State& state) {
    runPaired(state, "csv", plan(false, false), cli::SeriesFormat::Csv, 1.3);
}
void BM_Tsv(benchmark::State& state) {
    runPaired(state, "tsv", plan(false, false), cli::SeriesFormat::Tsv, 1.3);
}
void BM_Json(benchmark::State& state) {
    runPaired(state, "json", plan(false, false), cli::SeriesFormat::Json, 1.3);
}
// The second drum adds numbers to every line, so this one has more to do
// than the baseline; it shows what the drum costs.
void BM_JsonWithSecondDrum(benchmark::State& state) {
    runPaired(state, "json, 6 of 45 + 2 of 12", plan(true, false), cli::SeriesFormat::Json, 0);
}
void BM_Unique(benchmark::State& state) {
    runPaired(state, "unique text", plan(false, true), cli::SeriesFormat::Text, 2.0);
}

}  // namespace

BENCHMARK(BM_Text)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Csv)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tsv)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Json)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonWithSecondDrum)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unique)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, pair] : g_pairs) {
        if (pair.target > 0) {
            std::printf("%s / today's plain lines = %.2f (target <= %.2f)\n", name.c_str(),
                        pair.batchSeconds / pair.plainSeconds, pair.target);
        } else {
            std::printf("%s / today's plain lines = %.2f\n", name.c_str(),
                        pair.batchSeconds / pair.plainSeconds);
        }
    }
    return 0;
}
