// --check: the hits per series and the summary for every format the tool
// reads, the refusals, malformed input named by its line, the tool's own
// outputs read back, and a million series in flat memory.

#include "support/peakmemory.h"
#include "support/runprocess.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString fixture(const QString& name) {
    return QStringLiteral(TREKKOMAT_FIXTURES) + u"/series/"_s + name;
}

// The hit columns of --check's lines (without the line numbers, which differ
// between formats), up to the summary.
QStringList hitColumns(const QString& out) {
    QStringList lines = out.section(u"\n\n"_s, 0, 0).split(u'\n');
    lines.removeFirst();
    for (QString& line : lines) {
        QStringList fields = line.split(u' ');
        fields.removeAt(1);
        line = fields.join(u' ');
    }
    return lines;
}

const QString kEuroMillionsHits =
    u"Series Line Hits Numbers\n"
    "1 2 2+1 3 40 + 9\n"
    "2 3 2+1 3 5 + 11\n"
    "\n"
    "Hits Series\n"
    "5+2 0\n5+1 0\n5+0 0\n4+2 0\n4+1 0\n4+0 0\n3+2 0\n3+1 0\n3+0 0\n"
    "2+2 0\n2+1 2\n2+0 0\n1+2 0\n1+1 0\n1+0 0\n0+2 0\n0+1 0\n0+0 0\n"_s;

}  // namespace

class TestCliCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outcomes_data();
    void outcomes();
    void toolOutputsReadBack_data();
    void toolOutputsReadBack();
    void millionSeriesInFlatMemory();
};

void TestCliCheck::outcomes_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");  // standard input
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");  // exact standard output, or a prefix ending in "…"
    QTest::addColumn<QString>("errContains");

    const QByteArray none;
    QTest::newRow("text lines on standard input")
        << QStringList{u"--check"_s, u"1,5,9"_s} << QByteArray("B1 B2 B3\n1 2 3\n4 5 9\n") << 0
        << u"Series Line Hits Numbers\n1 2 1 1\n2 3 2 5 9\n\nHits Series\n3 0\n2 1\n1 1\n0 0\n"_s
        << QString();
    QTest::newRow("'-' for standard input, no series hit")
        << QStringList{u"--check"_s, u"40"_s, u"-"_s} << QByteArray("1 2\n") << 0
        << u"Series Line Hits Numbers\n1 1 0\n\nHits Series\n1 0\n0 1\n"_s << QString();
    for (const char* format : {"csv", "tsv", "json", "txt"}) {
        QTest::addRow("EuroMillions tickets as %s", format)
            << QStringList{u"--check"_s, u"40,3,5,45,50+9,11"_s,
                           fixture(u"euromillions."_s + QLatin1StringView(format))}
            << none << 0 << kEuroMillionsHits << QString();
    }
    QTest::newRow("main numbers only against series with an extra drum")
        << QStringList{u"--check"_s, u"1,2"_s, fixture(u"euromillions.csv"_s)} << none << 0
        << u"Series Line Hits Numbers\n1 2 0\n2 3 2 1 2\n\nHits Series\n2 1\n1 0\n0 1\n"_s
        << QString();
    QTest::newRow("headings without series")
        << QStringList{u"--check"_s, u"1,2,3,4,5,6,7"_s, fixture(u"headings-only.csv"_s)} << none
        << 0 << u"Series Line Hits Numbers\n\nHits Series\n6 0\n5 0\n4 0\n3 0\n2 0\n1 0\n0 0\n"_s
        << QString();
    QTest::newRow("extra numbers against series without")
        << QStringList{u"--check"_s, u"1,2+3"_s} << QByteArray("B1 B2\n1 2\n") << 1
        << u"Series Line Hits Numbers\n"_s
        << u"standard input: the winning numbers have extra numbers, the series none"_s;
    QTest::newRow("malformed line: the series before it are shown")
        << QStringList{u"--check"_s, u"1"_s} << QByteArray("B1 B2\n1 2\n3 4\n5 five\n") << 1
        << u"Series Line Hits Numbers\n1 2 1 1\n2 3 0\n"_s
        << u"trekkomat-cli: standard input: line 4: 'five' is not a whole number"_s;
    QTest::newRow("empty input") << QStringList{u"--check"_s, u"1"_s} << none << 1
                                 << u"Series Line Hits Numbers\n"_s
                                 << u"standard input: the input is empty"_s;
    QTest::newRow("missing file") << QStringList{u"--check"_s, u"1"_s, u"no/such/tickets.csv"_s}
                                  << none << 1 << QString() << u"Cannot open file"_s;
    QTest::newRow("no winning numbers") << QStringList{u"--check"_s} << none << 2 << QString()
                                        << u"option '--check' needs the winning numbers"_s;
    QTest::newRow("winning numbers with a word")
        << QStringList{u"--check"_s, u"1,two"_s} << none << 2 << QString()
        << u"'two' among the winning numbers is not a whole number"_s;
    QTest::newRow("a winning number twice")
        << QStringList{u"--check"_s, u"3,3"_s} << none << 2 << QString() << u"name 3 twice"_s;
    QTest::newRow("--check twice")
        << QStringList{u"--check"_s, u"1"_s, u"--check"_s, u"2"_s} << none << 2 << QString()
        << u"option '--check' is given twice"_s;
    QTest::newRow("with --stats") << QStringList{u"--check"_s, u"1"_s, u"-"_s, u"--stats"_s} << none
                                  << 2 << QString()
                                  << u"'--check' and '--stats' cannot be given together"_s;
    QTest::newRow("with --html") << QStringList{u"--check"_s, u"1"_s, u"--html"_s, u"x.html"_s}
                                 << none << 2 << QString()
                                 << u"cannot go with '--html', '--pdf' or '--print'"_s;
    QTest::newRow("with --plot") << QStringList{u"--check"_s, u"1"_s, u"--plot"_s, u"x.png"_s}
                                 << none << 2 << QString()
                                 << u"'--plot' charts what '--stats' counts, not '--check'"_s;
}

void TestCliCheck::outcomes() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, out);
    QFETCH(QString, errContains);
    const ProcessRun run =
        runProgram(cliPath(), args, QProcessEnvironment::systemEnvironment(), 60'000, input);
    QTEST(run.exitCode, "exitCode");
    if (out.endsWith(u'…')) {
        QVERIFY2(run.out.startsWith(out.chopped(1)), qPrintable(run.out));
    } else {
        QCOMPARE(run.out, out);
    }
    QVERIFY2(errContains.isEmpty() ? run.err.isEmpty() : run.err.contains(errContains),
             qPrintable(run.err));
}

void TestCliCheck::toolOutputsReadBack_data() {
    QTest::addColumn<QStringList>("output");
    QTest::newRow("lines") << QStringList();
    QTest::newRow("HTML") << QStringList{u"--html"_s, u"-"_s};
    QTest::newRow("CSV") << QStringList{u"--format"_s, u"csv"_s};
    QTest::newRow("TSV") << QStringList{u"--format"_s, u"tsv"_s};
    QTest::newRow("JSON") << QStringList{u"--format"_s, u"json"_s};
}

// A draw written by the tool and checked against its own first series: that
// series hits all its numbers, every other exactly what it shares with it.
void TestCliCheck::toolOutputsReadBack() {
    QFETCH(QStringList, output);
    QTemporaryDir dir;
    const QStringList draw{u"--count"_s, u"6"_s,   u"--highest"_s, u"45"_s,
                           u"--draws"_s, u"200"_s, u"--seed"_s,    u"21"_s};
    const ProcessRun lines = runCli(draw);
    QCOMPARE(lines.exitCode, 0);
    const QStringList series = lines.out.split(u'\n', Qt::SkipEmptyParts).mid(1);
    QCOMPARE(series.size(), 200);
    const ProcessRun written = runCli(draw + output);
    QCOMPARE(written.exitCode, 0);
    const QString file = dir.filePath(u"draw"_s);
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(written.outBytes.isEmpty() ? lines.out.toUtf8() : written.outBytes);
    out.close();

    const QStringList first = series.front().split(u' ');
    const ProcessRun check = runCli({u"--check"_s, first.join(u','), file});
    QCOMPARE(check.exitCode, 0);
    QStringList expected;
    for (int i = 0; i < series.size(); ++i) {
        QStringList hits;
        for (const QString& n : series[i].split(u' ')) {
            if (first.contains(n)) {
                hits << n;
            }
        }
        expected << (QStringList{QString::number(i + 1), QString::number(hits.size())} + hits)
                        .join(u' ');
    }
    QCOMPARE(hitColumns(check.out), expected);
    QVERIFY(check.out.contains(u"\n6 1\n"_s) || check.out.contains(u"\n6 2\n"_s));
}

// A million series, checked while the memory stays that of a few lines.
void TestCliCheck::millionSeriesInFlatMemory() {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"million.txt"_s);
    QProcess draw;
    draw.setStandardOutputFile(file);
    draw.start(cliPath(), {u"--draws"_s, u"1000000"_s, u"--seed"_s, u"3"_s});
    QVERIFY(draw.waitForFinished(120'000));
    QCOMPARE(draw.exitCode(), 0);

    QProcess check;
    check.setStandardOutputFile(dir.filePath(u"hits.txt"_s));
    check.start(cliPath(), {u"--check"_s, u"1,2,3,4,5,6"_s, file});
    QVERIFY(check.waitForFinished(120'000));
    QCOMPARE(check.exitStatus(), QProcess::NormalExit);
    QCOMPARE(check.exitCode(), 0);
    // As text: a Windows program ends its lines with CR LF.
    QFile hits(dir.filePath(u"hits.txt"_s));
    QVERIFY(hits.open(QIODevice::ReadOnly | QIODevice::Text));
    QVERIFY(hits.size() > 1'000'000 * 10);
    hits.seek(hits.size() - 300);
    const QString tail = QString::fromUtf8(hits.readAll());
    // The last series is numbered on from the first, through every carry.
    QVERIFY2(tail.contains(u"\n1000000 1000001 "_s), qPrintable(tail));
    // Every series is in the summary: 7 rows adding up to a million.
    qint64 total = 0;
    for (const QString& row :
         tail.section(u"Hits Series\n"_s, 1).split(u'\n', Qt::SkipEmptyParts)) {
        total += row.section(u' ', 1).toLongLong();
    }
    QCOMPARE(total, 1'000'000);
    const long peak = trekkomat::testing::childrenPeakMemoryKiB();
    if (peak < 0) {
        QSKIP("this system keeps no peak memory of finished processes");
    }
    QVERIFY2(peak < 40 * 1024 + trekkomat::testing::kFreedMemoryHeldKiB,
             qPrintable(QString::number(peak)));
}

QTEST_GUILESS_MAIN(TestCliCheck)
#include "tst_clicheck.moc"
