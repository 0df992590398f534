#pragma once

#include "cli/options.h"

#include <string>

// Series read back or counted: --check, --stats and --plot.
namespace trekkomat::cli {

// Takes argv[i] (and its values) when it is one of these options: true when
// it was, with `error` set when its values are wrong.
bool parseReadOption(int argc, char* argv[], int& i, Options& options, std::string& error);

// What the options ask of each other once all are read; empty when fine.
std::string checkReadOptions(const Options& options);

// Whether the run reads or counts series instead of writing them, and
// whether the series to count are drawn (no FILE given).
bool readsSeries(const Options& options);
bool drawsForStats(const Options& options);

}  // namespace trekkomat::cli
