#pragma once

#include "cli/options.h"

namespace trekkomat::cli {

// Counts the series of --stats (read from its FILE, or drawn), prints the
// counts and their tests and, with --plot, charts them; returns the exit
// code.
int runStats(int argc, char* argv[], const Options& options);

}  // namespace trekkomat::cli
