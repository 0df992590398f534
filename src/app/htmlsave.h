#pragma once

#include "result.h"

#include <QString>

#include <cstdint>
#include <optional>

class GridView;
class QWidget;

// Writes the grid as an HTML file, with the window's colours of this moment;
// a long save shows its progress and can be cancelled, which keeps the old
// file and is no error. Returns the error to show, if any.
std::optional<trekkomat::Error> SaveGridToHtml(QWidget* owner, const GridView& grid,
                                               const QString& fileName);

// Grids with more cells than this show the progress dialog.
inline constexpr std::int64_t kHtmlProgressCells = 200'000;
