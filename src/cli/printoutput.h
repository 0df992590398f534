#pragma once

#include "options.h"

namespace trekkomat::cli {

// Renders the printed pages of the drawn grid to a PDF file (--pdf) and/or the
// default printer (--print); returns the exit code.
int writePrintouts(int argc, char* argv[], const Options& options);

}  // namespace trekkomat::cli
