// --check of a million series (6 of 45, the tool's own lines) against
// counting the lines of the same file with `wc -l`, both as whole processes
// with their output thrown away. Each round times the two back to back, so
// the ratio holds on a noisy shared machine; it is printed at the end.

#include "core/seriesdrawer.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

using namespace trekkomat;

namespace {

constexpr int kSeries = 1'000'000;

using Clock = std::chrono::steady_clock;

// The file as the tool writes it, made once.
std::string g_madeFile;

const std::string& seriesFile() {
    static const std::string path = [] {
        std::string name = (std::filesystem::temp_directory_path() /
                            ("bench_check_" + std::to_string(::getpid()) + ".txt"))
                               .string();
        std::FILE* file = std::fopen(name.c_str(), "wb");
        std::fputs("B1 B2 B3 B4 B5 B6\n", file);
        SeriesDrawer drawer(45, 6, 12345u);
        std::vector<std::int32_t> series(6);
        for (int i = 0; i < kSeries; ++i) {
            drawer.next(series);
            std::fprintf(file, "%d %d %d %d %d %d\n", series[0], series[1], series[2], series[3],
                         series[4], series[5]);
        }
        std::fclose(file);
        g_madeFile = name;
        return name;
    }();
    return path;
}

// Runs the program with its output into /dev/null; the seconds it took, or
// a negative number when it failed.
double timedRun(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size());
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double g_check = 0;
double g_count = 0;

void BM_CheckVsLineCount(benchmark::State& state) {
    const std::string& file = seriesFile();
    // Both read the file from the page cache.
    timedRun({"wc", "-l", file});
    for (auto _ : state) {
        const double check = timedRun({TREKKOMAT_CLI, "--check", "3,12,19,27,40,41", file});
        const double count = timedRun({"wc", "-l", file});
        if (check < 0 || count < 0) {
            state.SkipWithError("a run failed");
            break;
        }
        g_check += check;
        g_count += count;
        state.SetIterationTime(check);
    }
    if (g_count > 0) {
        const auto rounds = static_cast<double>(state.iterations());
        state.counters["check_ms"] = 1000 * g_check / rounds;
        state.counters["wc_ms"] = 1000 * g_count / rounds;
        state.counters["ratio"] = g_check / g_count;
    }
}

}  // namespace

BENCHMARK(BM_CheckVsLineCount)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_madeFile.empty()) {
        std::remove(g_madeFile.c_str());
    }
    if (g_count > 0) {
        std::printf("--check of %d series / wc -l = %.2f (target <= 2.00)\n", kSeries,
                    g_check / g_count);
    }
    return 0;
}
