/*
 * Tests how the main window starts up and behaves afterwards. A file named english.lng beside the
 * program path supplies its texts; without one the window keeps its Dutch defaults, and an
 * unreadable one costs one message box and leaves the window half built. Further tests drive the
 * caption bar's tabs, wheel, help button, collapsing, system menu and close button, the start-up
 * show modes, the layout when maximised, and the error box for an exception that escapes an event
 * handler. Each test makes its window in its own temporary directory through windowIn, which
 * closes and collects any message boxes raised while building.
 */
#include "app/application.h"
#include "app/captionbar.h"
#include "app/gamelist.h"
#include "app/glowbutton.h"
#include "app/gridview.h"
#include "app/mnemoniclabel.h"
#include "app/officepager.h"
#include "app/spinedit.h"
#include "app/statusstrip.h"
#include "app/tfrmmain.h"
#include "support/fsentries.h"
#include "support/modalboxes.h"
#include "support/platformcase.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;
using trekkomat::StartupShow;
using trekkomat::testing::closeMessageBoxes;

namespace {

// A window whose program file lies in `dir`, so that it reads dir/english.lng.
std::unique_ptr<TfrmMain> windowIn(const QTemporaryDir& dir, QStringList* boxes = nullptr) {
    std::unique_ptr<TfrmMain> w;
    const QStringList seen = closeMessageBoxes(
        [&] { w = std::make_unique<TfrmMain>(nullptr, dir.filePath(u"Trekkomat"_s)); });
    // The collected texts are handed back only when the caller asks for them.
    if (boxes != nullptr) {
        *boxes = seen;
    }
    return w;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The combo box's item texts, in list order.
QStringList items(const GameList* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->itemText(i);
    }
    return texts;
}

// Throws on a User event, so that an exception escaping event delivery can be tested.
class ThrowingObject : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            throw std::runtime_error("Something broke");
        }
        return QObject::event(e);
    }
};

// Registered as the https handler, so the URLs the program asks to open are recorded instead of
// launching a browser; open is looked up by name as a slot.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void withoutLanguageFile_data();
    void withoutLanguageFile();
    void withTranslatingFile();
    void withShippedEnglishFile();
    void unreadableLanguageFile();
    void tabsKeepPageInStep();
    void wheelOverCaptionBar();
    void helpButtonOpensHomePage();
    void collapsingGrowsThePageArea();
    void systemMenu_data();
    void systemMenu();
    void showsAsStarted_data();
    void showsAsStarted();
    void titleComesFromTheProgramFile();
    void maximisedWindowWidensTheGrid();
    void closeFreesLanguageListOnce();
    void escapedExceptionShowsErrorBox();
};

void TestStartup::withoutLanguageFile_data() {
    QTest::addColumn<bool>("folderInItsPlace");
    QTest::newRow("no entry by its name") << false;
    // What the loader treats as no file, the window does too.
    QTest::newRow("a folder by its name") << true;
}

void TestStartup::withoutLanguageFile() {
    QFETCH(bool, folderInItsPlace);
    QTemporaryDir dir;
    if (folderInItsPlace) {
        // A folder named english.lng in place of the file.
        QVERIFY(QDir(dir.path()).mkdir(u"english.lng"_s));
    }
    QStringList boxes;
    auto w = windowIn(dir, &boxes);
    // A missing language file raises no message box.
    QVERIFY(boxes.isEmpty());
    QCOMPARE(w->lblLottoGame->text(), u"Lottospel"_s);
    QCOMPARE(w->lblDraws->text(), u"Aantal trekkingen"_s);
    QCOMPARE(w->btnStart->text(), u"&Start"_s);
    QCOMPARE(w->btnPrint->text(), u"&Afdrukken"_s);
    QCOMPARE(w->btnSave->text(), u"&Opslaan"_s);
    QCOMPARE(items(w->cmbxLottoGame),
             (QStringList{u"Eigen spel"_s, u"Nederlands"_s, u"Duits"_s, u"Belgisch"_s,
                          u"Italiaans"_s, u"EuroMillions"_s, u"EuroJackpot"_s}));
    QCOMPARE(w->cmbxLottoGame->currentIndex(), 0);
    QCOMPARE(w->OfficePager->activePageIndex(), 0);
    QCOMPARE(w->edspTMGetal->text(), u"45"_s);
    QCOMPARE(w->edspNummers->text(), u"6"_s);
    QCOMPARE(w->edspTrekkingen->text(), u"10"_s);
    const auto& grid = w->grdGetallenReeks->model();
    QCOMPARE(grid.colCount(), 6);
    QCOMPARE(grid.rowCount(), 11);
    // The first index is the column: row 0 of the sixth column holds the header "B6".
    QCOMPARE(grid.cell(5, 0), u"B6"_s);
    // The last of the 11 rows already holds a number, so a series is drawn at start-up.
    QVERIFY(grid.cellNumber(5, 10).has_value());
    const QString html = w->lblExplanation->text();
    // Every %key% placeholder in the explanation template has been replaced.
    QVERIFY(!html.contains(u'%'));
    QVERIFY(html.startsWith(u"<B>Hoe speel ik een lottospel?</B><BR><BR>Maak een keuze"_s));
}

void TestStartup::withTranslatingFile() {
    QTemporaryDir dir;
    // The file mixes a UTF-8 byte order mark with CRLF, LF and CR line ends, and its keys use
    // different letter case from each other.
    writeFile(dir.filePath(u"english.lng"_s),
              "\xEF\xBB\xBF"
              "lottogame=Game\r\n"
              "STARTBUTTON=Go\n"
              "Draws= Rounds\r"
              "Games=#One#, #Two#,Three Four\r\n"
              "ExplanationTitle=Title with %ExplanationText7%\r\n"
              "ExplanationText7=Seven with %ExplanationTitle%\r\n"
              "ExplanationText1=<B>bold</B> &amp; M\xC3\xA9\xC3\xA9r\r\n");
    auto w = windowIn(dir);
    QCOMPARE(w->lblLottoGame->text(), u"Game"_s);
    // The value keeps the blank after "=".
    QCOMPARE(w->lblDraws->text(), u" Rounds"_s);
    // The key's value gets the & accelerator prefix; keys absent from the file keep their Dutch
    // text, as on the print button.
    QCOMPARE(w->btnStart->text(), u"&Go"_s);
    QCOMPARE(w->btnPrint->text(), u"&Afdrukken"_s);
    // Games are split on "#", commas and blanks, giving four entries.
    QCOMPARE(items(w->cmbxLottoGame), (QStringList{u"One"_s, u"Two"_s, u"Three"_s, u"Four"_s}));
    // The title's copy of the last placeholder is filled in by the last row;
    // text 7's copy of the first placeholder stays as it is.
    const QString html = w->lblExplanation->text();
    QVERIFY2(html.startsWith(u"<B>Title with Seven with %ExplanationTitle%</B>"_s),
             qPrintable(html));
    // UTF-8 is decoded and the markup is passed on unchanged.
    QVERIFY(html.contains(u"<B>bold</B> &amp; Méér"_s));
    QVERIFY(html.endsWith(u"<br><br>Seven with %ExplanationTitle%<br><BR>"_s));
    // Still drawn, the window's own texts and the tabs stay.
    QCOMPARE(w->grdGetallenReeks->model().rowCount(), 11);
    QCOMPARE(w->CaptionOfficePager->tabText(0), u"Lotto"_s);
    QCOMPARE(w->windowTitle(), u"Trekkomat"_s);
}

void TestStartup::showsAsStarted_data() {
    QTest::addColumn<StartupShow>("mode");
    QTest::addColumn<Qt::WindowStates>("states");
    QTest::newRow("normal") << StartupShow::Normal << Qt::WindowStates(Qt::WindowNoState);
    QTest::newRow("maximised") << StartupShow::Maximised << Qt::WindowStates(Qt::WindowMaximized);
    QTest::newRow("minimised without the focus")
        << StartupShow::MinimisedWithoutFocus << Qt::WindowStates(Qt::WindowMinimized);
}

void TestStartup::showsAsStarted() {
    QFETCH(StartupShow, mode);
    QFETCH(Qt::WindowStates, states);
    QTemporaryDir dir;
    auto w = windowIn(dir);
    w->showAsStarted(mode);
    QVERIFY(w->isVisible());
    // QTRY_COMPARE waits, because the window system applies a state change some time after the
    // request.
    QTRY_COMPARE(w->windowState(), states);
    // Even the minimised mode that does not take the focus must not leave the window marked to
    // show without activating.
    QVERIFY(!w->testAttribute(Qt::WA_ShowWithoutActivating));
}

void TestStartup::titleComesFromTheProgramFile() {
    QTemporaryDir dir;
    // "MyDraw.Setup" becomes "Mydraw": the suffix is dropped, the first letter is upper case and
    // the rest lower case.
    TfrmMain w(nullptr, dir.filePath(u"MyDraw.Setup"_s));
    QCOMPARE(w.windowTitle(), u"Mydraw"_s);
}

void TestStartup::withShippedEnglishFile() {
    QTemporaryDir dir;
    // Copies the language file shipped with the program, found relative to the fixtures path given
    // at build time.
    QVERIFY(QFile::copy(QStringLiteral(TREKKOMAT_FIXTURES "/../../lang/english.lng"),
                        dir.filePath(u"english.lng"_s)));
    auto w = windowIn(dir);
    QCOMPARE(w->lblLottoGame->text(), u"Lottery game"_s);
    QCOMPARE(w->btnPrint->text(), u"&Print"_s);
    QCOMPARE(w->cmbxLottoGame->count(), 7);
    QCOMPARE(w->cmbxLottoGame->itemText(2), u"German"_s);
    QVERIFY(w->lblExplanation->text().startsWith(u"<B>How do I play"_s));
    // Every message of Start has its English text too.
    for (const char16_t* key :
         {u"ExceedLimitNumberCount", u"NumberCountTooSmall", u"TooManyNumbers"}) {
        // GetLanguageText returns the given default when a key is absent, so getting "-" back
        // means the key is missing.
        QVERIFY(w->GetLanguageText(QString::fromUtf16(key), u"-"_s) != u"-"_s);
    }
}

void TestStartup::unreadableLanguageFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"english.lng"_s);
    std::optional<trekkomat::testing::ExclusiveHold> hold;
    if (trekkomat::testing::symbolicLinksExist()) {
        // A dangling link: the name exists, but opening it fails with "No such file or directory".
        QVERIFY(QFile::link(dir.filePath(u"gone.lng"_s), path));  // exists, cannot be opened
    } else {
        // Held open for writing by another program.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("Games=#A#\r\n") > 0);
        file.close();
        // Creates an ExclusiveHold on the file and checks that it holds.
        hold.emplace(path);
        QVERIFY(hold->held());
    }
    QStringList boxes;
    auto w = windowIn(dir, &boxes);
    QCOMPARE(boxes.size(), 1);
    // The system's words for what went wrong differ between the two cases.
    QVERIFY2(boxes.constFirst().startsWith(u"Cannot open file \"%1\". "_s.arg(path)),
             qPrintable(boxes.constFirst()));
    // The exact wording is only checked for the link case.
    if (!hold) {
        QCOMPARE(boxes,
                 QStringList{u"Cannot open file \"%1\". No such file or directory."_s.arg(path)});
    }
    // The window as built: template unreplaced, one draw, no game, no series.
    QVERIFY(w->lblExplanation->text().startsWith(u"<B>%ExplanationTitle%</B>"_s));
    // Unlike the no-file case's 10 draws, game 0 and 6 by 11 grid, the window gives 1 draw, no
    // chosen game and an empty 5 by 10 grid.
    QCOMPARE(w->edspTrekkingen->text(), u"1"_s);
    QCOMPARE(w->cmbxLottoGame->currentIndex(), -1);
    const auto& grid = w->grdGetallenReeks->model();
    QCOMPARE(grid.colCount(), 5);
    QCOMPARE(grid.rowCount(), 10);
    QVERIFY(grid.cell(0, 0).isEmpty());
    // Start then clears and draws nothing until a game is picked.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // With no game chosen, Start leaves the grid at its 10 rows and empty.
    QTest::mouseClick(w->btnStart, Qt::LeftButton);
    QCOMPARE(grid.rowCount(), 10);
    QVERIFY(grid.cell(0, 0).isEmpty());
    // The language list still exists, although no file could be read.
    QVERIFY(w->hasLanguageStrings());
}

void TestStartup::tabsKeepPageInStep() {
    QTemporaryDir dir;
    auto w = windowIn(dir);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    CaptionBar* bar = w->CaptionOfficePager;
    // A tab counts as in step when the bar, the pager and the explanation page agree; the
    // explanation page shows only on tab 1.
    auto inStep = [&](int tab) {
        QCOMPARE(bar->activeTab(), tab);
        QCOMPARE(w->OfficePager->activePageIndex(), tab);
        QCOMPARE(w->OfficePagerUitleg->isVisible(), tab == 1);
    };
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    inStep(1);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    inStep(0);
    bar->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar, Qt::Key_Right);
    inStep(1);
    // Arrow keys wrap from the last tab back to the first and, below, from the first to the last.
    QTest::keyClick(bar, Qt::Key_Right);
    inStep(0);
    QTest::keyClick(bar, Qt::Key_Left);
    inStep(1);
    // The draw page comes back unchanged.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    inStep(0);
    QCOMPARE(w->grdGetallenReeks->model().rowCount(), 11);
}

void TestStartup::wheelOverCaptionBar() {
    QTemporaryDir dir;
    auto w = windowIn(dir);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    CaptionBar* bar = w->CaptionOfficePager;
    auto turn = [&](int delta) {
        const QPointF at(300, 20);
        QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &wheel);
    };
    w->btnStart->setFocus();
    // Unlike the arrow keys, the wheel stops at the last tab.
    turn(-120);  // toward the user: next tab
    QCOMPARE(bar->activeTab(), 1);
    QCOMPARE(w->OfficePager->activePageIndex(), 1);
    turn(-120);  // no wrapping
    QCOMPARE(bar->activeTab(), 1);
    turn(120);
    QCOMPARE(bar->activeTab(), 0);
    // A focused spin edit steps its value and passes the turn on.
    w->edspTMGetal->setFocus();
    turn(-120);
    // One notch toward the user takes 45 down to 44 and still moves the bar to the next tab.
    QCOMPARE(w->edspTMGetal->text(), u"44"_s);
    QCOMPARE(bar->activeTab(), 1);
    QCOMPARE(w->OfficePager->activePageIndex(), 1);
}

void TestStartup::helpButtonOpensHomePage() {
    // onWindowsElse answers its first argument on Windows and its second elsewhere.
    if (onWindowsElse(true, false)) {
        QSKIP("on Windows the shell's open takes the address, out of this program's sight");
    }
    QTemporaryDir dir;
    auto w = windowIn(dir);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    UrlCatcher catcher;
    // From here on, opening an https URL calls catcher.open.
    QDesktopServices::setUrlHandler(u"https"_s, &catcher, "open");
    CaptionBar* bar = w->CaptionOfficePager;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->helpButtonRect().center());
    // The handler is removed before any check, so a failed check cannot leave it registered.
    QDesktopServices::unsetUrlHandler(u"https"_s);
    QCOMPARE(catcher.urls.size(), 1);
    QVERIFY(catcher.urls.first().isValid());
    // The help button leaves the active tab and page where they were.
    QCOMPARE(bar->activeTab(), 0);
    QCOMPARE(w->OfficePager->activePageIndex(), 0);
}

void TestStartup::collapsingGrowsThePageArea() {
    QTemporaryDir dir;
    auto w = windowIn(dir);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    qint64 now = 1000;
    // The bar reads time from this counter, so two clicks can be placed a known interval apart.
    w->CaptionOfficePager->setClock([&] { return now; });
    CaptionBar* bar = w->CaptionOfficePager;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    now += 200;
    // A second click on the active tab 200 later on that clock collapses the bar.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    // The collapsed bar is 53 high and the pager is 543 high below it, ending at 596.
    QCOMPARE(bar->height(), 53);
    QCOMPARE(w->OfficePager->geometry(), QRect(0, 53, 715, 543));
    QCOMPARE(w->AdvOfficeStatusBar1->geometry(), QRect(0, 577, 715, 19));
    QTest::keyClick(w->btnStart, Qt::Key_F1, Qt::ControlModifier);
    // Ctrl+F1 expands the bar again: 61 high, with the pager 535 high to the same bottom edge.
    QCOMPARE(bar->height(), 61);
    QCOMPARE(w->OfficePager->geometry(), QRect(0, 61, 715, 535));
}

void TestStartup::systemMenu_data() {
    QTest::addColumn<bool>("english");
    // "press": a right press in the caption band; "Alt+Space": with the focus
    // on the named control.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QStringList>("commands");

    // The Dutch menu texts used when no language file is present.
    const QStringList dutch{u"&Vorige grootte"_s, u"Mi&nimaliseren"_s, u"Ma&ximaliseren"_s,
                            u"&Sluiten"_s};
    const QStringList english{u"&Restore"_s, u"Mi&nimize"_s, u"Ma&ximize"_s, u"&Close"_s};
    QTest::newRow("right press") << false << u"press"_s << u"btnStart"_s << dutch;
    QTest::newRow("right press, English") << true << u"press"_s << u"btnStart"_s << english;
    QTest::newRow("Alt+Space in a field")
        << false << u"Alt+Space"_s << u"edspTrekkingen"_s << dutch;
    QTest::newRow("Alt+Space in the grid")
        << false << u"Alt+Space"_s << u"grdGetallenReeks"_s << dutch;
    QTest::newRow("Alt+Space on a button") << false << u"Alt+Space"_s << u"btnSave"_s << dutch;
    QTest::newRow("Alt+Space on the caption bar, English")
        << true << u"Alt+Space"_s << u"CaptionOfficePager"_s << english;
}

// The stand-in for the system menu: in the window's language, from the
// caption band at the pointer and from the keyboard at the window's corner.
void TestStartup::systemMenu() {
    QFETCH(bool, english);
    QFETCH(QString, how);
    QFETCH(QString, focused);
    if (onWindowsElse(true, false)) {
        QSKIP("the system's own menu is Windows', not a widget; the end-to-end run opens it");
    }
    QTemporaryDir dir;
    if (english) {
        QVERIFY(QFile::copy(QStringLiteral(TREKKOMAT_FIXTURES "/../../lang/english.lng"),
                            dir.filePath(u"english.lng"_s)));
    }
    auto w = windowIn(dir);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // The focused control is looked up by object name, so the names in the table must match.
    w->findChild<QWidget*>(focused)->setFocus();
    QStringList commands;
    QPoint at;
    // Fires while the menu's own loop is running and records the command texts, leaving out
    // separators, and the menu position before closing it.
    QTimer::singleShot(50, w.get(), [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions()) {
                if (!a->isSeparator()) {
                    commands << a->text();
                }
            }
            at = menu->pos();
            menu->close();
        }
    });
    // From the keyboard the menu opens at the window's top-left corner in global coordinates; the
    // press route resets the expectation to the press point.
    QPoint expected = w->mapToGlobal(QPoint(0, 0));
    if (how == u"press") {
        const QPoint press(300, 12);
        expected = w->CaptionOfficePager->mapToGlobal(press);
        QTest::mousePress(w->CaptionOfficePager, Qt::RightButton, {}, press);
    } else {
        // The chord goes to whichever widget has the focus, as a real key press would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space, Qt::AltModifier);
    }
    // Compares the collected texts with the row's commands column.
    QTEST(commands, "commands");
    QCOMPARE(at, expected);
    QVERIFY(w->isVisible());
}

void TestStartup::maximisedWindowWidensTheGrid() {
    QTemporaryDir dir;
    auto w = windowIn(dir);
    w->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Waits for the window system to apply the maximised size.
    QTRY_VERIFY(w->width() > 715);
    QCOMPARE(w->CaptionOfficePager->width(), w->width());
    QCOMPARE(w->OfficePager->geometry(), QRect(0, 61, w->width(), w->height() - 61));
    // The grid widens with the window, keeping 3 + 10 + 10 pixels of margin.
    QCOMPARE(w->grdGetallenReeks->width(), w->width() - 3 - 10 - 10);
    // The explanation likewise widens, keeping 3 + 18 pixels.
    QCOMPARE(w->lblExplanation->width(), w->width() - 3 - 18);
    // The status bar and the Start button keep the geometry they have in a normal-sized window.
    QCOMPARE(w->AdvOfficeStatusBar1->geometry(), QRect(0, 577, 715, 19));
    QCOMPARE(w->btnStart->geometry(), QRect(595, 347, 91, 31));
}

void TestStartup::closeFreesLanguageListOnce() {
    QTemporaryDir dir;
    auto w = windowIn(dir);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(w->hasLanguageStrings());
    QTest::mouseClick(w->CaptionOfficePager, Qt::LeftButton, {},
                      w->CaptionOfficePager->closeButtonRect().center());
    QVERIFY(!w->isVisible());
    QVERIFY(!w->hasLanguageStrings());
    // close returns true again and finds nothing left to free.
    QVERIFY(w->close());  // a second request finds nothing left to free
    QVERIFY(!w->hasLanguageStrings());
    // With the list gone, lookups fall back to the given default.
    QCOMPARE(w->GetLanguageText(u"Draws"_s, u"default"_s), u"default"_s);
}

void TestStartup::escapedExceptionShowsErrorBox() {
    ThrowingObject object;
    QStringList boxes = closeMessageBoxes([&] {
        QEvent event(QEvent::User);
        QApplication::sendEvent(&object, &event);
    });
    // The box shows the exception's message with a full stop added.
    QCOMPARE(boxes, QStringList{u"Something broke."_s});
    // The program goes on.
    QEvent other(QEvent::User);
    // A second escaping exception is also turned into a single box, so handling does not stop
    // after the first.
    boxes = closeMessageBoxes([&] { QApplication::sendEvent(&object, &other); });
    QCOMPARE(boxes.size(), 1);
}

int main(int argc, char* argv[]) {
    // The program's own Application object, so events are delivered through it as in the program.
    Application app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
