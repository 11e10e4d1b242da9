/*
 * Sends text to the window's line edits and its memo by key presses, mouse, context menu, drops,
 * input method, accessibility calls and direct document edits, then compares the contents with
 * what should have been taken or refused. All tests share one window, so each row first sets the
 * content it needs. The memo's bound tests set a text, place the selection, run one edit through
 * Apply and measure the processor time around it. The two tests of real drags feed mouse events to
 * the window from a timer and run only on the xcb platform.
 */
#include "ProcessUsage.h"
#include "TestMain.h"
#include "Unit1.h"
#include "WindowFixture.h"

#include "gui/TMemo.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>
#include <optional>

#include <time.h>

namespace {

// MiddleClick takes its text from the selection, Drop from a drag's own data, and the others from
// the clipboard.
enum class Route { CtrlV, ShiftInsert, MiddleClick, ContextMenu, Drop };
// What the clipboard (or the selection, or a drag) holds: nothing at all, as
// on a display where nobody owns it; data without any format; data of a
// format the control cannot use; an empty text; a text.
enum class Data { NoOwner, NoFormats, ImageOnly, EmptyText, Text };

const QString PastedText = QStringLiteral("12");

// The caller owns the result and must hand it to the clipboard, which takes it over, or hold it
// itself. NoOwner and NoFormats both give an object without formats; they differ only where the
// clipboard can be cleared instead.
QMimeData* NewMimeData(Data data)
{
    auto* mime = new QMimeData();
    if (data == Data::ImageOnly)
        mime->setData(QStringLiteral("image/png"), QByteArray("\x89PNG\r\n\x1a\n", 8));
    else if (data == Data::EmptyText)
        mime->setText(QString());
    else if (data == Data::Text)
        mime->setText(PastedText);
    return mime;
}

// Takes a TMemo or a QLineEdit only: the second cast is not checked. The memo's text has its line
// breaks as CR LF.
QString ContentOf(QWidget* control)
{
    if (auto* memo = qobject_cast<TMemo*>(control))
        return memo->Text();
    return qobject_cast<QLineEdit*>(control)->text();
}

// Where the mouse goes: past the end of the text, so any insertion lands at
// the end.
QWidget* MouseTarget(QWidget* control)
{
    // In a scroll area the viewport, not the widget around it, receives mouse and drag events.
    if (auto* memo = qobject_cast<TMemo*>(control))
        return memo->viewport();
    return control;
}

QPoint PastTheEnd(QWidget* target)
{
    // Three pixels in from the corner, to stay inside the widget: for a rectangle of 100 by 20 the
    // corner is (99, 19) and the point (96, 16).
    return target->rect().bottomRight() - QPoint(3, 3);
}

// Drags `mime` over the control and drops it where the control accepts it.
void DropOn(QWidget* control, const QMimeData* mime)
{
    QWidget* target = MouseTarget(control);
    const QPoint at = PastTheEnd(target);
    // The drag events only point to the mime data, so it must live until the last of them has been
    // handled.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    // A real drag drops only where it was accepted, so a refusal of either event means no drop.
    // The leave event then lets the control end what the enter event began.
    if (enter.isAccepted() && move.isAccepted()) {
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    } else {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
    }
}

// Chooses the action `name` ("edit-paste", "edit-cut", "edit-delete") in the
// open context menu when the menu offers it, else closes the menu; false
// when no menu is open.
bool ChooseInOpenMenu(const QString& name)
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    // "edit-paste" gives "paste", which is compared with the start of the action's text once its
    // "&" is removed, whatever the case. This finds actions that carry no object name.
    const QString caption = name.mid(name.indexOf(u'-') + 1);
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions())
        if (action->objectName() == name || action->text().remove(u'&').startsWith(caption, Qt::CaseInsensitive))
            chosen = action;
    // A disabled or absent action is no failure: the menu is closed and the caller still gets
    // true, as a menu was there. Rows without usable text rely on this.
    if (chosen && chosen->isEnabled()) {
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    } else {
        menu->close();
    }
    return true;
}

// Opens the control's context menu as a right click at `at` does, whether
// the control runs the menu's own loop or just pops it up, and chooses
// `name` in it.
bool ChooseFromContextMenu(QWidget* control, const QString& name, std::optional<QPoint> at = std::nullopt)
{
    QWidget* target = MouseTarget(control);
    bool chosen = false;
    // When the control runs the menu's own loop, sendEvent below does not return until the menu
    // closes, so the choice has to come from a timer that fires inside that loop.
    QTimer::singleShot(0, [&chosen, name] { chosen = chosen || ChooseInOpenMenu(name); });
    const QPoint point = at.value_or(PastTheEnd(target));
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, target->mapToGlobal(point));
    QApplication::sendEvent(target, &event);
    // A menu that was just popped up is still open here, and the timer need not have fired yet.
    if (!chosen)
        chosen = ChooseInOpenMenu(name);
    // Lets a timer that is still waiting fire while the variable it refers to exists. Its test of
    // "chosen" keeps it from choosing a second time.
    QCoreApplication::processEvents();
    return chosen;
}

void TypeInto(TMemo* memo, const QString& text)
{
    // Only for Latin-1 text: toLatin1 turns any other character into 0.
    for (const QChar c : text)
        QTest::keyClick(memo, c.toLatin1());
}

// Positions count a line break as one character, although Text() gives it as the two characters CR
// LF. Equal positions select nothing and just place the caret; otherwise the caret ends at `to`.
void Select(TMemo* memo, int from, int to)
{
    QTextCursor cursor(memo->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
}

enum class MemoEdit {
    Typed,
    Return,
    Delete,
    Backspace,
    Paste,
    Drop,
    InputMethod,
    MenuDelete,
    MenuCut,
    // Straight on the document, as a drag out of the memo takes its text
    // away, or as any route would that nobody thought of.
    DocumentRemoval,
    // The first removal is allowed and the second refused, which shows whether the refusal takes
    // back more than it should.
    DeleteThenDocumentRemoval,
    UndoneDelete,
    RedoneDelete,
    // Redo after a refused removal must not bring that removal back.
    RedoneDocumentRemoval,
    AccessibleInsert,
    AccessibleReplace,
    AccessibleDelete,
    // Replaces the memo's whole text, so the selection set before it plays no part.
    AccessibleValue,
};

// A freeze of the window shows as processor time spent on one edit. An edit
// at the bounds takes well under a tenth of a second in a plain build; the
// bound leaves room for a sanitizer build and a slower machine while still
// telling such an edit from the seconds a line past the bound costs.
constexpr qint64 EditCpuBoundMs = 1000;

// Null when the memo offers no accessible interface or none for editing; callers have to check.
QAccessibleEditableTextInterface* EditableText(TMemo* memo)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(memo);
    return accessible ? accessible->editableTextInterface() : nullptr;
}

} // namespace

// Lets the test tables carry these enums as column values. The macro specializes a template and so
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(Data)
Q_DECLARE_METATYPE(MemoEdit)

// Every way text reaches the window's edit boxes and text panel: the paste
// routes with whatever the clipboard holds, dropping, and the panel's bounds
// on what is typed or pasted.
class TestInputRoutes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyPasteRouteOnEveryControl_data();
    void everyPasteRouteOnEveryControl();
    void memoKeepsItsBoundsOnEdits_data();
    void memoKeepsItsBoundsOnEdits();
    void memoKeepsItsWholeBoundOnEdits_data();
    void memoKeepsItsWholeBoundOnEdits();
    void memoCopiesPlainTextPromptly();
    void memoMovesDraggedTextOnlyWhereItFits_data();
    void memoMovesDraggedTextOnlyWhereItFits();
    void memoGivesUpDraggedTextOnlyWhereItFits_data();
    void memoGivesUpDraggedTextOnlyWhereItFits();

private:
    // Runs one edit at the memo's current caret or selection, which the caller must have set. A
    // check that fails in here returns from here only, and the calling test goes on to its own
    // checks.
    static void Apply(TMemo* memo, MemoEdit edit, const QString& text);

    // Shared by all rows of all tests; built and released by the two functions that frame the run.
    std::unique_ptr<WindowFixture> window_;
};

void TestInputRoutes::initTestCase()
{
    window_ = std::make_unique<WindowFixture>();
}

void TestInputRoutes::cleanupTestCase()
{
    window_.reset();
}

void TestInputRoutes::everyPasteRouteOnEveryControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Route>("route");
    QTest::addColumn<Data>("data");

    const QList<std::pair<const char*, Route>> routes = {{"Ctrl+V", Route::CtrlV},
                                                         {"Shift+Insert", Route::ShiftInsert},
                                                         {"middle click", Route::MiddleClick},
                                                         {"context menu", Route::ContextMenu},
                                                         {"drop", Route::Drop}};
    const QList<std::pair<const char*, Data>> data = {{"no owner", Data::NoOwner},
                                                      {"no formats", Data::NoFormats},
                                                      {"image only", Data::ImageOnly},
                                                      {"empty text", Data::EmptyText},
                                                      {"text", Data::Text}};
    // Five controls, five routes and five kinds of data make 125 rows.
    for (const char* control : {"Edit1", "Edit2", "Edit3", "Edit7", "Memo1"})
        for (const auto& [routeName, route] : routes)
            for (const auto& [dataName, kind] : data)
                QTest::addRow("%s, %s, %s", control, routeName, dataName)
                    << QString::fromLatin1(control) << route << kind;
}

void TestInputRoutes::everyPasteRouteOnEveryControl()
{
    QFETCH(QString, control);
    QFETCH(Route, route);
    QFETCH(Data, data);

    QClipboard* clipboard = QGuiApplication::clipboard();
    // The middle button pastes the selection, which is separate from the clipboard and does not
    // exist on every platform.
    const QClipboard::Mode mode = route == Route::MiddleClick ? QClipboard::Selection : QClipboard::Clipboard;
    if (mode == QClipboard::Selection && !clipboard->supportsSelection())
        QSKIP("this platform has no selection to paste with the middle button");

    auto* widget = Form1->findChild<QWidget*>(control);
    QVERIFY(widget);
    if (auto* memo = qobject_cast<TMemo*>(widget)) {
        // The trailing line break leaves the caret on an empty last line, so pasted text has to
        // appear after the break.
        memo->SetText(QStringLiteral("Zadání\r\n"));
        memo->moveCursor(QTextCursor::End);
    } else {
        auto* edit = qobject_cast<QLineEdit*>(widget);
        edit->setText(QStringLiteral("10"));
        edit->end(false);
    }
    widget->setFocus();
    const QString before = ContentOf(widget);

    // Nobody takes over the data of a drop sent by hand, so it is held here until the end of the
    // row; the clipboard owns what it is given.
    std::unique_ptr<QMimeData> dragged;
    if (route == Route::Drop)
        dragged.reset(NewMimeData(data));
    else if (data == Data::NoOwner)
        clipboard->clear(mode);
    else
        clipboard->setMimeData(NewMimeData(data), mode);

    switch (route) {
    case Route::CtrlV:
        QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
        break;
    case Route::ShiftInsert:
        QTest::keyClick(widget, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Route::MiddleClick:
        QTest::mouseClick(MouseTarget(widget), Qt::MiddleButton, Qt::NoModifier, PastTheEnd(MouseTarget(widget)));
        break;
    case Route::ContextMenu:
        // Asks only that a menu opened. Whether it pasted anything is left to the comparison of
        // contents below.
        QVERIFY(ChooseFromContextMenu(widget, QStringLiteral("edit-paste")));
        break;
    case Route::Drop:
        DropOn(widget, dragged.get());
        break;
    }
    QCoreApplication::processEvents();

    // Edit7 must keep its text by every route. In the others only real text changes anything: "10"
    // becomes "1012", and the four other kinds of data leave "10".
    const bool editable = control != QLatin1String("Edit7");
    const QString expected = editable && data == Data::Text ? before + PastedText : before;
    QCOMPARE(ContentOf(widget), expected);
    // Cleared so that the next row cannot paste what this one left behind.
    clipboard->clear(QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->clear(QClipboard::Selection);
}

void TestInputRoutes::Apply(TMemo* memo, MemoEdit edit, const QString& text)
{
    switch (edit) {
    case MemoEdit::Typed:
        TypeInto(memo, text);
        break;
    case MemoEdit::Return:
        QTest::keyClick(memo, Qt::Key_Return);
        break;
    case MemoEdit::Delete:
        QTest::keyClick(memo, Qt::Key_Delete);
        break;
    case MemoEdit::Backspace:
        QTest::keyClick(memo, Qt::Key_Backspace);
        break;
    case MemoEdit::Paste:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        break;
    case MemoEdit::Drop: {
        QMimeData mime;
        mime.setText(text);
        QTextCursor cursor = memo->textCursor();
        // The drop point decides where the text goes: the caret's place.
        const QPoint at = memo->cursorRect(cursor).center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memo->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memo->viewport(), &move);
        // Sent whatever the answer to the enter and move events was, unlike in DropOn, so the
        // bound has to hold in the drop itself.
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memo->viewport(), &drop);
        break;
    }
    case MemoEdit::InputMethod: {
        // No text in composition, only a committed string, which arrives without any key press the
        // memo could check.
        QInputMethodEvent event(QString(), {});
        event.setCommitString(text);
        QApplication::sendEvent(memo, &event);
        break;
    }
    case MemoEdit::MenuDelete:
    case MemoEdit::MenuCut:
        // Opened at the caret, where the selection ends, rather than past the end of the text.
        QVERIFY(ChooseFromContextMenu(memo, edit == MemoEdit::MenuCut ? "edit-cut" : "edit-delete",
                                      memo->cursorRect().center()));
        break;
    case MemoEdit::DeleteThenDocumentRemoval: {
        // Both take text away at the same place, where the document would
        // rather make one undo step of them.
        QTest::keyClick(memo, Qt::Key_Delete);
        // Taken anew after the key press, so it stands where the Delete left the caret. It selects
        // one character, in the row that uses it the line break, and removes it without a key
        // event.
        QTextCursor cursor = memo->textCursor();
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        break;
    }
    case MemoEdit::DocumentRemoval:
    case MemoEdit::RedoneDocumentRemoval:
        // textCursor() returns a copy, but removing through it changes the memo's own document.
        memo->textCursor().removeSelectedText();
        if (edit == MemoEdit::RedoneDocumentRemoval)
            QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        break;
    case MemoEdit::UndoneDelete:
    case MemoEdit::RedoneDelete:
        QTest::keyClick(memo, Qt::Key_Delete);
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        if (edit == MemoEdit::RedoneDelete)
            QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        break;
    case MemoEdit::AccessibleInsert:
    case MemoEdit::AccessibleReplace:
    case MemoEdit::AccessibleDelete: {
        QAccessibleEditableTextInterface* editable = EditableText(memo);
        QVERIFY(editable);
        const QTextCursor cursor = memo->textCursor();
        if (edit == MemoEdit::AccessibleInsert)
            editable->insertText(cursor.selectionStart(), text);
        else if (edit == MemoEdit::AccessibleReplace)
            editable->replaceText(cursor.selectionStart(), cursor.selectionEnd(), text);
        else
            editable->deleteText(cursor.selectionStart(), cursor.selectionEnd());
        break;
    }
    case MemoEdit::AccessibleValue: {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(memo);
        QVERIFY(accessible);
        accessible->setText(QAccessible::Value, text);
        break;
    }
    }
    // Work the edit has put off runs here, so it counts in the caller's time and shows in the
    // content compared.
    QCoreApplication::processEvents();
}

// Content and expected text use CR LF, while `from` and `to` are document positions where a break
// counts one. Refused edits expect the old content whole: nothing is cut down to fit.
void TestInputRoutes::memoKeepsItsBoundsOnEdits_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<MemoEdit>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const int line = static_cast<int>(TMemo::LineCapacity);
    const QString full(line, u'x');
    const QString oneShort(line - 1, u'x');
    // The rows that join two halves "to the bound" need an even LineCapacity; with an odd one the
    // joined line would be one short of it.
    const QString half(line / 2, u'x');

    QTest::newRow("typed into a full line") << full << line << line << MemoEdit::Typed << "y" << full;
    QTest::newRow("typed into a line one short")
        << oneShort << line - 1 << line - 1 << MemoEdit::Typed << "y" << oneShort + "y";
    QTest::newRow("typed over a selection in a full line")
        << full << 0 << 1 << MemoEdit::Typed << "y" << "y" + full.mid(1);
    // Position `line` is the end of the full line and `line + 1` the start of the next, as the
    // break takes one position.
    QTest::newRow("typed into the next line of a full one")
        << full + "\r\n"
        << line + 1 << line + 1 << MemoEdit::Typed << "y" << full + "\r\ny";
    // A full line may still be split: 5 characters stay on the first line and the rest move to the
    // second, so neither grows.
    QTest::newRow("Return in a full line")
        << full << 5 << 5 << MemoEdit::Return << "" << full.left(5) + "\r\n" + full.mid(5);
    // The caret stands just before the break. Joining would make a line of half + 1 + half
    // characters, one past the bound.
    QTest::newRow("Delete joining lines past the bound")
        << half + "x\r\n" + half << line / 2 + 1 << line / 2 + 1 << MemoEdit::Delete << "" << half + "x\r\n" + half;
    QTest::newRow("Delete joining lines to the bound")
        << half + "\r\n" + half << line / 2 << line / 2 << MemoEdit::Delete << "" << half + half;
    // One position further than in the Delete rows, as Backspace needs the caret just after the
    // break.
    QTest::newRow("Backspace joining lines past the bound")
        << half + "x\r\n" + half << line / 2 + 2 << line / 2 + 2 << MemoEdit::Backspace << "" << half + "x\r\n" + half;
    QTest::newRow("Backspace within a full line") << full << line << line << MemoEdit::Backspace << "" << oneShort;
    // The selection runs from the second "x" over both breaks to the start of the last line.
    // Typing "z" would leave half + 1 + 1 + half characters, two past the bound, so the selected
    // text has to stay as well.
    QTest::newRow("typed over a selection joining lines past the bound")
        << half + "xx\r\nyy\r\n" + half << line / 2 + 1 << line / 2 + 6 << MemoEdit::Typed << "z"
        << half + "xx\r\nyy\r\n" + half;
    QTest::newRow("pasted to the bound") << QString("ab") << 2 << 2 << MemoEdit::Paste << QString(line - 2, u'y')
                                         << "ab" + QString(line - 2, u'y');
    // 2 + (line - 1) is one past the bound; the row above adds one character fewer and just fits.
    QTest::newRow("pasted past the bound")
        << QString("ab") << 2 << 2 << MemoEdit::Paste << QString(line - 1, u'y') << "ab";
    QTest::newRow("pasted 400 000 characters in one line")
        << QString("ab") << 1 << 1 << MemoEdit::Paste << QString(400000, u'y') << "ab";
    // Each of these separators ends a line for the memo and comes back from Text() as CR LF.
    for (const auto& [name, separator] :
         {std::pair{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}, {"paragraph separator", "\u2029"}}) {
        QTest::addRow("pasted full lines split by %s", name)
            << QString() << 0 << 0 << MemoEdit::Paste << full + QString::fromUtf8(separator) + full
            << full + "\r\n" + full;
        // The first line, "a", would fit, but one line past the bound refuses the whole paste.
        QTest::addRow("pasted with a line past the bound after %s", name)
            << QString() << 0 << 0 << MemoEdit::Paste << "a" + QString::fromUtf8(separator) + full + "y" << QString();
    }
    // The separator stays inside the line as a character of its own, so the line would have half +
    // 1 + half characters.
    QTest::newRow("pasted with a line separator, which breaks no line")
        << QString() << 0 << 0 << MemoEdit::Paste << half + QChar::LineSeparator + half << QString();
    // The last pasted line of half + 1 characters would be continued by the half that stood after
    // the caret, though each pasted line fits on its own.
    QTest::newRow("pasted so the last line meets the rest past the bound")
        << "a" + half << 1 << 1 << MemoEdit::Paste << "b\r\n" + half + "y" << "a" + half;
    // 240 000 characters in lines of ten: it is the length of each line that is bounded here, not
    // the size of a paste.
    QTest::newRow("pasted many short lines")
        << QString() << 0 << 0 << MemoEdit::Paste << QString("0123456789\r\n").repeated(20000)
        << QString("0123456789\r\n").repeated(20000);
    QTest::newRow("dropped past the bound") << oneShort << line - 1 << line - 1 << MemoEdit::Drop << "yz" << oneShort;
    QTest::newRow("dropped to the bound") << oneShort << line - 1 << line - 1 << MemoEdit::Drop << "x" << full;
    QTest::newRow("input method past the bound") << full << line << line << MemoEdit::InputMethod << "y" << full;
    QTest::newRow("input method to the bound")
        << oneShort << line - 1 << line - 1 << MemoEdit::InputMethod << "y" << oneShort + "y";

    const QString joinable = half + "\r\n" + half;
    const QString tooLongJoined = half + "x\r\n" + half;
    const int breakAt = line / 2;
    // These routes act on a selection, which covers exactly the break: at `breakAt` in the text
    // that may be joined, one further in the text with the extra "x".
    for (const auto& [name, route] : {std::pair{"context menu Delete", MemoEdit::MenuDelete},
                                      {"context menu Cut", MemoEdit::MenuCut},
                                      {"a change straight on the document", MemoEdit::DocumentRemoval},
                                      {"the accessibility bus deleting", MemoEdit::AccessibleDelete}}) {
        QTest::addRow("%s joining lines to the bound", name)
            << joinable << breakAt << breakAt + 1 << route << "" << half + half;
        QTest::addRow("%s joining lines past the bound", name)
            << tooLongJoined << breakAt + 1 << breakAt + 2 << route << "" << tooLongJoined;
    }
    // Delete takes the "y" and stays. The removal of the break after it would make a line one past
    // the bound and is refused alone, so the "y" must not come back with it.
    QTest::newRow("Delete, then a join past the bound straight on the document")
        << half + "xy\r\n" + half << breakAt + 1 << breakAt + 1 << MemoEdit::DeleteThenDocumentRemoval << ""
        << half + "x\r\n" + half;
    QTest::newRow("undo of a join to the bound")
        << joinable << breakAt << breakAt << MemoEdit::UndoneDelete << "" << joinable;
    QTest::newRow("redo of a join to the bound")
        << joinable << breakAt << breakAt << MemoEdit::RedoneDelete << "" << half + half;
    // The refused join must leave nothing to redo, or this key would make the line too long after
    // all.
    QTest::newRow("redo of a join refused past the bound")
        << tooLongJoined << breakAt + 1 << breakAt + 2 << MemoEdit::RedoneDocumentRemoval << "" << tooLongJoined;

    QTest::newRow("accessible insert to the bound")
        << oneShort << line - 1 << line - 1 << MemoEdit::AccessibleInsert << "y" << oneShort + "y";
    QTest::newRow("accessible insert past the bound")
        << full << line << line << MemoEdit::AccessibleInsert << "y" << full;
    QTest::newRow("accessible insert of 1 000 000 characters")
        << QString("ab") << 1 << 1 << MemoEdit::AccessibleInsert << QString(1000000, u'y') << "ab";
    QTest::newRow("accessible replace to the bound")
        << full << 0 << 1 << MemoEdit::AccessibleReplace << "y" << "y" + full.mid(1);
    // One character goes and two come, so a full line would end one past the bound.
    QTest::newRow("accessible replace past the bound") << full << 0 << 1 << MemoEdit::AccessibleReplace << "yz" << full;
    QTest::newRow("accessible value at the bound")
        << QString("ab") << 0 << 0 << MemoEdit::AccessibleValue << full + "\n" + full << full + "\r\n" + full;
    QTest::newRow("accessible value past the bound")
        << QString("ab") << 0 << 0 << MemoEdit::AccessibleValue << full + "y" << "ab";

    // The number of lines: the memo holds LineCountCapacity lines, that is
    // one line break fewer.
    const int lines = static_cast<int>(TMemo::LineCountCapacity);
    // `lines - 1` breaks make `lines` empty lines, the most the memo holds; one break fewer leaves
    // room for a single Return.
    const QString allLines = QString("\r\n").repeated(lines - 1);
    const QString oneLineShort = QString("\r\n").repeated(lines - 2);
    QTest::newRow("Return with the lines at their bound") << allLines << 0 << 0 << MemoEdit::Return << "" << allLines;
    QTest::newRow("Return one line short of the bound") << oneLineShort << 0 << 0 << MemoEdit::Return << "" << allLines;
    QTest::newRow("pasted line breaks to the lines' bound")
        << QString() << 0 << 0 << MemoEdit::Paste << QString("\n").repeated(lines - 1) << allLines;
    QTest::newRow("pasted line breaks past the lines' bound")
        << QString() << 0 << 0 << MemoEdit::Paste << QString("\n").repeated(lines) << QString();
    QTest::newRow("pasted 8 000 000 line breaks")
        << QString("ab") << 1 << 1 << MemoEdit::Paste << QString("\n").repeated(8000000) << "ab";
    // The content has `lines - 1` lines; two more breaks would make `lines + 1`, and neither of
    // the two may be taken alone.
    QTest::newRow("accessible insert of line breaks past the lines' bound")
        << oneLineShort << 0 << 0 << MemoEdit::AccessibleInsert << "\n\n"
        << oneLineShort;
    // A lone "\r" committed by an input method has to count as a line break too.
    QTest::newRow("input method line breaks past the lines' bound")
        << allLines << 0 << 0 << MemoEdit::InputMethod << "\r" << allLines;
}

void TestInputRoutes::memoKeepsItsBoundsOnEdits()
{
    QFETCH(QString, content);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(MemoEdit, edit);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    TMemo* memo = Form1->Memo1;
    // Set before the clock starts, so the time measured is that of the edit and not of laying out
    // the content.
    memo->SetText(content);
    Select(memo, from, to);
    const qint64 start = ProcessCpuMs();
    Apply(memo, edit, text);
    // The window answers at once either way; a line past the bound would
    // take its word wrap seconds on every edit.
    const qint64 spent = ProcessCpuMs() - start;
    qInfo("%s: %lld ms of processor time", QTest::currentDataTag(), spent);
    QVERIFY2(spent < EditCpuBoundMs, qPrintable(QStringLiteral("%1 ms of processor time").arg(spent)));
    QCOMPARE(memo->Text(), expected);
    QVERIFY(memo->Length() <= TMemo::Capacity);
    // The document is asked as well as the text, since each line of the memo is one block there.
    QVERIFY(std::size_t(memo->document()->blockCount()) <= TMemo::LineCountCapacity);
}

void TestInputRoutes::memoKeepsItsWholeBoundOnEdits_data()
{
    // How many characters below Capacity the memo is filled before the edit, with CR LF counted as
    // two.
    QTest::addColumn<int>("room");
    QTest::addColumn<MemoEdit>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");

    QTest::newRow("typed with no room") << 0 << MemoEdit::Typed << "y" << false;
    QTest::newRow("typed into the last place") << 1 << MemoEdit::Typed << "y" << true;
    QTest::newRow("Return needs two places") << 1 << MemoEdit::Return << "" << false;
    QTest::newRow("Return into the last two places") << 2 << MemoEdit::Return << "" << true;
    QTest::newRow("pasted past the room") << 10 << MemoEdit::Paste << "0123456789a" << false;
    QTest::newRow("pasted into the room") << 10 << MemoEdit::Paste << "0123456789" << true;
    // Three characters in the clipboard, but "a", CR, LF and "b" take four places in the memo.
    QTest::newRow("pasted line break counts two") << 3 << MemoEdit::Paste << "a\nb" << false;
    QTest::newRow("input method with no room") << 0 << MemoEdit::InputMethod << "y" << false;
}

void TestInputRoutes::memoKeepsItsWholeBoundOnEdits()
{
    QFETCH(int, room);
    QFETCH(MemoEdit, edit);
    QFETCH(QString, text);
    QFETCH(bool, taken);

    // Lines of 1022 characters and CR LF fill the memo to `room` places short.
    const qsizetype fill = static_cast<qsizetype>(TMemo::Capacity) - room;
    // 1022 characters and CR LF make 1024, so the division gives the number of whole lines, and
    // the next line tops up the rest: a fill of 2500 is 2 lines, 2048 characters, and 452 more.
    QString content = QString(QString(1022, u'x') + "\r\n").repeated(fill / 1024);
    content += QString(fill - content.size(), u'x');
    TMemo* memo = Form1->Memo1;
    memo->SetText(content);
    QCOMPARE(memo->Length(), static_cast<std::size_t>(fill));
    memo->moveCursor(QTextCursor::End);

    const qint64 start = ProcessCpuMs();
    Apply(memo, edit, text);
    const qint64 spent = ProcessCpuMs() - start;
    QVERIFY2(spent < EditCpuBoundMs, qPrintable(QStringLiteral("%1 ms of processor time").arg(spent)));
    // Any change of length counts as taken; the check after it holds the result to the bound.
    QCOMPARE(memo->Length() != static_cast<std::size_t>(fill), taken);
    QVERIFY(memo->Length() <= TMemo::Capacity);
    // Leaves the shared memo empty, so that the next row or test does not start with a full one.
    memo->SetText(QString());
}

// Ctrl+A and Ctrl+C on a panel at its bounds put its text on the clipboard
// as plain text only, and neither the copy nor a clipboard manager reading
// every format offered freezes the window.
void TestInputRoutes::memoCopiesPlainTextPromptly()
{
    TMemo* memo = Form1->Memo1;
    // 125 characters and a no-break space, with CR LF 128 in all. The no-break space has to come
    // through the copy as itself and not as a plain space.
    const QString line = QString(125, u'x') + QChar(0x00A0);
    const QString content = QString(line + "\r\n").repeated(qsizetype(TMemo::LineCountCapacity) - 1) + line;
    memo->SetText(content);
    // 128 for each line, less the CR LF that the last line does not have.
    QCOMPARE(memo->Length(), static_cast<std::size_t>(128 * TMemo::LineCountCapacity - 2));
    memo->setFocus();

    const qint64 start = ProcessCpuMs();
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied);
    qsizetype bytes = 0;
    // Reading the data of each format makes the memo produce it now if it was only promised, so
    // that cost falls inside the measured time.
    for (const QString& format : copied->formats())
        bytes += copied->data(format).size();
    const qint64 spent = ProcessCpuMs() - start;
    qInfo("copied %lld bytes in %lld ms of processor time", qint64(bytes), spent);
    QCOMPARE(copied->formats(), QStringList{"text/plain"});
    // The memo's CR LF becomes a plain LF on the clipboard.
    QCOMPARE(copied->text(), QString(content).replace("\r\n", "\n"));
    QVERIFY2(spent < EditCpuBoundMs, qPrintable(QStringLiteral("%1 ms of processor time").arg(spent)));
    memo->SetText(QString());
}

void TestInputRoutes::memoMovesDraggedTextOnlyWhereItFits_data()
{
    QTest::addColumn<int>("secondLine");
    QTest::addColumn<bool>("moved");

    const int line = static_cast<int>(TMemo::LineCapacity);
    QTest::newRow("into a short line") << 3000 << true;
    // The ten dragged digits would make line - 6 + 10 = line + 4 characters; 3000 + 10 in the row
    // above is meant to stay within the bound.
    QTest::newRow("into a line it would take past the bound") << line - 6 << false;
}

void TestInputRoutes::memoMovesDraggedTextOnlyWhereItFits()
{
    QFETCH(int, secondLine);
    QFETCH(bool, moved);
    // A drag within one window needs the platform's drag loop, which only a
    // real display runs.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("dragging needs a real display");

    TMemo* memo = Form1->Memo1;
    const QString digits = QStringLiteral("0123456789");
    const QString second(secondLine, u'a');
    memo->SetText(digits + "\r\n" + second);
    Select(memo, 0, digits.size());
    QWindow* window = memo->window()->windowHandle();
    QWidget* viewport = memo->viewport();
    // The mouse events go to the top-level window, so points in the viewport are converted to its
    // coordinates.
    const auto at = [&](QPoint point) { return viewport->mapTo(memo->window(), point); };
    // Inside the selected digits: a press on selected text can start a drag, elsewhere it would
    // begin a new selection.
    const QPoint grab = memo->cursorRect(QTextCursor(memo->document())).center() + QPoint(20, 0);
    // Five text heights down, so that the drop falls in the long second line, which wraps over
    // many rows.
    const QPoint drop = grab + QPoint(40, 5 * memo->fontMetrics().height());

    // The drag's own loop runs from the first move past the drag distance;
    // the rest of the gesture arrives from within it.
    QTimer::singleShot(100, [&] {
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(window, at(grab + (drop - grab) * step / 4));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(drop));
    });
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(grab));
    QTest::mouseMove(window, at(grab + QPoint(QApplication::startDragDistance() + 5, 0)));
    // Must outlast the 100 ms of the timer, whose lambda uses this function's local variables by
    // reference.
    QTest::qWait(300);

    const QString text = memo->Text();
    if (moved) {
        // The digits left their line but its break stayed, so the text now begins with an empty
        // line. The size check below shows that they were moved, not copied.
        QVERIFY(text.startsWith(QLatin1String("\r\n")));
        QVERIFY(text.contains(digits));
        QCOMPARE(text.size(), digits.size() + 2 + second.size());
    } else {
        QCOMPARE(text, digits + "\r\n" + second);
    }
}

void TestInputRoutes::memoGivesUpDraggedTextOnlyWhereItFits_data()
{
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<bool>("moved");

    const int half = static_cast<int>(TMemo::LineCapacity) / 2;
    // What stays after the drag is the first line joined to a second of half the capacity: to the
    // bound here, one past it in the next row.
    QTest::newRow("joining lines to the bound") << QString(half, u'x') << true;
    QTest::newRow("joining lines past the bound") << QString(half + 1, u'x') << false;
}

// Dragging a selection that spans a line break out of the memo, into an edit
// box, takes it out of the memo and joins the lines around it; where they
// would make a line past the bound the memo keeps its text.
void TestInputRoutes::memoGivesUpDraggedTextOnlyWhereItFits()
{
    QFETCH(QString, firstLine);
    QFETCH(bool, moved);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("dragging needs a real display");

    TMemo* memo = Form1->Memo1;
    const QString secondLine(static_cast<int>(TMemo::LineCapacity) / 2, u'y');
    const QString content = firstLine + "5\r\n6" + secondLine;
    memo->SetText(content);
    // Three positions: "5", the break and "6". Without them the two lines run together.
    Select(memo, firstLine.size(), firstLine.size() + 3);
    // The long first line wraps over many rows, so the selection may lie below the visible part,
    // where the mouse could not reach it.
    memo->ensureCursorVisible();
    auto* target = Form1->Edit1;
    target->setText(QString());

    QWindow* window = memo->window()->windowHandle();
    QTextCursor grabAt(memo->document());
    grabAt.setPosition(firstLine.size());
    // Two pixels right of the selection's start, to land on the selected "5".
    const QPoint grab = memo->viewport()->mapTo(memo->window(), memo->cursorRect(grabAt).center() + QPoint(2, 0));
    const QPoint drop = target->mapTo(memo->window(), target->rect().center());
    QTimer::singleShot(100, [&] {
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(window, grab + (drop - grab) * step / 4);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, drop);
    });
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, grab);
    QTest::mouseMove(window, grab + QPoint(QApplication::startDragDistance() + 5, 0));
    QTest::qWait(300);

    // Holds in both rows: the edit box gets the text even where the memo keeps its own. Without
    // this check, a drag that never started would pass as a refusal.
    QVERIFY2(target->text().contains(u'5'), "the drag did not reach the edit box");
    QCOMPARE(memo->Text(), moved ? firstLine + secondLine : content);
    // A block's length includes its closing separator, which is no character of the line.
    QVERIFY(std::size_t(memo->document()->firstBlock().length() - 1) <= TMemo::LineCapacity);
    // Gives the shared edit box a plain number again after the dragged text.
    target->setText(QStringLiteral("10"));
}

SPORENI_TEST_MAIN(TestInputRoutes)
#include "tst_input_routes.moc"
