#pragma once

#include "result.h"

#include <optional>

class GridView;
class QWidget;

// Prints the grid on the desktop's default printer, portrait, without a
// dialog; a long job shows its progress and can be cancelled, which leaves
// nothing on the printer. Returns the error to show, if any; the grid is
// never changed.
std::optional<trekkomat::Error> PrintGrid(QWidget* owner, const GridView& grid);
