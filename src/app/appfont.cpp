#include "appfont.h"

#include <QFontDatabase>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// fontconfig does not scan Wine's folder, so these are known to no one until
// they are registered with the application.
const QStringList kWineTahomaFiles{u"/usr/share/wine/fonts/tahoma.ttf"_s,
                                   u"/usr/share/wine/fonts/tahomabd.ttf"_s};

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

}  // namespace

QFont tahomaFont(int pixelSize, bool bold) {
    // Registering fonts is slow and must happen once per process.
    static const QString family = resolveTahomaFamily();

    // "Sans Serif" is only a name for the matcher; the style hint is what
    // steers it to a sans font when that name means nothing to the system.
    QFont font(family.isEmpty() ? u"Sans Serif"_s : family);
    if (family.isEmpty()) {
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
