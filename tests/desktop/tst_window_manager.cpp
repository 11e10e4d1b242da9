#include "TestMain.h"
#include "Unit1.h"
#include "WindowFixture.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>

// The window under a real window manager (openbox on a 1280 x 1024 virtual
// display, see with-openbox.sh), which draws a frame and moves the window on
// the user's behalf: placement, a drag of the title bar, minimising.
class TestWindowManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firstShownAtOuterSizeOnDesktopCentre();
    void titleBarDragMovesWindowForGood_data();
    void titleBarDragMovesWindowForGood();
    void restoredAfterMinimiseRepaintsChartAndCreditLine();
    void wholeLayoutOnScaledScreen();

private:
    static void Run(const QStringList& command);
};

static QString Output(const QStringList& command)
{
    QProcess process;
    process.start(command.first(), command.mid(1));
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

static int Field(const QString& text, const QString& name)
{
    const QRegularExpression pattern(QRegularExpression::escape(name) + QStringLiteral(":\\s*(-?\\d+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The rectangle the window manager's frame covers, as the X server has it.
static QRect ServerFrameGeometry()
{
    // The window manager reparents the window into its frame window.
    const QString id = QString::number(Form1->winId());
    const QString tree = Output({"xwininfo", "-id", id, "-tree"});
    const QRegularExpressionMatch parent = QRegularExpression("Parent window id: (0x[0-9a-f]+)").match(tree);
    if (!parent.hasMatch())
        return {};
    const QString info = Output({"xwininfo", "-id", parent.captured(1)});
    return QRect(Field(info, "Absolute upper-left X"), Field(info, "Absolute upper-left Y"), Field(info, "Width"),
                 Field(info, "Height"));
}

static QMargins FrameExtents()
{
    const QString text = Output({"xprop", "-id", QString::number(Form1->winId()), "_NET_FRAME_EXTENTS"});
    const QRegularExpressionMatch match = QRegularExpression("= (\\d+), (\\d+), (\\d+), (\\d+)").match(text);
    if (!match.hasMatch())
        return {};
    return QMargins(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(2).toInt(),
                    match.captured(4).toInt());
}

// Watches the main window's first exposure: the first frame a user sees.
class FirstExposure : public QObject {
public:
    QRect frame;
    QRect client;
    QRect server;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && Form1 && watched == Form1->windowHandle() && frame.isNull()
            && Form1->windowHandle()->isExposed()) {
            frame = Form1->frameGeometry();
            client = Form1->geometry();
            server = ServerFrameGeometry();
        }
        return false;
    }
};

void TestWindowManager::Run(const QStringList& command)
{
    QProcess process;
    process.start(command.first(), command.mid(1));
    QVERIFY2(process.waitForFinished(20000), qPrintable(command.join(' ')));
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             qPrintable(command.join(' ') + ": " + process.readAllStandardError()));
}

void TestWindowManager::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QVERIFY2(Output({"wmctrl", "-m"}).contains("Openbox"), "openbox manages the display");
    // The scaled screens' runs ask for a larger display of their own.
    if (!qEnvironmentVariableIsSet("SPORENI_SCREEN_SIZE"))
        QCOMPARE(QGuiApplication::primaryScreen()->virtualGeometry(), QRect(0, 0, 1280, 1024));
}

void TestWindowManager::firstShownAtOuterSizeOnDesktopCentre()
{
    FirstExposure first;
    qApp->installEventFilter(&first);
    WindowFixture window;
    QTRY_VERIFY(!first.frame.isNull());
    qApp->removeEventFilter(&first);

    const QMargins extents = FrameExtents();
    qInfo("frame extents (left, right, top, bottom): %d, %d, %d, %d", extents.left(), extents.right(), extents.top(),
          extents.bottom());
    QVERIFY2(extents.top() > 0, "openbox draws a title bar");

    // Centred on the 1280 x 1024 desktop at its outer size, frame included,
    // from the first frame the user sees.
    const QRect centred(240, 212, 800, 600);
    QCOMPARE(first.server, centred);
    QCOMPARE(first.frame, centred);
    QCOMPARE(first.client, centred.marginsRemoved(extents));

    // And nothing moves it afterwards: what the server shows is what Qt saw.
    QTest::qWait(500);
    QCOMPARE(Form1->frameGeometry(), centred);
    QCOMPARE(ServerFrameGeometry(), centred);
    QCOMPARE(Form1->Width(), 800);
    QCOMPARE(Form1->Height(), 600);
}

void TestWindowManager::titleBarDragMovesWindowForGood_data()
{
    QTest::addColumn<QPoint>("by");
    QTest::newRow("right and down") << QPoint(150, 100);
    QTest::newRow("left and up") << QPoint(-200, -150);
}

void TestWindowManager::titleBarDragMovesWindowForGood()
{
    QFETCH(QPoint, by);
    WindowFixture window;
    const QRect before = Form1->frameGeometry();
    QTRY_COMPARE(ServerFrameGeometry(), before);
    const QSize client = Form1->size();

    // Grab the title bar, above the client area, and drag it in steps as a
    // hand would.
    const QPoint grab(before.left() + 200, (before.top() + Form1->geometry().top()) / 2);
    QStringList drag = {"xdotool", "mousemove", QString::number(grab.x()), QString::number(grab.y()), "mousedown", "1"};
    for (int step = 1; step <= 5; ++step) {
        const QPoint at = grab + by * step / 5;
        drag << "sleep" << "0.05" << "mousemove" << QString::number(at.x()) << QString::number(at.y());
    }
    drag << "sleep" << "0.05" << "mouseup" << "1";
    Run(drag);

    const QRect after = before.translated(by);
    qInfo("outer geometry before the drag %d,%d %dx%d, after %d,%d %dx%d", before.x(), before.y(), before.width(),
          before.height(), after.x(), after.y(), after.width(), after.height());
    QTRY_COMPARE(Form1->frameGeometry(), after);
    QTRY_COMPARE(ServerFrameGeometry(), after);
    QCOMPARE(Form1->size(), client);

    // It stays where the user left it, at the size it had.
    QTest::qWait(500);
    QCOMPARE(Form1->frameGeometry(), after);
    QCOMPARE(ServerFrameGeometry(), after);
    QCOMPARE(Form1->size(), client);
}

void TestWindowManager::restoredAfterMinimiseRepaintsChartAndCreditLine()
{
    WindowFixture window;
    Form1->Button1->click();
    QVERIFY(Form1->Image1->HasPicture());
    const QString id = QString::number(Form1->winId());

    Run({"xdotool", "windowminimize", id});
    QTRY_VERIFY(Form1->isMinimized());
    QTRY_VERIFY(!Form1->windowHandle()->isExposed());
    Run({"xdotool", "windowactivate", "--sync", id});
    QTRY_VERIFY(Form1->windowHandle()->isExposed());
    QTRY_VERIFY(!Form1->isMinimized());

    // The chart on the screen is its bitmap again, pixel for pixel.
    const QImage picture = Form1->Image1->Picture().convertToFormat(QImage::Format_RGB32);
    const QPoint chart = Form1->Image1->mapToGlobal(QPoint(0, 0));
    QScreen* screen = QGuiApplication::primaryScreen();
    auto shownChart = [&] {
        return screen->grabWindow(0, chart.x(), chart.y(), picture.width(), picture.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    QTRY_COMPARE(shownChart(), picture);

    // The credit line goes on: new letters appear on the cleared strip.
    const int drawnBefore = CreditIndex;
    QTRY_VERIFY(CreditIndex != drawnBefore);
    const QPoint strip = Form1->mapToGlobal(QPoint(0, Form1->Height() - 48));
    auto stripColours = [&] {
        const QImage shown = screen->grabWindow(0, strip.x(), strip.y(), Form1->width(), 16).toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                colours.insert(shown.pixel(x, y));
        return colours.size();
    };
    QTRY_VERIFY_WITH_TIMEOUT(stripColours() > 1, 10000);
}

// At any scale of the screen (QT_SCALE_FACTOR, or the X resources' Xft.dpi,
// see with-openbox.sh), wherever the screen is large enough for the window:
// the whole layout inside the client area, the window inside the screen's
// available area, and the controls on the screen as the window draws them.
void TestWindowManager::wholeLayoutOnScaledScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const qreal scale = screen->devicePixelRatio();
    qInfo("device pixel ratio %.2f, logical dpi %.0f, available %d,%d %dx%d", scale, screen->logicalDotsPerInch(),
          screen->availableGeometry().x(), screen->availableGeometry().y(), screen->availableGeometry().width(),
          screen->availableGeometry().height());
    if (qEnvironmentVariableIsSet("SPORENI_EXPECT_SCALE"))
        QCOMPARE(scale, qEnvironmentVariable("SPORENI_EXPECT_SCALE").toDouble());
    const QRect available = screen->availableGeometry();
    if (available.width() < 800 || available.height() < 600)
        QSKIP("the screen is smaller than the window");

    WindowFixture window;
    QTRY_VERIFY(Form1->windowHandle()->isExposed());
    QTest::qWait(500);

    QRect layout;
    for (QWidget* child : Form1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            layout |= child->geometry();
    const QFontMetrics credit(Form1->Canvas()->Font()->ToQFont());
    layout |= QRect(Form1->Width() / 2 - 150 + 14, Form1->Height() - 48, 14 * 20, credit.height());
    QVERIFY2(Form1->rect().contains(layout),
             qPrintable(QStringLiteral("layout %1x%2 in a client area of %3x%4")
                            .arg(layout.right() + 1)
                            .arg(layout.bottom() + 1)
                            .arg(Form1->width())
                            .arg(Form1->height())));
    QVERIFY2(available.contains(Form1->frameGeometry()), "the window inside the screen's available area");

    // In the X server's own pixels: the frame on the screen, and the client
    // area at least the layout's size scaled.
    const QRect server = ServerFrameGeometry();
    const QSize pixels = screen->geometry().size() * scale;
    qInfo("frame on the server %d,%d %dx%d on a screen of %dx%d", server.x(), server.y(), server.width(),
          server.height(), pixels.width(), pixels.height());
    QVERIFY(QRect(QPoint(0, 0), pixels).contains(server));

    // The controls as the user sees them: the X server's pixels of the
    // window hold the window's own rendering of its lowest controls, the
    // result box, "Výpočet", "Celý program" and "Zadání". Both are in device
    // pixels and painted from the client area's corner, so a fractional scale
    // rounds them alike.
    const QRect part = Form1->Edit7->geometry() | Form1->Button2->geometry();
    const QRect device(QPoint(int(part.left() * scale), int(part.top() * scale)),
                       QPoint(int((part.right() + 1) * scale) - 1, int((part.bottom() + 1) * scale) - 1));
    const auto shownShare = [&] {
        const QImage drawn = Form1->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(device);
        const QImage shown = screen->grabWindow(Form1->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        if (!shown.rect().contains(device))
            return 0.0;
        qint64 same = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                same += shown.pixel(device.left() + x, device.top() + y) == drawn.pixel(x, y);
        return double(same) / double(drawn.width() * drawn.height());
    };
    double share = 0;
    QElapsedTimer waited;
    waited.start();
    while ((share = shownShare()) < 0.99 && waited.elapsed() < 10000)
        QTest::qWait(200);
    qInfo("%.1f %% of the lowest controls' pixels on the screen as the window draws them", share * 100);
    QVERIFY(share >= 0.99);
}

SPORENI_TEST_MAIN(TestWindowManager)
#include "tst_window_manager.moc"
