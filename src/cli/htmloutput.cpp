#include "cli/htmloutput.h"

#include "cli/batchoptions.h"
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
    if (out.failed() || draw->failed()) {
        const std::optional<Error> failure = draw->failed() ? draw->failure() : file.failure();
        file.discard();
        return fail(failure ? failure->message
                            : QStringLiteral("Cannot write file \"%1\".").arg(file.path()));
    }
    if (const auto error = file.commit()) {
        return fail(error->message);
    }
    return 0;
}

}  // namespace trekkomat::cli
