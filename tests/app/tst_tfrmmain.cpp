#include "captionbar.h"
#include "gamelist.h"
#include "glowbutton.h"
#include "gridview.h"
#include "modalboxes.h"
#include "officepager.h"
#include "spinedit.h"
#include "statusstrip.h"
#include "tfrmmain.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWindow>

#include <functional>

using namespace Qt::StringLiterals;
using trekkomat::StartupShow;
using trekkomat::testing::closeMessageBoxes;

namespace {

QStringList gridRow(TfrmMain& w, int row) {
    QStringList texts;
    for (int c = 0; c < w.grdGetallenReeks->model().colCount(); ++c) {
        texts << w.grdGetallenReeks->model().cell(c, row);
    }
    return texts;
}

}  // namespace

class TestTfrmMain : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void componentBounds_data();
    void componentBounds();
    void tabOrder();
    void windowIsFramelessAndCentred();
    void windowManagerMayNotResize();
    void presetsOnlyByUser_data();
    void presetsOnlyByUser();
    void startOutcomes_data();
    void startOutcomes();
    void everyCellIsCentred();
};

void TestTfrmMain::componentBounds_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("bounds");
    QTest::newRow("OfficePager") << u"OfficePager"_s << u"frmMain"_s << QRect(0, 61, 715, 535);
    QTest::newRow("status strip") << u"AdvOfficeStatusBar1"_s << u"frmMain"_s
                                  << QRect(0, 577, 715, 19);
    QTest::newRow("caption bar") << u"CaptionOfficePager"_s << u"frmMain"_s << QRect(0, 0, 715, 61);
    QTest::newRow("draw page") << u"OfficePagerLotto"_s << u"OfficePager"_s
                               << QRect(2, 2, 712, 531);
    QTest::newRow("btnStart") << u"btnStart"_s << u"OfficePagerLotto"_s << QRect(595, 347, 91, 31);
    QTest::newRow("btnPrint") << u"btnPrint"_s << u"OfficePagerLotto"_s << QRect(595, 384, 91, 31);
    QTest::newRow("btnSave") << u"btnSave"_s << u"OfficePagerLotto"_s << QRect(595, 421, 91, 31);
    QTest::newRow("group box") << u"AdvGroupBox2"_s << u"OfficePagerLotto"_s
                               << QRect(5, 5, 702, 324);
    QTest::newRow("grid") << u"grdGetallenReeks"_s << u"AdvGroupBox2"_s << QRect(5, 6, 692, 313);
    QTest::newRow("game list") << u"cmbxLottoGame"_s << u"OfficePagerLotto"_s
                               << QRect(160, 340, 105, 22);
    QTest::newRow("highest") << u"edspTMGetal"_s << u"OfficePagerLotto"_s
                             << QRect(160, 368, 105, 26);
    QTest::newRow("count") << u"edspNummers"_s << u"OfficePagerLotto"_s << QRect(160, 400, 105, 26);
    QTest::newRow("draws") << u"edspTrekkingen"_s << u"OfficePagerLotto"_s
                           << QRect(160, 432, 105, 26);
    QTest::newRow("explanation") << u"lblExplanation"_s << u"OfficePagerUitleg"_s
                                 << QRect(9, 9, 694, 513);
}

void TestTfrmMain::componentBounds() {
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QRect, bounds);
    TfrmMain w;
    auto* widget = w.objectName() == name ? &w : w.findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    QCOMPARE(widget->geometry(), bounds);
}

void TestTfrmMain::tabOrder() {
    TfrmMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QList<QWidget*> expected{
        w.btnStart,    w.btnPrint,    w.btnSave,        w.grdGetallenReeks,   w.cmbxLottoGame,
        w.edspTMGetal, w.edspNummers, w.edspTrekkingen, w.CaptionOfficePager, w.btnStart};
    w.btnStart->setFocus(Qt::TabFocusReason);
    for (QWidget* next : expected.mid(1)) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // A compound widget hands the focus to one of its parts.
        QWidget* focused = QApplication::focusWidget();
        while (focused != nullptr && !expected.contains(focused)) {
            focused = focused->parentWidget();
        }
        QCOMPARE(focused, next);
    }
}

void TestTfrmMain::windowIsFramelessAndCentred() {
    TfrmMain w;
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w.size(), QSize(715, 596));
    // Placed before it is shown: a window manager maps it where Qt thinks it is.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint centred(std::max(0, (work.width() - 715) / 2),
                         std::max(0, (work.height() - 596) / 2));
    QCOMPARE(w.pos(), centred);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.pos(), centred);
    QCOMPARE(w.mapToGlobal(QPoint(0, 0)), centred);
}

void TestTfrmMain::windowManagerMayNotResize() {
    TfrmMain w;
    // Equal minimum and maximum sizes are what a window manager honours.
    QCOMPARE(w.minimumSize(), QSize(715, 596));
    QCOMPARE(w.maximumSize(), QSize(715, 596));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.windowHandle()->resize(815, 696);
    QTRY_COMPARE(w.size(), QSize(715, 596));

    // Maximising lifts the bound; back to normal, it holds again.
    w.showAsStarted(StartupShow::Maximised);
    QTRY_VERIFY(w.isMaximized());
    QTRY_VERIFY(w.width() > 715 || w.height() > 596);
    w.showNormal();
    QTRY_VERIFY(!w.isMaximized());
    QTRY_COMPARE(w.size(), QSize(715, 596));
    QCOMPARE(w.maximumSize(), QSize(715, 596));
}

void TestTfrmMain::presetsOnlyByUser_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("highest");
    QTest::newRow("own game keeps the typed values") << 0 << u"12"_s << u"120"_s;
    QTest::newRow("Duits") << 2 << u"8"_s << u"49"_s;
    QTest::newRow("EuroMillions") << 5 << u"7"_s << u"50"_s;
    QTest::newRow("EuroJackpot") << 6 << u"7"_s << u"50"_s;
}

void TestTfrmMain::presetsOnlyByUser() {
    QFETCH(int, entry);
    TfrmMain w;
    w.edspNummers->setText(u"12"_s);
    w.edspTMGetal->setText(u"120"_s);
    w.cmbxLottoGame->setCurrentIndex(entry);  // from code: nothing applied
    QCOMPARE(w.edspNummers->text(), u"12"_s);
    QCOMPARE(w.edspTMGetal->text(), u"120"_s);

    w.cmbxLottoGame->setCurrentIndex(-1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.cmbxLottoGame->setFocus();
    for (int i = 0; i <= entry; ++i) {
        QTest::keyClick(w.cmbxLottoGame, Qt::Key_Down);
    }
    QCOMPARE(w.cmbxLottoGame->currentIndex(), entry);
    QTEST(w.edspNummers->text(), "count");
    QTEST(w.edspTMGetal->text(), "highest");
    QCOMPARE(w.edspTrekkingen->text(), u"10"_s);
}

void TestTfrmMain::startOutcomes_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("highest");
    QTest::addColumn<QString>("draws");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("rows");  // after Start; -1: untouched
    QTest::newRow("count above highest")
        << 0 << u"7"_s << u"6"_s << u"10"_s
        << u"Aantal getallen kan niet groter zijn dan maximum getal"_s << -1;
    QTest::newRow("empty count") << 0 << QString() << u"45"_s << u"10"_s
                                 << u"Aantal getallen moet minimaal 1 zijn"_s << -1;
    QTest::newRow("too many numbers")
        << 0 << u"6"_s << u"45"_s << u"99999999"_s
        << u"Te veel getallen: (aantal trekkingen + 1) maal aantal getallen mag niet meer dan "
           u"50.000.000 zijn"_s
        << -1;
    QTest::newRow("drawn") << 0 << u"8"_s << u"49"_s << u"25"_s << QString() << 26;
    QTest::newRow("no draws") << 3 << u"6"_s << u"42"_s << u"0"_s << QString() << 1;
    QTest::newRow("no game: cleared only") << -1 << u"6"_s << u"45"_s << u"10"_s << QString() << 11;
    QTest::newRow("extra entry: cleared only")
        << 7 << u"6"_s << u"45"_s << u"10"_s << QString() << 11;
    // Only a draw refuses these; without a standard game Start draws nothing.
    QTest::newRow("no game, empty count: cleared only")
        << -1 << QString() << u"45"_s << u"10"_s << QString() << 11;
    QTest::newRow("extra entry, negative count: cleared only")
        << 7 << u"-3"_s << u"45"_s << u"10"_s << QString() << 11;
    QTest::newRow("no game, too many numbers: cleared only")
        << -1 << u"6"_s << u"45"_s << u"99999999"_s << QString() << 11;
    QTest::newRow("no game, count above highest")
        << -1 << u"7"_s << u"6"_s << u"10"_s
        << u"Aantal getallen kan niet groter zijn dan maximum getal"_s << -1;
}

void TestTfrmMain::startOutcomes() {
    QFETCH(int, entry);
    QFETCH(QString, message);
    QFETCH(int, rows);
    TfrmMain w;
    w.cmbxLottoGame->addItems({u"Extra"_s});
    const QStringList before = gridRow(w, 5);

    w.cmbxLottoGame->setCurrentIndex(entry);
    QFETCH(QString, highest);
    QFETCH(QString, draws);
    QFETCH(QString, count);
    w.edspNummers->setText(count);
    w.edspTMGetal->setText(highest);
    w.edspTrekkingen->setText(draws);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    const QStringList boxes =
        closeMessageBoxes([&] { QTest::mouseClick(w.btnStart, Qt::LeftButton); });
    QCOMPARE(boxes, message.isEmpty() ? QStringList() : QStringList{message});
    const auto& model = w.grdGetallenReeks->model();
    if (rows < 0) {
        QCOMPARE(gridRow(w, 5), before);
        QCOMPARE(model.rowCount(), 11);
        return;
    }
    QCOMPARE(model.rowCount(), rows);
    const bool drawn = entry >= 0 && entry <= 6;
    if (drawn) {
        QCOMPARE(model.colCount(), count.toInt());
        QCOMPARE(model.cell(0, 0), u"B1"_s);
        if (rows > 1) {
            QVERIFY(model.cellNumber(0, rows - 1).has_value());
        }
    } else {
        for (int r = 0; r < model.rowCount(); ++r) {
            QVERIFY(gridRow(w, r).join(QString()).isEmpty());
        }
    }
}

void TestTfrmMain::everyCellIsCentred() {
    TfrmMain w;
    for (int row : {0, 1, 7}) {
        for (int col : {0, 3}) {
            auto h = trekkomat::HAlign::Left;
            auto v = trekkomat::VAlign::Top;
            w.grdGetallenReeks->cellAlignment(row, col, h, v);
            QCOMPARE(h, trekkomat::HAlign::Center);
            QCOMPARE(v, trekkomat::VAlign::Top);
        }
    }
}

QTEST_MAIN(TestTfrmMain)
#include "tst_tfrmmain.moc"
