/*
 * Draws rectangles, lines and pixels with TCanvas on an 8 by 6 bitmap and compares the outcome
 * with what is expected, for shapes as a picture of six strings. The table tests come in pairs:
 * the _data function fills a table, then Qt Test runs the function of the same name once per row,
 * which fetches its columns. The canvas writes into a QImage it is given by pointer, so the tests
 * read their own bitmap after drawing. Each run starts from a fresh bitmap in a marker gray, which
 * shows what was left alone.
 */
#include "gui/TCanvas.h"

#include <QtTest>

#include <climits>
#include <cstdint>
#include <limits>

// The canvas's drawing rules on a small bitmap, drawn as text: '.' is a pixel
// the canvas left alone, '#' black, 'o' white, 'r' red, 'b' blue.
namespace {

// All three bytes are equal, so this gray reads the same in either byte order. It must differ from
// every colour the tests draw with, or a stray pixel would pass as untouched.
constexpr TColor Untouched = 0x808080;
// TColor keeps red in the lowest byte, so blue sits in the third; in a QRgb the same digits would
// be red.
constexpr TColor Blue = 0xFF0000;

// With the default size the columns are 0 to 7 and the rows 0 to 5, so x = 8 and y = 6 are the
// first coordinates outside.
QImage Bitmap(int width = 8, int height = 6)
{
    QImage bitmap(width, height, QImage::Format_RGB32);
    bitmap.fill(TCanvas::ToRgb(Untouched));
    return bitmap;
}

// Gives one string per bitmap row, top row first, so the character at index x of string y is the
// pixel (x, y).
QStringList Art(const QImage& bitmap)
{
    QStringList rows;
    for (int y = 0; y < bitmap.height(); ++y) {
        QString row;
        for (int x = 0; x < bitmap.width(); ++x) {
            // The pixel is turned back into a TColor first, because the case labels are in that
            // byte order.
            switch (TCanvas::FromRgb(bitmap.pixel(x, y))) {
            case Untouched:
                row += '.';
                break;
            case clBlack:
                row += '#';
                break;
            case clWhite:
                row += 'o';
                break;
            case clRed:
                row += 'r';
                break;
            case Blue:
                row += 'b';
                break;
            // No expected picture contains '?', so a pixel in any other colour fails the
            // comparison.
            default:
                row += '?';
                break;
            }
        }
        rows << row;
    }
    return rows;
}

}

class TestCanvas : public QObject {
    Q_OBJECT
private slots:
    void rectangleFillsAndFramesWithoutRightAndBottom_data();
    void rectangleFillsAndFramesWithoutRightAndBottom();
    void lineLeavesOutItsEndPoint_data();
    void lineLeavesOutItsEndPoint();
    void linesJoinIntoAPolyline();
    void pixelColoursHaveRedInTheLowestByte_data();
    void pixelColoursHaveRedInTheLowestByte();
    void pixelsOutsideAreDropped_data();
    void pixelsOutsideAreDropped();
    void changesAreSignalledOnlyWhenPixelsAreWritten();
};

// The second corner is exclusive: (1, 1) to (6, 5) covers columns 1 to 5 and rows 1 to 4, with the
// frame inside that area.
void TestCanvas::rectangleFillsAndFramesWithoutRightAndBottom_data()
{
    QTest::addColumn<int>("x1");
    QTest::addColumn<int>("y1");
    QTest::addColumn<int>("x2");
    QTest::addColumn<int>("y2");
    QTest::addColumn<TColor>("pen");
    QTest::addColumn<TColor>("brush");
    QTest::addColumn<QStringList>("art");
    QTest::newRow("inside") << 1 << 1 << 6 << 5 << clBlack << clWhite
                            << QStringList{"........", ".#####..", ".#ooo#..", ".#ooo#..", ".#####..", "........"};
    // Must give the same picture as the row above. The larger coordinate is the one left out,
    // whichever corner is named first.
    QTest::newRow("corners in the other order")
        << 6 << 5 << 1 << 1 << clBlack << clWhite
        << QStringList{"........", ".#####..", ".#ooo#..", ".#ooo#..", ".#####..", "........"};
    QTest::newRow("whole bitmap: frame on the outermost pixels")
        << 0 << 0 << 8 << 6 << clBlack << clWhite
        << QStringList{"########", "#oooooo#", "#oooooo#", "#oooooo#", "#oooooo#", "########"};
    QTest::newRow("pen and brush colours")
        << 0 << 0 << 4 << 4 << clRed << Blue
        << QStringList{"rrrr....", "rbbr....", "rbbr....", "rrrr....", "........", "........"};
    // Covers columns -2 to 3 and rows -3 to 2. The left and top frame lines lie off the bitmap and
    // must not be moved to its edge, so only column 3 and row 2 are black.
    QTest::newRow("over the left and top edges")
        << -2 << -3 << 4 << 3 << clBlack << clWhite
        << QStringList{"ooo#....", "ooo#....", "####....", "........", "........", "........"};
    QTest::newRow("over the right and bottom edges")
        << 5 << 3 << 20 << 20 << clBlack << clWhite
        << QStringList{"........", "........", "........", ".....###", ".....#oo", ".....#oo"};
    // Only column 2 is covered. The left and right frame lines fall together there and no room is
    // left for the brush.
    QTest::newRow("one column wide") << 2 << 1 << 3 << 4 << clBlack << clWhite
                                     << QStringList{"........", "..#.....", "..#.....",
                                                    "..#.....", "........", "........"};
    QTest::newRow("two rows high") << 1 << 1 << 5 << 3 << clBlack << clWhite
                                   << QStringList{"........", ".####...", ".####...",
                                                  "........", "........", "........"};
    // With x1 equal to x2 no column is covered, so not even a frame line appears, although the
    // rectangle is four rows high.
    QTest::newRow("no width") << 2 << 1 << 2 << 5 << clBlack << clWhite
                              << QStringList{"........", "........", "........", "........", "........", "........"};
    QTest::newRow("all outside") << 100 << -50 << 200 << -1 << clBlack << clWhite
                                 << QStringList{"........", "........", "........", "........", "........", "........"};
    // The width, INT_MAX - INT_MIN, is 2^32 - 1 and does not fit in an int, so the size cannot be
    // computed in 32 bits.
    QTest::newRow("integer extremes: frame outside, all brush")
        << INT_MIN << INT_MIN << INT_MAX << INT_MAX << clBlack << clWhite
        << QStringList{"oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo"};
}

void TestCanvas::rectangleFillsAndFramesWithoutRightAndBottom()
{
    QFETCH(int, x1);
    QFETCH(int, y1);
    QFETCH(int, x2);
    QFETCH(int, y2);
    QFETCH(TColor, pen);
    QFETCH(TColor, brush);
    QFETCH(QStringList, art);
    QImage bitmap = Bitmap();
    TCanvas canvas(&bitmap);
    canvas.Pen.Color = pen;
    canvas.Brush.Color = brush;
    canvas.Rectangle(x1, y1, x2, y2);
    // QCOMPARE on string lists names the first index that differs, which here is the bitmap row.
    QCOMPARE(Art(bitmap), art);
}

// The start is drawn and the end is not: (1, 2) to (5, 2) colours columns 1 to 4.
void TestCanvas::lineLeavesOutItsEndPoint_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QStringList>("art");
    QTest::newRow("to the right") << QPoint(1, 2) << QPoint(5, 2) << QStringList{"........", "........", ".####...",
                                                                                 "........", "........", "........"};
    // The end left out depends on the direction, not on the side: from 5 to 1 the columns 5 to 2
    // are drawn.
    QTest::newRow("to the left") << QPoint(5, 2) << QPoint(1, 2)
                                 << QStringList{"........", "........", "..####..", "........", "........", "........"};
    QTest::newRow("down") << QPoint(3, 0) << QPoint(3, 4)
                          << QStringList{"...#....", "...#....", "...#....", "...#....", "........", "........"};
    QTest::newRow("up") << QPoint(3, 4) << QPoint(3, 0)
                        << QStringList{"........", "...#....", "...#....", "...#....", "...#....", "........"};
    QTest::newRow("to the bitmap's width: the whole row")
        << QPoint(0, 5) << QPoint(8, 5)
        << QStringList{"........", "........", "........", "........", "........", "########"};
    // The distance is 2^32 - 1, more than an int holds, yet the eight visible pixels must all be
    // drawn.
    QTest::newRow("between integer extremes")
        << QPoint(INT_MIN, 3) << QPoint(INT_MAX, 3)
        << QStringList{"........", "........", "........", "########", "........", "........"};
    QTest::newRow("all outside") << QPoint(-5, 1) << QPoint(-1, 1)
                                 << QStringList{"........", "........", "........", "........", "........", "........"};
    QTest::newRow("one pixel long") << QPoint(2, 2) << QPoint(3, 2) << QStringList{"........", "........", "..#.....",
                                                                                   "........", "........", "........"};
    // The only point is also the end point, so nothing is drawn.
    QTest::newRow("no length") << QPoint(2, 2) << QPoint(2, 2)
                               << QStringList{"........", "........", "........", "........", "........", "........"};
    QTest::newRow("diagonal") << QPoint(0, 0) << QPoint(4, 4)
                              << QStringList{"#.......", ".#......", "..#.....", "...#....", "........", "........"};
    QTest::newRow("diagonal back") << QPoint(5, 4) << QPoint(1, 0) << QStringList{"........", "..#.....", "...#....",
                                                                                  "....#...", ".....#..", "........"};
    // Here y is x / 3 rounded to the nearest row: columns 0 and 1 give 0, columns 2 to 4 give 1,
    // and column 5 (1.67) gives 2.
    QTest::newRow("shallow") << QPoint(0, 0) << QPoint(6, 2)
                             << QStringList{"##......", "..###...", ".....#..", "........", "........", "........"};
    // Steeper than 45 degrees, so there is one pixel per row: x is 7 - y / 3, rounded, which gives
    // 7, 7, 6, 6, 6, 5.
    QTest::newRow("steep") << QPoint(7, 0) << QPoint(5, 6)
                           << QStringList{".......#", ".......#", "......#.", "......#.", "......#.", ".....#.."};
    // Of some two billion points only six are on the bitmap, and they must keep to the exact
    // diagonal after clipping.
    QTest::newRow("diagonal from far outside")
        << QPoint(-1000000000, -1000000000) << QPoint(1000000000, 1000000000)
        << QStringList{"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#.."};
}

void TestCanvas::lineLeavesOutItsEndPoint()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QStringList, art);
    QImage bitmap = Bitmap();
    TCanvas canvas(&bitmap);
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
    QCOMPARE(Art(bitmap), art);
    // The pen moves to the end point even when nothing was drawn, so a following LineTo starts
    // from there.
    QCOMPARE(canvas.PenPos(), to);
}

void TestCanvas::linesJoinIntoAPolyline()
{
    // Each segment leaves out its end and the next one starts there, so the
    // corners are drawn by the following segment and the last point is left out.
    QImage bitmap = Bitmap();
    TCanvas canvas(&bitmap);
    canvas.MoveTo(1, 1);
    canvas.LineTo(5, 1);
    canvas.LineTo(5, 4);
    canvas.LineTo(1, 4);
    // The corner (5, 1) comes from the second segment and (5, 4) from the third, while (1, 4)
    // stays blank. The extra parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    QCOMPARE(Art(bitmap), (QStringList{"........", ".#####..", ".....#..", ".....#..", "..####..", "........"}));
}

void TestCanvas::pixelColoursHaveRedInTheLowestByte_data()
{
    QTest::addColumn<TColor>("color");
    QTest::addColumn<QColor>("shown");
    QTest::newRow("255 is pure red") << TColor(255) << QColor(255, 0, 0);
    QTest::newRow("0 is black") << TColor(0) << QColor(0, 0, 0);
    QTest::newRow("green in the middle byte") << TColor(0x00FF00) << QColor(0, 255, 0);
    QTest::newRow("blue in the third byte") << TColor(0xFF0000) << QColor(0, 0, 255);
    // Three different bytes, so any swapped pair would show: 0x56 is red, 0x34 green and 0x12
    // blue.
    QTest::newRow("mixed") << TColor(0x123456) << QColor(0x56, 0x34, 0x12);
}

void TestCanvas::pixelColoursHaveRedInTheLowestByte()
{
    QFETCH(TColor, color);
    QFETCH(QColor, shown);
    QImage bitmap = Bitmap();
    TCanvas canvas(&bitmap);
    canvas.SetPixel(7, 5, color);
    // The colour is checked in the QImage as well as through Pixel(). Writing and reading with the
    // same swapped order would cancel out and pass the second check alone.
    QCOMPARE(QColor(bitmap.pixel(7, 5)), shown);
    QCOMPARE(canvas.Pixel(7, 5), color);
    QCOMPARE(bitmap.pixel(6, 5), TCanvas::ToRgb(Untouched));
}

void TestCanvas::pixelsOutsideAreDropped_data()
{
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    QTest::addColumn<qint64>("x");
    QTest::addColumn<qint64>("y");
    QTest::newRow("left of column 0") << qint64(-1) << qint64(0);
    QTest::newRow("above row 0") << qint64(0) << qint64(-1);
    QTest::newRow("at the width") << qint64(8) << qint64(0);
    QTest::newRow("at the height") << qint64(0) << qint64(6);
    // The low 32 bits of 0x100000000 are 0, so a coordinate cut to an int would land on (0, 0),
    // inside the bitmap.
    QTest::newRow("a row that would wrap to 0 in 32 bits") << qint64(0) << qint64(0x100000000);
    QTest::newRow("a column that would wrap to 1 in 32 bits") << qint64(0x100000001) << qint64(1);
    // The value's type must match the column's exactly, and std::int64_t may be a different type
    // from qint64 of the same size, hence the casts.
    QTest::newRow("64-bit extremes") << qint64(min) << qint64(max);
}

void TestCanvas::pixelsOutsideAreDropped()
{
    QFETCH(qint64, x);
    QFETCH(qint64, y);
    QImage bitmap = Bitmap();
    // A deep copy taken before any drawing, so it shares no pixel data with the bitmap the canvas
    // writes to.
    const QImage before = bitmap.copy();
    TCanvas canvas(&bitmap);
    int changes = 0;
    canvas.OnChange = [&changes] { ++changes; };
    canvas.SetPixel(x, y, clRed);
    QCOMPARE(bitmap, before);
    QCOMPARE(changes, 0);
    // Reading outside answers -1, which equals no 24-bit colour.
    QCOMPARE(canvas.Pixel(x, y), TColor(-1));
}

void TestCanvas::changesAreSignalledOnlyWhenPixelsAreWritten()
{
    // The image control repaints on this signal; drawing that is clipped away
    // entirely must not cost a repaint request.
    QImage bitmap = Bitmap();
    TCanvas canvas(&bitmap);
    int changes = 0;
    canvas.OnChange = [&changes] { ++changes; };
    canvas.Rectangle(0, 0, 8, 6);
    // Frame and filling together count as one change, not one for each line or pixel.
    QCOMPARE(changes, 1);
    canvas.MoveTo(0, 3);
    canvas.LineTo(8, 3);
    // MoveTo writes no pixel, so only the LineTo adds to the count.
    QCOMPARE(changes, 2);
    canvas.SetPixel(2, 2, clRed);
    QCOMPARE(changes, 3);
    // From here each shape misses the bitmap completely, the line by running in column -1, so the
    // count must stay at 3.
    canvas.Rectangle(10, 10, 20, 20);
    canvas.MoveTo(-1, -1);
    canvas.LineTo(-1, 10);
    canvas.SetPixel(300, 2, clRed);
    QCOMPARE(changes, 3);
}

// Runs the tests without creating an application object, as drawing on a QImage needs none. The
// moc include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestCanvas)
#include "tst_canvas.moc"
