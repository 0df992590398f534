#include "app/gridclipboard.h"

using namespace Qt::StringLiterals;

std::unique_ptr<QMimeData> rowsMimeData(const trekkomat::GridModel& grid,
                                        const trekkomat::GridLook& look, trekkomat::RowSpan rows) {
    auto data = std::make_unique<QMimeData>();
    // Stored as the bytes a paste receives: set as a QString, the text would
    // be built in UTF-16 only to be encoded to UTF-8 again when it is pasted.
    data->setData(u"text/plain"_s, trekkomat::rowsText(grid, rows));
    if (trekkomat::cellCount(grid, rows) <= trekkomat::kMaxHtmlCopyCells) {
        // UTF-8 as it comes from the export; the clipboard passes it on as is.
        data->setData(u"text/html"_s, trekkomat::rowsHtml(grid, look, rows));
    }
    return data;
}
