// --check of a million series (6 of 45, the tool's own lines) against
// counting the lines of the same file with `wc -l`, both as whole processes
// with their output thrown away. Each round times them back to back, so the
// ratio holds on a noisy shared machine; it is printed at the end.
//
// A third process in each round is this program itself as the floor of any
// checker that prints a line per series: one tight loop that parses each
// line, looks its numbers up and prints its hits, checking nothing (no
// formats, no faults, no line numbers past the first heading). It tells
// how much of --check's time is the work asked of it rather than overhead.

#include "core/seriesdrawer.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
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

// The floor: well-formed lines of numbers below 256 only.
int bareCheck(const char* path) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) {
        return 1;
    }
    std::array<bool, 256> winning{};
    for (const int n : {3, 12, 19, 27, 40, 41}) {
        winning[static_cast<std::size_t>(n)] = true;
    }
    std::vector<char> in(1 << 20);
    std::vector<char> out((1 << 20) + 4096);
    std::size_t kept = 0;
    std::size_t used = 0;
    long series = 0;
    const auto putNumber = [&](long value) {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0) {
            out[used++] = digits[--count];
        }
    };
    for (;;) {
        const ssize_t got = ::read(fd, in.data() + kept, in.size() - kept);
        if (got <= 0) {
            break;
        }
        const std::size_t end = kept + static_cast<std::size_t>(got);
        const char* last = static_cast<const char*>(::memrchr(in.data(), '\n', end));
        if (last == nullptr) {
            kept = end;
            continue;
        }
        const char* p = in.data();
        while (p <= last) {
            if (*p == 'B') {
                p = static_cast<const char*>(
                        std::memchr(p, '\n', static_cast<std::size_t>(last - p))) +
                    1;
                continue;
            }
            std::array<int, 16> hits{};
            std::size_t hit = 0;
            while (*p != '\n') {
                int value = 0;
                while (*p >= '0' && *p <= '9') {
                    value = value * 10 + (*p++ - '0');
                }
                if (winning[static_cast<std::size_t>(value & 255)] && hit < hits.size()) {
                    hits[hit++] = value;
                }
                p += *p == ' ' ? 1 : 0;
            }
            ++p;
            putNumber(++series);
            out[used++] = ' ';
            putNumber(static_cast<long>(hit));
            for (std::size_t i = 0; i < hit; ++i) {
                out[used++] = ' ';
                putNumber(hits[i]);
            }
            out[used++] = '\n';
            if (used > (1u << 20)) {
                std::fwrite(out.data(), 1, used, stdout);
                used = 0;
            }
        }
        kept = static_cast<std::size_t>(in.data() + end - (last + 1));
        std::memmove(in.data(), last + 1, kept);
    }
    std::fwrite(out.data(), 1, used, stdout);
    ::close(fd);
    return 0;
}

std::string g_self;
double g_check = 0;
double g_count = 0;
double g_bare = 0;

void BM_CheckVsLineCount(benchmark::State& state) {
    const std::string& file = seriesFile();
    // Both read the file from the page cache.
    timedRun({"wc", "-l", file});
    for (auto _ : state) {
        const double check = timedRun({TREKKOMAT_CLI, "--check", "3,12,19,27,40,41", file});
        const double count = timedRun({"wc", "-l", file});
        const double bare = timedRun({g_self, "--bare-check", file});
        if (check < 0 || count < 0 || bare < 0) {
            state.SkipWithError("a run failed");
            break;
        }
        g_check += check;
        g_count += count;
        g_bare += bare;
        state.SetIterationTime(check);
    }
    if (g_count > 0) {
        const auto rounds = static_cast<double>(state.iterations());
        state.counters["check_ms"] = 1000 * g_check / rounds;
        state.counters["wc_ms"] = 1000 * g_count / rounds;
        state.counters["bare_ms"] = 1000 * g_bare / rounds;
        state.counters["ratio"] = g_check / g_count;
    }
}

}  // namespace

BENCHMARK(BM_CheckVsLineCount)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--bare-check") == 0) {
        return bareCheck(argv[2]);
    }
    g_self = argv[0];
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
        std::printf("a bare loop that parses and prints, checking nothing / wc -l = %.2f\n",
                    g_bare / g_count);
        std::printf("--check / the bare loop = %.2f\n", g_check / g_bare);
    }
    return 0;
}
