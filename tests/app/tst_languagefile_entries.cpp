// The language file is looked up by name beside the program, so whatever
// file-system entry carries that name is what the start-up meets. None of
// them may hang the window's creation or make it read without bound.

#include "app/gridview.h"
#include "app/mnemoniclabel.h"
#include "app/tfrmmain.h"
#include "core/gridmodel.h"
#include "support/deadline.h"
#include "support/fsentries.h"
#include "support/modalboxes.h"
#include "support/peakmemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using trekkomat::testing::closeMessageBoxes;
using trekkomat::testing::Deadline;

namespace {

constexpr long kGrowthLimitKb = 64L * 1024L;
constexpr std::chrono::seconds kStartLimit{60};

}  // namespace

class TestLanguageFileEntries : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startUp_data();
    void startUp();
};

void TestLanguageFileEntries::initTestCase() {
    // One window first, so that fonts, styles and the like loaded once per
    // process do not count as growth of the first case below.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList boxes =
        closeMessageBoxes([&] { TfrmMain warmUp(nullptr, dir.filePath(u"Trekkomat"_s)); });
    QVERIFY(boxes.isEmpty());
}

void TestLanguageFileEntries::startUp_data() {
    QTest::addColumn<QString>("kind");
    // Empty: treated as no file, the window opens with its defaults and the
    // first draw. Otherwise the reason the error box gives.
    QTest::addColumn<QString>("reason");

    QTest::newRow("folder") << u"folder"_s << QString();
    QTest::newRow("symlink to a folder") << u"link-to-folder"_s << QString();
    QTest::newRow("fifo nobody writes to") << u"fifo"_s << u"Not a regular file"_s;
    QTest::newRow("socket") << u"socket"_s << u"Not a regular file"_s;
    QTest::newRow("symlink loop") << u"loop"_s << u"Too many levels of symbolic links"_s;
    QTest::newRow("symlink to /dev/zero") << u"zero"_s << u"Not a regular file"_s;
    QTest::newRow("100 MB sparse file") << u"sparse"_s << u"File is too large"_s;
    // Regular files by their type, but with no size to go by: one that never
    // ends and one whose first read fails.
    QTest::newRow("endless file reporting size 0") << u"pagemap"_s << u"File is too large"_s;
    QTest::newRow("file that cannot be read") << u"mem"_s << u"Input/output error"_s;
}

void TestLanguageFileEntries::startUp() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"english.lng"_s);

    const auto entry = trekkomat::testing::makeFileSystemEntry(kind, path);
    if (!entry.skipReason.isEmpty()) {
        QSKIP(qPrintable(entry.skipReason));
    }
    QVERIFY(entry.made);

    const long peakBefore = trekkomat::testing::peakMemoryKiB();
    std::unique_ptr<TfrmMain> w;
    QStringList boxes;
    {
        const Deadline deadline(kStartLimit, "the window's start-up");
        boxes = closeMessageBoxes(
            [&] { w = std::make_unique<TfrmMain>(nullptr, dir.filePath(u"Trekkomat"_s)); });
    }
    const long growth = trekkomat::testing::peakMemoryKiB() - peakBefore;
    QVERIFY2(growth < kGrowthLimitKb, qPrintable(u"peak RSS grew by %1 kB"_s.arg(growth)));

    const auto& grid = w->grdGetallenReeks->model();
    if (reason.isEmpty()) {
        QCOMPARE(boxes, QStringList{});
        QCOMPARE(w->lblLottoGame->text(), u"Lottospel"_s);
        QCOMPARE(grid.colCount(), 6);
        QCOMPARE(grid.rowCount(), 11);
    } else {
        QCOMPARE(boxes, QStringList{u"Cannot open file \"%1\". %2."_s.arg(path, reason)});
        // The window opens as built: nothing applied, nothing drawn.
        QVERIFY(w->lblExplanation->text().startsWith(u"<B>%ExplanationTitle%</B>"_s));
        QVERIFY(grid.cell(0, 0).isEmpty());
    }
    // And it stays usable.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(w->close());
}

QTEST_MAIN(TestLanguageFileEntries)
#include "tst_languagefile_entries.moc"
