// The Tahoma font the window and the printout are drawn with.

#include "print/fonts.h"

#include <QFile>
#include <QFontInfo>
#include <QTest>

using namespace Qt::StringLiterals;
using trekkomat::tahomaFont;

class TestFonts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matchesTahoma_data();
    void matchesTahoma();
};

void TestFonts::matchesTahoma_data() {
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");

    QTest::newRow("window font") << 13 << false;
    QTest::newRow("bold") << 13 << true;
    QTest::newRow("other size") << 11 << false;
}

void TestFonts::matchesTahoma() {
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);

    if (!QFile::exists(u"/usr/share/wine/fonts/tahoma.ttf"_s)) {
        QSKIP("Wine's Tahoma is not installed");
    }
    const QFont font = tahomaFont(pixelSize, bold);
    QCOMPARE(font.family(), u"Tahoma"_s);
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(font.bold(), bold);
    // The font actually matched, not a substitute under the requested name.
    const QFontInfo matched(font);
    QCOMPARE(matched.family(), u"Tahoma"_s);
    QCOMPARE(matched.bold(), bold);
    QCOMPARE(matched.pixelSize(), pixelSize);
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
