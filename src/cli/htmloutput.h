#pragma once

#include "cli/options.h"

namespace trekkomat::cli {

// Draws the series straight into an HTML file (--html); returns the exit code.
int writeHtml(const Options& options);

}  // namespace trekkomat::cli
