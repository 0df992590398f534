#pragma once

#include <cstddef>
#include <cstdint>

// What the printout module needs to chart the counts of --stats (--plot).
namespace trekkomat::cli {

struct PlotRequest {
    const char* file;            // as given on the command line, "-" standard output
    const char* title;           // UTF-8
    const std::int64_t* counts;  // by number from 1
    std::size_t numbers;
    double expected;
};

// The module's entry point for it, by this name, with C linkage.
inline constexpr char kPlotEntry[] = "trekkomat_write_plot";
using PlotEntry = int (*)(int argc, char* argv[], const PlotRequest* request);

// Loads the module and writes the chart; returns the exit code.
int writePlot(int argc, char* argv[], const PlotRequest& request);

}  // namespace trekkomat::cli
