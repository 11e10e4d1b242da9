#include "CalculationInputs.h"
#include "ProgressWindow.h"
#include "TestMain.h"
#include "Unit1.h"
#include "WindowFixture.h"

#include "core/RandomGenerator.h"
#include "gui/InputHold.h"
#include "gui/TApplication.h"

#include <QtTest>

#include <QExposeEvent>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QThread>

#include <optional>

// The credit line as it lands on the window's surface. The surface is read
// back with QScreen::grabWindow, which on the offscreen platform copies the
// window's backing store: what the platform was last given to show.
class TestCreditMarquee : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void letterCells_data();
    void letterCells();
    void passColours();
    void fontIsCourierNewAtWindowFontHeight_data();
    void fontIsCourierNewAtWindowFontHeight();
    void repaintKeepsLetters_data();
    void repaintKeepsLetters();
    void resizeStartsLineAfresh();
    void dueTicksAreNotMadeUp();
    void grabShowsLettersAsTheSurfaceDoes();
    void goesOnWhileInputIsHeld_data();
    void goesOnWhileInputIsHeld();

private:
    static constexpr std::uint32_t Seed = 20260101;

    std::optional<WindowFixture> window_;
};

namespace {

void Tick(int count = 1)
{
    for (int i = 0; i < count; ++i)
        Form1->Timer1Timer(nullptr);
    QCoreApplication::processEvents();
}

QFont CourierNew(int pixelHeight)
{
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(pixelHeight);
    return font;
}

QRect CellAt(int x, int y, QChar letter, int pixelHeight = 11)
{
    const QFontMetrics metrics(CourierNew(pixelHeight));
    return QRect(x, y, metrics.horizontalAdvance(letter), metrics.height());
}

QImage Surface(const QRect& area)
{
    return Form1->screen()
        ->grabWindow(Form1->winId(), area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The letter's cell as opaque text leaves it: the window's background, and
// the glyph over it in `ink`.
QImage ExpectedCell(QChar letter, const QColor& ink, int pixelHeight = 11)
{
    const QFont font = CourierNew(pixelHeight);
    const QFontMetrics metrics(font);
    QImage cell(metrics.horizontalAdvance(letter), metrics.height(), QImage::Format_RGB32);
    cell.fill(Form1->palette().color(QPalette::Window));
    QPainter painter(&cell);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(0, metrics.ascent(), QString(letter));
    return cell;
}

QImage Background(const QRect& area)
{
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Form1->palette().color(QPalette::Window));
    return image;
}

QChar Letter(int position)
{
    return QChar(CreditText[position - 1]);
}

QColor WindowText()
{
    return Form1->palette().color(QPalette::WindowText);
}

} // namespace

void TestCreditMarquee::initTestCase()
{
    // The expected heights assume the resolution the layout was made at.
    QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 96.0);
}

void TestCreditMarquee::init()
{
    window_.emplace();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    // The timer has ticked while the window came up. From here on ticks come
    // from the test alone, except where the timer itself is tried, and start
    // from the first letter on a blank line.
    Form1->Timer1->SetEnabled(false);
    CreditIndex = 0;
    Application->Random().Seed(Seed);
    Form1->Canvas()->TakeWindowFont();
    Form1->Canvas()->Forget();
    Form1->repaint();
    QCOMPARE(Form1->Width(), 800);
    QCOMPARE(Form1->Height(), 600);
}

void TestCreditMarquee::cleanup()
{
    window_.reset();
}

void TestCreditMarquee::letterCells_data()
{
    QTest::addColumn<int>("outerWidth");
    QTest::addColumn<int>("outerHeight");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QPoint>("cell");

    QTest::newRow("800x600 tick 1") << 800 << 600 << 1 << QPoint(264, 552);
    QTest::newRow("800x600 tick 20") << 800 << 600 << 20 << QPoint(530, 552);
    QTest::newRow("800x600 tick 21 starts over") << 800 << 600 << 21 << QPoint(264, 552);
    QTest::newRow("width 600 tick 1") << 600 << 600 << 1 << QPoint(164, 552);
    QTest::newRow("width 600 tick 20") << 600 << 600 << 20 << QPoint(430, 552);
    QTest::newRow("odd width halves down") << 801 << 600 << 1 << QPoint(264, 552);
    QTest::newRow("height 620 tick 5") << 800 << 620 << 5 << QPoint(320, 572);
}

void TestCreditMarquee::letterCells()
{
    QFETCH(int, outerWidth);
    QFETCH(int, outerHeight);
    QFETCH(int, ticks);
    QFETCH(QPoint, cell);

    Form1->SetWidth(outerWidth);
    Form1->SetHeight(outerHeight);
    QCoreApplication::processEvents();
    Tick(ticks);

    const int position = (ticks - 1) % 20 + 1;
    QCOMPARE(CreditIndex, position);
    const QColor ink = ticks <= 20 ? WindowText() : QColor(RandomGenerator(Seed).Random(256), 0, 0);
    const QRect area = CellAt(cell.x(), cell.y(), Letter(position));
    QCOMPARE(Surface(area), ExpectedCell(Letter(position), ink));
    // The strip left of the cell stays background: the letter is where it
    // belongs, not merely overlapping it.
    const QRect strip(cell.x() - 4, cell.y(), 4, area.height());
    QCOMPARE(Surface(strip), Background(strip));
}

void TestCreditMarquee::passColours()
{
    RandomGenerator predictor(Seed);
    const QColor shades[] = {QColor(predictor.Random(256), 0, 0), QColor(predictor.Random(256), 0, 0),
                             QColor(predictor.Random(256), 0, 0)};
    // The seed is one whose three shades differ from each other and from the
    // text colour, so a wrong colour cannot pass unnoticed.
    QVERIFY(shades[0] != shades[1] && shades[1] != shades[2] && shades[0] != shades[2]);
    for (const QColor& shade : shades)
        QVERIFY(shade != WindowText());

    const auto cellOf = [](int position) { return CellAt(250 + 14 * position, 552, Letter(position)); };
    const auto check = [&](int position, const QColor& ink) {
        return Surface(cellOf(position)) == ExpectedCell(Letter(position), ink);
    };

    Tick(20);
    for (int position = 1; position <= 20; ++position)
        QVERIFY2(check(position, WindowText()), qPrintable(QString("first pass, letter %1").arg(position)));

    // Each pass overwrites the last one letter by letter.
    Tick();
    QVERIFY(check(1, shades[0]));
    QVERIFY(check(2, WindowText()));
    Tick(19);
    QVERIFY(check(20, shades[0]));
    Tick();
    QVERIFY(check(1, shades[1]));
    QVERIFY(check(20, shades[0]));
    Tick(20);
    QVERIFY(check(1, shades[2]));
    QVERIFY(check(20, shades[1]));
}

void TestCreditMarquee::fontIsCourierNewAtWindowFontHeight_data()
{
    QTest::addColumn<int>("windowPointSize");
    QTest::addColumn<int>("pixelHeight");
    QTest::newRow("layout font, 8 points") << 0 << 11;
    QTest::newRow("window font changed to 12 points") << 12 << 16;
}

void TestCreditMarquee::fontIsCourierNewAtWindowFontHeight()
{
    QFETCH(int, windowPointSize);
    QFETCH(int, pixelHeight);

    if (windowPointSize > 0) {
        Tick();
        Form1->setFont(QFont(QStringLiteral("Tahoma"), windowPointSize));
        // The canvas takes the window's font over again, face included.
        QCOMPARE(Form1->Canvas()->Font()->Name(), QStringLiteral("Tahoma"));
    }
    Tick();

    const TFont* font = Form1->Canvas()->Font();
    QCOMPARE(font->Name(), QStringLiteral("Courier New"));
    QCOMPARE(font->Height(), -pixelHeight);
    QCOMPARE(Form1->font().family(), QStringLiteral("Tahoma"));

    const QPoint cell(250 + 14 * CreditIndex, 552);
    const QChar letter = Letter(CreditIndex);
    QCOMPARE(Surface(CellAt(cell.x(), cell.y(), letter, pixelHeight)), ExpectedCell(letter, WindowText(), pixelHeight));
}

void TestCreditMarquee::repaintKeepsLetters_data()
{
    QTest::addColumn<bool>("platformExpose");
    QTest::addColumn<QRect>("area");
    const QRect secondCell = CellAt(278, 552, Letter(2));
    QTest::newRow("window repaints the second cell") << false << secondCell;
    QTest::newRow("window repaints itself whole") << false << QRect(0, 0, 800, 600);
    QTest::newRow("platform exposes the second cell") << true << secondCell;
    QTest::newRow("platform exposes the whole window") << true << QRect(0, 0, 800, 600);
}

// A drawn letter stays until the next pass draws over it, whatever the
// window or the platform repaints meanwhile.
void TestCreditMarquee::repaintKeepsLetters()
{
    QFETCH(bool, platformExpose);
    QFETCH(QRect, area);

    Tick(3);
    if (platformExpose) {
        // What the platform sends when part of the window is uncovered.
        QExposeEvent expose{QRegion(area)};
        QCoreApplication::sendEvent(Form1->windowHandle(), &expose);
    } else {
        Form1->repaint(area);
    }
    QCoreApplication::processEvents();

    for (int position = 1; position <= 3; ++position) {
        const QRect cell = CellAt(250 + 14 * position, 552, Letter(position));
        QVERIFY2(Surface(cell) == ExpectedCell(Letter(position), WindowText()),
                 qPrintable(QString("letter %1").arg(position)));
    }
    const QRect fourth = CellAt(250 + 14 * 4, 552, Letter(4));
    QCOMPARE(Surface(fourth), Background(fourth));

    // The next pass draws over it in its own shade.
    Tick(19);
    const QRect second = CellAt(278, 552, Letter(2));
    QCOMPARE(Surface(second), ExpectedCell(Letter(2), QColor(RandomGenerator(Seed).Random(256), 0, 0)));
}

// A resize moves the line with the window's size: what stood at the old
// place goes, and the line goes on at the new one.
void TestCreditMarquee::resizeStartsLineAfresh()
{
    Tick(3);
    Form1->SetWidth(700);
    QCoreApplication::processEvents();
    for (int position = 1; position <= 3; ++position) {
        const QRect old = CellAt(250 + 14 * position, 552, Letter(position));
        QVERIFY2(Surface(old) == Background(old), qPrintable(QString("letter %1 at the old place").arg(position)));
    }
    Tick();
    const QRect fourth = CellAt(200 + 14 * 4, 552, Letter(4));
    QCOMPARE(Surface(fourth), ExpectedCell(Letter(4), WindowText()));
}

void TestCreditMarquee::dueTicksAreNotMadeUp()
{
    Form1->Timer1->SetEnabled(true);
    // A handler that keeps the loop busy for ten intervals.
    QThread::msleep(1000);
    QElapsedTimer shortly;
    shortly.start();
    while (shortly.elapsed() < 30)
        QCoreApplication::processEvents();
    QCOMPARE(CreditIndex, 1);
    QTRY_COMPARE_WITH_TIMEOUT(CreditIndex, 2, 2000);
}

void TestCreditMarquee::grabShowsLettersAsTheSurfaceDoes()
{
    // A grab paints the window afresh into a pixmap, as a platform that
    // shows the window from another buffer has it painted there.
    Form1->Timer1Timer(nullptr);
    const QRect cell = CellAt(264, 552, Letter(1));
    QCOMPARE(Form1->grab(cell).toImage().convertToFormat(QImage::Format_RGB32), ExpectedCell(Letter(1), WindowText()));
    QCoreApplication::processEvents();
    QCOMPARE(Surface(cell), ExpectedCell(Letter(1), WindowText()));
}

// What holds the user's input back: the error box, or a long calculation
// that serves events.
enum class Hold { ErrorBox, LongRun };
Q_DECLARE_METATYPE(Hold)

void TestCreditMarquee::goesOnWhileInputIsHeld_data()
{
    QTest::addColumn<Hold>("hold");
    QTest::newRow("behind the error box") << Hold::ErrorBox;
    QTest::newRow("during a long run") << Hold::LongRun;
}

// The clock's ticks are not the user's input: the line goes on at its pace
// while the window takes none, letter by letter on the surface, and carries
// on from where it stood once the hold ends. Read from the surface, as the
// user sees it; a count of timer signals cannot tell a tick that drew nothing.
void TestCreditMarquee::goesOnWhileInputIsHeld()
{
    QFETCH(Hold, hold);
    constexpr qint64 HeldForMs = 1500;

    struct Drawn {
        int position;
        QColor ink;
    };
    std::vector<Drawn> awaiting;
    int lettersSeen = 0;
    int ticksHeld = 0;
    QStringList wrong;
    QRect coveredByBox;
    QElapsedTimer held;
    int lastIndex = CreditIndex;

    // A letter is looked at on the surface one sample after its tick, once
    // the window has painted it; a cell under the box is not the window's.
    const auto lookAtDrawnLetters = [&] {
        for (const Drawn& drawn : awaiting) {
            const QRect cell = CellAt(250 + 14 * drawn.position, 552, Letter(drawn.position));
            if (cell.intersects(coveredByBox) || Letter(drawn.position) == QChar(u' '))
                continue;
            ++lettersSeen;
            if (Surface(cell) != ExpectedCell(Letter(drawn.position), drawn.ink))
                wrong << QString::number(drawn.position);
        }
        awaiting.clear();
    };
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (!InputHold::Active(Form1))
            return;
        if (!held.isValid())
            held.start();
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            coveredByBox = QRect(Form1->mapFromGlobal(box->frameGeometry().topLeft()), box->frameGeometry().size());
        lookAtDrawnLetters();
        if (CreditIndex != lastIndex) {
            ticksHeld += (CreditIndex - lastIndex + 20) % 20;
            lastIndex = CreditIndex;
            awaiting.push_back({CreditIndex, ColorToQColor(Form1->Canvas()->Font()->Color(), Form1->palette())});
        }
        if (hold == Hold::LongRun && held.elapsed() >= HeldForMs)
            if (auto* progress = Form1->findChild<ProgressWindow*>(QString(), Qt::FindDirectChildrenOnly))
                progress->StopButton()->click();
    });
    sampler.start(20);
    Form1->Timer1->SetEnabled(true);

    std::optional<ErrorBoxWatcher> boxes;
    if (hold == Hold::ErrorBox) {
        boxes.emplace(int(HeldForMs));
        SetInputs("", "10", "10", Once, true, true);
    } else {
        SetInputs("1", "0", "2000000000", Monthly, false, false);
    }
    const QString before = Form1->Edit7->text();
    Form1->Button1->click();
    const qint64 heldMs = held.isValid() ? held.elapsed() : 0;
    // The watcher and the sampler each notice the hold on their own poll.
    QVERIFY2(heldMs >= HeldForMs - 100, "the input was held about as long as the test meant");
    if (boxes)
        QCOMPARE(boxes->Boxes().size(), 1);
    QCOMPARE(Form1->Edit7->text(), before);

    // At least a third of the ticks that fell due, so a busy machine passes,
    // and far more than none.
    QVERIFY2(ticksHeld >= heldMs / 100 / 3, qPrintable(QString("%1 ticks in %2 ms").arg(ticksHeld).arg(heldMs)));
    QVERIFY2(lettersSeen >= 3, qPrintable(QString("%1 letters looked at").arg(lettersSeen)));
    QVERIFY2(wrong.isEmpty(), qPrintable("letters not on the surface: " + wrong.join(", ")));

    // Once the hold ends the line goes on from the letter it had reached.
    sampler.stop();
    const int reached = CreditIndex;
    QElapsedTimer after;
    after.start();
    while (CreditIndex == reached && after.elapsed() < 2000)
        QTest::qWait(5);
    QCOMPARE(CreditIndex, reached % 20 + 1);
}

SPORENI_TEST_MAIN(TestCreditMarquee)

#include "tst_credit_marquee.moc"
