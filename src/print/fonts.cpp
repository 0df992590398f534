#include "print/fonts.h"

#include <QFontDatabase>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace trekkomat {

namespace {

// Only the regular face: Wine's tahomabd.ttf has the bold face's widths but
// strokes no heavier than the regular ones, so headings drawn with it would
// not look bold. Without it, bold is drawn by emboldening the regular face.
const QStringList kWineTahomaFiles{u"/usr/share/wine/fonts/tahoma.ttf"_s};

const QString kTahoma = u"Tahoma"_s;

// Empty when nothing Tahoma-like could be found.
QString resolveTahomaFamily() {
    if (QFontDatabase::hasFamily(kTahoma)) {
        return kTahoma;
    }
    QString family;
    for (const QString& file : kWineTahomaFiles) {
        const int id = QFontDatabase::addApplicationFont(file);
        if (id < 0) {
            continue;
        }
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (family.isEmpty() && !families.isEmpty()) {
            family = families.constFirst();
        }
    }
    return family;
}

QFont fontOf(const LookFont& look) {
    QString family = look.family;
    if (family == kTahoma) {
        // Registering fonts is slow and must happen once per process.
        static const QString tahoma = resolveTahomaFamily();
        family = tahoma;
    }
    // "Sans Serif" is only a name for the matcher; the style hint is what
    // steers it to a sans font when that name means nothing to the system.
    QFont font(family.isEmpty() ? u"Sans Serif"_s : family);
    if (family.isEmpty()) {
        font.setStyleHint(QFont::SansSerif);
    }
    font.setBold(look.bold);
    font.setItalic(look.italic);
    return font;
}

}  // namespace

QFont screenFont(const LookFont& look) {
    QFont font = fontOf(look);
    font.setPixelSize(look.pixelSize);
    return font;
}

QFont paperFont(const LookFont& look) {
    QFont font = fontOf(look);
    font.setPointSize(look.pointSize());
    return font;
}

}  // namespace trekkomat
