#include "gridprinter.h"

#include "gridpages.h"
#include "gridview.h"

#include <QPrinterInfo>
#include <QProgressDialog>

#include <algorithm>
#include <climits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A job this long is worth a progress dialog; the dialog itself still waits
// for its minimum duration before it shows.
constexpr std::size_t kLongJobPages = 2;
constexpr int kProgressDelayMs = 500;

int progressValue(std::size_t pages) {
    return static_cast<int>(std::min<std::size_t>(pages, INT_MAX));
}

}  // namespace

std::optional<trekkomat::Error> PrintGrid(QWidget* owner, const GridView& grid) {
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull()) {
        return trekkomat::Error{noDefaultPrinterMessage()};
    }

    std::unique_ptr<QProgressDialog> dialog;
    const auto progress = [owner, &dialog](std::size_t done, std::size_t total) {
        if (total < kLongJobPages) {
            return true;
        }
        if (!dialog) {
            dialog = std::make_unique<QProgressDialog>(u"Printing…"_s, u"Cancel"_s, 0,
                                                       progressValue(total), owner);
            dialog->setWindowModality(Qt::WindowModal);
            dialog->setMinimumDuration(kProgressDelayMs);
            dialog->setAutoReset(false);
        }
        dialog->setValue(progressValue(done));
        return !dialog->wasCanceled();
    };

    const trekkomat::Result<PrintOutcome> outcome =
        printOnPrinter(printer, grid.model(), printLookOf(grid), progress);
    if (!outcome.ok()) {
        return outcome.error();
    }
    return std::nullopt;
}
