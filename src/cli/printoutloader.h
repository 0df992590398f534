#pragma once

#include "cli/options.h"

// The printouts (--pdf, --print) live in a module of their own: they need Qt
// Gui and the printer, and a plain draw then loads Qt Core and nothing else.
namespace trekkomat::cli {

// The module's one entry point, by this name, with C linkage.
inline constexpr char kPrintoutEntry[] = "trekkomat_write_printouts";
using PrintoutEntry = int (*)(int argc, char* argv[], const Options* options);

// The module's file name, without the platform's suffix.
inline constexpr char kPrintoutModule[] = "trekkomat-printout";

// Loads the module and renders the printed pages of the drawn grid to a PDF
// file (--pdf) and/or the default printer (--print); returns the exit code.
int writePrintouts(int argc, char* argv[], const Options& options);

}  // namespace trekkomat::cli
