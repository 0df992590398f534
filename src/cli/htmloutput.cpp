#include "cli/htmloutput.h"

#include "cli/optionsplan.h"
#include "cli/outputfile.h"
#include "core/htmlexport.h"

#include <QString>

#include <cstdio>
#include <vector>

namespace trekkomat::cli {

int writeHtml(const Options& options) {
    const DrawParameters& p = options.parameters;
    const std::unique_ptr<SafeFile> target = outputFile(options.htmlFile);
    SafeFile& file = *target;
    if (const auto error = file.open()) {
        return fail(error->message);
    }

    // The grid a draw would leave, without holding it: the heading row plus
    // one row per draw, and the heading row stops being fixed when it is the
    // only row.
    // The second drum's numbers are further cells of the row.
    const int count = p.numbersPerSeries;
    const int cols = count + options.extra.count;
    const std::int64_t rows = drawRowCount(p);
    const GridLook look = standardGridLook();
    HtmlTableWriter out(file, look, cols, rows, rows > 1 ? 1 : 0);
    const std::unique_ptr<BatchDraw> draw = startDraw(options);
    if (out.start()) {
        for (int c = 1; c <= cols; ++c) {
            out.textCell(c > count ? QString::number(c - count).prepend(u'S')
                                   : QString::number(c).prepend(u'B'));
        }
        std::vector<std::int32_t> series(static_cast<std::size_t>(cols));
        const std::span<std::int32_t> all(series);
        const auto main = static_cast<std::size_t>(count);
        for (std::int64_t row = 1; row < rows && !out.failed() && !draw->failed(); ++row) {
            draw->next(all.first(main), all.subspan(main));
            out.numberCells(series);
        }
        if (!draw->failed()) {
            out.finish();
        }
    }
    return finishSave(file, out.failed() || draw->failed(), draw->failure());
}

}  // namespace trekkomat::cli
