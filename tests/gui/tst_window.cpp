/*
 * Drives the application's main window through Qt Test and checks what a user, a keyboard or a
 * screen reader would get from it. Each test builds its own WindowFixture and then reaches the
 * controls through Form1, so it starts from a fresh window and must keep the fixture alive while
 * it touches Form1. Slots ending in _data fill a table, and the slot of the same name runs once
 * per row. The expected control positions come from the layout file, the other expectations are
 * written out here. Keys and help requests are sent as events straight to a control, while timed
 * effects such as balloons and announcements are polled or waited for. The clipboard and the tool
 * tip are shared by the whole process, so the tests that use them set or clear them first.
 */
#include "TestMain.h"
#include "Unit1.h"
#include "WindowFixture.h"

#include "core/Exceptions.h"
#include "gui/Announcer.h"
#include "gui/HintTimingStyle.h"

#include <QAccessible>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QScreen>
#include <QToolTip>
#include <QWindow>
#include <QXmlStreamReader>

#include <memory>

// The main window as it comes up: its components, their settings, keyboard
// behaviour, hints, and the error box.
class TestWindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds its tests by reflection: each private slot is a test, and a slot with the
    // suffix _data supplies the rows for the one without it. Renaming only one of a pair leaves
    // the test without its rows, and its QFETCH calls then find no data.
    void components_data();
    void components();
    void windowSettings();
    void placedOnDesktopCentre();
    void tabOrderVisitsCheckedRadioButtonsOnly_data();
    void tabOrderVisitsCheckedRadioButtonsOnly();
    void arrowKeysChooseWithinAGroup();
    void numberBoxesRefuseTypedNonDigits_data();
    void numberBoxesRefuseTypedNonDigits();
    void numberBoxesTakePastedAndProgramText();
    void resultBoxIsReadOnlyButSelectable();
    void hintsOnExactlyFiveControls_data();
    void hintsOnExactlyFiveControls();
    void hintHidesAfterItsPause();
    void memoKeys();
    void enterAndEscPressNoButton();
    void checkBoxClickFollowsChangesByCode();
    void errorBoxText_data();
    void errorBoxText();
    void startUpWithoutAssignmentShowsBoxFirst();
    void accessibleNames_data();
    void accessibleNames();
    void mainWindowIsAnnouncedAsAWindow();
    void refusedCharacterShowsBalloon_data();
    void refusedCharacterShowsBalloon();
    void resultIsAnnouncedWithTheFocusOnTheButton();
    void balloonHidesAfterItsTime();
    void balloonHidesAtNextAcceptedKey_data();
    void balloonHidesAtNextAcceptedKey();
    void noBalloonForPastedOrProgramText_data();
    void noBalloonForPastedOrProgramText();

private:
    static QWidget* Component(const QString& name);
    // The default key suits plain characters, where only the text of the event matters. A test
    // about an editing key or a modifier key has to pass the real key code.
    static void Type(QWidget* control, const QString& text, int key = Qt::Key_unknown,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static QWidget* ShownToolTip();
};

namespace {

// Where the layout file places each control within its parent, by name: the
// file itself, read now, so that the window is held to what it says rather
// than to a copy of it that could drift.
QHash<QString, QRect> LayoutGeometries()
{
    // The source directory macro must expand to a string literal, because it is joined to the path
    // at compile time. The file is read from the source tree, not from a copy beside the test
    // program.
    QFile file(QStringLiteral(SPORENI_SOURCE_DIR "/res/Unit1.ui"));
    // An unreadable file gives an empty table rather than a failure here. Each lookup then yields
    // a null rectangle, and components() fails for every row except the timer's.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QRect> geometries;
    // The names of the widget elements open at this point, outermost first. A rect belongs to the
    // last of them, so a radio button inside a group box gets its own rectangle and not the box's.
    QStringList widgets;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        // Leaving a widget element uncovers its parent again, so a rect that followed a nested
        // widget would still go to the right name. The reader reports mismatched tags as an error,
        // so an end tag arrives here only after its start tag was pushed.
        if (xml.isEndElement() && xml.name() == QLatin1String("widget")) {
            widgets.removeLast();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("widget")) {
            widgets.append(xml.attributes().value(QLatin1String("name")).toString());
        } else if (xml.name() == QLatin1String("rect") && !widgets.isEmpty()) {
            // The sides are collected by element name, so their order in the file does not matter,
            // and a missing one counts as 0. The inner loop stops at the end tag of the rect,
            // since readElementText has already consumed each side's own end tag.
            QHash<QString, int> sides;
            while (xml.readNextStartElement())
                sides.insert(xml.name().toString(), xml.readElementText().toInt());
            geometries.insert(widgets.last(),
                              QRect(sides.value("x"), sides.value("y"), sides.value("width"), sides.value("height")));
        }
    }
    // A parse error part way through discards everything collected, so that half a layout is never
    // compared with the window.
    return xml.hasError() ? QHash<QString, QRect>() : geometries;
}

} // namespace

// Searches the whole tree below Form1, so radio buttons are found although their parent is a group
// box. A name that does not exist gives a null pointer, which components() checks before use.
QWidget* TestWindow::Component(const QString& name)
{
    return Form1->findChild<QWidget*>(name);
}

// The events are delivered directly and handled before the call returns, so a caller can check the
// result on its next line. They go to the given control whether or not it has the focus.
void TestWindow::Type(QWidget* control, const QString& text, int key, Qt::KeyboardModifiers modifiers)
{
    // QTest::keyClicks knows Latin-1 only; a key event carries any text.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(control, &press);
    QApplication::sendEvent(control, &release);
}

// The tool tip window as the accessibility bus sees it: a window of its own.
QWidget* TestWindow::ShownToolTip()
{
    // Looks at real top-level windows instead of asking QToolTip, because callers need the widget
    // itself for its position and its accessible name. A tip that is still fading counts as shown,
    // so callers that expect none poll until this returns null.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowType() == Qt::ToolTip && window->isVisible())
            return window;
    }
    return nullptr;
}

void TestWindow::components_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    // Read once for the whole table. The names used as keys are the object names in the layout
    // file, so a control renamed in only one place gets a null rectangle and its row fails.
    const QHash<QString, QRect> placed = LayoutGeometries();

    QTest::newRow("Image1") << "Image1" << "TImage" << "TForm1" << placed.value("Image1") << "";
    QTest::newRow("Label1") << "Label1" << "TLabel" << "TForm1" << placed.value("Label1") << "Vklad";
    QTest::newRow("Label2") << "Label2" << "TLabel" << "TForm1" << placed.value("Label2") << "Výše ročního úroku v %";
    QTest::newRow("Label5") << "Label5" << "TLabel" << "TForm1" << placed.value("Label5")
                            << "Vypočítaná cílová částka:";
    QTest::newRow("Label7") << "Label7" << "TLabel" << "TForm1" << placed.value("Label7") << "Délka spoření";
    QTest::newRow("Edit1") << "Edit1" << "TEdit" << "TForm1" << placed.value("Edit1") << "10";
    QTest::newRow("Edit2") << "Edit2" << "TEdit" << "TForm1" << placed.value("Edit2") << "10";
    QTest::newRow("Edit3") << "Edit3" << "TEdit" << "TForm1" << placed.value("Edit3") << "10";
    QTest::newRow("Button1") << "Button1" << "TButton" << "TForm1" << placed.value("Button1") << "Výpočet";
    QTest::newRow("Edit7") << "Edit7" << "TEdit" << "TForm1" << placed.value("Edit7") << "";
    // This is the assignment text loaded at start-up, not the control's caption from the layout.
    // When the assignment cannot be opened the memo reads "Memo1" instead, as
    // startUpWithoutAssignmentShowsBoxFirst() checks.
    QTest::newRow("Memo1") << "Memo1" << "TMemo" << "TForm1" << placed.value("Memo1") << "Zadání\r\n";
    QTest::newRow("Button2") << "Button2" << "TButton" << "TForm1" << placed.value("Button2") << "Zadání";
    QTest::newRow("CheckBox1") << "CheckBox1" << "TCheckBox" << "TForm1" << placed.value("CheckBox1")
                               << "Zobrazit fragmenty programu";
    QTest::newRow("CheckBox2") << "CheckBox2" << "TCheckBox" << "TForm1" << placed.value("CheckBox2") << "Celý program";
    QTest::newRow("GroupBox1") << "GroupBox1" << "QGroupBox" << "TForm1" << placed.value("GroupBox1")
                               << "Perioda vkladu";
    // The parent here is the group box, and the rectangle is relative to it. The layout file and
    // QWidget::geometry() both count from the parent's corner, so no conversion is needed.
    QTest::newRow("RadioButton1") << "RadioButton1" << "TRadioButton" << "GroupBox1" << placed.value("RadioButton1")
                                  << "Jednorázově";
    QTest::newRow("RadioButton2") << "RadioButton2" << "TRadioButton" << "GroupBox1" << placed.value("RadioButton2")
                                  << "Ročně";
    QTest::newRow("RadioButton3") << "RadioButton3" << "TRadioButton" << "GroupBox1" << placed.value("RadioButton3")
                                  << "Měsíčně";
    QTest::newRow("GroupBox2") << "GroupBox2" << "QGroupBox" << "TForm1" << placed.value("GroupBox2")
                               << "Perioda připisování úroků";
    QTest::newRow("RadioButton4") << "RadioButton4" << "TRadioButton" << "GroupBox2" << placed.value("RadioButton4")
                                  << "Ročně";
    QTest::newRow("RadioButton5") << "RadioButton5" << "TRadioButton" << "GroupBox2" << placed.value("RadioButton5")
                                  << "Měsíčně";
    QTest::newRow("GroupBox3") << "GroupBox3" << "QGroupBox" << "TForm1" << placed.value("GroupBox3")
                               << "Délka spoření v:";
    QTest::newRow("RadioButton6") << "RadioButton6" << "TRadioButton" << "GroupBox3" << placed.value("RadioButton6")
                                  << "Měsících";
    QTest::newRow("RadioButton7") << "RadioButton7" << "TRadioButton" << "GroupBox3" << placed.value("RadioButton7")
                                  << "Rocích";
    // The timer is looked up as a widget like the others. Its null rectangle is what components()
    // uses to tell that no place should be compared.
    QTest::newRow("Timer1") << "Timer1" << "TTimer" << "TForm1" << QRect() << "";
}

void TestWindow::components()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    WindowFixture window;
    QWidget* component = Component(name);
    QVERIFY2(component, qPrintable(name));
    // The meta-object names the actual class, so this fails if a control is built as a plain Qt
    // widget or as another subclass. A qobject_cast would let a subclass through.
    QCOMPARE(QString(component->metaObject()->className()), className);
    // A timer has no place; every control has one in the layout.
    QVERIFY2(geometry.isNull() == (className == "TTimer"), qPrintable(name));
    QCOMPARE(component->parentWidget()->objectName(), parent);
    if (auto* label = qobject_cast<TLabel*>(component)) {
        // Labels keep their place and size themselves to the caption in the
        // font they are shown in; the layout's sizes are the design font's.
        QCOMPARE(label->pos(), geometry.topLeft());
        // Only the corner is taken from the layout, so a caption that comes out wider in the
        // current font is not cut off. The width check below guards against a size hint that is
        // itself too narrow for the text.
        QCOMPARE(label->size(), label->sizeHint());
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    } else if (!geometry.isNull()) {
        QCOMPARE(component->geometry(), geometry);
    }
    // Qt sets this attribute on a widget that was given a font of its own. Without it the control
    // follows the form's font, which windowSettings() checks once for the whole window.
    QVERIFY2(!component->testAttribute(Qt::WA_SetFont), "no control sets its own font");

    // Stays a null string for the image and the timer, which match none of the casts. Qt compares
    // a null string equal to an empty one, so their rows expect "".
    QString shown;
    if (auto* label = qobject_cast<TLabel*>(component))
        shown = label->text();
    else if (auto* edit = qobject_cast<TEdit*>(component))
        shown = edit->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(component))
        shown = button->text();
    else if (auto* box = qobject_cast<QGroupBox*>(component))
        shown = box->title();
    else if (auto* memo = qobject_cast<TMemo*>(component))
        shown = memo->Text();
    QCOMPARE(shown, text);

    // The window's 25 components, no more: every other widget inside it is a
    // part Qt builds within a control.
    int named = 0;
    // Qt gives the inner parts of its own controls names that begin with "qt_", and other helpers
    // have no name at all, so both are left out. The table above has one row for each of the 25,
    // and a new control needs a row there as well as a new count here.
    for (const QWidget* child : Form1->findChildren<QWidget*>())
        named += !child->objectName().isEmpty() && !child->objectName().startsWith(QLatin1String("qt_"));
    QCOMPARE(named, 25);
}

void TestWindow::windowSettings()
{
    WindowFixture window;
    QCOMPARE(Form1->windowTitle(), QString("Výpočet úrokování"));
    QCOMPARE(Form1->Width(), 800);
    QCOMPARE(Form1->Height(), 600);
    // The 800 by 600 is the outer size, frame included. The client area is whatever the platform's
    // frame leaves: with a frame of 8 pixels left and right, for instance, it would be 784 wide.
    QCOMPARE(Form1->frameGeometry().size(), QSize(800, 600));
    const QMargins frame = Form1->windowHandle()->frameMargins();
    QCOMPARE(Form1->size(), QSize(800 - frame.left() - frame.right(), 600 - frame.top() - frame.bottom()));
    QCOMPARE(Form1->font().family(), QString("Tahoma"));
    // QFontInfo reports the font actually chosen, not the one requested, so this also fails when
    // the platform substitutes a font of another pixel size.
    QCOMPARE(QFontInfo(Form1->font()).pixelSize(), 11);
    const Qt::WindowFlags flags = Form1->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);

    const QList<QSize> iconSizes = Form1->windowIcon().availableSizes();
    QVERIFY2(iconSizes.contains(QSize(16, 16)) && iconSizes.contains(QSize(32, 32)), "window icon of 16 and 32 px");

    QVERIFY(!Form1->CheckBox1->isVisible());
    QVERIFY(!Form1->CheckBox1->isEnabled());
    QVERIFY(!Form1->CheckBox1->Checked());
    QVERIFY(!Form1->CheckBox2->Checked());
    // The first button of the first two groups and the second of the third are chosen at start.
    // Other tests build on this, among them the default tab order and the figures in
    // resultIsAnnouncedWithTheFocusOnTheButton().
    QVERIFY(Form1->RadioButton1->Checked() && Form1->RadioButton4->Checked() && Form1->RadioButton7->Checked());
    QVERIFY(!Form1->RadioButton2->Checked() && !Form1->RadioButton3->Checked());
    QVERIFY(!Form1->RadioButton5->Checked() && !Form1->RadioButton6->Checked());
    QVERIFY(Form1->Edit7->isReadOnly());
    QVERIFY(Form1->Edit1->NumbersOnly() && Form1->Edit2->NumbersOnly() && Form1->Edit3->NumbersOnly());
    QVERIFY(!Form1->Edit7->NumbersOnly());
    QVERIFY(Form1->Edit1->isEnabled() && Form1->Edit2->isEnabled() && Form1->Edit3->isEnabled());
    QCOMPARE(Form1->Timer1->Interval(), 100);
    QVERIFY(Form1->Timer1->Enabled());
    QVERIFY(!Form1->Timer1->isVisible());
    QVERIFY(!Form1->Image1->HasPicture());

    // Enlarging the window moves and sizes no control.
    const QRect memo = Form1->Memo1->geometry();
    // A resize from code stands in for the user dragging the frame. The memo alone is compared,
    // against its rectangle from just before.
    Form1->resize(1000, 800);
    QCOMPARE(Form1->Memo1->geometry(), memo);
    QVERIFY(Form1->testAttribute(Qt::WA_QuitOnClose));
}

void TestWindow::placedOnDesktopCentre()
{
    // The union of all screens, which may begin left of or above zero when a screen lies there.
    // That is why left and top take part in the calculation below.
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    WindowFixture window;
    const QRect frame = Form1->frameGeometry();
    // The 400 and 300 are half of the 800 by 600 outer size. The maximum keeps the top left corner
    // on a desktop smaller than the window: at a width of 640 from 0, the middle gives 320 - 400 =
    // -80, and the window goes to 0 instead.
    QCOMPARE(frame.topLeft(),
             QPoint(std::max(desktop.left(), desktop.left() + desktop.width() / 2 - 400),
                    std::max(desktop.top(), desktop.top() + desktop.height() / 2 - 300)));
    // The offscreen desktop spans two screens (tests/CMakeLists.txt), so the
    // window stands across them rather than in the first one's middle; the
    // Windows platform's virtual display is one screen.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        // Half the window size taken from the desktop's middle at 1152, 512 gives 1152 - 400 = 752
        // and 512 - 300 = 212. These fixed numbers also catch a mistake that the formula above
        // would share with the window.
        QCOMPARE(frame.topLeft(), QPoint(752, 212));
    }

    // Placed once: shown again after the user moved it, it stays.
    Form1->move(10, 20);
    // Hiding and showing delivers a second show event, which is where centring would happen again
    // if it were not limited to the first time. QWidget::move counts the frame, so the frame's
    // corner is what must stay at 10, 20.
    Form1->hide();
    Form1->show();
    QCOMPARE(Form1->frameGeometry().topLeft(), QPoint(10, 20));
}

void TestWindow::tabOrderVisitsCheckedRadioButtonsOnly_data()
{
    // A comma-separated list of radio buttons to click before tabbing starts. An empty string
    // leaves the choices the window starts with.
    QTest::addColumn<QString>("checkBeforeStart");
    QTest::addColumn<QStringList>("visited");
    // The stops that do not depend on the radio buttons, in order after Edit1. Together with one
    // button per group, the chart and the return to Edit1 they make a full cycle of twelve
    // presses.
    const QStringList common = {"Edit2", "Edit3", "Button1", "Edit7", "Memo1", "Button2", "CheckBox2"};
    // The chart comes last, after every control before it.
    QTest::newRow("defaults") << ""
                              << common
            + QStringList{"RadioButton1", "RadioButton4", "RadioButton7", "Image1", "Edit1"};
    QTest::newRow("other choices") << "RadioButton3,RadioButton5,RadioButton6"
                                   << common
            + QStringList{"RadioButton3", "RadioButton5", "RadioButton6", "Image1", "Edit1"};
}

void TestWindow::tabOrderVisitsCheckedRadioButtonsOnly()
{
    QFETCH(QString, checkBeforeStart);
    QFETCH(QStringList, visited);
    WindowFixture window;
    for (const QString& name : checkBeforeStart.split(',', Qt::SkipEmptyParts)) {
        // Clicked, so each of these buttons has held the focus at some point:
        // Tab must still enter every group at its checked button.
        QTest::mouseClick(Component(name), Qt::LeftButton);
        QVERIFY(qobject_cast<TRadioButton*>(Component(name))->Checked());
    }
    // A button of the first group had the focus last; enter the cycle from there.
    Form1->RadioButton2->setFocus();
    // Focus alone must not choose a button: RadioButton2 held it a moment ago, yet the expected
    // stop in that group is still RadioButton1 or RadioButton3.
    Form1->Edit1->setFocus();
    QCOMPARE(QApplication::focusWidget(), Form1->Edit1);
    QStringList seen;
    for (int i = 0; i < visited.size(); ++i) {
        // Each press goes to whatever holds the focus at that moment, so the loop follows the
        // window's own order. If a press left no widget focused, the lookup on the next line would
        // have nothing to read.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, visited);

    // Backwards the same way, from Edit1 round to Edit1.
    QStringList backwards(visited.rbegin() + 1, visited.rend());
    backwards << "Edit1";
    QStringList seenBackwards;
    for (int i = 0; i < backwards.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        seenBackwards << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seenBackwards, backwards);
}

void TestWindow::arrowKeysChooseWithinAGroup()
{
    WindowFixture window;
    Form1->RadioButton1->setFocus();
    QTest::keyClick(Form1->RadioButton1, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), Form1->RadioButton2);
    QVERIFY(Form1->RadioButton2->Checked());
    QVERIFY(!Form1->RadioButton1->Checked());
    // The choice in the second group is unchanged, which shows that the groups are exclusive each
    // on its own and not all radio buttons together.
    QVERIFY(Form1->RadioButton4->Checked());
    QTest::keyClick(Form1->RadioButton2, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), Form1->RadioButton3);
    QVERIFY(Form1->RadioButton3->Checked());

    // Tab leaves the group and comes back to the new choice.
    QTest::keyClick(Form1->RadioButton3, Qt::Key_Backtab);
    // CheckBox2 is the stop just before the first group. Tabbing forward from it must then land on
    // RadioButton3, the button chosen with the arrows, and not on the first of the group.
    QCOMPARE(QApplication::focusWidget(), Form1->CheckBox2);
    QTest::keyClick(Form1->CheckBox2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Form1->RadioButton3);
}

void TestWindow::numberBoxesRefuseTypedNonDigits_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::newRow("digits accepted") << "Edit1" << "0123456789" << "0123456789";
    // Each character is judged by itself, so the digits between refused letters remain: 1, 2 and 3
    // get through and "123" is left.
    QTest::newRow("letters refused") << "Edit2" << "1a2B3ž" << "123";
    QTest::newRow("minus and separators refused") << "Edit3" << "-1,5.0 e+" << "150";
    QTest::newRow("result box takes no typing") << "Edit7" << "12ab" << "";
}

void TestWindow::numberBoxesRefuseTypedNonDigits()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    WindowFixture window;
    auto* edit = qobject_cast<TEdit*>(Component(box));
    edit->clear();
    edit->setFocus();
    for (const QChar c : typed)
        Type(edit, QString(c));
    QCOMPARE(edit->text(), result);

    // An input method's commit string obeys the same rule.
    edit->clear();
    QInputMethodEvent composed;
    // A commit arrives as one piece and is taken or refused whole. "1a2B3ž" typed key by key
    // leaves 123, but committed at once it leaves the box empty, so only the row made of digits
    // alone expects its text here.
    composed.setCommitString(typed);
    QApplication::sendEvent(edit, &composed);
    const bool allDigits = typed == result;
    QCOMPARE(edit->text(), edit->isReadOnly() || !allDigits ? QString() : typed);

    // Editing keys still work on what was typed.
    if (!edit->isReadOnly()) {
        edit->setText("123");
        // Puts the caret at the end without selecting anything, so Backspace removes exactly one
        // character and 123 becomes 12.
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString("12"));
    }
}

void TestWindow::numberBoxesTakePastedAndProgramText()
{
    WindowFixture window;
    // The digit rule covers typing only. Text set by the program, pasted with Ctrl+V or pasted
    // through paste() enters unchanged, so code reading these boxes must expect signs, separators,
    // letters and spaces.
    Form1->Edit1->setText("-1,5e3 x");
    QCOMPARE(Form1->Edit1->text(), QString("-1,5e3 x"));

    QGuiApplication::clipboard()->setText("-2,5");
    Form1->Edit2->clear();
    Form1->Edit2->setFocus();
    QTest::keyClick(Form1->Edit2, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Form1->Edit2->text(), QString("-2,5"));

    QGuiApplication::clipboard()->setText("$C ");
    Form1->Edit3->clear();
    Form1->Edit3->paste();
    QCOMPARE(Form1->Edit3->text(), QString("$C "));
}

void TestWindow::resultBoxIsReadOnlyButSelectable()
{
    WindowFixture window;
    Form1->Edit7->setText("25,937424601");
    Form1->Edit7->setFocus();
    QTest::keyClick(Form1->Edit7, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(Form1->Edit7->selectedText(), QString("25,937424601"));
    QTest::keyClick(Form1->Edit7, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("25,937424601"));
    QTest::keyClick(Form1->Edit7, Qt::Key_Delete);
    QTest::keyClick(Form1->Edit7, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Form1->Edit7->text(), QString("25,937424601"));
}

void TestWindow::hintsOnExactlyFiveControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hint");
    const QString input = "Zadejte vstupní parametry";
    QTest::newRow("Image1") << "Image1" << "Popis a značení základních geometrických obrazců";
    QTest::newRow("Edit1") << "Edit1" << input;
    QTest::newRow("Edit2") << "Edit2" << input;
    QTest::newRow("Edit3") << "Edit3" << input;
    QTest::newRow("Edit7") << "Edit7" << "Po stisku tlačítka Výpočet zde obdržíte hodnotu vypočítané cílové částky";
    // These controls are a selection of those without a hint, covering labels, buttons, the memo,
    // a check box, a group box and radio buttons. Each expects no tip and an empty description.
    for (const char* other : {"Label1", "Label2", "Label5", "Label7", "Button1", "Button2", "Memo1", "CheckBox2",
                              "GroupBox1", "RadioButton1", "RadioButton5", "RadioButton7"})
        QTest::newRow(other) << other << "";
}

void TestWindow::hintsOnExactlyFiveControls()
{
    QFETCH(QString, name);
    QFETCH(QString, hint);
    WindowFixture window;
    QWidget* control = Component(name);
    QToolTip::hideText();
    // A help event carries the position both within the control and on the screen. Sending it
    // directly asks for the hint at once, without hovering for the wake-up delay, so that delay is
    // checked separately as a style hint below.
    QHelpEvent request(QEvent::ToolTip, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(control, &request);
    if (hint.isEmpty()) {
        QVERIFY(!QToolTip::isVisible());
    } else {
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), hint);
    }
    QToolTip::hideText();
    QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);

    // A screen reader reads the hint as the control's description.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Description), hint);

    // A hint that is not shown is not described either.
    if (auto* edit = qobject_cast<TEdit*>(control)) {
        // Turning the hint off must hide it from the description but keep its text, so that
        // turning it on again brings the same description back. The interface fetched above is
        // reused, which shows that it reads the control's current state.
        edit->SetShowHint(false);
        QCOMPARE(accessible->text(QAccessible::Description), QString());
        QCOMPARE(edit->Hint(), hint);
        edit->SetShowHint(true);
        QCOMPARE(accessible->text(QAccessible::Description), hint);
    }
}

void TestWindow::hintHidesAfterItsPause()
{
    WindowFixture window;
    QHelpEvent request(QEvent::ToolTip, QPoint(2, 2), Form1->Edit1->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(Form1->Edit1, &request);
    QElapsedTimer shown;
    // Started after the event was handled, so the measured time is slightly shorter than the time
    // the hint has really been up. The 2400 limit below leaves a margin for that before the hint's
    // 2500 ms are over.
    shown.start();
    QVERIFY(QToolTip::isVisible());
    QTest::qWait(2000);
    // A loaded machine may oversleep; the hint must still be up before 2500 ms.
    if (shown.elapsed() < 2400)
        QVERIFY(QToolTip::isVisible());
    // With the wait above this allows until about 3500 ms after the hint appeared, one second
    // beyond its pause.
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 1500);
}

void TestWindow::memoKeys()
{
    WindowFixture window;
    TMemo* memo = Form1->Memo1;
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!memo->isReadOnly());
    memo->setFocus();
    // The assignment ends with a line break, so the end of the text is an empty second line and
    // "ab" starts there instead of joining the first line.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "ab");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "c");
    // Return inside the memo is reported by Text() as a carriage return and line feed, the same
    // form as the loaded text. Code comparing memo text must use that pair.
    QCOMPARE(memo->Text(), QString("Zadání\r\nab\r\nc"));
    // Tab moves on to the next control and leaves no tab character behind, hence the second
    // comparison of the text.
    QTest::keyClick(memo, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Form1->Button2);
    QCOMPARE(memo->Text(), QString("Zadání\r\nab\r\nc"));
}

void TestWindow::enterAndEscPressNoButton()
{
    WindowFixture window;
    // "Zadání" reloads the assignment, so a press would undo this edit.
    Form1->Memo1->SetText("edited");
    // The braced list needs one element type, so the differing control classes are cast to
    // QWidget. The three cover an editable box, a read-only box and a button that itself has the
    // focus.
    for (QWidget* focus : {static_cast<QWidget*>(Form1->Edit1), static_cast<QWidget*>(Form1->Button2),
                           static_cast<QWidget*>(Form1->Edit7)}) {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Return);
        QTest::keyClick(focus, Qt::Key_Enter);
        QTest::keyClick(focus, Qt::Key_Escape);
    }
    QCOMPARE(Form1->Memo1->Text(), QString("edited"));
    QVERIFY(!Form1->Button1->isDefault() && !Form1->Button2->isDefault());
    // Escape closes a Qt dialog by default; this window has to stay open after it.
    QVERIFY(Form1->isVisible());

    // Space on the focused button is a press, as on any button.
    Form1->Button2->setFocus();
    QTest::keyClick(Form1->Button2, Qt::Key_Space);
    QCOMPARE(Form1->Memo1->Text(), QString("Zadání\r\n"));
}

void TestWindow::checkBoxClickFollowsChangesByCode()
{
    WindowFixture window;
    // M5.txt is the listing that belongs to the choices the window starts with. It must exist
    // before the box is ticked, because ticking loads it at once.
    window.WriteFile("M5.txt", "listing");
    int clicks = 0;
    QObject::connect(Form1->CheckBox1, &TCheckBox::OnClick, [&] { ++clicks; });

    Form1->CheckBox2->SetChecked(true); // by code: its handler ticks the hidden box and loads the listing
    QCOMPARE(Form1->Memo1->Text(), QString("listing"));
    QVERIFY(Form1->CheckBox1->Checked());
    QCOMPARE(clicks, 1);

    window.WriteFile("M5.txt", "changed");
    // The file now says "changed", so the old text in the memo proves that setting an unchanged
    // state runs no handler.
    Form1->CheckBox2->SetChecked(true); // same state: no event, no load
    QCOMPARE(Form1->Memo1->Text(), QString("listing"));
    Form1->CheckBox1->SetChecked(true);
    QCOMPARE(clicks, 1);

    Form1->CheckBox2->SetChecked(false);
    QCOMPARE(Form1->Memo1->Text(), QString("listing"));
    // Unticking kept the old listing. A real click ticks the box again and reads the file anew,
    // while CheckBox1 is already ticked and so raises no further event: the count stays at 1.
    QTest::mouseClick(Form1->CheckBox2, Qt::LeftButton);
    QVERIFY(Form1->CheckBox2->Checked());
    QCOMPARE(Form1->Memo1->Text(), QString("changed"));
    QCOMPARE(clicks, 1);
}

void TestWindow::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // A full stop is added only when the message is not empty and does not already end in one. The
    // text is otherwise shown as it stands, doubled apostrophes included.
    QTest::newRow("letter") << "Floating point overflow" << "Floating point overflow.";
    QTest::newRow("full stop") << "Stopped." << "Stopped.";
    QTest::newRow("apostrophe") << "''x'' is not a valid integer value" << "''x'' is not a valid integer value.";
    QTest::newRow("empty") << "" << "";
}

void TestWindow::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    WindowFixture window;
    ErrorBoxWatcher boxes(450);
    // The credit line goes on behind the box (its letters on the surface are
    // the credit marquee test's).
    int lettersDuringBox = 0;
    int lastLetter = CreditIndex;
    QTimer sampler;
    // Every 10 ms this compares the credit line's position with the one at the previous tick and
    // counts a change only while a modal box is open. The last position is updated in either case,
    // so movement from before the box is not added to the count.
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() && CreditIndex != lastLetter)
            ++lettersDuringBox;
        lastLetter = CreditIndex;
    });
    sampler.start(10);
    bool rest = false;
    // Dispatch runs the handler and turns an exception that escapes it into the error box. It
    // returns only once the box is closed, and the box's own event loop is what lets the sampler
    // tick meanwhile.
    Application->Dispatch([&] {
        throw EConvertError(message.toStdU16String());
        rest = true;
    });
    sampler.stop();
    QVERIFY(!rest);
    QCOMPARE(boxes.Boxes().size(), 1);
    // A reference into the watcher's list, used only until the next handler runs. A box added
    // later could move the entries, so do not keep it beyond these checks.
    const ErrorBoxWatcher::Box& box = boxes.Boxes().first();
    QCOMPARE(box.text, shown);
    // The test executable is tst_window: the title follows its name.
    QCOMPARE(box.title, QString("Tst_window"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(box.applicationModal);
    QVERIFY2(lettersDuringBox >= 2, "the credit line goes on while the box is open");

    // The program goes on: the next handler runs normally.
    Form1->Memo1->SetText("x");
    Form1->Button2->click();
    QCOMPARE(Form1->Memo1->Text(), QString("Zadání\r\n"));
    QCOMPARE(boxes.Boxes().size(), 1);
}

void TestWindow::startUpWithoutAssignmentShowsBoxFirst()
{
    // Created before the window, because the box appears while the fixture is still bringing the
    // window up and would otherwise go unrecorded.
    ErrorBoxWatcher boxes;
    WindowFixture::Options options;
    options.withUvod = false;
    WindowFixture window(options);

    QCOMPARE(boxes.Boxes().size(), 1);
    const ErrorBoxWatcher::Box& box = boxes.Boxes().first();
    QVERIFY2(!box.mainWindowVisible, "the box comes before the window");
    // The path is absolute and uses the platform's separators. What follows the closing quote is
    // the system's own reason, which differs between platforms and languages, so only the
    // beginning and the final full stop are fixed.
    QVERIFY2(box.text.startsWith("Cannot open file \""
                                 + QDir::toNativeSeparators(QDir::current().absoluteFilePath("uvod.txt")) + "\". "),
             qPrintable(box.text));
    QVERIFY(box.text.endsWith('.'));

    // The rest of the creation handler was skipped, the window opened anyway.
    QVERIFY(Form1->isVisible());
    QCOMPARE(Form1->windowTitle(), QString("Výpočet úrokování"));
    QCOMPARE(Form1->Width(), 800);
    QCOMPARE(Form1->Height(), 600);
    // The memo still shows its own name because the assignment was never loaded. The hints are
    // missing for the same reason: the creation handler sets them after the load that failed.
    QCOMPARE(Form1->Memo1->Text(), QString("Memo1"));
    for (QWidget* control :
         std::initializer_list<QWidget*>{Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit7, Form1->Image1}) {
        if (auto* edit = qobject_cast<TEdit*>(control)) {
            QVERIFY(!edit->ShowHint());
            QVERIFY(edit->Hint().isEmpty());
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Description), QString());
    }
    QVERIFY(!Form1->Image1->ShowHint());
    // These settings do not depend on the creation handler, so they hold even though it stopped
    // early.
    QVERIFY(Form1->Edit7->isReadOnly());
    QVERIFY(Form1->Edit1->isEnabled());

    // Fully usable afterwards.
    window.WriteFile("uvod.txt", "\xEF\xBB\xBFnyní je tu");
    Form1->Button2->click();
    QCOMPARE(Form1->Memo1->Text(), QString("nyní je tu"));
}

void TestWindow::accessibleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("announced");
    QTest::addColumn<QAccessible::Role>("role");
    // An edit box has no caption of its own, so it is announced with the text of the label beside
    // it. Changing one of those captions means changing it here and in components_data().
    QTest::newRow("deposit") << "Edit1" << "Vklad" << QAccessible::EditableText;
    QTest::newRow("rate") << "Edit2" << "Výše ročního úroku v %" << QAccessible::EditableText;
    QTest::newRow("length") << "Edit3" << "Délka spoření" << QAccessible::EditableText;
    QTest::newRow("result") << "Edit7" << "Vypočítaná cílová částka:" << QAccessible::EditableText;
    QTest::newRow("calculate") << "Button1" << "Výpočet" << QAccessible::Button;
    QTest::newRow("assignment") << "Button2" << "Zadání" << QAccessible::Button;
    QTest::newRow("listing") << "CheckBox2" << "Celý program" << QAccessible::CheckBox;
    QTest::newRow("once") << "RadioButton1" << "Jednorázově" << QAccessible::RadioButton;
    QTest::newRow("in years") << "RadioButton7" << "Rocích" << QAccessible::RadioButton;
    // The chart and the memo have no label that names them, so they carry names that appear
    // nowhere on the window.
    QTest::newRow("chart") << "Image1" << "Graf růstu úspor" << QAccessible::Graphic;
    QTest::newRow("text panel") << "Memo1" << "Zadání a výpis programu" << QAccessible::EditableText;
}

void TestWindow::accessibleNames()
{
    QFETCH(QString, name);
    QFETCH(QString, announced);
    QFETCH(QAccessible::Role, role);
    WindowFixture window;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Component(name));
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), announced);
    QCOMPARE(accessible->role(), role);
}

void TestWindow::mainWindowIsAnnouncedAsAWindow()
{
    WindowFixture window;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Form1);
    QVERIFY(accessible);
    // A screen reader announces the title of a window that becomes active
    // only for the window role.
    QCOMPARE(accessible->role(), QAccessible::Window);
    QCOMPARE(accessible->text(QAccessible::Name), QString("Výpočet úrokování"));
    QVERIFY(accessible->state().active);
    QCOMPARE(accessible->parent()->role(), QAccessible::Application);

    // The controls are still reached through the window.
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(Form1->Edit1);
    // Checked in both directions: the window lists the box as its child, and the box names the
    // window as its parent. indexOfChild returns -1 for a control it does not know.
    QVERIFY(accessible->indexOfChild(edit) >= 0);
    QCOMPARE(edit->parent()->object(), Form1);
    QCOMPARE(edit->role(), QAccessible::EditableText);
}

void TestWindow::refusedCharacterShowsBalloon_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("composed");
    // Where an input method's commit starts, from the caret, and how many
    // characters it would replace there.
    QTest::addColumn<int>("replacementStart");
    QTest::addColumn<int>("replacementLength");
    QTest::newRow("letter") << "Edit1" << "a" << false << 0 << 0;
    QTest::newRow("decimal comma") << "Edit2" << "," << false << 0 << 0;
    QTest::newRow("minus") << "Edit3" << "-" << false << 0 << 0;
    QTest::newRow("space") << "Edit1" << " " << false << 0 << 0;
    QTest::newRow("from an input method") << "Edit2" << "ž" << true << 0 << 0;
    // With "25" in the box and the caret between the digits, a start of -1 and a length of 2 cover
    // the whole text. The refusal must therefore also leave out the replacement, or both digits
    // would be lost.
    QTest::newRow("from an input method, over both digits") << "Edit3" << "a" << true << -1 << 2;
}

void TestWindow::refusedCharacterShowsBalloon()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(bool, composed);
    QFETCH(int, replacementStart);
    QFETCH(int, replacementLength);
    WindowFixture window;
    auto* edit = qobject_cast<TEdit*>(Component(box));
    edit->setText("25");
    edit->setFocus();
    edit->setCursorPosition(1);
    // A tip from an earlier row may still be fading. Waiting until none is left makes sure that
    // the one found below belongs to this refusal.
    QTRY_VERIFY(!ShownToolTip());

    if (composed) {
        QInputMethodEvent event;
        event.setCommitString(typed, replacementStart, replacementLength);
        QApplication::sendEvent(edit, &event);
    } else {
        Type(edit, typed);
    }
    // Refused as before: the text and the caret stay.
    QCOMPARE(edit->text(), QString("25"));
    QCOMPARE(edit->cursorPosition(), 1);

    QWidget* balloon = ShownToolTip();
    QVERIFY(balloon);
    QVERIFY(QToolTip::isVisible());
    // What a screen reader gets from the tool tip window.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(balloon);
    QVERIFY(accessible);
    // The balloon's name must hold both its title and its explanation as plain text. An angle
    // bracket would mean that formatting tags reach the screen reader.
    const QString read = accessible->text(QAccessible::Name);
    QVERIFY2(read.contains("Nepřijatelný znak") && read.contains("Sem lze zadat pouze číslo."), qPrintable(read));
    QVERIFY2(!read.contains('<'), qPrintable(read));
    // Readers leave tool tips unspoken; the refusal is announced, and the
    // focus stays in the box.
    QTRY_VERIFY(Announcer::Of(Form1) && !Announcer::Of(Form1)->Pending());
    QCOMPARE(Announcer::Of(Form1)->Message(), QString("Nepřijatelný znak. Sem lze zadat pouze číslo."));
    QCOMPARE(QAccessible::queryAccessibleInterface(Announcer::Of(Form1))->role(), QAccessible::Notification);
    QCOMPARE(QApplication::focusWidget(), edit);

    // At the box, just under the caret.
    const QPoint caret = edit->mapToGlobal(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().bottomLeft());
    const QRect at = balloon->frameGeometry();
    QVERIFY2(
        at.top() >= caret.y() - 2 && at.top() <= caret.y() + 40,
        qPrintable(QString("balloon at %1,%2, caret %3,%4").arg(at.x()).arg(at.y()).arg(caret.x()).arg(caret.y())));
    QVERIFY(at.left() >= caret.x() - 8 && at.left() <= caret.x() + 40);
    QToolTip::hideText();
}

void TestWindow::balloonHidesAfterItsTime()
{
    WindowFixture window;
    Form1->Edit1->setFocus();
    Type(Form1->Edit1, "x");
    QElapsedTimer shown;
    shown.start();
    QVERIFY(ShownToolTip());
    // Stops one second before the balloon is due to go. The poll below then allows 2500 ms, that
    // is until about 1500 ms after the due time.
    QTest::qWait(TEdit::BalloonHideMs - 1000);
    // A loaded machine may oversleep; the balloon must still be up until its time.
    if (shown.elapsed() < TEdit::BalloonHideMs - 200)
        QVERIFY(ShownToolTip());
    QTRY_VERIFY_WITH_TIMEOUT(!ShownToolTip(), 2500);
    QCOMPARE(Form1->Edit1->text(), QString("10"));
}

void TestWindow::balloonHidesAtNextAcceptedKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<QString>("result");
    // Every row starts with "10", the caret at its end and a balloon already up. A 5 gives 105 and
    // Backspace gives 1, while the arrow changes no text but still counts as accepted. Shift by
    // itself is not an answer to the balloon, so it stays.
    QTest::newRow("digit") << "5" << int(Qt::Key_5) << false << "105";
    QTest::newRow("Backspace") << QString(QChar(8)) << int(Qt::Key_Backspace) << false << "1";
    QTest::newRow("arrow") << "" << int(Qt::Key_Left) << false << "10";
    QTest::newRow("another refused character") << "." << int(Qt::Key_Period) << true << "10";
    QTest::newRow("Shift alone") << "" << int(Qt::Key_Shift) << true << "10";
}

void TestWindow::balloonHidesAtNextAcceptedKey()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(bool, stays);
    QFETCH(QString, result);
    WindowFixture window;
    TEdit* edit = Form1->Edit1;
    edit->setFocus();
    edit->end(false);
    Type(edit, "a", Qt::Key_A);
    QVERIFY(ShownToolTip());
    Type(edit, text, key);
    QCOMPARE(edit->text(), result);
    if (stays) {
        // Proving that something stays needs a real wait, long enough for a balloon that was told
        // to hide to have faded.
        QTest::qWait(500);
        QVERIFY(ShownToolTip());
    } else {
        // A tool tip takes a moment to fade.
        QTRY_VERIFY_WITH_TIMEOUT(!ShownToolTip(), 1000);
    }
    QToolTip::hideText();
}

void TestWindow::noBalloonForPastedOrProgramText_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("Ctrl+V") << "ctrl+v";
    QTest::newRow("Shift+Insert") << "shift+insert";
    QTest::newRow("paste()") << "paste";
    QTest::newRow("set by the program") << "program";
    QTest::newRow("typing into the result box") << "result box";
}

void TestWindow::noBalloonForPastedOrProgramText()
{
    QFETCH(QString, route);
    WindowFixture window;
    QTRY_VERIFY(!ShownToolTip());
    QGuiApplication::clipboard()->setText("-2,5 Kč");
    // Only the last route uses the read-only result box. The others use a number box, which would
    // show the balloon if the same text were typed.
    TEdit* edit = route == "result box" ? Form1->Edit7 : Form1->Edit2;
    edit->clear();
    edit->setFocus();
    QString expected = "-2,5 Kč";
    if (route == "ctrl+v") {
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else if (route == "shift+insert") {
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (route == "paste") {
        edit->paste();
    } else if (route == "program") {
        edit->setText("-2,5 Kč");
    } else {
        // Reached by any route not named above. A new row needs its own branch, or it would type a
        // letter into Edit2 and expect the box to stay empty.
        Type(edit, "a", Qt::Key_A);
        expected.clear();
    }
    QCOMPARE(edit->text(), expected);
    // Gives the event loop time to show a balloon that was only queued, so that its absence is not
    // just a matter of checking too early.
    QTest::qWait(50);
    QVERIFY(!ShownToolTip());
}

void TestWindow::resultIsAnnouncedWithTheFocusOnTheButton()
{
    WindowFixture window;
    Form1->activateWindow();
    Form1->Button1->setFocus();
    QTest::keyClick(Form1->Button1, Qt::Key_Space);
    // The starting values are a single deposit of 10 at 10 % credited yearly for 10 years: 10 *
    // 1.1^10 = 25.937424601. With a deposit of 12 the same factor gives 31.1249095212 further
    // down.
    QCOMPARE(Form1->Edit7->text(), QString("25.937424601"));
    QTRY_VERIFY(Announcer::Of(Form1) && !Announcer::Of(Form1)->Pending());
    QCOMPARE(Announcer::Of(Form1)->Message(), QString("Vypočítaná cílová částka: 25.937424601"));
    QCOMPARE(QApplication::focusWidget(), Form1->Button1);

    // Every completed press is announced; a press that fails
    // announces nothing, its error box speaks.
    Form1->Edit1->setText("12");
    QTest::keyClick(Form1->Button1, Qt::Key_Space);
    QTRY_COMPARE(Announcer::Of(Form1)->Message(), QString("Vypočítaná cílová částka: 31.1249095212"));
    // Set by the program, so the digit rule does not stop it and the calculation itself meets the
    // invalid text. The watcher has to exist before the next press to record the resulting box.
    Form1->Edit1->setText("x");
    ErrorBoxWatcher boxes;
    QTest::keyClick(Form1->Button1, Qt::Key_Space);
    QTRY_COMPARE(boxes.Boxes().size(), 1);
    // Still the message of the previous successful press, which shows that the failed one
    // announced nothing.
    QCOMPARE(Announcer::Of(Form1)->Message(), QString("Vypočítaná cílová částka: 31.1249095212"));
    // It takes no room a user could see or click.
    QCOMPARE(Announcer::Of(Form1)->size(), QSize(1, 1));
    QVERIFY(Announcer::Of(Form1)->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The test class is defined in this source file and not in a header, so its generated meta-object
// code has to be included at the end, after the class is complete.
SPORENI_TEST_MAIN(TestWindow)
#include "tst_window.moc"
