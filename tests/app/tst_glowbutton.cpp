// The glow button: its picture in each state, its access key and its focus
// frame.

#include "app/glowbutton.h"
#include "print/fonts.h"
#include "support/pixelprobe.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using trekkomat::tahomaFont;
using trekkomat::testing::hover;
using trekkomat::testing::pixelMismatch;
using trekkomat::testing::showActive;

class TestGlowButton : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pixels_data();
    void pixels();

    void accessKey_data();
    void accessKey();
    void sharedAccessKey_data();
    void sharedAccessKey();
    void focusFrameOnlyForKeyboard_data();
    void focusFrameOnlyForKeyboard();
};

void TestGlowButton::pixels_data() {
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<int>("tolerance");

    QTest::newRow("rest upper") << u"glow rest"_s << QPoint(5, 1) << QColor(0xC8DBEE) << 4;
    QTest::newRow("rest upper foot") << u"glow rest"_s << QPoint(5, 14) << QColor(0xC9DDF6) << 4;
    QTest::newRow("rest lower") << u"glow rest"_s << QPoint(5, 15) << QColor(0xC0D4ED) << 4;
    QTest::newRow("rest lower foot") << u"glow rest"_s << QPoint(5, 29) << QColor(0xD0E1F7) << 4;
    QTest::newRow("rest border") << u"glow rest"_s << QPoint(0, 15) << QColor(0x9BB9E0) << 0;
    QTest::newRow("rest border top") << u"glow rest"_s << QPoint(45, 0) << QColor(0x9BB9E0) << 0;
    QTest::newRow("hot upper") << u"glow hot"_s << QPoint(5, 1) << QColor(0xFFFDEB) << 8;
    QTest::newRow("hot upper foot") << u"glow hot"_s << QPoint(5, 13) << QColor(0xFFECAC) << 8;
    QTest::newRow("hot lower") << u"glow hot"_s << QPoint(5, 15) << QColor(0xFFDA59) << 8;
    QTest::newRow("hot border") << u"glow hot"_s << QPoint(0, 15) << QColor(0xDBCE99) << 0;
    QTest::newRow("down upper") << u"glow down"_s << QPoint(5, 1) << QColor(0xF1AF76) << 8;
    QTest::newRow("down lower") << u"glow down"_s << QPoint(5, 15) << QColor(0xF1720E) << 8;
    QTest::newRow("down border") << u"glow down"_s << QPoint(0, 15) << QColor(0x7B6645) << 0;
    QTest::newRow("disabled upper") << u"glow disabled"_s << QPoint(5, 1) << QColor(0xF2F2F2) << 0;
    QTest::newRow("disabled lower") << u"glow disabled"_s << QPoint(5, 15) << QColor(0xB6B6B6) << 6;
    QTest::newRow("disabled border")
        << u"glow disabled"_s << QPoint(0, 15) << QColor(0xB6B6B6) << 0;
}

void TestGlowButton::pixels() {
    QFETCH(QString, scene);
    QFETCH(QPoint, offset);
    QFETCH(QColor, expected);
    QFETCH(int, tolerance);

    GlowButton button;
    button.setFont(tahomaFont());
    button.setText(u"&Start"_s);
    button.resize(91, 31);
    if (scene == u"glow hot") {
        hover(button, button.rect().center());
    } else if (scene == u"glow down") {
        button.setDown(true);
    } else if (scene == u"glow disabled") {
        button.setEnabled(false);
    }
    const QRect anchor = button.rect();
    const QString mismatch = pixelMismatch(button, anchor, offset, expected, tolerance);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestGlowButton::accessKey_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("clicks");

    QTest::newRow("Alt+S") << u"&Start"_s << Qt::KeyboardModifiers(Qt::AltModifier) << true << true
                           << 1;
    QTest::newRow("letter inside the caption")
        << u"Op&slaan"_s << Qt::KeyboardModifiers(Qt::AltModifier) << true << true << 1;
    QTest::newRow("S alone") << u"&Start"_s << Qt::KeyboardModifiers() << true << true << 0;
    QTest::newRow("hidden button")
        << u"&Start"_s << Qt::KeyboardModifiers(Qt::AltModifier) << false << true << 0;
    QTest::newRow("disabled button")
        << u"&Start"_s << Qt::KeyboardModifiers(Qt::AltModifier) << true << false << 0;
    QTest::newRow("&& is no access key")
        << u"&&Start"_s << Qt::KeyboardModifiers(Qt::AltModifier) << true << true << 0;
}

void TestGlowButton::accessKey() {
    QFETCH(QString, caption);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, shown);
    QFETCH(bool, enabled);
    QFETCH(int, clicks);

    QWidget window;
    window.resize(200, 100);
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    auto* button = new GlowButton(&window);
    button->setText(caption);
    button->setGeometry(10, 10, 91, 31);
    button->setVisible(shown);
    button->setEnabled(enabled);
    QSignalSpy clicked(button, &GlowButton::clicked);
    QVERIFY(showActive(window));
    other->setFocus();

    QTest::keyClick(other, Qt::Key_S, modifiers);
    if (clicks > 0) {
        QTRY_COMPARE(clicked.count(), clicks);
    } else {
        QTest::qWait(250);  // a click from a key comes after a short press animation
        QCOMPARE(clicked.count(), 0);
    }
}

void TestGlowButton::sharedAccessKey_data() {
    QTest::addColumn<bool>("saveFirstInTabOrder");
    QTest::addColumn<QString>("startState");  // "shown", "hidden" or "disabled"
    QTest::addColumn<bool>("focusOnSave");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("startClicks");
    QTest::addColumn<int>("saveClicks");

    QTest::newRow("the first in tab order clicks") << false << u"shown"_s << false << 1 << 1 << 0;
    QTest::newRow("tab order decides, not creation") << true << u"shown"_s << false << 1 << 0 << 1;
    QTest::newRow("every press clicks the same button")
        << false << u"shown"_s << false << 3 << 3 << 0;
    QTest::newRow("with the focus on the other one") << false << u"shown"_s << true << 2 << 2 << 0;
    QTest::newRow("the first hidden: the second clicks")
        << false << u"hidden"_s << false << 2 << 0 << 2;
    QTest::newRow("the first disabled: the second clicks")
        << false << u"disabled"_s << false << 1 << 0 << 1;
}

// Two buttons with the same access key: Alt with it clicks, and never moves
// the focus between them.
void TestGlowButton::sharedAccessKey() {
    QFETCH(bool, saveFirstInTabOrder);
    QFETCH(QString, startState);
    QFETCH(bool, focusOnSave);
    QFETCH(int, presses);
    QFETCH(int, startClicks);
    QFETCH(int, saveClicks);

    QWidget window;
    window.resize(300, 100);
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    auto* start = new GlowButton(&window);
    start->setText(u"&Start"_s);
    start->setGeometry(10, 10, 91, 31);
    auto* save = new GlowButton(&window);
    save->setText(u"&Save"_s);
    save->setGeometry(110, 10, 91, 31);
    if (saveFirstInTabOrder) {
        QWidget::setTabOrder(save, start);
    }
    start->setVisible(startState != u"hidden");
    start->setEnabled(startState != u"disabled");
    QSignalSpy startClicked(start, &GlowButton::clicked);
    QSignalSpy saveClicked(save, &GlowButton::clicked);
    QVERIFY(showActive(window));
    QWidget* focus = focusOnSave ? static_cast<QWidget*>(save) : other;
    focus->setFocus();

    for (int i = 1; i <= presses; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTRY_COMPARE(startClicked.count() + saveClicked.count(), i);
    }
    QTest::qWait(150);  // a click from a key comes after a short press animation
    QCOMPARE(startClicked.count(), startClicks);
    QCOMPARE(saveClicked.count(), saveClicks);
    QCOMPARE(QApplication::focusWidget(), focus);
}

void TestGlowButton::focusFrameOnlyForKeyboard_data() {
    QTest::addColumn<bool>("byKeyboard");

    QTest::newRow("Tab key") << true;
    QTest::newRow("mouse") << false;
}

void TestGlowButton::focusFrameOnlyForKeyboard() {
    QFETCH(bool, byKeyboard);

    QWidget window;
    window.resize(200, 100);
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    auto* button = new GlowButton(&window);
    button->setGeometry(10, 10, 91, 31);
    QVERIFY(showActive(window));
    other->setFocus();
    if (byKeyboard) {
        QTest::keyClick(other, Qt::Key_Tab);
    } else {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QVERIFY(button->hasFocus());

    // The frame runs 3 px inside the border; without it, row 3 of a button
    // without text holds only the pale gradient.
    const QImage image = button->grab().toImage();
    int dark = 0;
    for (int x = 3; x < 40; ++x) {
        dark += image.pixelColor(x, 3).lightness() < 60 ? 1 : 0;
    }
    QCOMPARE(dark > 0, byKeyboard);
}

QTEST_MAIN(TestGlowButton)
#include "tst_glowbutton.moc"
