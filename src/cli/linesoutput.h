#pragma once

#include "cli/options.h"

namespace trekkomat::cli {

// Draws the series as lines in the chosen format to standard output or to
// the --output file; returns the exit code.
int writeLines(const Options& options);

}  // namespace trekkomat::cli
