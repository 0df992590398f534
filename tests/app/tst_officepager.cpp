// The page area: the pages' picture, where the pager places them and which
// one it shows.

#include "app/officepager.h"
#include "support/pixelprobe.h"

#include <QTest>

using namespace Qt::StringLiterals;
using trekkomat::testing::pixelMismatch;

class TestOfficePager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pixels_data();
    void pixels();

    void pagerPlacesPages_data();
    void pagerPlacesPages();
    void pagerShowsOnlyActivePage_data();
    void pagerShowsOnlyActivePage();
};

void TestOfficePager::pixels_data() {
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<int>("tolerance");

    QTest::newRow("page top") << QPoint(300, 1) << QColor(0xDAEAFD) << 2;
    QTest::newRow("page upper middle") << QPoint(300, 132) << QColor(0xCF, 0xE2, 0xFB) << 3;
    QTest::newRow("page lower half") << QPoint(300, 266) << QColor(0xC4DAFA) << 0;
    QTest::newRow("page foot") << QPoint(300, -2) << QColor(0xC4DAFA) << 0;
    QTest::newRow("page border left") << QPoint(0, 300) << QColor(0x8DB2E3) << 0;
    QTest::newRow("page border right") << QPoint(-1, 300) << QColor(0x8DB2E3) << 0;
    QTest::newRow("page border top") << QPoint(300, 0) << QColor(0x8DB2E3) << 0;
    QTest::newRow("page border bottom") << QPoint(300, -1) << QColor(0x8DB2E3) << 0;
}

void TestOfficePager::pixels() {
    QFETCH(QPoint, offset);
    QFETCH(QColor, expected);
    QFETCH(int, tolerance);

    OfficePage page;
    page.resize(712, 531);
    const QRect anchor = page.rect();
    const QString mismatch = pixelMismatch(page, anchor, offset, expected, tolerance);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestOfficePager::pagerPlacesPages_data() {
    QTest::addColumn<QSize>("pagerSize");
    QTest::addColumn<QRect>("pageRect");

    QTest::newRow("design size") << QSize(715, 535) << QRect(2, 2, 712, 531);
    QTest::newRow("maximised") << QSize(1280, 900) << QRect(2, 2, 1277, 896);
}

void TestOfficePager::pagerPlacesPages() {
    QFETCH(QSize, pagerSize);
    QFETCH(QRect, pageRect);

    OfficePager pager;
    pager.resize(715, 535);
    auto* first = new OfficePage;
    auto* second = new OfficePage;
    pager.addPage(first);
    pager.addPage(second);
    pager.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pager));
    pager.resize(pagerSize);

    QCOMPARE(pager.count(), 2);
    QCOMPARE(first->parentWidget(), &pager);
    QCOMPARE(second->parentWidget(), &pager);
    QCOMPARE(first->geometry(), pageRect);
    QCOMPARE(second->geometry(), pageRect);
    QCOMPARE(pager.focusPolicy(), Qt::NoFocus);
}

void TestOfficePager::pagerShowsOnlyActivePage_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expectedActive");

    QTest::newRow("first page after adding") << -99 << 0;
    QTest::newRow("second page") << 1 << 1;
    QTest::newRow("third page") << 2 << 2;
    QTest::newRow("past the end") << 3 << 0;
    QTest::newRow("negative") << -1 << 0;
}

void TestOfficePager::pagerShowsOnlyActivePage() {
    QFETCH(int, index);
    QFETCH(int, expectedActive);

    OfficePager pager;
    pager.resize(715, 535);
    for (int i = 0; i < 3; ++i) {
        pager.addPage(new OfficePage);
    }
    pager.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pager));
    if (index != -99) {
        pager.setActivePageIndex(index);
    }
    QCOMPARE(pager.activePageIndex(), expectedActive);
    for (int i = 0; i < pager.count(); ++i) {
        QCOMPARE(pager.page(i)->isVisible(), i == expectedActive);
    }
}

QTEST_MAIN(TestOfficePager)
#include "tst_officepager.moc"
