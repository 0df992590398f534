#include "core/gridcopy.h"

#include "core/bytesink.h"
#include "core/decimal.h"
#include "core/htmlexport.h"

#include <algorithm>
#include <array>

namespace trekkomat {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

bool needsQuotes(QStringView text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u'"'; });
}

void appendCell(QString& out, const GridModel& grid, int col, int row) {
    if (const std::int64_t number = grid.cellDecimal(col, row); number >= 0) {
        std::array<char, kMaxDecimalChars> digits{};
        const char* end = formatDecimal(digits.data(), number);
        out.append(QLatin1StringView(digits.data(), end));
        return;
    }
    if (grid.isCellEmpty(col, row)) {
        return;
    }
    const QString text = grid.cell(col, row);
    if (!needsQuotes(text)) {
        out.append(text);
        return;
    }
    out.append(u'"');
    for (const QChar c : text) {
        if (c == u'"') {
            out.append(u'"');
        }
        out.append(c);
    }
    out.append(u'"');
}

}  // namespace

RowSpan copiedRows(const GridModel& grid, int top, int bottom, bool wholeGrid) {
    if (wholeGrid) {
        return allRows(grid);
    }
    const int last = grid.rowCount() - 1;
    return {std::clamp(std::min(top, bottom), 0, last), std::clamp(std::max(top, bottom), 0, last)};
}

RowSpan allRows(const GridModel& grid) {
    return {0, grid.rowCount() - 1};
}

std::int64_t cellCount(const GridModel& grid, RowSpan rows) {
    return std::int64_t{rows.count()} * grid.colCount();
}

QString rowsText(const GridModel& grid, RowSpan rows) {
    const int cols = grid.colCount();
    QString out;
    // Two digits and a separator per cell is the common case; more only grows
    // the string.
    out.reserve(static_cast<qsizetype>(std::min(cellCount(grid, rows), kMaxCopyCells) * 3));
    for (int row = rows.first; row <= rows.last; ++row) {
        for (int col = 0; col < cols; ++col) {
            if (col > 0) {
                out.append(u'\t');
            }
            appendCell(out, grid, col, row);
        }
        out.append(u'\n');
    }
    return out;
}

QByteArray rowsHtml(const GridModel& grid, const GridLook& look, RowSpan rows) {
    ByteArraySink sink;
    // Pasted, an empty cell stays empty: a mail program or a spreadsheet
    // would keep the file's non-breaking space as a character.
    exportGridRowsHtml(grid, look, rows.first, rows.last, sink, {}, EmptyCells::Empty);
    QByteArray html = sink.bytes();
    if (html.startsWith(kByteOrderMark)) {
        html.remove(0, static_cast<qsizetype>(sizeof kByteOrderMark - 1));
    }
    return html;
}

}  // namespace trekkomat
