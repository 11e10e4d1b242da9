#include "TestMain.h"
#include "Unit1.h"
#include "WindowFixture.h"
#include "desktop/XkbBell.h"
#include "gui/PastedText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <utility>

// The window among other programs on a private X display without a window
// manager (see with-xvfb.sh), each played by other-client: a clipboard holder
// that never answers, one that does, and window managers that are dead,
// silent or lying about frames. Whatever they do, the window answers its user
// at once and lies whole on the work area.
class TestOtherPrograms : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowManagerCostsNoTimeAndKeepsWindowWhole_data();
    void windowManagerCostsNoTimeAndKeepsWindowWhole();
    void silentClipboardHolderFreezesNothing_data();
    void silentClipboardHolderFreezesNothing();
    void answeringClipboardHolderPastes_data();
    void answeringClipboardHolderPastes();
    void assistiveToolsPasteFreezesNothing_data();
    void assistiveToolsPasteFreezesNothing();
};

namespace {

// A work area with a panel along the top and the bottom, as a desktop has.
const QRect WorkArea(0, 40, 1280, 944);

QString WorkAreaArgument()
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(WorkArea.x())
        .arg(WorkArea.y())
        .arg(WorkArea.width())
        .arg(WorkArea.height());
}

// The other program, stopped when the test is done with it.
class OtherClient {
public:
    explicit OtherClient(const QStringList& arguments)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(OTHER_CLIENT), arguments);
        QElapsedTimer waited;
        waited.start();
        while (!process_.canReadLine() && process_.state() != QProcess::NotRunning && waited.elapsed() < 20000)
            process_.waitForReadyRead(100);
        ready_ = process_.canReadLine() && process_.readLine().trimmed() == "ready";
    }
    ~OtherClient()
    {
        process_.kill();
        process_.waitForFinished(10000);
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool Ready() const { return ready_; }

private:
    QProcess process_;
    bool ready_ = false;
};

struct Free {
    void operator()(void* pointer) const { std::free(pointer); }
};

// Where the X server has the window's client area: nothing between the
// window and the server (no window manager reparents it here) to trust.
QRect ServerClientRect(QWidget* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    const std::unique_ptr<xcb_get_geometry_reply_t, Free> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    if (!geometry)
        return {};
    const std::unique_ptr<xcb_translate_coordinates_reply_t, Free> origin(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0), nullptr));
    if (!origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

// Notes when the main window is first painted.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer& clock) : clock_(clock) { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    qint64 AtMs() const { return atMs_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && atMs_ < 0 && Form1 && watched == Form1)
            atMs_ = clock_.elapsed();
        return false;
    }

private:
    const QElapsedTimer& clock_;
    qint64 atMs_ = -1;
};

enum class Route { CtrlV, ShiftInsert, MiddleClick, MenuPaste };

QWidget* Control(const QString& name)
{
    return Form1->findChild<QWidget*>(name);
}

QString ContentOf(QWidget* control)
{
    if (auto* memo = qobject_cast<TMemo*>(control))
        return memo->Text();
    return qobject_cast<QLineEdit*>(control)->text();
}

QWidget* MouseTarget(QWidget* control)
{
    if (auto* memo = qobject_cast<TMemo*>(control))
        return memo->viewport();
    return control;
}

// Past the end of the text, so that a paste lands at its end.
QPoint PastTheEnd(QWidget* target)
{
    return target->rect().bottomRight() - QPoint(3, 3);
}

// Opens the control's context menu as a right click does; the menu, once
// open.
QMenu* OpenContextMenu(QWidget* control)
{
    QWidget* target = MouseTarget(control);
    const QPoint at = PastTheEnd(target);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QAction* MenuAction(QMenu* menu, const QString& name)
{
    for (QAction* action : menu->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

// Gives the route's input to the control; how long the window took to take
// it, in milliseconds.
qint64 PasteBy(Route route, QWidget* control)
{
    QElapsedTimer took;
    took.start();
    switch (route) {
    case Route::CtrlV:
        QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
        break;
    case Route::ShiftInsert:
        QTest::keyClick(control, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Route::MiddleClick:
        QTest::mouseClick(MouseTarget(control), Qt::MiddleButton, Qt::NoModifier, PastTheEnd(MouseTarget(control)));
        break;
    case Route::MenuPaste: {
        QMenu* menu = OpenContextMenu(control);
        QAction* paste = menu ? MenuAction(menu, QStringLiteral("edit-paste")) : nullptr;
        if (!paste || !paste->isEnabled()) {
            if (menu)
                menu->close();
            return -1;
        }
        menu->setActiveAction(paste);
        QTest::keyClick(menu, Qt::Key_Return);
        break;
    }
    }
    return took.elapsed();
}

void PutCaretAtEnd(QWidget* control)
{
    control->setFocus();
    if (auto* memo = qobject_cast<TMemo*>(control))
        memo->moveCursor(QTextCursor::End);
    else
        qobject_cast<QLineEdit*>(control)->end(false);
}

// Every route into "Vklad" and the panel; with `given`, a column of how the
// holder gives its text.
void AddRouteRows(const char* given = nullptr)
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Route>("route");
    if (given)
        QTest::addColumn<QString>("given");
    const std::pair<const char*, Route> routes[] = {{"Ctrl+V", Route::CtrlV},
                                                    {"Shift+Insert", Route::ShiftInsert},
                                                    {"middle click", Route::MiddleClick},
                                                    {"context menu's Paste", Route::MenuPaste}};
    for (const char* control : {"Edit1", "Memo1"}) {
        for (const auto& [how, route] : routes) {
            QTestData& row = QTest::addRow("%s, %s", qstrcmp(control, "Edit1") == 0 ? "Vklad" : "panel", how)
                << control << route;
            if (given)
                row << QString::fromLatin1(given);
        }
    }
}

// Far longer than any paste or menu takes on a busy machine, half the five
// seconds Qt waits for each answer that never comes.
constexpr qint64 AnswersWithinMs = 2500;

} // namespace

void TestOtherPrograms::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 1024));
}

void TestOtherPrograms::windowManagerCostsNoTimeAndKeepsWindowWhole_data()
{
    QTest::addColumn<QStringList>("manager");
    const QString area = WorkAreaArgument();
    QTest::newRow("dead, its word left on the root window") << QStringList{"wm", "dead", area};
    QTest::newRow("silent about frames") << QStringList{"wm", "silent", area};
    QTest::newRow("frame of 5000 all round") << QStringList{"wm", "extents", "5000", "5000", "5000", "5000", area};
    QTest::newRow("top of 2000") << QStringList{"wm", "extents", "4", "4", "2000", "4", area};
    QTest::newRow("left of 1000") << QStringList{"wm", "extents", "1000", "4", "30", "4", area};
    QTest::newRow("0x80000000 all round")
        << QStringList{"wm", "extents", "0x80000000", "0x80000000", "0x80000000", "0x80000000", area};
    QTest::newRow("-1 all round") << QStringList{"wm", "extents", "-1", "-1", "-1", "-1", area};
}

void TestOtherPrograms::windowManagerCostsNoTimeAndKeepsWindowWhole()
{
    QFETCH(QStringList, manager);
    OtherClient other(manager);
    QVERIFY(other.Ready());
    QTRY_COMPARE(QGuiApplication::primaryScreen()->availableGeometry(), WorkArea);

    WindowFixture::Options options;
    options.show = false;
    WindowFixture window(options);
    QElapsedTimer clock;
    FirstPaint painted(clock);
    clock.start();
    Form1->show();
    QTRY_VERIFY(painted.AtMs() >= 0);
    qInfo("first painted %lld ms after it was shown", painted.AtMs());
    // A wait for a frame that never comes would show as seconds here.
    QVERIFY2(painted.AtMs() < 1500, qPrintable(QString::number(painted.AtMs()) + " ms"));

    // Once whatever the manager says has come, and the window has stopped
    // following it: at its size, the client area whole on the work area.
    QTest::qWait(1500);
    const QRect client = ServerClientRect(Form1);
    qInfo("client area on the server %d,%d %dx%d", client.x(), client.y(), client.width(), client.height());
    QCOMPARE(client.size(), Form1->size());
    QVERIFY2(WorkArea.contains(client), "the client area whole on the work area");
    QCOMPARE(Form1->Width(), 800);
    QCOMPARE(Form1->Height(), 600);
    QVERIFY(Form1->width() <= 800 && Form1->height() <= 600);
}

void TestOtherPrograms::silentClipboardHolderFreezesNothing_data()
{
    AddRouteRows();
}

void TestOtherPrograms::silentClipboardHolderFreezesNothing()
{
    QFETCH(QString, control);
    QFETCH(Route, route);
    OtherClient other({"clipboard", "silent"});
    QVERIFY(other.Ready());
    XkbBell bell;
    QVERIFY(bell.Listening());
    WindowFixture window;
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QWidget* widget = Control(control);
    QVERIFY(widget);
    PutCaretAtEnd(widget);
    const QString before = ContentOf(widget);

    const qint64 took = PasteBy(route, widget);
    qInfo("the window took the paste in %lld ms", took);
    QVERIFY2(took >= 0, "the context menu offers Paste");
    QVERIFY2(took < AnswersWithinMs, qPrintable(QString::number(took) + " ms"));

    // The window goes on taking input while the holder keeps silent, and
    // its context menu opens at once.
    QElapsedTimer typed;
    typed.start();
    QTest::keyClick(widget, Qt::Key_5);
    QCOMPARE(ContentOf(widget), before + "5");
    QMenu* menu = OpenContextMenu(widget);
    QVERIFY(menu);
    menu->close();
    QVERIFY2(typed.elapsed() < AnswersWithinMs, qPrintable(QString::number(typed.elapsed()) + " ms"));

    // The paste gives up with the bell, not unheard, and nothing else comes
    // in.
    QTRY_COMPARE_WITH_TIMEOUT(bell.Rung(), 1, PastedText::AnswerMs + 5000);
    QTest::qWait(500);
    QCOMPARE(bell.Rung(), 1);
    QCOMPARE(ContentOf(widget), before + "5");
}

void TestOtherPrograms::answeringClipboardHolderPastes_data()
{
    AddRouteRows("text");
    // A holder may give the text in parts, as toolkits give a large one.
    QTest::newRow("Vklad, Ctrl+V, in parts") << "Edit1" << Route::CtrlV << QString("parts");
    QTest::newRow("panel, Ctrl+V, in parts") << "Memo1" << Route::CtrlV << QString("parts");
}

void TestOtherPrograms::answeringClipboardHolderPastes()
{
    QFETCH(QString, control);
    QFETCH(Route, route);
    QFETCH(QString, given);
    const QString pasted = given == "parts" ? "1234567890" : "123";
    OtherClient other({"clipboard", given, pasted});
    QVERIFY(other.Ready());
    XkbBell bell;
    QVERIFY(bell.Listening());
    WindowFixture window;
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QWidget* widget = Control(control);
    QVERIFY(widget);
    PutCaretAtEnd(widget);
    // The box's history closes the step typing builds before a paste; the
    // panel's document merges a paste with the typing before it, as it
    // merges its own pastes.
    if (!qobject_cast<TMemo*>(widget))
        QTest::keyClick(widget, Qt::Key_4);
    const QString typed = ContentOf(widget);

    QVERIFY(PasteBy(route, widget) >= 0);
    QTRY_COMPARE(ContentOf(widget), typed + pasted);
    QCOMPARE(bell.Rung(), 0);
    // Undo takes out the paste and leaves what was there before it.
    QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ContentOf(widget), typed);
}

void TestOtherPrograms::assistiveToolsPasteFreezesNothing_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("pastes");
    QTest::addColumn<int>("beeps");
    const QString panel = QStringLiteral("Zadání a výpis programu");
    // "Vklad" holds "45" and the panel the file's "Zadání" when the tool asks;
    // the position is inside either.
    QTest::newRow("Vklad, holder silent") << "Edit1" << "Vklad" << "silent" << 1 << false << false << 1;
    QTest::newRow("panel, holder silent") << "Memo1" << panel << "silent" << 3 << false << false << 1;
    QTest::newRow("Vklad, holder answers") << "Edit1" << "Vklad" << "text" << 1 << false << true << 0;
    QTest::newRow("panel, holder answers") << "Memo1" << panel << "text" << 3 << false << true << 0;
    // Refused at the call with a beep, as the user's key would be, and not
    // pasted once the box is gone.
    QTest::newRow("Vklad behind a box") << "Edit1" << "Vklad" << "text" << 1 << true << false << 1;
    QTest::newRow("read-only result box")
        << "Edit7" << "Vypočítaná cílová částka:" << "text" << 0 << false << false << 0;
}

void TestOtherPrograms::assistiveToolsPasteFreezesNothing()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, holder);
    QFETCH(int, position);
    QFETCH(bool, held);
    QFETCH(bool, pastes);
    QFETCH(int, beeps);
    if (qEnvironmentVariableIsEmpty("SPORENI_READER_BUS"))
        QSKIP("needs an accessibility bus a reader uses (run under with-reader-bus.sh)");
    const QString pasted = "123";
    QStringList holderArguments{"clipboard", holder};
    if (holder != "silent")
        holderArguments << pasted;
    OtherClient other(holderArguments);
    QVERIFY(other.Ready());
    XkbBell bell;
    QVERIFY(bell.Listening());
    WindowFixture window;
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QWidget* widget = Control(control);
    QVERIFY(widget);
    if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && !edit->isReadOnly())
        edit->setText("45");
    const QString before = ContentOf(widget);
    QDialog box(Form1);
    if (held) {
        box.setModal(true);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
    }

    // The tool is another process; the window goes on with its own events
    // meanwhile, and answers the tool's calls only between them.
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral(ATSPI_PASTE), {QCoreApplication::applicationName(), name, QString::number(position)});
    QTRY_VERIFY_WITH_TIMEOUT(tool.state() == QProcess::NotRunning, 90000);
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);
    QMap<QString, QString> told;
    for (const QByteArray& line : tool.readAllStandardOutput().split('\n'))
        if (const QList<QByteArray> parts = line.trimmed().split(' '); parts.size() == 2)
            told.insert(QString::fromLatin1(parts[0]), QString::fromLatin1(parts[1]));
    qInfo("paste answered in %s ms (%s), the edit read back after %s ms", qPrintable(told.value("paste_ms")),
          qPrintable(told.value("reply")), qPrintable(told.value("answered_ms")));
    QVERIFY(told.contains("answered_ms"));
    const qint64 answered = told.value("answered_ms").toLongLong();
    QVERIFY2(answered < AnswersWithinMs, qPrintable(QString::number(answered) + " ms"));
    box.close();

    const QString expected = pastes ? QString(before).insert(position, pasted) : before;
    if (beeps > 0 && !held)
        QTRY_COMPARE_WITH_TIMEOUT(bell.Rung(), beeps, PastedText::AnswerMs + 5000);
    if (pastes)
        QTRY_COMPARE(ContentOf(widget), expected);
    // Nothing more comes in, nor rings, once the holder has answered or the
    // read has given up.
    QTest::qWait(1000);
    QCOMPARE(ContentOf(widget), expected);
    QCOMPARE(bell.Rung(), beeps);
}

SPORENI_TEST_MAIN(TestOtherPrograms)
#include "tst_other_programs.moc"
