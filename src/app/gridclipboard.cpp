#include "app/gridclipboard.h"

using namespace Qt::StringLiterals;

std::unique_ptr<QMimeData> rowsMimeData(const trekkomat::GridModel& grid,
                                        const trekkomat::GridLook& look, trekkomat::RowSpan rows) {
    auto data = std::make_unique<QMimeData>();
    data->setText(trekkomat::rowsText(grid, rows));
    if (trekkomat::cellCount(grid, rows) <= trekkomat::kMaxHtmlCopyCells) {
        // UTF-8 as it comes from the export; the clipboard passes it on as is.
        data->setData(u"text/html"_s, trekkomat::rowsHtml(grid, look, rows));
    }
    return data;
}
