#include "core/generator.h"
#include "core/seriesdrawer.h"
#include "support/orderedpool.h"

#include <QTest>
#include <QThread>

#include <algorithm>
#include <vector>

using namespace trekkomat;
using Series = std::vector<std::int32_t>;

class TestSeriesDrawer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void generatorSequence();
    void indexStaysBelowN_data();
    void indexStaysBelowN();
    void seedZeroGivesKnownSeries();
    void matchesOrderedPool_data();
    void matchesOrderedPool();
    void matchesSortedPicksForHugeHighest_data();
    void matchesSortedPicksForHugeHighest();
    void seriesAreValid_data();
    void seriesAreValid();
    void clockSeedsDiffer();
};

void TestSeriesDrawer::generatorSequence() {
    Generator g(0);
    const std::uint32_t expected[] = {1u, 134775814u, 3698175007u, 870078620u};
    for (std::uint32_t seed : expected) {
        g.nextIndexBelow(1);
        QCOMPARE(g.seed(), seed);
    }
}

void TestSeriesDrawer::indexStaysBelowN_data() {
    QTest::addColumn<quint32>("n");
    QTest::newRow("1") << 1u;
    QTest::newRow("45") << 45u;
    QTest::newRow("2^31-1") << 2147483647u;
    QTest::newRow("2^32-1") << 4294967295u;
}

void TestSeriesDrawer::indexStaysBelowN() {
    QFETCH(quint32, n);
    // This seed steps to 0xFFFFFFFF, the largest product with n: the index
    // must come out as n - 1 and not reach n.
    Generator g(1298181734u);
    QCOMPARE(g.nextIndexBelow(n), n - 1);
    QCOMPARE(g.seed(), 0xFFFFFFFFu);
    for (int i = 0; i < 100000; ++i) {
        QVERIFY(g.nextIndexBelow(n) < n);
    }
}

void TestSeriesDrawer::seedZeroGivesKnownSeries() {
    SeriesDrawer drawer(45, 6, 0);
    Series series(6);
    drawer.next(series);
    QCOMPARE(series, (Series{1, 3, 11, 15, 31, 40}));
    drawer.next(series);
    QCOMPARE(series, (Series{4, 8, 15, 19, 21, 24}));
}

void TestSeriesDrawer::matchesOrderedPool_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("highest");
    QTest::addColumn<int>("seeds");
    QTest::addColumn<int>("seriesPerSeed");
    QTest::newRow("1 of 1") << 1 << 1 << 20 << 3;
    QTest::newRow("6 of 6") << 6 << 6 << 50 << 5;
    QTest::newRow("6 of 45") << 6 << 45 << 300 << 20;
    QTest::newRow("8 of 90") << 8 << 90 << 200 << 10;
    QTest::newRow("64 of 64 (largest small)") << 64 << 64 << 20 << 3;
    QTest::newRow("65 of 65 (smallest large)") << 65 << 65 << 20 << 3;
    QTest::newRow("65 of 70") << 65 << 70 << 50 << 3;
    QTest::newRow("100 of 100") << 100 << 100 << 20 << 3;
    QTest::newRow("300 of 1000") << 300 << 1000 << 30 << 3;
    QTest::newRow("999 of 1000") << 999 << 1000 << 10 << 2;
    QTest::newRow("1000 of 1000000") << 1000 << 1000000 << 3 << 1;
}

void TestSeriesDrawer::matchesOrderedPool() {
    QFETCH(int, count);
    QFETCH(int, highest);
    QFETCH(int, seeds);
    QFETCH(int, seriesPerSeed);
    Generator seedSource(static_cast<std::uint32_t>(count * 7919 + highest));
    Series fast(static_cast<std::size_t>(count));
    for (int s = 0; s < seeds; ++s) {
        const std::uint32_t seed = seedSource.nextIndexBelow(0xFFFFFFFFu);
        SeriesDrawer drawer(highest, count, seed);
        reference::OrderedPoolDrawer pool(highest, count, seed);
        for (int i = 0; i < seriesPerSeed; ++i) {
            drawer.next(fast);
            const Series expected = pool.next();
            if (fast != expected) {
                QFAIL(qPrintable(QStringLiteral("seed %1, series %2 differs").arg(seed).arg(i)));
            }
        }
    }
}

void TestSeriesDrawer::matchesSortedPicksForHugeHighest_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("highest");
    QTest::newRow("6 of 2e9") << 6 << 2000000000;
    QTest::newRow("6 of max") << 6 << 2147483647;
    QTest::newRow("500 of 2e9") << 500 << 2000000000;
    QTest::newRow("2000 of max") << 2000 << 2147483647;
    QTest::newRow("3000 of 5000") << 3000 << 5000;
}

void TestSeriesDrawer::matchesSortedPicksForHugeHighest() {
    QFETCH(int, count);
    QFETCH(int, highest);
    Series fast(static_cast<std::size_t>(count));
    for (std::uint32_t seed : {0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        SeriesDrawer drawer(highest, count, seed);
        reference::SortedPicksDrawer slow(highest, count, seed);
        for (int i = 0; i < 3; ++i) {
            drawer.next(fast);
            QCOMPARE(fast, slow.next());
        }
    }
}

void TestSeriesDrawer::seriesAreValid_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("highest");
    QTest::newRow("1 of 1") << 1 << 1;
    QTest::newRow("1 of 45") << 1 << 45;
    QTest::newRow("45 of 45") << 45 << 45;
    QTest::newRow("100000 of 1000000") << 100000 << 1000000;
    QTest::newRow("200000 of 200000") << 200000 << 200000;
    QTest::newRow("100000 of max") << 100000 << 2147483647;
}

void TestSeriesDrawer::seriesAreValid() {
    QFETCH(int, count);
    QFETCH(int, highest);
    SeriesDrawer drawer(highest, count, 42u);
    Series series(static_cast<std::size_t>(count));
    for (int i = 0; i < 3; ++i) {
        drawer.next(series);
        QVERIFY(series.front() >= 1);
        QVERIFY(series.back() <= highest);
        QVERIFY(std::adjacent_find(series.begin(), series.end(),
                                   [](auto a, auto b) { return a >= b; }) == series.end());
    }
}

void TestSeriesDrawer::clockSeedsDiffer() {
    const std::uint32_t first = clockSeed();
    std::uint32_t second = first;
    for (int i = 0; i < 1000 && second == first; ++i) {
        QThread::usleep(10);
        second = clockSeed();
    }
    QVERIFY(second != first);
}

QTEST_GUILESS_MAIN(TestSeriesDrawer)
#include "tst_seriesdrawer.moc"
