#pragma once

#include "cli/options.h"

namespace trekkomat::cli {

// Reads the series of --check and prints their hits and the summary;
// returns the exit code.
int runCheck(const Options& options);

}  // namespace trekkomat::cli
