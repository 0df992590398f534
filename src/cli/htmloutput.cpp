#include "cli/htmloutput.h"

#include "cli/outputfile.h"
#include "core/htmlexport.h"
#include "core/seriesdrawer.h"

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
    const int cols = p.numbersPerSeries;
    const std::int64_t rows = drawRowCount(p);
    const GridLook look = standardGridLook();
    HtmlTableWriter out(file, look, cols, rows, rows > 1 ? 1 : 0);
    if (out.start()) {
        for (int c = 1; c <= cols; ++c) {
            out.textCell(QString::number(c).prepend(u'B'));
        }
        SeriesDrawer drawer(p.highestNumber, cols, options.drawSeed());
        std::vector<std::int32_t> series(static_cast<std::size_t>(cols));
        for (std::int64_t row = 1; row < rows && !out.failed(); ++row) {
            drawer.next(series);
            out.numberCells(series);
        }
        out.finish();
    }
    if (out.failed()) {
        const std::optional<Error> failure = file.failure();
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
