#include "printoutput.h"

#include "drawseries.h"
#include "gridmodel.h"
#include "gridpages.h"

#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>

using namespace trekkomat;
using namespace Qt::StringLiterals;

namespace trekkomat::cli {

namespace {

void report(const QString& message) {
    std::fprintf(stderr, "trekkomat-cli: %s\n", message.toLocal8Bit().constData());
}

int writePdf(const QString& fileName, const GridModel& grid, const GridPrintLook& look) {
    // Qt's PDF engine only says that it failed; opening the file first gets
    // the reason.
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly)) {
            report(u"cannot write '"_s + fileName + u"': "_s + file.errorString());
            return 1;
        }
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    preparePrinter(printer);
    const Result<PrintOutcome> outcome = paintPages(printer, printableArea(printer), grid, look);
    if (!outcome.ok()) {
        QFile::remove(fileName);
        report(fileName + u": "_s + outcome.error().message);
        return 1;
    }
    return 0;
}

int sendToPrinter(const GridModel& grid, const GridPrintLook& look) {
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull()) {
        report(noDefaultPrinterMessage());
        return 1;
    }
    const Result<PrintOutcome> outcome = printOnPrinter(printer, grid, look);
    if (!outcome.ok()) {
        report(outcome.error().message);
        return 1;
    }
    return 0;
}

}  // namespace

int printGrid(int argc, char* argv[], const Options& options) {
    // Fonts and printers need a GUI application; without a display there is
    // nothing to connect to, and none is needed.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);

    GridModel grid;
    const auto refusal = DrawSeries(grid, options.parameters, options.drawSeed());
    if (refusal) {
        report(refusal->defaultString());
        return 1;
    }
    const GridPrintLook look = defaultPrintLook();
    int status = 0;
    if (!options.pdfFile.empty() &&
        writePdf(QString::fromLocal8Bit(options.pdfFile), grid, look) != 0) {
        status = 1;
    }
    if (options.print && sendToPrinter(grid, look) != 0) {
        status = 1;
    }
    return status;
}

}  // namespace trekkomat::cli
