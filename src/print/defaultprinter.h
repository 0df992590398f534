#pragma once

#include "print/printjob.h"

namespace trekkomat {

// Prints the grid on the desktop's default printer as one job named after the
// program, portrait whatever the printer's own setting, laid out on the
// printer's own sheet and printable area. Without a default printer the error
// is noDefaultPrinterMessage(); errors of the printing service come in its own
// words. Each platform has its own way to the printer, in a file of its own.
Result<PrintOutcome> printOnDefaultPrinter(const GridModel& grid, const GridLook& look,
                                           const PrintProgress& progress = {});

}  // namespace trekkomat
