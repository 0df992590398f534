#include "htmlsave.h"

#include "gridview.h"
#include "htmlexport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QPalette>
#include <QProgressDialog>

#include <algorithm>
#include <optional>

using namespace trekkomat;

namespace {

std::uint32_t rgb(const QColor& color) {
    return static_cast<std::uint32_t>(color.rgb()) & 0xFFFFFFu;
}

HtmlFont htmlFont(const QFont& font) {
    HtmlFont out;
    out.family = font.family();
    // The window's fonts are set in pixels, which count at 96 per inch
    // whatever the screen; whole points round like the pixel-to-point
    // conversion of the desktop (13 px -> 9.75 -> 10 pt).
    if (font.pixelSize() > 0) {
        out.pointSize = (font.pixelSize() * 72 + 48) / 96;
    } else {
        out.pointSize = qRound(font.pointSizeF());
    }
    out.bold = font.bold();
    out.italic = font.italic();
    return out;
}

constexpr int kProgressSteps = 1000;

}  // namespace

std::optional<Error> SaveGridToHtml(QWidget* owner, const GridView& grid, const QString& fileName) {
    const QPalette palette = owner != nullptr ? owner->palette() : grid.palette();
    HtmlGridStyle style;
    style.cellColor = rgb(palette.color(QPalette::Base));
    style.textColor = rgb(palette.color(QPalette::Text));
    style.fixedColor = rgb(palette.color(QPalette::Button));
    style.cellFont = htmlFont(grid.cellFont());
    style.fixedFont = htmlFont(grid.fixedFont());
    style.alignment = [&grid](int row, int col, HAlign& h, VAlign& v) {
        grid.cellAlignment(row, col, h, v);
    };

    const GridModel& model = grid.model();
    const std::int64_t cells = static_cast<std::int64_t>(model.ColCount()) * model.RowCount();
    std::optional<QProgressDialog> dialog;
    ExportProgress progress;
    if (cells > kHtmlProgressCells) {
        dialog.emplace(owner);
        dialog->setObjectName(QStringLiteral("HtmlSaveProgress"));
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setLabelText(QFileInfo(fileName).fileName());
        dialog->setRange(0, kProgressSteps);
        dialog->setMinimumDuration(300);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->setValue(0);
        progress = [&dialog](std::int64_t done, std::int64_t total) {
            dialog->setValue(
                static_cast<int>(done * kProgressSteps / std::max<std::int64_t>(total, 1)));
            // Until the dialog shows, nothing holds input back from the
            // window, whose grid is being read: only paint and timers may run.
            if (!dialog->isVisible()) {
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            return !dialog->wasCanceled();
        };
    }

    const Result<SaveStatus> saved = saveGridHtml(fileName, model, style, progress);
    if (!saved.ok()) {
        return saved.error();
    }
    return std::nullopt;
}
