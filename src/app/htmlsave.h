#pragma once

#include "result.h"

#include <QString>

#include <optional>

class GridView;
class QWidget;

// Writes the grid as an HTML file, with the window's colours of this moment;
// a long save shows its progress and can be cancelled. Returns the error to
// show, if any.
std::optional<trekkomat::Error> SaveGridToHtml(QWidget* owner, const GridView& grid,
                                               const QString& fileName);
