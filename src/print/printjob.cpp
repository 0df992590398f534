#include "printjob.h"

#include "gridpages.h"
#include "printlayout.h"
#include "version.h"

#include <QDate>
#include <QIODevice>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace trekkomat {

QString todaysPrintDate() {
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    return printDate(QDate::currentDate(), dateSeparator(format));
}

QString noDefaultPrinterMessage() {
    return u"There is no default printer currently selected"_s;
}

Result<PrintOutcome> paintPages(QPainter& painter, QPagedPaintDevice& device,
                                const GridPages& pages, const PrintProgress& progress) {
    const std::size_t total = pages.pageCount();
    for (std::size_t page = 0; page < total; ++page) {
        if (progress && !progress(page, total)) {
            return PrintOutcome::Cancelled;
        }
        if (page > 0 && !device.newPage()) {
            return Error{u"The printer refused a new page"_s};
        }
        pages.paint(painter, page);
    }
    if (progress) {
        progress(total, total);
    }
    return PrintOutcome::Printed;
}

Result<PrintOutcome> writePdfPrintout(QIODevice& out, const PaperSheet& sheet,
                                      const GridModel& grid, const GridLook& look,
                                      const PrintProgress& progress) {
    QPdfWriter pdf(&out);
    pdf.setTitle(QString::fromLatin1(kProductName));
    pdf.setCreator(QString::fromLatin1(kProductName));
    pdf.setResolution(sheet.resolution);
    // The whole sheet is the paint area, so the layout's origin is the
    // sheet's corner and the printable area is placed by its own margins.
    pdf.setPageLayout(
        QPageLayout(sheet.pageSize, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    const QRect printable = QPageLayout(sheet.pageSize, QPageLayout::Portrait, sheet.unprintableMm,
                                        QPageLayout::Millimeter)
                                .paintRectPixels(sheet.resolution);
    const GridPages pages(grid, look, pdf, printable, todaysPrintDate());

    QPainter painter;
    if (!painter.begin(&pdf)) {
        return Error{u"The print job could not be started"_s};
    }
    const Result<PrintOutcome> painted = paintPages(painter, pdf, pages, progress);
    painter.end();
    return painted;
}

}  // namespace trekkomat
