#include "htmlsave.h"

std::optional<trekkomat::Error> SaveGridToHtml(QWidget*, const GridView&, const QString&) {
    return trekkomat::Error{QStringLiteral("Saving is not available yet")};
}
