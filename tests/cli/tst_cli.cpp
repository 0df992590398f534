#include <QFile>
#include "support/peakmemory.h"
#include "support/runprocess.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outcomes_data();
    void outcomes();
    void sameSeedSameSeries();
    void refusalInTheLanguageFileBesideTheProgram();
    void streamsPastTheGridLimit_data();
    void streamsPastTheGridLimit();
};

void TestCli::outcomes_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");  // exact standard output, or a prefix ending in "…"
    QTest::addColumn<QString>("errContains");

    QTest::newRow("seed 0 gives 1 3 11 15 31 40, then 4 8 15 19 21 24")
        << QStringList{u"--count"_s, u"6"_s, u"--highest"_s, u"45"_s,
                       u"--draws"_s, u"2"_s, u"--seed"_s,    u"0"_s}
        << 0 << u"B1 B2 B3 B4 B5 B6\n1 3 11 15 31 40\n4 8 15 19 21 24\n"_s << QString();
    QTest::newRow("all of six") << QStringList{u"--count"_s, u"6"_s,       u"--highest"_s,
                                               u"6"_s,       u"--draws"_s, u"2"_s}
                                << 0 << u"B1 B2 B3 B4 B5 B6\n1 2 3 4 5 6\n1 2 3 4 5 6\n"_s
                                << QString();
    QTest::newRow("no draws: headings only")
        << QStringList{u"--count"_s, u"3"_s, u"--draws"_s, u"0"_s} << 0 << u"B1 B2 B3\n"_s
        << QString();
    QTest::newRow("plus sign accepted")
        << QStringList{u"--count"_s, u"+1"_s, u"--highest"_s, u"1"_s, u"--draws"_s, u"1"_s} << 0
        << u"B1\n1\n"_s << QString();
    QTest::newRow("largest seed") << QStringList{u"--count"_s, u"1"_s,         u"--highest"_s,
                                                 u"1"_s,       u"--draws"_s,   u"1"_s,
                                                 u"--seed"_s,  u"4294967295"_s}
                                  << 0 << u"B1\n1\n"_s << QString();
    QTest::newRow("count above highest")
        << QStringList{u"--count"_s, u"7"_s, u"--highest"_s, u"6"_s} << 1 << QString()
        << u"Aantal getallen kan niet groter zijn dan maximum getal"_s;
    QTest::newRow("count zero") << QStringList{u"--count"_s, u"0"_s} << 1 << QString()
                                << u"Aantal getallen moet minimaal 1 zijn"_s;
    QTest::newRow("printout past the grid's limit")
        << QStringList{u"--count"_s, u"6"_s, u"--draws"_s, u"2147483647"_s, u"--pdf"_s, u"-"_s} << 1
        << QString() << u"50.000.000"_s;
    QTest::newRow("one series past the grid's limit")
        << QStringList{u"--count"_s,    u"25000001"_s, u"--highest"_s,
                       u"2147483647"_s, u"--draws"_s,  u"1"_s}
        << 1 << QString() << u"50.000.000"_s;
    QTest::newRow("unknown option")
        << QStringList{u"--colour"_s} << 2 << QString() << u"Usage: trekkomat-cli"_s;
    QTest::newRow("missing value") << QStringList{u"--count"_s} << 2 << QString() << u"Usage"_s;
    QTest::newRow("not a number") << QStringList{u"--draws"_s, u"ten"_s} << 2 << QString()
                                  << u"not a 32-bit whole number"_s;
    QTest::newRow("too big for 32 bits")
        << QStringList{u"--highest"_s, u"99999999999"_s} << 2 << QString() << u"Usage"_s;
    QTest::newRow("fraction") << QStringList{u"--highest"_s, u"4.5"_s} << 2 << QString()
                              << u"Usage"_s;
    QTest::newRow("seed too big") << QStringList{u"--seed"_s, u"4294967296"_s} << 2 << QString()
                                  << u"0 to 4294967295"_s;
    QTest::newRow("negative seed")
        << QStringList{u"--seed"_s, u"-1"_s} << 2 << QString() << u"0 to 4294967295"_s;
    // Each of these would leave an output unwritten or written over.
    QTest::newRow("empty HTML file name") << QStringList{u"--html"_s, u""_s} << 2 << QString()
                                          << u"the file name for '--html' is empty"_s;
    QTest::newRow("empty PDF file name") << QStringList{u"--pdf"_s, u""_s} << 2 << QString()
                                         << u"the file name for '--pdf' is empty"_s;
    QTest::newRow("HTML file named twice")
        << QStringList{u"--html"_s, u"a.html"_s, u"--html"_s, u"b.html"_s} << 2 << QString()
        << u"option '--html' is given twice"_s;
    QTest::newRow("HTML and PDF into one file")
        << QStringList{u"--html"_s, u"grid"_s, u"--pdf"_s, u"grid"_s} << 2 << QString()
        << u"'--html' and '--pdf' name the same file"_s;
    QTest::newRow("HTML and PDF both to standard output")
        << QStringList{u"--pdf"_s, u"-"_s, u"--html"_s, u"-"_s} << 2 << QString()
        << u"'--html' and '--pdf' cannot both write to standard output"_s;
    QTest::newRow("version") << QStringList{u"--version"_s} << 0
                             << u"trekkomat-cli 2.1.0.0 (Trekkomat 2.0.0.0)\n"_s << QString();
    QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"Usage: trekkomat-cli…"_s
                          << QString();
}

void TestCli::outcomes() {
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    QFETCH(QString, errContains);
    const ProcessRun run = runCli(args);
    QTEST(run.exitCode, "exitCode");
    if (out.endsWith(u'…')) {
        QVERIFY2(run.out.startsWith(out.chopped(1)), qPrintable(run.out));
    } else {
        QCOMPARE(run.out, out);
    }
    QVERIFY2(run.err.contains(errContains), qPrintable(run.err));
}

void TestCli::sameSeedSameSeries() {
    const QStringList args{u"--count"_s, u"8"_s,  u"--highest"_s, u"90"_s,
                           u"--draws"_s, u"50"_s, u"--seed"_s,    u"77"_s};
    const ProcessRun a = runCli(args);
    const ProcessRun b = runCli(args);
    QCOMPARE(a.exitCode, 0);
    QCOMPARE(a.out, b.out);
    QCOMPARE(a.out.count(u'\n'), 51);
    // Without a seed the clock decides, so two runs differ.
    const QStringList unseeded{u"--count"_s, u"8"_s,       u"--highest"_s,
                               u"90"_s,      u"--draws"_s, u"50"_s};
    QVERIFY(runCli(unseeded).out != runCli(unseeded).out);
}

void TestCli::refusalInTheLanguageFileBesideTheProgram() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(u"trekkomat-cli"_s);
    QVERIFY(QFile::copy(cliPath(), program));
    QFile lng(dir.filePath(u"english.lng"_s));
    QVERIFY(lng.open(QIODevice::WriteOnly));
    lng.write(
        "\xEF\xBB\xBF"
        "exceedlimitnumbercount=Count may not exceed the highest number\r\n"
        "NumberCountTooSmall=At least one number, please\r\n");
    lng.close();

    const ProcessRun exceed = runProgram(program, {u"--count"_s, u"9"_s, u"--highest"_s, u"8"_s});
    QCOMPARE(exceed.exitCode, 1);
    QCOMPARE(exceed.err, u"Count may not exceed the highest number\n"_s);
    const ProcessRun small = runProgram(program, {u"--count"_s, u"-1"_s});
    QCOMPARE(small.err, u"At least one number, please\n"_s);
    // A key the file lacks keeps its Dutch text.
    const ProcessRun many =
        runProgram(program, {u"--count"_s, u"25000001"_s, u"--highest"_s, u"2147483647"_s});
    QVERIFY(many.err.startsWith(u"Te veel getallen"_s));
}

void TestCli::streamsPastTheGridLimit_data() {
    QTest::addColumn<QStringList>("output");
    QTest::newRow("lines") << QStringList();
    QTest::newRow("HTML") << QStringList{u"--html"_s, u"-"_s};
    QTest::newRow("CSV lines") << QStringList{u"--format"_s, u"csv"_s};
    QTest::newRow("JSON with a second drum")
        << QStringList{u"--format"_s, u"json"_s, u"--extra"_s, u"1/1"_s};
}

// Lines and HTML hold one series at a time, so sixty million draws (past the
// window's fifty million cells) go out in the memory one draw takes.
void TestCli::streamsPastTheGridLimit() {
    QFETCH(QStringList, output);
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(cliPath(), QStringList{u"--count"_s, u"1"_s, u"--draws"_s, u"60000000"_s} + output);
    QVERIFY(p.waitForFinished(300'000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    const long peak = trekkomat::testing::childrenPeakMemoryKiB();
    if (peak < 0) {
        QSKIP("this system keeps no peak memory of finished processes");
    }
    QVERIFY2(peak < 40 * 1024, qPrintable(QString::number(peak)));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
