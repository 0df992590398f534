// The caption bar: its picture, its tabs and buttons under the mouse and the
// keyboard, collapsing, and the band that moves the window.

#include "app/captionbar.h"
#include "print/fonts.h"
#include "support/pixelprobe.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <memory>

using namespace Qt::StringLiterals;
using trekkomat::tahomaFont;
using trekkomat::testing::hover;
using trekkomat::testing::pixelMismatch;
using trekkomat::testing::showActive;

namespace {

std::unique_ptr<CaptionBar> makeBar(int width = 715) {
    auto bar = std::make_unique<CaptionBar>();
    bar->setFont(tahomaFont());
    bar->resize(width, 61);
    return bar;
}

// The bar put into one state for a pixel check; sample points are offsets
// from the anchor.
struct Scene {
    std::unique_ptr<CaptionBar> bar;
    QRect anchor;
};

Scene makeScene(const QString& name) {
    auto bar = makeBar(name == u"bar wide" ? 1000 : 715);
    CaptionBar& b = *bar;
    QRect anchor = b.rect();
    if (name == u"active tab") {
        anchor = b.tabRect(0);
    } else if (name == u"hot tab") {
        anchor = b.tabRect(1);
        hover(b, anchor.center());
    } else if (name.startsWith(u"close")) {
        anchor = b.closeButtonRect();
    } else if (name.startsWith(u"help")) {
        anchor = b.helpButtonRect();
    }
    if (name.endsWith(u"hot")) {
        hover(b, anchor.center());
    } else if (name.endsWith(u"down")) {
        hover(b, anchor.center());
        QMouseEvent press(QEvent::MouseButtonPress, anchor.center(), b.mapToGlobal(anchor.center()),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&b, &press);
    }
    return {std::move(bar), anchor};
}

QPoint gapBetweenTabs(const CaptionBar& bar) {
    return {bar.tabRect(0).right() + 2, 40};
}

void wheel(QWidget* widget, int angle) {
    const QPointF pos(40, 40);
    QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

class TestCaptionBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pixels_data();
    void pixels();

    void barGeometry_data();
    void barGeometry();
    void tabPress_data();
    void tabPress();
    void setActiveTabIsSilent_data();
    void setActiveTabIsSilent();
    void arrowKeysWrap_data();
    void arrowKeysWrap();
    void wheelStopsAtEnds_data();
    void wheelStopsAtEnds();
    void captionButtons_data();
    void captionButtons();
    void helpToolTip();
    void collapseByClicks_data();
    void collapseByClicks();
    void collapseByCtrlF1();
    void captionBandPresses_data();
    void captionBandPresses();
};

void TestCaptionBar::pixels_data() {
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<int>("tolerance");

    const QColor rowMiddle(0xA6, 0xC4, 0xEF);
    // Caption bar at rest.
    QTest::newRow("band") << u"bar"_s << QPoint(300, 10) << QColor(0x88AEE4) << 0;
    QTest::newRow("band border top") << u"bar"_s << QPoint(300, 0) << QColor(0xAECAF0) << 0;
    QTest::newRow("band border bottom") << u"bar"_s << QPoint(300, 26) << QColor(0xAECAF0) << 0;
    QTest::newRow("band border left") << u"bar"_s << QPoint(0, 13) << QColor(0xAECAF0) << 0;
    QTest::newRow("tab row left end") << u"bar"_s << QPoint(1, 40) << QColor(0x88AEE4) << 3;
    QTest::newRow("tab row middle") << u"bar"_s << QPoint(357, 40) << rowMiddle << 3;
    QTest::newRow("tab row right end") << u"bar"_s << QPoint(713, 40) << QColor(0xC4DAFA) << 3;
    QTest::newRow("strip top border") << u"bar"_s << QPoint(300, 53) << QColor(0x8DB2E3) << 0;
    QTest::newRow("strip") << u"bar"_s << QPoint(300, 54) << QColor(0xC4DAFA) << 0;
    QTest::newRow("strip left border") << u"bar"_s << QPoint(4, 54) << QColor(0x8DB2E3) << 0;
    QTest::newRow("strip right border") << u"bar"_s << QPoint(710, 54) << QColor(0x8DB2E3) << 0;
    QTest::newRow("left of strip") << u"bar"_s << QPoint(2, 54) << QColor(0xC4DAFA) << 0;
    QTest::newRow("bottom edge") << u"bar"_s << QPoint(300, 58) << QColor(0xC4DAFA) << 0;
    QTest::newRow("close at rest: band") << u"close"_s << QPoint(2, 13) << QColor(0x88AEE4) << 0;
    QTest::newRow("close glyph") << u"close"_s << QPoint(7, 7) << QColor(0x1F3D6B) << 8;
    QTest::newRow("help at rest: row") << u"help"_s << QPoint(1, 1) << QColor(0xC4DAFA) << 4;
    QTest::newRow("wide: strip follows")
        << u"bar wide"_s << QPoint(995, 54) << QColor(0x8DB2E3) << 0;
    QTest::newRow("wide: row right end")
        << u"bar wide"_s << QPoint(998, 40) << QColor(0xC4DAFA) << 3;

    // Tabs.
    QTest::newRow("active tab top") << u"active tab"_s << QPoint(3, 1) << QColor(0xC4DCFC) << 4;
    QTest::newRow("active tab foot") << u"active tab"_s << QPoint(3, 25) << QColor(0xE9F1FA) << 4;
    QTest::newRow("active tab left") << u"active tab"_s << QPoint(0, 13) << QColor(Qt::black) << 0;
    QTest::newRow("active tab top line")
        << u"active tab"_s << QPoint(3, 0) << QColor(Qt::black) << 0;
    QTest::newRow("active tab right")
        << u"active tab"_s << QPoint(-1, 13) << QColor(Qt::black) << 0;
    QTest::newRow("active tab open into strip")
        << u"active tab"_s << QPoint(3, 26) << QColor(0xC4DAFA) << 0;
    QTest::newRow("hot tab upper") << u"hot tab"_s << QPoint(3, 3) << QColor(0xFFF4CC) << 0;
    QTest::newRow("hot tab foot") << u"hot tab"_s << QPoint(3, 25) << QColor(0xFFD091) << 6;

    // The caption bar's buttons.
    QTest::newRow("close hot upper") << u"close hot"_s << QPoint(2, 2) << QColor(0xFF8483) << 0;
    QTest::newRow("close hot lower") << u"close hot"_s << QPoint(2, 14) << QColor(0xE36162) << 6;
    QTest::newRow("close hot border") << u"close hot"_s << QPoint(0, 8) << QColor(0x9B3D3D) << 2;
    QTest::newRow("close down") << u"close down"_s << QPoint(2, 2) << QColor(0xFF6666) << 0;
    QTest::newRow("close down border") << u"close down"_s << QPoint(0, 8) << QColor(0x893636) << 2;
    QTest::newRow("help hot upper") << u"help hot"_s << QPoint(10, 1) << QColor(0xFFFDEB) << 16;
    QTest::newRow("help hot lower") << u"help hot"_s << QPoint(10, 18) << QColor(0xFFE9A4) << 16;
    QTest::newRow("help hot border") << u"help hot"_s << QPoint(0, 10) << QColor(0xDBCE99) << 2;
    QTest::newRow("help down upper") << u"help down"_s << QPoint(10, 1) << QColor(0xF1AF76) << 16;
    QTest::newRow("help down border") << u"help down"_s << QPoint(0, 10) << QColor(0x7B6645) << 2;
}

void TestCaptionBar::pixels() {
    QFETCH(QString, scene);
    QFETCH(QPoint, offset);
    QFETCH(QColor, expected);
    QFETCH(int, tolerance);

    const auto [bar, anchor] = makeScene(scene);
    const QString mismatch = pixelMismatch(*bar, anchor, offset, expected, tolerance);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestCaptionBar::barGeometry_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("close");
    QTest::addColumn<QRect>("help");
    QTest::addColumn<QRect>("strip");

    QTest::newRow("design width") << 715 << QRect(693, 4, 16, 16) << QRect(689, 31, 20, 20)
                                  << QRect(4, 53, 707, 3);
    QTest::newRow("maximised") << 1280 << QRect(1258, 4, 16, 16) << QRect(1254, 31, 20, 20)
                               << QRect(4, 53, 1272, 3);
}

void TestCaptionBar::barGeometry() {
    QFETCH(int, width);
    QFETCH(QRect, close);
    QFETCH(QRect, help);
    QFETCH(QRect, strip);

    const auto bar = makeBar(width);
    QCOMPARE(bar->height(), 61);
    QCOMPARE(bar->closeButtonRect(), close);
    QCOMPARE(bar->helpButtonRect(), help);
    QCOMPARE(bar->pageStripRect(), strip);

    // Tabs: text plus 20 px either side, from x = 14, 4 px apart.
    const QFontMetrics metrics(tahomaFont());
    const QRect lotto = bar->tabRect(0);
    const QRect helpTab = bar->tabRect(1);
    QCOMPARE(lotto, QRect(14, 27, metrics.horizontalAdvance(u"Lotto"_s) + 40, 26));
    QCOMPARE(helpTab, QRect(lotto.right() + 5, 27, metrics.horizontalAdvance(u"Help"_s) + 40, 26));
    QVERIFY(bar->tabRect(2).isNull());
}

void TestCaptionBar::tabPress_data() {
    QTest::addColumn<int>("tab");  // -1: the gap between the tabs
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("expectedActive");
    QTest::addColumn<bool>("raises");

    QTest::newRow("other tab") << 1 << Qt::LeftButton << 1 << true;
    QTest::newRow("other tab, right button") << 1 << Qt::RightButton << 1 << true;
    QTest::newRow("other tab, middle button") << 1 << Qt::MiddleButton << 1 << true;
    QTest::newRow("active tab") << 0 << Qt::LeftButton << 0 << false;
    QTest::newRow("between the tabs") << -1 << Qt::LeftButton << 0 << false;
}

void TestCaptionBar::tabPress() {
    QFETCH(int, tab);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, expectedActive);
    QFETCH(bool, raises);

    const auto bar = makeBar();
    QSignalSpy changed(bar.get(), &CaptionBar::tabChanged);
    const QPoint at = tab >= 0 ? bar->tabRect(tab).center() : gapBetweenTabs(*bar);
    QTest::mouseClick(bar.get(), button, {}, at);

    QCOMPARE(bar->activeTab(), expectedActive);
    QCOMPARE(changed.count(), raises ? 1 : 0);
    if (raises) {
        QCOMPARE(changed.at(0).at(0).toInt(), expectedActive);
    }
}

void TestCaptionBar::setActiveTabIsSilent_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expectedActive");

    QTest::newRow("other tab") << 1 << 1;
    QTest::newRow("same tab") << 0 << 0;
    QTest::newRow("past the end") << 2 << 0;
    QTest::newRow("negative") << -1 << 0;
}

void TestCaptionBar::setActiveTabIsSilent() {
    QFETCH(int, index);
    QFETCH(int, expectedActive);

    const auto bar = makeBar();
    QSignalSpy changed(bar.get(), &CaptionBar::tabChanged);
    bar->setActiveTab(index);
    QCOMPARE(bar->activeTab(), expectedActive);
    QCOMPARE(changed.count(), 0);
}

void TestCaptionBar::arrowKeysWrap_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("expected");

    QTest::newRow("right from first") << 0 << Qt::Key_Right << 1;
    QTest::newRow("right from last wraps") << 1 << Qt::Key_Right << 0;
    QTest::newRow("left from first wraps") << 0 << Qt::Key_Left << 1;
    QTest::newRow("left from last") << 1 << Qt::Key_Left << 0;
}

void TestCaptionBar::arrowKeysWrap() {
    QFETCH(int, start);
    QFETCH(Qt::Key, key);
    QFETCH(int, expected);

    const auto bar = makeBar();
    QCOMPARE(bar->focusPolicy(), Qt::TabFocus);
    bar->setActiveTab(start);
    QSignalSpy changed(bar.get(), &CaptionBar::tabChanged);
    QTest::keyClick(bar.get(), key);
    QCOMPARE(bar->activeTab(), expected);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), expected);
}

void TestCaptionBar::wheelStopsAtEnds_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("collapsed");
    QTest::addColumn<int>("angle");  // positive: away from the user
    QTest::addColumn<int>("expected");

    QTest::newRow("away: previous") << 1 << false << 120 << 0;
    QTest::newRow("toward: next") << 0 << false << -120 << 1;
    QTest::newRow("away at first stays") << 0 << false << 120 << 0;
    QTest::newRow("toward at last stays") << 1 << false << -120 << 1;
    QTest::newRow("half a notch") << 0 << false << -60 << 0;
    QTest::newRow("collapsed ignores") << 0 << true << -120 << 0;
}

void TestCaptionBar::wheelStopsAtEnds() {
    QFETCH(int, start);
    QFETCH(bool, collapsed);
    QFETCH(int, angle);
    QFETCH(int, expected);

    const auto bar = makeBar();
    bar->setActiveTab(start);
    bar->setCollapsed(collapsed);
    QSignalSpy changed(bar.get(), &CaptionBar::tabChanged);
    wheel(bar.get(), angle);
    QCOMPARE(bar->activeTab(), expected);
    QCOMPARE(changed.count(), expected != start ? 1 : 0);
}

void TestCaptionBar::captionButtons_data() {
    QTest::addColumn<bool>("onClose");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("releaseInside");
    QTest::addColumn<int>("closeClicks");
    QTest::addColumn<int>("helpClicks");

    QTest::newRow("close") << true << Qt::LeftButton << true << 1 << 0;
    QTest::newRow("help") << false << Qt::LeftButton << true << 0 << 1;
    QTest::newRow("close, let go elsewhere") << true << Qt::LeftButton << false << 0 << 0;
    QTest::newRow("help, let go elsewhere") << false << Qt::LeftButton << false << 0 << 0;
    QTest::newRow("close, right button") << true << Qt::RightButton << true << 0 << 0;
}

void TestCaptionBar::captionButtons() {
    QFETCH(bool, onClose);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, releaseInside);
    QFETCH(int, closeClicks);
    QFETCH(int, helpClicks);

    const auto bar = makeBar();
    QSignalSpy closed(bar.get(), &CaptionBar::closeClicked);
    QSignalSpy helped(bar.get(), &CaptionBar::helpClicked);
    QSignalSpy changed(bar.get(), &CaptionBar::tabChanged);
    const QRect target = onClose ? bar->closeButtonRect() : bar->helpButtonRect();
    QTest::mousePress(bar.get(), button, {}, target.center());
    QTest::mouseRelease(bar.get(), button, {}, releaseInside ? target.center() : QPoint(300, 10));

    QCOMPARE(closed.count(), closeClicks);
    QCOMPARE(helped.count(), helpClicks);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(bar->activeTab(), 0);
}

void TestCaptionBar::helpToolTip() {
    const auto bar = makeBar();
    bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
    const QPoint at = bar->helpButtonRect().center();
    QHelpEvent event(QEvent::ToolTip, at, bar->mapToGlobal(at));
    QCoreApplication::sendEvent(bar.get(), &event);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), u"Help"_s);
    QToolTip::hideText();
}

void TestCaptionBar::collapseByClicks_data() {
    QTest::addColumn<QList<int>>("clicks");  // tab indexes; -1 waits out the click period
    QTest::addColumn<bool>("collapsed");

    QTest::newRow("one click on the active tab") << QList<int>{0} << false;
    QTest::newRow("two quick clicks") << QList<int>{0, 0} << true;
    QTest::newRow("four quick clicks") << QList<int>{0, 0, 0, 0} << false;
    QTest::newRow("two clicks, slow") << QList<int>{0, -1, 0} << false;
    QTest::newRow("after a switch, two clicks") << QList<int>{1, 1, 1} << false;
    QTest::newRow("after a switch, three clicks") << QList<int>{1, 1, 1, 1} << true;
}

void TestCaptionBar::collapseByClicks() {
    QFETCH(QList<int>, clicks);
    QFETCH(bool, collapsed);

    const auto bar = makeBar();
    QSignalSpy toggled(bar.get(), &CaptionBar::collapsedChanged);
    for (const int tab : clicks) {
        if (tab < 0) {
            QTest::qWait(700);
        } else {
            QTest::mouseClick(bar.get(), Qt::LeftButton, {}, bar->tabRect(tab).center());
        }
    }
    QCOMPARE(bar->isCollapsed(), collapsed);
    QCOMPARE(bar->height(), collapsed ? 53 : 61);
    QCOMPARE(bar->pageStripRect().isEmpty(), collapsed);
    if (collapsed) {
        QVERIFY(!toggled.isEmpty());
        QCOMPARE(toggled.constLast().at(0).toBool(), true);
    }
}

void TestCaptionBar::collapseByCtrlF1() {
    QWidget window;
    auto* bar = new CaptionBar(&window);
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(0, 100, 50, 50);
    window.resize(715, 200);
    QVERIFY(showActive(window));
    other->setFocus();

    // Pressed anywhere in the program, not only on the bar.
    QTest::keyClick(other, Qt::Key_F1, Qt::ControlModifier);
    QVERIFY(bar->isCollapsed());
    QTest::keyClick(other, Qt::Key_F1);
    QVERIFY(bar->isCollapsed());
    QTest::keyClick(other, Qt::Key_F1, Qt::ControlModifier);
    QVERIFY(!bar->isCollapsed());
}

void TestCaptionBar::captionBandPresses_data() {
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<bool>("opensMenu");

    QTest::newRow("band") << QPoint(300, 10) << Qt::LeftButton << true << false;
    QTest::newRow("band, middle button") << QPoint(300, 10) << Qt::MiddleButton << true << false;
    QTest::newRow("band, right button") << QPoint(300, 10) << Qt::RightButton << false << true;
    QTest::newRow("top edge") << QPoint(300, 2) << Qt::LeftButton << false << false;
    QTest::newRow("top edge, right button") << QPoint(300, 1) << Qt::RightButton << false << false;
    QTest::newRow("below the top edge, right button")
        << QPoint(300, 3) << Qt::RightButton << false << true;
    QTest::newRow("left edge") << QPoint(2, 10) << Qt::LeftButton << false << false;
    QTest::newRow("left edge, right button") << QPoint(2, 10) << Qt::RightButton << false << false;
    QTest::newRow("right edge") << QPoint(710, 10) << Qt::LeftButton << false << false;
    QTest::newRow("right edge, right button")
        << QPoint(709, 20) << Qt::RightButton << false << false;
    QTest::newRow("inside the right edge, right button")
        << QPoint(708, 20) << Qt::RightButton << false << true;
    QTest::newRow("close button") << QPoint(700, 10) << Qt::LeftButton << false << false;
    QTest::newRow("band's painted foot") << QPoint(300, 26) << Qt::LeftButton << true << false;
    QTest::newRow("band's painted foot, right button")
        << QPoint(300, 26) << Qt::RightButton << false << true;
    QTest::newRow("band's lowest row") << QPoint(300, 27) << Qt::LeftButton << true << false;
    QTest::newRow("band's lowest row, right button")
        << QPoint(300, 27) << Qt::RightButton << false << true;
    QTest::newRow("band's lowest row, left edge")
        << QPoint(2, 27) << Qt::LeftButton << false << false;
    QTest::newRow("first row below the band")
        << QPoint(300, 28) << Qt::LeftButton << false << false;
    QTest::newRow("first row below the band, right button")
        << QPoint(300, 28) << Qt::RightButton << false << false;
    QTest::newRow("a tab's top row") << QPoint(30, 27) << Qt::LeftButton << false << false;
    QTest::newRow("a tab's top row, right button")
        << QPoint(30, 27) << Qt::RightButton << false << false;
    QTest::newRow("tab row") << QPoint(400, 40) << Qt::LeftButton << false << false;
    QTest::newRow("tab row, right button") << QPoint(400, 40) << Qt::RightButton << false << false;
}

// The band moves the window and opens the system menu, outside its dead
// edges, and never takes the keyboard from the field being typed in.
void TestCaptionBar::captionBandPresses() {
    QFETCH(QPoint, press);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, moves);
    QFETCH(bool, opensMenu);

    QWidget window(nullptr, Qt::FramelessWindowHint);
    auto* bar = new CaptionBar(&window);
    bar->setGeometry(0, 0, 715, 61);
    auto* field = new QLineEdit(&window);
    field->setGeometry(10, 100, 100, 24);
    window.resize(715, 200);
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    field->setFocus();
    QSignalSpy menu(bar, &CaptionBar::systemMenuRequested);
    const QPoint before = window.pos();

    const QPoint travel(40, 25);
    QTest::mousePress(bar, button, {}, press);
    QTest::mouseMove(bar, press + travel);
    QTest::mouseRelease(bar, button, {}, press + travel);
    QCOMPARE(window.pos(), moves ? before + travel : before);
    QCOMPARE(menu.count(), opensMenu ? 1 : 0);
    if (opensMenu) {
        QCOMPARE(menu.constFirst().constFirst().toPoint(), bar->mapToGlobal(press));
    }
    QCOMPARE(QApplication::focusWidget(), field);
    // Typed as the desktop delivers keys: to the window, which hands them on.
    QTest::keyClick(window.windowHandle(), Qt::Key_4);
    QTest::keyClick(window.windowHandle(), Qt::Key_2);
    QCOMPARE(field->text(), u"42"_s);
}

QTEST_MAIN(TestCaptionBar)
#include "tst_captionbar.moc"
