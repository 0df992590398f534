#include "gridprinter.h"

#include <QString>

std::optional<trekkomat::Error> PrintGrid(QWidget*, const GridView&) {
    return trekkomat::Error{QStringLiteral("Printing is not available yet")};
}
