#pragma once

#include "cellalignment.h"
#include "gridmodel.h"
#include "printlayout.h"
#include "result.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <cstddef>
#include <functional>

class GridView;
class QPaintDevice;
class QPainter;
class QPrinter;
class QPrinterInfo;

// The printed pages of a result grid, shared by the window's Print button and
// the command-line tool's --pdf and --print.

// How cells look on paper: the grid's fonts and colours and its answer to
// "how is this cell aligned".
struct GridPrintLook {
    using Alignment = std::function<void(int row, int col, trekkomat::HAlign&, trekkomat::VAlign&)>;

    QFont headerFont;  // title and date; the print and footer fonts look the same
    QFont cellFont;
    QFont headingFont;
    QColor textColor;
    QColor cellColor;
    Alignment alignment;
};

// The look refers to the grid for its alignment, so it must not outlive it.
GridPrintLook printLookOf(const GridView& grid);
// The window's look without a window. Needs a QGuiApplication.
GridPrintLook defaultPrintLook();

// Fonts sized in pixels were made for a 96-dpi screen; on paper they take the
// point size that stands for them there (13 pixels print at 10 points).
QFont paperFont(const QFont& screenFont);

// Today in "dd/mm/yyyy" order, with the desktop's own date separator.
QString todaysPrintDate();

QString noDefaultPrinterMessage();

// Lays out and paints the pages of one grid for one paint device, whose
// resolution and font metrics the layout is measured in. `printable` is the
// printable area in the device's pixels, measured from the top left of the
// sheet; everything is painted relative to its corner. The grid must outlive
// the pages.
class GridPages {
public:
    GridPages(const trekkomat::GridModel& grid, GridPrintLook look, const QPaintDevice& device,
              const QRect& printable, const QString& date);

    const trekkomat::PrintLayout& layout() const { return m_layout; }
    std::size_t pageCount() const { return m_layout.pageCount(); }
    void paint(QPainter& painter, std::size_t page) const;
    // A rectangle in tenths of a millimetre, in device pixels.
    QRectF toDevice(const QRect& tenths) const;

private:
    trekkomat::TextExtent measure(const QPaintDevice& device, trekkomat::PrintFont font,
                                  QStringView line) const;
    const QFont& fontFor(trekkomat::PrintFont font) const;

    const trekkomat::GridModel& m_grid;
    GridPrintLook m_look;
    QRect m_printable;
    qreal m_dotsPerTenthX = 1;
    qreal m_dotsPerTenthY = 1;
    trekkomat::PrintLayout m_layout;
};

// Portrait, the job named after the program, and the coordinate system on the
// sheet rather than inside Qt's default margins.
void preparePrinter(QPrinter& printer);
// The part of the sheet the printer can reach, in device pixels from the
// sheet's top left corner. Needs a prepared printer.
QRect printableArea(const QPrinter& printer);

enum class PrintOutcome { Printed, Cancelled };
// Asked before each page with the pages done so far; false cancels the job.
using PrintProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Paints every page of the grid on `printer` as one document, inside
// `printable` (device pixels).
trekkomat::Result<PrintOutcome> paintPages(QPrinter& printer, const QRect& printable,
                                           const trekkomat::GridModel& grid,
                                           const GridPrintLook& look,
                                           const PrintProgress& progress = {});

// Prints the grid on one of the desktop's printers, portrait whatever its own
// setting. The pages are rendered in full before the spooler sees them, so a
// cancel or a failure leaves nothing on the printer.
trekkomat::Result<PrintOutcome> printOnPrinter(const QPrinterInfo& printer,
                                               const trekkomat::GridModel& grid,
                                               const GridPrintLook& look,
                                               const PrintProgress& progress = {});
