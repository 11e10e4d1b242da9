#include "CalculationInputs.h"
#include "TestMain.h"
#include "Unit1.h"
#include "WindowFixture.h"

#include "CalculationProgress.h"
#include "ProgressWindow.h"
#include "gui/ErrorBox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The window as a GNOME (mutter) or weston user meets it, natively on Wayland
// or through the compositor's Xwayland (see with-compositor.sh). What the
// user sees is checked in the compositor's own output, frames and stacking
// included, rather than in what the program rendered.
class TestCompositor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firstFrameShowsWholeLayout_data();
    void firstFrameShowsWholeLayout();
    void typingAndCalculationShowOnScreen();
    void errorBoxStaysAboveMainWindow();
    void progressWindowStaysAboveMainWindow();
    void creditLineKeepsEveryLetterOnScreen();
    void closingFromTheCompositorEndsTheWindow();
};

namespace {

// The area of the client the layout covers: the controls, the credit line
// at its designed place, and the client area the layout was made for.
constexpr QSize LayoutClient(792, 566);

QString ScreenSource()
{
    return qEnvironmentVariable("SPORENI_SCREEN");
}

// Input can be sent through the compositor when it runs nested on an X
// display: the keys and clicks go to mutter as to any X client, and mutter
// hands them to the focused window.
QString InputDisplay()
{
    const QString source = ScreenSource();
    return source.startsWith(QLatin1String("x11:")) ? source.mid(4) : QString();
}

bool RunTool(const QStringList& command, const QString& workingDir = QString())
{
    QProcess process;
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(command.first(), command.mid(1));
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(command.join(' ')), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

bool XdoTool(QStringList arguments)
{
    arguments.prepend(QStringLiteral("xdotool"));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), InputDisplay());
    process.setProcessEnvironment(env);
    process.start(arguments.first(), arguments.mid(1));
    return process.waitForFinished(20000) && process.exitCode() == 0;
}

struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};

// The whole root window of an X display.
QImage GrabX11Root(const QString& display)
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> owner(connection, xcb_disconnect);
    if (xcb_connection_has_error(connection))
        return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::unique_ptr<xcb_get_image_reply_t, FreeDeleter> reply(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                          screen->width_in_pixels, screen->height_in_pixels, ~0u),
                            nullptr));
    if (!reply || reply->depth != 24)
        return {};
    const QImage image(xcb_get_image_data(reply.get()), screen->width_in_pixels, screen->height_in_pixels,
                       QImage::Format_RGB32);
    return image.copy();
}

// weston's own screenshooter: the output as composited.
QImage GrabWestonOutput()
{
    QTemporaryDir dir;
    if (!RunTool({QStringLiteral("weston-screenshooter")}, dir.path()))
        return {};
    const QStringList shots = QDir(dir.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    return shots.size() == 1 ? QImage(dir.filePath(shots.first())).convertToFormat(QImage::Format_RGB32) : QImage();
}

// What the compositor shows on its whole output.
QImage CompositorOutput()
{
    const QString source = ScreenSource();
    if (source == QLatin1String("weston"))
        return GrabWestonOutput();
    if (!InputDisplay().isEmpty())
        return GrabX11Root(InputDisplay());
    return {};
}

// Where the top-left corner of `patch` appears in `screen`, exactly.
std::optional<QPoint> Find(const QImage& screen, const QImage& patch)
{
    const int w = patch.width();
    const int h = patch.height();
    for (int y = 0; y + h <= screen.height(); ++y) {
        for (int x = 0; x + w <= screen.width(); ++x) {
            bool match = true;
            for (int py = 0; py < h && match; ++py) {
                const auto* s = reinterpret_cast<const QRgb*>(screen.constScanLine(y + py)) + x;
                const auto* p = reinterpret_cast<const QRgb*>(patch.constScanLine(py));
                for (int px = 0; px < w; ++px) {
                    if ((s[px] ^ p[px]) & 0xFFFFFF) {
                        match = false;
                        break;
                    }
                }
            }
            if (match)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// The share of the pixels of `rendered` that `screen` shows at `at`; what
// falls outside the screen counts as not shown.
double ShownShare(const QImage& screen, const QPoint& at, const QImage& rendered, const QRect& part)
{
    qint64 same = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) {
            const QPoint on = at + QPoint(x, y);
            same += screen.rect().contains(on) && ((screen.pixel(on) ^ rendered.pixel(x, y)) & 0xFFFFFF) == 0;
        }
    return double(same) / double(part.width() * part.height());
}

QImage Rendered(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Where the client area of `widget` is on the compositor's output, found by
// a distinctive part of its own rendering.
std::optional<QPoint> ClientOnScreen(const QImage& screen, QWidget* widget, const QRect& distinctive)
{
    const QImage rendered = Rendered(widget);
    const auto found = Find(screen, rendered.copy(distinctive));
    if (!found)
        return std::nullopt;
    return *found - distinctive.topLeft();
}

// The label "Výše ročního úroku v %" and the rate's edit box under it: text,
// a frame, and never the focus at start.
QRect MainWindowLandmark()
{
    return Form1->Label2->geometry().united(Form1->Edit2->geometry());
}

// The main window's client area on the output while a dialog may cover part
// of it: found by one of several controls far apart.
std::optional<QPoint> MainWindowOnScreen(const QImage& screen)
{
    for (const QRect& landmark : {MainWindowLandmark(), Form1->Button2->geometry(), Form1->GroupBox1->geometry()})
        if (const auto at = ClientOnScreen(screen, Form1, landmark))
            return at;
    return std::nullopt;
}

// The main window as the output shows it once a dialog has appeared over it:
// the compositor may still be repainting it from the dialog's arrival, which
// a busy machine draws out, so later outputs are looked at for a while.
std::optional<QPoint> MainWindowBesideDialog(const QImage& screen)
{
    auto main = MainWindowOnScreen(screen);
    QElapsedTimer waited;
    waited.start();
    while (!main && waited.elapsed() < 5000) {
        QTest::qWait(50);
        main = MainWindowOnScreen(CompositorOutput());
    }
    return main;
}

// Whether a dialog at `dialog` on the output is near the main window at
// `main`: over it, or off its edge by less than a title bar and a margin.
bool Near(const QRect& dialog, const QRect& main)
{
    return main.adjusted(-100, -100, 100, 100).intersects(dialog);
}

// Waits until the compositor's output shows `part` of the client area of
// `widget` as the widget renders it, at least `share` of its pixels; the
// compositor may animate a window that appears. Gives where the client area
// is, and the output it was found in.
std::optional<QPoint> WaitUntilShown(QWidget* widget, const QRect& distinctive, const QRect& part,
                                     QImage* output = nullptr, double share = 0.99)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const QImage screen = CompositorOutput();
        const auto at = ClientOnScreen(screen, widget, distinctive);
        if (output)
            *output = screen;
        if (at && ShownShare(screen, *at, Rendered(widget), part) >= share)
            return at;
        if (waited.elapsed() > 10000) {
            qWarning("not shown within 10 s; found %s", at ? "its landmark only" : "nothing");
            return std::nullopt;
        }
        QTest::qWait(100);
    }
}

QRect CreditCell(int index)
{
    const QFontMetrics metrics(Form1->Canvas()->Font()->ToQFont());
    return QRect(Form1->Width() / 2 - 150 + 14 * index, Form1->Height() - 48, metrics.horizontalAdvance(QChar(u'W')),
                 metrics.height());
}

// The layout's rectangle in the client area: every visible control and the
// whole credit line.
QRect LayoutRect()
{
    QRect layout;
    for (QWidget* child : Form1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            layout |= child->geometry();
    return layout | CreditCell(1) | CreditCell(20);
}

QString Describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString Describe(const QMargins& m)
{
    return QStringLiteral("left %1, right %2, top %3, bottom %4")
        .arg(m.left())
        .arg(m.right())
        .arg(m.top())
        .arg(m.bottom());
}

// The rectangle of an X11 window on the root, as the X server has it.
std::optional<QRect> X11RootGeometry(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root)
{
    const std::unique_ptr<xcb_get_geometry_reply_t, FreeDeleter> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    const std::unique_ptr<xcb_translate_coordinates_reply_t, FreeDeleter> at(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr));
    if (!geometry || !at)
        return std::nullopt;
    return QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
}

// The window's outer rectangle and its client area on the desktop. On X11
// the client area is where the X server has it, and the frame what the window
// manager says it draws (_NET_FRAME_EXTENTS): Qt works its frame out once
// and can keep the figure of a frame's first, passing size, and a frame
// window can be larger than the frame the user sees, by borders that only
// catch the pointer or hold a shadow. Elsewhere both are Qt's.
std::pair<QRect, QRect> OuterAndClient(QWidget* widget)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return {widget->frameGeometry(), widget->geometry()};
    xcb_connection_t* connection = x11->connection();
    const auto client = static_cast<xcb_window_t>(widget->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto inner = X11RootGeometry(connection, client, root);
    if (!inner)
        return {};
    const QByteArray name("_NET_FRAME_EXTENTS");
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::uint16_t(name.size()), name.constData()), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return {widget->frameGeometry(), *inner};
    const std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> extents(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, client, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!extents || extents->format != 32 || xcb_get_property_value_length(extents.get()) != 16)
        return {widget->frameGeometry(), *inner};
    // Left, right, top, bottom.
    const auto* sides = static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()));
    return {inner->marginsAdded(QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]))), *inner};
}

QMargins Around(const QRect& outer, const QRect& client)
{
    return QMargins(client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                    outer.bottom() - client.bottom());
}

// Watches the main window's first paint onto its exposed surface: the first
// frame a user sees.
class FirstExposure : public QObject {
public:
    QSize client;
    QMargins frame;
    QRect outer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && Form1 && watched == Form1 && client.isEmpty()
            && Form1->windowHandle()->isExposed()) {
            client = Form1->size();
            frame = Form1->windowHandle()->frameMargins();
            outer = Form1->frameGeometry();
        }
        return false;
    }
};

} // namespace

void TestCompositor::initTestCase()
{
    const QString expected = qEnvironmentVariable("SPORENI_EXPECT_PLATFORM");
    qInfo("platform %s, screen from %s", qPrintable(QGuiApplication::platformName()), qPrintable(ScreenSource()));
    QCOMPARE(QGuiApplication::platformName(), expected);
    QVERIFY2(!CompositorOutput().isNull(), "the compositor's output can be grabbed");
    CalculationProgress::OpenAfterMs = 300;
}

void TestCompositor::firstFrameShowsWholeLayout_data()
{
    // A window manager's first frame can come too small or too late now and
    // then (kwin's did in most starts, but not in all): several starts, each
    // of a window the window manager has never seen.
    QTest::addColumn<int>("start");
    for (int start = 1; start <= 4; ++start)
        QTest::addRow("start %d", start) << start;
}

void TestCompositor::firstFrameShowsWholeLayout()
{
    FirstExposure first;
    qApp->installEventFilter(&first);
    WindowFixture window;
    QTRY_VERIFY(!first.client.isEmpty());
    qApp->removeEventFilter(&first);
    // A window manager may still be settling its frame (weston's comes after
    // the first frame); what counts is what stays.
    QTest::qWait(1500);
    const auto [outerRect, clientRect] = OuterAndClient(Form1);
    QVERIFY(!outerRect.isEmpty());
    const QMargins frame = Around(outerRect, clientRect);
    qInfo("first frame: frame %s, client %dx%d, outer %s", qPrintable(Describe(first.frame)), first.client.width(),
          first.client.height(), qPrintable(Describe(first.outer)));
    qInfo("settled: frame %s, client %dx%d, outer %s; Width %d, Height %d", qPrintable(Describe(frame)), Form1->width(),
          Form1->height(), qPrintable(Describe(outerRect)), Form1->Width(), Form1->Height());
    QCOMPARE(clientRect.size(), Form1->size());

    // The whole layout inside the client area from the first frame on.
    const QRect layout = LayoutRect();
    QVERIFY2(QRect(QPoint(0, 0), first.client).contains(layout),
             qPrintable(Describe(layout) + " in a first client area of " + QString::number(first.client.width()) + "x"
                        + QString::number(first.client.height())));
    QVERIFY2(Form1->rect().contains(layout), qPrintable(Describe(layout) + " in " + Describe(Form1->rect())));
    // kwin cannot be asked for its frame before the window is mapped, and
    // tells it only as the window is mapped: its first frame may still have
    // the client area of a frame of the layout's own, and settles at once.
    if (!qEnvironmentVariableIsSet("SPORENI_FRAME_KNOWN_AFTER_MAP"))
        QCOMPARE(first.client, Form1->size());
    QVERIFY(Form1->width() >= LayoutClient.width() || frame.left() + frame.right() <= 8);
    QVERIFY(Form1->height() >= LayoutClient.height() || frame.top() + frame.bottom() <= 34);
    // The outer size is 800 x 600 where that leaves the layout whole, and
    // grows by no more than a frame thicker than the layout's needs.
    // A frame the window manager tells of only long after the window has
    // settled (weston's Xwayland, started for the first X11 window on a busy
    // machine) changes nothing.
    const QSize outer = outerRect.size();
    const QSize ruled(std::max(800, LayoutClient.width() + frame.left() + frame.right()),
                      std::max(600, LayoutClient.height() + frame.top() + frame.bottom()));
    const bool lateFrameLeftAlone =
        first.frame.isNull() && Form1->size() == first.client && outer == first.client.grownBy(frame);
    QVERIFY2(outer == ruled || lateFrameLeftAlone,
             qPrintable(QStringLiteral("outer %1x%2, not %3x%4")
                            .arg(outer.width())
                            .arg(outer.height())
                            .arg(ruled.width())
                            .arg(ruled.height())));

    // Where a program may place its window, it is centred on the desktop.
    if (qEnvironmentVariableIsSet("SPORENI_PROGRAM_PLACES_WINDOWS")) {
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        QCOMPARE(outerRect.topLeft(),
                 desktop.topLeft()
                     + QPoint(desktop.width() / 2 - outer.width() / 2, desktop.height() / 2 - outer.height() / 2));
    }

    // And the compositor shows all of it; a caret may blink in the focused
    // edit box meanwhile.
    const QRect controls = layout.adjusted(0, 0, 0, CreditCell(1).top() - layout.bottom() - 1);
    QImage screen;
    const auto client = WaitUntilShown(Form1, MainWindowLandmark(), controls, &screen);
    QVERIFY2(client, "the whole layout is on the compositor's output");
    qInfo("client area on the output at %d,%d", client->x(), client->y());
    QVERIFY(QRect(QPoint(0, 0), screen.size()).contains(QRect(*client, layout.size())));
    if (qEnvironmentVariableIsSet("SPORENI_PROGRAM_PLACES_WINDOWS"))
        QCOMPARE(*client, clientRect.topLeft());
}

void TestCompositor::typingAndCalculationShowOnScreen()
{
    WindowFixture window;
    const bool throughCompositor = !InputDisplay().isEmpty();
    std::optional<QPoint> client;
    if (throughCompositor) {
        client = WaitUntilShown(Form1, MainWindowLandmark(), Form1->Edit1->geometry());
        QVERIFY(client);
        // A click into the deposit's box and keys, as the user gives them.
        const QPoint edit = *client + Form1->Edit1->geometry().center();
        QVERIFY(XdoTool(
            {"mousemove", QString::number(edit.x()), QString::number(edit.y()), "click", "1", "mousemove", "0", "0"}));
        QTRY_VERIFY(Form1->Edit1->hasFocus());
        QVERIFY(XdoTool({"key", "--delay", "20", "ctrl+a", "BackSpace", "2", "x", "minus", "0"}));
    } else {
        Form1->Edit1->setFocus();
        QTest::keyClick(Form1->Edit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Form1->Edit1, QStringLiteral("2x-0"));
    }
    // Digits only: the letter and the minus sign are refused.
    QTRY_COMPARE(Form1->Edit1->text(), QString("20"));

    if (throughCompositor) {
        const QPoint button = *client + Form1->Button1->geometry().center();
        QVERIFY(XdoTool({"mousemove", QString::number(button.x()), QString::number(button.y()), "click", "1",
                         "mousemove", "0", "0"}));
    } else {
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    }
    QTRY_VERIFY(!Form1->Edit7->text().isEmpty());
    const QChar point = QChar(Application->Settings().DecimalSeparator);
    QCOMPARE(Form1->Edit7->text(), QStringLiteral("51") + point + QStringLiteral("874849202"));

    // The result, the new deposit and the chart's points reach the screen.
    const QRect shown = Form1->Image1->geometry() | Form1->Edit1->geometry() | Form1->Edit7->geometry();
    QVERIFY(WaitUntilShown(Form1, MainWindowLandmark(), shown));
}

void TestCompositor::errorBoxStaysAboveMainWindow()
{
    WindowFixture window;
    Form1->Edit2->setText(QString());
    bool seen = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<ErrorBox*>(QApplication::activeModalWidget());
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        poll.stop();
        seen = true;
        [&] {
            // Transient for the main window, so that the compositor keeps it
            // above and near it.
            QCOMPARE(box->windowHandle()->transientParent(), Form1->windowHandle());
            QVERIFY(box->text().contains(QStringLiteral("is not a valid floating point value")));
            // Whole and on top, and near the main window.
            QImage screen;
            const auto at = WaitUntilShown(box, box->rect(), box->rect(), &screen, 1.0);
            QVERIFY2(at, "the error box is on the compositor's output");
            const auto main = MainWindowBesideDialog(screen);
            qInfo("error box %dx%d on the output at %d,%d; main window's client at %s", box->width(), box->height(),
                  at->x(), at->y(), main ? qPrintable(Describe(QRect(*main, Form1->size()))) : "(not found)");
            if (!qEnvironmentVariableIsSet("SPORENI_DIALOGS_PLACED_ANYWHERE")) {
                QVERIFY2(main, "the main window is on the output");
                const QRect mainOuter = QRect(*main, Form1->size()).marginsAdded(Form1->windowHandle()->frameMargins());
                QVERIFY(Near(QRect(*at, box->size()), mainOuter));
            }
        }();
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(20);
    Form1->Button1->click();
    QVERIFY(seen);
    QVERIFY(Form1->Edit7->text().isEmpty());
}

void TestCompositor::progressWindowStaysAboveMainWindow()
{
    WindowFixture window;
    // Months at no interest: as many steps as the box allows, no overflow.
    SetInputs(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("999999999"), Monthly, false, false);
    bool seen = false;
    WhenProgressWindowOpens([&](ProgressWindow* progress) {
        seen = true;
        [&] {
            QTRY_VERIFY(progress->windowHandle()->isExposed());
            QCOMPARE(progress->windowHandle()->transientParent(), Form1->windowHandle());
            // Its title and button on the compositor's output; the bar moves,
            // so not all of it is compared.
            const QRect button = progress->StopButton()->geometry();
            QImage screen;
            const auto at = WaitUntilShown(progress, button, button, &screen, 1.0);
            QVERIFY2(at, "the progress window is on the compositor's output");
            const auto main = MainWindowBesideDialog(screen);
            qInfo("progress window %dx%d on the output at %d,%d; main window's client at %s", progress->width(),
                  progress->height(), at->x(), at->y(),
                  main ? qPrintable(Describe(QRect(*main, Form1->size()))) : "(not found)");
            if (!qEnvironmentVariableIsSet("SPORENI_DIALOGS_PLACED_ANYWHERE")) {
                QVERIFY2(main, "the main window is on the output");
                const QRect mainOuter = QRect(*main, Form1->size()).marginsAdded(Form1->windowHandle()->frameMargins());
                QVERIFY(Near(QRect(*at, progress->size()), mainOuter));
            }
        }();
        progress->StopButton()->click();
    });
    Form1->Button1->click();
    QVERIFY(seen);
    // A stopped run shows no result, and its window is gone.
    QVERIFY(Form1->Edit7->text().isEmpty());
    QVERIFY(!Form1->findChild<ProgressWindow*>());
}

void TestCompositor::creditLineKeepsEveryLetterOnScreen()
{
    WindowFixture window;
    // weston's frame arrives after the first frame and resizes the window,
    // which starts the line afresh.
    QTest::qWait(1500);
    const auto client = WaitUntilShown(Form1, MainWindowLandmark(), MainWindowLandmark());
    QVERIFY(client);
    const QSize size = Form1->size();
    for (int index = 1; index <= 20; ++index)
        QVERIFY2(QRect(*client, Form1->size()).contains(CreditCell(index).translated(*client)),
                 qPrintable(Describe(CreditCell(index))));
    const QRgb paper = Rendered(Form1).pixel(CreditCell(1).topLeft()) & 0xFFFFFF;
    const auto ink = [&](const QImage& screen, int index) {
        const QRect cell = CreditCell(index).translated(*client);
        int inked = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                inked += screen.rect().contains(x, y) && (screen.pixel(x, y) & 0xFFFFFF) != paper;
        return inked;
    };
    const auto missingLetters = [&](const QImage& screen) {
        QString missing;
        for (int index = 1; index <= 20; ++index)
            if (CreditText[index - 1] != u' ' && ink(screen, index) <= 3)
                missing += QStringLiteral(" %1").arg(index);
        return missing;
    };
    // Counts the letters drawn while the loop runs; a tick every 100 ms
    // never goes round the line between two looks 10 ms apart.
    int drawn = 0;
    int lastIndex = CreditIndex;
    QTimer counter;
    connect(&counter, &QTimer::timeout, this, [&] {
        drawn += (CreditIndex - lastIndex + 20) % 20;
        lastIndex = CreditIndex;
    });
    counter.start(10);

    // A whole pass onto the blank line, and every letter shows on the output.
    QTRY_VERIFY_WITH_TIMEOUT(drawn >= 20, 20000);
    QString missing;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        missing = missingLetters(CompositorOutput());
        if (missing.isEmpty() || waited.elapsed() > 5000)
            break;
        QTest::qWait(100);
    }
    QVERIFY2(missing.isEmpty(), qPrintable("letters of the first pass missing from the output:" + missing));

    // And stays there, sample after sample, while later passes overwrite it
    // letter by letter, the window repaints itself and the compositor draws
    // whichever buffer it holds: a letter gone from one sample would be a
    // letter gone from the screen.
    const int drawnBefore = drawn;
    QStringList gaps;
    int samples = 0;
    while (drawn - drawnBefore < 25 || samples < 12) {
        if (samples == 4)
            Form1->repaint();
        if (samples == 8)
            Form1->update();
        const QImage screen = CompositorOutput();
        ++samples;
        QVERIFY2(ClientOnScreen(screen, Form1, MainWindowLandmark()) == client, "the window stays where it was");
        const QString gone = missingLetters(screen);
        if (!gone.isEmpty())
            gaps << QStringLiteral("sample %1 after %2 letters:%3").arg(samples).arg(drawn - drawnBefore).arg(gone);
        QTest::qWait(150);
    }
    QCOMPARE(Form1->size(), size);
    qInfo("%d samples over %d letters drawn", samples, drawn - drawnBefore);
    QVERIFY2(gaps.isEmpty(), qPrintable("letters missing from the output: " + gaps.join("; ")));
}

void TestCompositor::closingFromTheCompositorEndsTheWindow()
{
    WindowFixture window;
    if (!InputDisplay().isEmpty()) {
        // The user's close: mutter's shortcut for the focused window.
        QTRY_VERIFY(Form1->isActiveWindow());
        QVERIFY(XdoTool({"key", "alt+F4"}));
    } else {
        QVERIFY(Form1->windowHandle()->close());
    }
    QTRY_VERIFY(!Form1->isVisible());
    // Gone from the output too.
    QTRY_VERIFY_WITH_TIMEOUT(!ClientOnScreen(CompositorOutput(), Form1, MainWindowLandmark()), 10000);
}

SPORENI_TEST_MAIN(TestCompositor)
#include "tst_compositor.moc"
