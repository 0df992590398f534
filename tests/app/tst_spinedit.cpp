/*
 * Tests that SpinEdit keeps whatever text the user leaves in it and works out its integer value
 * from that text only when asked, giving 0 for an empty field and 1 for text that is not a whole
 * number in int range. Each test slot has a matching _data slot that builds its rows. init gives
 * every row a fresh, active window with the field focused, and cleanup destroys it, so no state
 * carries over between rows. Input reaches the field by keys, input-method commits, three paste
 * routes, drops, the wheel, the arrow buttons and the context menu. Rows also leave the field by a
 * focus change or Enter.
 */
#include "app/spinedit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTestEventList>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The ways the user can step a field, each adding +1, -1, +10 or -10.
enum class StepRoute {
    UpKey,
    DownKey,
    PageUpKey,
    PageDownKey,
    WheelUp,
    WheelDown,
    UpArrow,
    DownArrow,
    MenuStepUp,
    MenuStepDown,
};

// How a paste reaches the field: one of two key chords, or the Paste entry of the context menu.
enum class PasteRoute { CtrlV, ShiftInsert, ContextMenu };

// How the edit ends: the focus moves to the second field by Tab or a click, or Return is pressed
// while the field keeps the focus.
enum class LeaveRoute { TabAway, ClickElsewhere, Enter };

// Opens the field's context menu and chooses the entry labelled `label`
// (without its accelerator), as a user would with the keyboard; a missing or
// disabled entry closes the menu unchosen.
void chooseFromContextMenu(SpinEdit* spin, const QString& label) {
    // If the field's handler shows the menu modally, sendEvent returns only after the menu closes.
    // The zero-delay timer fires inside that loop, while the menu is the active popup.
    QTimer::singleShot(0, spin, [label] {
        // If no popup is open when the timer fires, nothing is chosen and the send below returns
        // on its own.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        const auto actions = menu->actions();
        for (QAction* action : actions) {
            // Drops the shortcut text after a tab and the & markers, so "&Paste\tCtrl+V" compares
            // equal to "Paste".
            QString text = action->text().section(u'\t', 0, 0);
            text.remove(u'&');
            if (text == label && action->isEnabled()) {
                menu->setActiveAction(action);
                // Return on the active action triggers it through the menu's own keyboard
                // handling, not by calling the action directly.
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        // Closing the menu ends its event loop, so the test goes on and finds the text unchanged.
        menu->close();
    });
    // A Mouse-reason event at the field's centre, with local and global positions that agree, as a
    // right click would give.
    QContextMenuEvent event(QContextMenuEvent::Mouse, spin->rect().center(),
                            spin->mapToGlobal(spin->rect().center()));
    QApplication::sendEvent(spin, &event);
}

// Asks the style where it draws the given arrow for a spin box with this field's size, frame and
// button symbols. A click at the centre of that rectangle then lands on the arrow whatever the
// platform style.
QRect arrowRect(SpinEdit* spin, QStyle::SubControl arrow) {
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = spin->buttonSymbols();
    option.frame = spin->hasFrame();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    return spin->style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, spin);
}

// Sends one wheel notch at the widget's centre. The angle is in eighths of a degree, so 120 is one
// standard notch, and a positive angle means turning away from the user.
void turnWheel(QWidget* widget, int angle) {
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

// Registers the enums with the meta-type system so they can be table columns read back with
// QFETCH.
Q_DECLARE_METATYPE(StepRoute)
Q_DECLARE_METATYPE(PasteRoute)
Q_DECLARE_METATYPE(LeaveRoute)

class TestSpinEdit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void valueIsText_data();
    void valueIsText();
    void typing_data();
    void typing();
    void inputMethod_data();
    void inputMethod();
    void paste_data();
    void paste();
    void drop_data();
    void drop();
    void step_data();
    void step();
    void leaving_data();
    void leaving();

private:
    // A shown, active window holding the field and a second field to move
    // the focus to.
    std::unique_ptr<QWidget> window_;
    // Both widgets are children of window_ and are deleted with it when cleanup resets it.
    SpinEdit* spin_ = nullptr;
    QLineEdit* other_ = nullptr;
};

// Runs before every row, so each row starts from a new, empty field that has the focus.
void TestSpinEdit::init() {
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    spin_ = new SpinEdit(window_.get());
    // A fixed size keeps the arrow rectangles and the caret positions used by the pointer rows the
    // same from run to run.
    spin_->setFixedSize(105, 26);
    other_ = new QLineEdit(window_.get());
    layout->addWidget(spin_);
    layout->addWidget(other_);
    window_->show();
    // Key and focus rows need an active window; a failed wait fails the row before it runs.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    spin_->setFocus();
    QVERIFY(spin_->hasFocus());
}

void TestSpinEdit::cleanup() {
    window_.reset();
}

// An empty text reads as 0, while letters or a number beyond int read as 1.
void TestSpinEdit::valueIsText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("number") << u"45"_s << 45;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("not a number") << u"abc"_s << 1;
    QTest::newRow("too large") << u"99999999999"_s << 1;
}

void TestSpinEdit::valueIsText() {
    QFETCH(QString, text);
    QFETCH(int, value);
    spin_->setText(text);
    QCOMPARE(spin_->text(), text);
    QCOMPARE(spin_->value(), value);
    // Reading the value does not rewrite the text into its numeric form.
    QCOMPARE(spin_->text(), text);  // reading leaves the text alone

    spin_->setValue(-7);
    QCOMPARE(spin_->text(), u"-7"_s);
    // The smallest int round-trips, although its magnitude is one more than the largest int.
    spin_->setValue(std::numeric_limits<int>::min());
    QCOMPARE(spin_->text(), u"-2147483648"_s);
    QCOMPARE(spin_->value(), std::numeric_limits<int>::min());
}

void TestSpinEdit::typing_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    // Builds one key click for each character.
    auto typed = [](const QString& characters) {
        QTestEventList keys;
        keys.addKeyClicks(characters);
        return keys;
    };
    QTest::newRow("digits") << QString() << typed(u"12"_s) << u"12"_s << 12;
    QTest::newRow("minus") << QString() << typed(u"-3"_s) << u"-3"_s << -3;
    QTest::newRow("plus") << QString() << typed(u"+5"_s) << u"+5"_s << 5;
    // Typing lets a sign follow digits, but the result is not a number, so the value reads as 1.
    QTest::newRow("sign inside digits") << QString() << typed(u"4-5"_s) << u"4-5"_s << 1;
    // Refused characters are dropped one by one, so of "a1b" only "1" remains.
    QTest::newRow("letters refused") << QString() << typed(u"a1b"_s) << u"1"_s << 1;
    QTest::newRow("point refused") << QString() << typed(u"1.5"_s) << u"15"_s << 15;
    QTest::newRow("comma refused") << QString() << typed(u"1,5"_s) << u"15"_s << 15;
    QTest::newRow("blank refused") << QString() << typed(u" 7"_s) << u"7"_s << 7;
    // Typed digits are not held to any maximum: "45" followed by "0" gives 450.
    QTest::newRow("beyond the old bound") << u"45"_s << typed(u"0"_s) << u"450"_s << 450;

    QTestEventList backspace = typed(u"123"_s);
    backspace.addKeyClick(Qt::Key_Backspace);
    QTest::newRow("backspace") << QString() << backspace << u"12"_s << 12;

    QTestEventList clearAll;
    clearAll.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    clearAll.addKeyClick(Qt::Key_Delete);
    // Ctrl+A selects all and Delete empties the field, whose value then reads as 0.
    QTest::newRow("clear with delete") << u"45"_s << clearAll << QString() << 0;

    QTestEventList arrows;
    arrows.addKeyClick(Qt::Key_Home);
    arrows.addKeyClicks(u"-"_s);
    arrows.addKeyClick(Qt::Key_End);
    arrows.addKeyClick(Qt::Key_Left);
    arrows.addKeyClicks(u"9"_s);
    // Traced: "12", Home puts the caret at 0, "-" gives "-12", End and Left put the caret between
    // 1 and 2, and "9" gives "-192".
    QTest::newRow("home, end and left") << u"12"_s << arrows << u"-192"_s << -192;

    QTestEventList replace;
    replace.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    replace.addKeyClicks(u"x7"_s);
    // The refused "x" does not replace the selection, so "99" stays selected until "7" replaces
    // it.
    QTest::newRow("letter keeps the selection") << u"99"_s << replace << u"7"_s << 7;

    QTestEventList undo = typed(u"8"_s);
    undo.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
    // setText leaves the caret at the end, so "8" gives "68", and Ctrl+Z takes it back to "6".
    QTest::newRow("undo") << u"6"_s << undo << u"6"_s << 6;

    QTestEventList cut;
    cut.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    cut.addKeyClick(Qt::Key_X, Qt::ControlModifier);
    cut.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    cut.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    // Cut empties the field and puts "12" on the system clipboard; each of the two pastes inserts
    // it at the caret.
    QTest::newRow("cut and paste twice") << u"12"_s << cut << u"1212"_s << 1212;
}

void TestSpinEdit::typing() {
    QFETCH(QString, start);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, text);
    QFETCH(int, value);
    spin_->setText(start);
    keys.simulate(spin_);
    QCOMPARE(spin_->text(), text);
    QCOMPARE(spin_->value(), value);
}

void TestSpinEdit::inputMethod_data() {
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << u"34"_s << u"1234"_s;
    // A commit holding any refused character is dropped whole, not filtered down to its digits.
    QTest::newRow("letters refused") << u"3a"_s << u"12"_s;
}

void TestSpinEdit::inputMethod() {
    QFETCH(QString, commit);
    QFETCH(QString, text);
    spin_->setText(u"12"_s);
    // End moves the caret behind "12" so that the commit is appended.
    QTest::keyClick(spin_, Qt::Key_End);
    QInputMethodEvent event;
    event.setCommitString(commit);
    QApplication::sendEvent(spin_, &event);
    QCOMPARE(spin_->text(), text);
}

void TestSpinEdit::paste_data() {
    QTest::addColumn<PasteRoute>("route");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");  // 0: the caret stands at selectionStart
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    // One paste: the starting text, what is selected, the clipboard text, and the expected text
    // and value.
    struct Case {
        const char* name;
        QString start;
        int selectionStart;
        int selectionLength;
        QString clipboard;
        QString text;
        int value;
    };
    // Pasting is looser than typing: a point, a comma, blanks or a number beyond int are taken as
    // they are, and the value then reads the leading number or 1. Letters, a lone sign, a sign
    // after the start and a second point refuse the whole paste.
    const Case cases[] = {
        {"number replaces all", u"45"_s, 0, 2, u"12"_s, u"12"_s, 12},
        {"fraction accepted", u"45"_s, 0, 2, u"1.5"_s, u"1.5"_s, 1},
        {"comma fraction accepted", QString(), 0, 0, u"2,5"_s, u"2,5"_s, 1},
        {"blanks around accepted", QString(), 0, 0, u" 7\n"_s, u" 7\n"_s, 7},
        {"too large accepted", QString(), 0, 0, u"99999999999"_s, u"99999999999"_s, 1},
        {"letters refused", u"45"_s, 0, 2, u"abc"_s, u"45"_s, 45},
        {"sign alone refused", QString(), 0, 0, u"-"_s, QString(), 0},
        {"digit at the caret", u"10"_s, 1, 0, u"5"_s, u"150"_s, 150},
        {"digits over part", u"123"_s, 1, 1, u"45"_s, u"1453"_s, 1453},
        {"sign in front accepted", u"12"_s, 0, 0, u"-"_s, u"-12"_s, -12},
        {"sign inside refused", u"12"_s, 1, 0, u"-"_s, u"12"_s, 12},
        {"second point refused", u"1.5"_s, 3, 0, u".5"_s, u"1.5"_s, 1},
    };
    const std::pair<PasteRoute, const char*> routes[] = {
        {PasteRoute::CtrlV, "Ctrl+V"},
        {PasteRoute::ShiftInsert, "Shift+Insert"},
        {PasteRoute::ContextMenu, "menu"},
    };
    // Every case runs once for each route, under names such as "menu: letters refused".
    for (const auto& [route, routeName] : routes) {
        for (const Case& c : cases) {
            QTest::addRow("%s: %s", routeName, c.name)
                << route << c.start << c.selectionStart << c.selectionLength << c.clipboard
                << c.text << c.value;
        }
    }
}

void TestSpinEdit::paste() {
    QFETCH(PasteRoute, route);
    QFETCH(QString, start);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QFETCH(int, value);

    spin_->setText(start);
    // The selection and the caret are set on the inner line edit.
    auto* editor = spin_->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    if (selectionLength > 0) {
        editor->setSelection(selectionStart, selectionLength);
    } else {
        editor->setCursorPosition(selectionStart);
    }
    // This writes the system clipboard, which the whole desktop session shares.
    QGuiApplication::clipboard()->setText(clipboard);

    switch (route) {
        case PasteRoute::CtrlV:
            QTest::keyClick(spin_, Qt::Key_V, Qt::ControlModifier);
            break;
        case PasteRoute::ShiftInsert:
            QTest::keyClick(spin_, Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case PasteRoute::ContextMenu:
            chooseFromContextMenu(spin_, u"Paste"_s);
            break;
    }
    QCOMPARE(spin_->text(), text);
    QCOMPARE(spin_->value(), value);
}

void TestSpinEdit::drop_data() {
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::newRow("digit in the middle") << u"5"_s << 1 << u"150"_s;
    QTest::newRow("sign in front") << u"-"_s << 0 << u"-10"_s;
    QTest::newRow("sign inside refused") << u"-"_s << 1 << u"10"_s;
    QTest::newRow("letters refused") << u"x"_s << 2 << u"10"_s;
}

// Drops text onto "10" at a given caret position and checks the same acceptance rules that paste
// follows.
void TestSpinEdit::drop() {
    QFETCH(QString, dropped);
    QFETCH(int, position);
    QFETCH(QString, text);

    spin_->setText(u"10"_s);
    auto* editor = spin_->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    // Scans the editor's middle row from the left for the first x whose caret position is the
    // wanted one. If none matches, x stays -1 and the check below fails.
    QPoint at(-1, editor->height() / 2);
    for (int x = 0; x < editor->width() && at.x() < 0; ++x) {
        if (editor->cursorPositionAt(QPoint(x, at.y())) == position) {
            at.setX(x);
        }
    }
    QVERIFY(at.x() >= 0);
    // With the caret at 0, a result that differs from inserting at 0 shows that the drop point
    // decided where the text went.
    editor->setCursorPosition(0);

    QMimeData data;
    data.setText(dropped);
    // The editor must accept the drag on entering before the drop itself is sent.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropEvent(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &dropEvent);
    QCOMPARE(spin_->text(), text);
}

void TestSpinEdit::step_data() {
    QTest::addColumn<StepRoute>("route");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("text");

    // One starting text with the texts expected after stepping by +1, -1, +10 and -10.
    struct Steps {
        QString start;
        QString plusOne;
        QString minusOne;
        QString plusTen;
        QString minusTen;
    };
    // Steps start from the value, so "abc" and "4-5" step from 1, empty from 0 and "007" from 7,
    // and the result is written in plain form. Results stop at the int limits: 2147483640 plus 10
    // gives 2147483647, and the smallest int minus 1 stays the same.
    const Steps table[] = {
        {QString(), u"1"_s, u"-1"_s, u"10"_s, u"-10"_s},
        {u"99"_s, u"100"_s, u"98"_s, u"109"_s, u"89"_s},
        {u"1"_s, u"2"_s, u"0"_s, u"11"_s, u"-9"_s},
        {u"-3"_s, u"-2"_s, u"-4"_s, u"7"_s, u"-13"_s},
        {u"007"_s, u"8"_s, u"6"_s, u"17"_s, u"-3"_s},
        {u"abc"_s, u"2"_s, u"0"_s, u"11"_s, u"-9"_s},
        {u"4-5"_s, u"2"_s, u"0"_s, u"11"_s, u"-9"_s},
        {u"2147483647"_s, u"2147483647"_s, u"2147483646"_s, u"2147483647"_s, u"2147483637"_s},
        {u"2147483640"_s, u"2147483641"_s, u"2147483639"_s, u"2147483647"_s, u"2147483630"_s},
        {u"-2147483648"_s, u"-2147483647"_s, u"-2147483648"_s, u"-2147483638"_s, u"-2147483648"_s},
    };
    for (const Steps& s : table) {
        // An empty start is named "empty" so that its rows still have readable, distinct names.
        const QByteArray from = s.start.isEmpty() ? QByteArray("empty") : s.start.toUtf8();
        QTest::addRow("Up from %s", from.constData()) << StepRoute::UpKey << s.start << s.plusOne;
        QTest::addRow("Down from %s", from.constData())
            << StepRoute::DownKey << s.start << s.minusOne;
        QTest::addRow("PageUp from %s", from.constData())
            << StepRoute::PageUpKey << s.start << s.plusTen;
        QTest::addRow("PageDown from %s", from.constData())
            << StepRoute::PageDownKey << s.start << s.minusTen;
    }
    // The pointer routes share the stepping; a few starts show they reach it.
    for (const Steps& s : {table[0], table[2], table[7]}) {
        // The three starts are empty, "1" and the largest int, which covers a plain step and the
        // upper limit.
        const QByteArray from = s.start.isEmpty() ? QByteArray("empty") : s.start.toUtf8();
        QTest::addRow("wheel up from %s", from.constData())
            << StepRoute::WheelUp << s.start << s.plusOne;
        QTest::addRow("wheel down from %s", from.constData())
            << StepRoute::WheelDown << s.start << s.minusOne;
        QTest::addRow("up arrow from %s", from.constData())
            << StepRoute::UpArrow << s.start << s.plusOne;
        QTest::addRow("down arrow from %s", from.constData())
            << StepRoute::DownArrow << s.start << s.minusOne;
        QTest::addRow("menu step up from %s", from.constData())
            << StepRoute::MenuStepUp << s.start << s.plusOne;
        QTest::addRow("menu step down from %s", from.constData())
            << StepRoute::MenuStepDown << s.start << s.minusOne;
    }
}

void TestSpinEdit::step() {
    QFETCH(StepRoute, route);
    QFETCH(QString, start);
    QFETCH(QString, text);

    // Every route is applied once to the text set here.
    spin_->setText(start);
    switch (route) {
        case StepRoute::UpKey:
            QTest::keyClick(spin_, Qt::Key_Up);
            break;
        case StepRoute::DownKey:
            QTest::keyClick(spin_, Qt::Key_Down);
            break;
        case StepRoute::PageUpKey:
            QTest::keyClick(spin_, Qt::Key_PageUp);
            break;
        case StepRoute::PageDownKey:
            QTest::keyClick(spin_, Qt::Key_PageDown);
            break;
        case StepRoute::WheelUp:
            turnWheel(spin_, 120);
            break;
        case StepRoute::WheelDown:
            turnWheel(spin_, -120);
            break;
        case StepRoute::UpArrow:
            // No modifiers; the click lands at the centre of the style's up arrow.
            QTest::mouseClick(spin_, Qt::LeftButton, {},
                              arrowRect(spin_, QStyle::SC_SpinBoxUp).center());
            break;
        case StepRoute::DownArrow:
            QTest::mouseClick(spin_, Qt::LeftButton, {},
                              arrowRect(spin_, QStyle::SC_SpinBoxDown).center());
            break;
        case StepRoute::MenuStepUp:
            chooseFromContextMenu(spin_, u"Step up"_s);
            break;
        case StepRoute::MenuStepDown:
            chooseFromContextMenu(spin_, u"Step down"_s);
            break;
    }
    QCOMPARE(spin_->text(), text);
}

void TestSpinEdit::leaving_data() {
    QTest::addColumn<LeaveRoute>("route");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    const std::pair<LeaveRoute, const char*> routes[] = {
        {LeaveRoute::TabAway, "Tab"},
        {LeaveRoute::ClickElsewhere, "click elsewhere"},
        {LeaveRoute::Enter, "Enter"},
    };
    // Each text with the value it must read as after the edit ends: blanks are trimmed, a leading
    // zero or plus is accepted, and a lone sign or a fraction falls back to 1 or to its leading
    // number.
    const std::pair<QString, int> texts[] = {
        {QString(), 0}, {u"4-5"_s, 1}, {u"007"_s, 7}, {u" 12 "_s, 12},
        {u"1.5"_s, 1},  {u"-"_s, 1},   {u"-0"_s, 0},  {u"+8"_s, 8},
    };
    // Every text runs with every route, under names such as "Tab with '007'".
    for (const auto& [route, routeName] : routes) {
        for (const auto& [text, value] : texts) {
            QTest::addRow("%s with '%s'", routeName, text.toUtf8().constData())
                << route << text << value;
        }
    }
}

void TestSpinEdit::leaving() {
    QFETCH(LeaveRoute, route);
    QFETCH(QString, text);
    QFETCH(int, value);

    // Typed where it can be; blanks and points can only be pasted.
    spin_->setText(u"45"_s);
    // Ctrl+A then Delete empties the field before the text is typed.
    QTest::keyClick(spin_, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(spin_, Qt::Key_Delete);
    QTest::keyClicks(spin_, text);
    // When typing has filtered characters, for example " 12 " coming out as "12", the text is set
    // directly.
    if (spin_->text() != text) {
        spin_->setText(text);
    }

    switch (route) {
        case LeaveRoute::TabAway:
            QTest::keyClick(spin_, Qt::Key_Tab);
            // The Tab route only counts if the focus really reached the second field.
            QVERIFY(other_->hasFocus());
            break;
        case LeaveRoute::ClickElsewhere:
            QTest::mouseClick(other_, Qt::LeftButton);
            QVERIFY(other_->hasFocus());
            break;
        case LeaveRoute::Enter:
            // Return ends the edit while the field keeps the focus.
            QTest::keyClick(spin_, Qt::Key_Return);
            break;
    }
    // No route rewrites the text, however it reads as a number.
    QCOMPARE(spin_->text(), text);
    QCOMPARE(spin_->value(), value);
}

// Creates the application object and runs every slot of the test object, with the per-row init and
// cleanup around each row.
QTEST_MAIN(TestSpinEdit)
#include "tst_spinedit.moc"
