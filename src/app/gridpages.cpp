#include "gridpages.h"

#include "qtalignment.h"

#include "appfont.h"
#include "cupsjob.h"
#include "gridview.h"
#include "theme.h"
#include "version.h"

#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cmath>
#include <utility>

using namespace trekkomat;
using namespace Qt::StringLiterals;

namespace {

// Font and paper sizes are in tenths of a millimetre; an inch has 254.
constexpr qreal kTenthsPerInch = 254.0;
// A screen font's pixels at the resolution the program was drawn for.
constexpr qreal kScreenDpi = 96.0;

}  // namespace

GridPrintLook printLookOf(const GridView& grid) {
    const QPalette palette = grid.palette();
    return GridPrintLook{
        paperFont(tahomaFont()),
        paperFont(grid.cellFont()),
        paperFont(grid.fixedFont()),
        palette.color(QPalette::Text),
        palette.color(QPalette::Base),
        [&grid](int row, int col, HAlign& h, VAlign& v) { grid.cellAlignment(row, col, h, v); }};
}

GridPrintLook defaultPrintLook() {
    const QPalette palette = QGuiApplication::palette();
    return GridPrintLook{paperFont(tahomaFont()), paperFont(tahomaFont()),
                         paperFont(tahomaFont(13, true)), palette.color(QPalette::Text),
                         palette.color(QPalette::Base),
                         // The window's alignment handler centres every cell.
                         [](int, int, HAlign& h, VAlign&) { h = HAlign::Center; }};
}

QFont paperFont(const QFont& screenFont) {
    QFont font = screenFont;
    if (screenFont.pixelSize() > 0) {
        font.setPointSize(qRound(screenFont.pixelSize() * 72.0 / kScreenDpi));
    }
    return font;
}

QString todaysPrintDate() {
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    return printDate(QDate::currentDate(), dateSeparator(format));
}

QString noDefaultPrinterMessage() {
    return u"There is no default printer currently selected"_s;
}

GridPages::GridPages(const GridModel& grid, GridPrintLook look, const QPaintDevice& device,
                     const QRect& printable, const QString& date)
    : m_grid(grid),
      m_look(std::move(look)),
      m_printable(printable),
      m_dotsPerTenthX(device.logicalDpiX() / kTenthsPerInch),
      m_dotsPerTenthY(device.logicalDpiY() / kTenthsPerInch) {
    const PrintArea area{static_cast<int>(std::floor(printable.width() / m_dotsPerTenthX)),
                         static_cast<int>(std::floor(printable.height() / m_dotsPerTenthY))};
    m_layout = layoutPrint(
        grid, area,
        [this, &device](PrintFont font, QStringView line) { return measure(device, font, line); },
        QString::fromLatin1(kProductName), date);
}

const QFont& GridPages::fontFor(PrintFont font) const {
    switch (font) {
        case PrintFont::Cell:
            return m_look.cellFont;
        case PrintFont::Heading:
            return m_look.headingFont;
        case PrintFont::Header:
        case PrintFont::Print:
        case PrintFont::Footer:
            break;
    }
    return m_look.headerFont;
}

TextExtent GridPages::measure(const QPaintDevice& device, PrintFont font, QStringView line) const {
    const QFontMetricsF metrics(fontFor(font), &device);
    // Rounded up, so a column never comes out narrower than its text.
    return TextExtent{
        static_cast<int>(std::ceil(metrics.horizontalAdvance(line.toString()) / m_dotsPerTenthX)),
        static_cast<int>(std::ceil(metrics.height() / m_dotsPerTenthY))};
}

QRectF GridPages::toDevice(const QRect& tenths) const {
    return QRectF(m_printable.left() + tenths.x() * m_dotsPerTenthX,
                  m_printable.top() + tenths.y() * m_dotsPerTenthY,
                  tenths.width() * m_dotsPerTenthX, tenths.height() * m_dotsPerTenthY);
}

void GridPages::paint(QPainter& painter, std::size_t index) const {
    const PrintPage page = m_layout.page(index);
    const PrintBand band = m_layout.bands[static_cast<std::size_t>(page.band)];
    painter.save();

    painter.setPen(m_look.textColor);
    painter.setFont(m_look.headerFont);
    const auto headerFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
    painter.drawText(toDevice(m_layout.title.box), headerFlags, m_layout.title.text);
    painter.drawText(toDevice(m_layout.date.box), headerFlags, m_layout.date.text);

    const auto cellRect = [this](int col, int y, int height) {
        const auto c = static_cast<std::size_t>(col);
        return QRect(m_layout.columnLefts[c], y, m_layout.columnWidths[c], height);
    };
    const int lastColumn = band.firstColumn + band.columnCount;
    const int lastRow = page.firstRow + page.rowCount;

    // Frames go on last: a neighbour's background would cover half the line.
    int y = m_layout.tableTop;
    for (int row = page.firstRow; row < lastRow; ++row) {
        const int height = m_layout.rowHeight(m_grid, row);
        const bool heading = m_layout.isHeadingRow(row);
        painter.setFont(heading ? m_look.headingFont : m_look.cellFont);
        for (int col = band.firstColumn; col < lastColumn; ++col) {
            const QRect cell = cellRect(col, y, height);
            const QRectF area = toDevice(cell);
            if (heading) {
                QLinearGradient gradient(area.topLeft(), area.bottomLeft());
                gradient.setColorAt(0, theme::kGridHeading.from);
                gradient.setColorAt(1, theme::kGridHeading.to);
                painter.fillRect(area, gradient);
            } else {
                painter.fillRect(area, m_look.cellColor);
            }
            const QString text = m_grid.Cells(col, row);
            if (text.isEmpty()) {
                continue;
            }
            HAlign h = HAlign::Left;
            VAlign v = VAlign::Top;
            if (m_look.alignment) {
                m_look.alignment(row, col, h, v);
            }
            painter.drawText(toDevice(m_layout.textArea(cell)),
                             toQtAlignment(h, v) | Qt::TextDontClip, text);
        }
        y += height;
    }

    QPen frame(Qt::black, PrintLayout::kFrameWidth * m_dotsPerTenthX, Qt::SolidLine, Qt::SquareCap,
               Qt::MiterJoin);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    y = m_layout.tableTop;
    for (int row = page.firstRow; row < lastRow; ++row) {
        const int height = m_layout.rowHeight(m_grid, row);
        for (int col = band.firstColumn; col < lastColumn; ++col) {
            painter.drawRect(toDevice(cellRect(col, y, height)));
        }
        y += height;
    }
    painter.restore();
}

void preparePrinter(QPrinter& printer) {
    printer.setDocName(QString::fromLatin1(kProductName));
    printer.setFullPage(true);
    printer.setPageOrientation(QPageLayout::Portrait);
}

QRect printableArea(const QPrinter& printer) {
    // Full-page mode puts the origin on the sheet's corner and drops Qt's
    // margins; the printer's own unreachable edges are its minimum margins.
    QPageLayout reachable = printer.pageLayout();
    reachable.setMode(QPageLayout::StandardMode);
    reachable.setMargins(reachable.minimumMargins());
    return reachable.paintRectPixels(printer.resolution());
}

Result<PrintOutcome> paintPages(QPrinter& printer, const QRect& printable, const GridModel& grid,
                                const GridPrintLook& look, const PrintProgress& progress) {
    const GridPages pages(grid, look, printer, printable, todaysPrintDate());
    QPainter painter;
    if (!painter.begin(&printer)) {
        return Error{u"The print job could not be started"_s};
    }
    const auto stop = [&printer, &painter] {
        printer.abort();
        painter.end();
    };
    const std::size_t total = pages.pageCount();
    for (std::size_t page = 0; page < total; ++page) {
        if (progress && !progress(page, total)) {
            stop();
            return PrintOutcome::Cancelled;
        }
        if (page > 0 && !printer.newPage()) {
            stop();
            return Error{u"The printer refused a new page"_s};
        }
        pages.paint(painter, page);
    }
    if (progress) {
        progress(total, total);
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        return Error{u"The print job could not be completed"_s};
    }
    return PrintOutcome::Printed;
}

Result<PrintOutcome> printOnPrinter(const QPrinterInfo& info, const GridModel& grid,
                                    const GridPrintLook& look, const PrintProgress& progress) {
    QPrinter target(info, QPrinter::HighResolution);
    preparePrinter(target);
    const QRect printable = printableArea(target);
    if (!cupsjob::available()) {
        // Without CUPS Qt's native engine is all there is.
        return paintPages(target, printable, grid, look, progress);
    }

    QTemporaryFile spoolFile(QDir::tempPath() + u"/trekkomat-XXXXXX.pdf"_s);
    if (!spoolFile.open()) {
        return Error{u"The print job could not be started: "_s + spoolFile.errorString()};
    }
    spoolFile.close();
    // The same sheet at the same resolution as the printer, so the layout
    // measured for the printer holds in the file.
    QPrinter spool(QPrinter::HighResolution);
    spool.setOutputFormat(QPrinter::PdfFormat);
    spool.setOutputFileName(spoolFile.fileName());
    spool.setResolution(target.resolution());
    spool.setPageSize(target.pageLayout().pageSize());
    preparePrinter(spool);
    const Result<PrintOutcome> painted = paintPages(spool, printable, grid, look, progress);
    if (!painted.ok() || painted.value() == PrintOutcome::Cancelled) {
        return painted;
    }

    const cupsjob::Options options{
        {"media", target.pageLayout().pageSize().key().toUtf8()},
        // The printer's own orientation would turn the portrait pages.
        {"orientation-requested", "3"},
    };
    const Result<int> job =
        cupsjob::submitPdf(info.printerName(), spoolFile.fileName(), target.docName(), options);
    if (!job.ok()) {
        return job.error();
    }
    return PrintOutcome::Printed;
}
