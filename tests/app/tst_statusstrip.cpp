// The status strip: its picture and the panel that grows with its text.

#include "app/statusstrip.h"
#include "print/fonts.h"
#include "support/pixelprobe.h"

#include <QTest>

using namespace Qt::StringLiterals;
using trekkomat::tahomaFont;
using trekkomat::testing::pixelMismatch;

class TestStatusStrip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pixels_data();
    void pixels();

    void statusPanelFollowsText_data();
    void statusPanelFollowsText();
};

void TestStatusStrip::pixels_data() {
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<int>("tolerance");

    QTest::newRow("strip border top") << u"status"_s << QPoint(400, 0) << QColor(0x88AEE4) << 0;
    QTest::newRow("strip border bottom") << u"status"_s << QPoint(400, -1) << QColor(0x88AEE4) << 0;
    QTest::newRow("strip border right") << u"status"_s << QPoint(-1, 9) << QColor(0x88AEE4) << 0;
    QTest::newRow("panel border left")
        << u"status panel"_s << QPoint(0, 7) << QColor(0x8DB2E3) << 0;
    QTest::newRow("panel border right")
        << u"status panel"_s << QPoint(-1, 7) << QColor(0x8DB2E3) << 0;
    QTest::newRow("panel upper") << u"status panel"_s << QPoint(5, 1) << QColor(0xC6DDFA) << 18;
    QTest::newRow("panel lower") << u"status panel"_s << QPoint(5, 8) << QColor(0x82A9E2) << 0;
    QTest::newRow("panel foot") << u"status panel"_s << QPoint(5, -2) << QColor(0x82A9E2) << 0;
}

void TestStatusStrip::pixels() {
    QFETCH(QString, scene);
    QFETCH(QPoint, offset);
    QFETCH(QColor, expected);
    QFETCH(int, tolerance);

    StatusStrip strip;
    strip.setFont(tahomaFont());
    strip.resize(715, 19);
    const QRect anchor = scene == u"status panel" ? strip.panelRect() : strip.rect();
    const QString mismatch = pixelMismatch(strip, anchor, offset, expected, tolerance);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestStatusStrip::statusPanelFollowsText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("designWidth");

    QTest::newRow("empty") << QString() << true;
    QTest::newRow("short") << u"ab"_s << true;
    QTest::newRow("long") << u"A much longer panel text"_s << false;
}

void TestStatusStrip::statusPanelFollowsText() {
    QFETCH(QString, text);
    QFETCH(bool, designWidth);

    StatusStrip strip;
    strip.setFont(tahomaFont());
    strip.resize(715, 19);
    strip.setPanelText(text);
    const QRect panel = strip.panelRect();
    const int textWidth = QFontMetrics(tahomaFont()).horizontalAdvance(text);
    if (designWidth) {
        QCOMPARE(panel.width(), 36);
    } else {
        QVERIFY(panel.width() > textWidth);
    }
    QVERIFY(strip.rect().contains(panel));
}

QTEST_MAIN(TestStatusStrip)
#include "tst_statusstrip.moc"
