#include "CalculationInputs.h"
#include "CalculationProgress.h"
#include "ProgressWindow.h"
#include "TestMain.h"
#include "Unit1.h"
#include "WindowFixture.h"

#include <QIcon>
#include <QImage>
#include <QMessageBox>

#include <qt_windows.h>

// What Windows itself holds of the window, read through its own calls on
// the Windows platform: the main window has the task-bar button, with the
// program's icon, and the boxes it opens stand behind that button rather
// than beside it.
class TestTaskBar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void mainWindowHasTheButtonAndTheIcon_data();
    void mainWindowHasTheButtonAndTheIcon();
    void boxesHaveNoButtonOfTheirOwn_data();
    void boxesHaveNoButtonOfTheirOwn();
};

namespace {

HWND Handle(QWidget* window)
{
    return reinterpret_cast<HWND>(window->winId());
}

// Windows gives a visible top-level window a button unless another window
// owns it or it is a tool window; an application window always gets one.
bool HasTaskBarButton(HWND window)
{
    const LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
    if (extended & WS_EX_APPWINDOW)
        return true;
    return IsWindowVisible(window) && GetAncestor(window, GA_ROOT) == window && !GetWindow(window, GW_OWNER)
        && !(extended & WS_EX_TOOLWINDOW);
}

QString Caption(HWND window)
{
    wchar_t text[256] = {};
    const int length = GetWindowTextW(window, text, 256);
    return QString::fromWCharArray(text, length);
}

struct OwnedWindow {
    bool seen = false;
    bool ownedByMainWindow = false;
    bool ownButton = true;
    QString caption;
};

OwnedWindow Inspect(QWidget* window)
{
    const HWND handle = Handle(window);
    return {true, GetWindow(handle, GW_OWNER) == Handle(Form1), HasTaskBarButton(handle), Caption(handle)};
}

} // namespace

void TestTaskBar::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        QSKIP("reads what the Windows platform hands to Windows");
}

void TestTaskBar::mainWindowHasTheButtonAndTheIcon_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("sizeMetric");
    QTest::newRow("task bar and Alt+Tab") << int(ICON_BIG) << int(SM_CXICON);
    QTest::newRow("caption and task bar") << int(ICON_SMALL) << int(SM_CXSMICON);
}

void TestTaskBar::mainWindowHasTheButtonAndTheIcon()
{
    QFETCH(int, which);
    QFETCH(int, sizeMetric);
    WindowFixture window;
    const HWND form = Handle(Form1);
    QVERIFY(HasTaskBarButton(form));
    QCOMPARE(Caption(form), QString("Výpočet úrokování"));

    const auto icon = reinterpret_cast<HICON>(SendMessageW(form, WM_GETICON, which, 0));
    QVERIFY2(icon, "the window hands Windows no icon");
    const QImage shown = QImage::fromHICON(icon).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int side = GetSystemMetrics(sizeMetric);
    QCOMPARE(shown.size(), QSize(side, side));
    // The program's own picture at that size, drawn for it, not another
    // size scaled.
    const QIcon designed(QStringLiteral(":/icons/window.ico"));
    QVERIFY(designed.availableSizes().contains(QSize(side, side)));
    QCOMPARE(shown, designed.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void TestTaskBar::boxesHaveNoButtonOfTheirOwn_data()
{
    QTest::addColumn<bool>("longRun");
    QTest::newRow("error box") << false;
    QTest::newRow("progress window") << true;
}

void TestTaskBar::boxesHaveNoButtonOfTheirOwn()
{
    QFETCH(bool, longRun);
    WindowFixture window;
    OwnedWindow box;
    if (longRun) {
        // A deposit a month for three million months: long enough for the
        // progress window, which is stopped once it has been looked at.
        SetInputs("100", "0", "3000000", Monthly, false, false);
        WhenProgressWindowOpens([&](ProgressWindow* progress) {
            box = Inspect(progress);
            QTest::mouseClick(progress->StopButton(), Qt::LeftButton);
        });
    } else {
        Form1->Edit1->setText(QString());
        WhenErrorBoxOpens([&](QMessageBox* shown) {
            box = Inspect(shown);
            shown->button(QMessageBox::Ok)->click();
        });
    }
    CalculationProgress::OpenAfterMs = 0;
    Form1->Button1->click();
    CalculationProgress::OpenAfterMs = 300;
    QTRY_VERIFY(box.seen);
    QVERIFY2(!box.caption.isEmpty(), "the box has a caption of its own");
    QVERIFY2(box.ownedByMainWindow, qPrintable(box.caption));
    QVERIFY2(!box.ownButton, qPrintable(box.caption));
    QVERIFY(HasTaskBarButton(Handle(Form1)));
}

SPORENI_TEST_MAIN(TestTaskBar)
#include "tst_task_bar.moc"
