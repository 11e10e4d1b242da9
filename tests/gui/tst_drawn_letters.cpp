#include "TestMain.h"

#include "gui/DesignFont.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>

#include <algorithm>

// The window's captions as the font engine draws them, letter by letter, at
// 96 and 144 DPI, against the outline of the same letter in the same face
// filled as it is: no stroke of the letter may be missing from what is drawn,
// and nothing drawn where the letter has no ink (a box for a missing letter,
// a letter from another face).
//
// Hinting moves a letter or one of its edges by a pixel. So the drawn letter
// is first laid over the outline where the two agree best, and then every
// stroke is looked for across its width: a run of the outline's ink along a
// row or a column (a stroke seen across) must find at least half as much ink
// within a pixel of either end in what is drawn, and a run of the drawn ink
// the same in the outline. A lost stroke cannot be made up by the grey edge
// beside it, as it could pixel by pixel.
class TestDrawnLetters : public QObject {
    Q_OBJECT
private slots:
    void lettersKeepTheirStrokes_data();
    void lettersKeepTheirStrokes();
    void damageIsSeen_data();
    void damageIsSeen();
};

namespace {

constexpr int Margin = 6;
// Ink a reader takes for part of a stroke.
constexpr int StrokeInk = 96;

// Ink per pixel, 0 to 255, of black drawn on white.
int Ink(const QImage& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return 0;
    return 255 - qGray(image.pixel(x, y));
}

// The offset, within a pixel each way, at which `other` covers most of
// `one`'s ink; no offset wins a tie.
QPoint BestOverlay(const QImage& one, const QImage& other)
{
    QPoint best;
    qint64 bestOverlap = -1;
    for (const QPoint offset : {QPoint(0, 0), QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1), QPoint(-1, -1),
                                QPoint(1, -1), QPoint(-1, 1), QPoint(1, 1)}) {
        qint64 overlap = 0;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x)
                overlap += Ink(one, x, y) * Ink(other, x + offset.x(), y + offset.y());
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = offset;
        }
    }
    return best;
}

// Strokes of `one`, seen across in its rows and in its columns, of which
// `other` (read at `offset`) has less than half the ink. Along the stroke a
// pixel's slack lets the end of a stroke sit a row higher or lower.
int StrokesMissingFrom(const QImage& one, const QImage& other, QPoint offset)
{
    int missing = 0;
    for (const bool rows : {true, false}) {
        const int lines = rows ? one.height() : one.width();
        const int length = rows ? one.width() : one.height();
        const auto ink = [rows](const QImage& image, int line, int position, QPoint at) {
            return rows ? Ink(image, position + at.x(), line + at.y()) : Ink(image, line + at.x(), position + at.y());
        };
        const auto inkOver = [&](const QImage& image, int line, int begin, int end, QPoint at) {
            int sum = 0;
            for (int position = begin - 1; position <= end; ++position)
                sum += ink(image, line, position, at);
            return sum;
        };
        for (int line = 0; line < lines; ++line) {
            for (int begin = 0; begin < length;) {
                if (ink(one, line, begin, {}) < StrokeInk) {
                    ++begin;
                    continue;
                }
                int end = begin;
                while (end < length && ink(one, line, end, {}) >= StrokeInk)
                    ++end;
                const int wanted = inkOver(one, line, begin, end, {});
                int found = 0;
                for (int beside = -1; beside <= 1; ++beside)
                    found = std::max(found, inkOver(other, line + beside, begin, end, offset));
                if (2 * found < wanted)
                    ++missing;
                begin = end;
            }
        }
    }
    return missing;
}

struct Comparison {
    int lost = 0;
    int foreign = 0;
};

Comparison Compare(const QImage& drawn, const QImage& outline)
{
    const QPoint offset = BestOverlay(outline, drawn);
    return {StrokesMissingFrom(outline, drawn, offset), StrokesMissingFrom(drawn, outline, -offset)};
}

// Drawn right, with whatever hinting, no stroke goes missing and none is
// added, so one is enough to tell damage.
bool Fails(const Comparison& comparison)
{
    return comparison.lost > 0 || comparison.foreign > 0;
}

QImage Blank(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A letter as the engine draws it and as its outline fills, in the same
// device pixels.
struct Letter {
    QImage drawn;
    QImage outline;
};

// The window's face and size; an image reports 96 DPI at scale 1, as
// Windows does at 144 DPI with the scale 1.5.
Letter DrawLetter(QChar letter, qreal scale)
{
    QFont font(DesignFont::Family());
    font.setPointSize(8);
    const QFontMetricsF metrics(font);
    const int size = qCeil((metrics.height() + 2 * Margin) * scale);
    const QPointF origin(Margin, Margin + metrics.ascent());

    Letter result{Blank(QSize(size, size)), Blank(QSize(size, size))};
    result.drawn.setDotsPerMeterX(3780);
    result.drawn.setDotsPerMeterY(3780);
    result.drawn.setDevicePixelRatio(scale);
    {
        QPainter painter(&result.drawn);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(origin, QString(letter));
    }
    result.drawn.setDevicePixelRatio(1);

    QRawFont outline = QRawFont::fromFont(font);
    outline.setPixelSize(font.pointSizeF() * 96 / 72 * scale);
    const QList<quint32> glyphs = outline.glyphIndexesForString(QString(letter));
    if (outline.isValid() && glyphs.size() == 1 && glyphs.first() != 0) {
        QPainter painter(&result.outline);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(origin * scale);
        painter.fillPath(outline.pathForGlyph(glyphs.first()), Qt::black);
    } else {
        result.outline = QImage();
    }
    return result;
}

// Both images side by side and enlarged, into the temporary folder, to be
// looked at when a letter fails; the file's path.
QString SaveForViewing(const Letter& letter, const QString& name)
{
    const int zoom = 8;
    const QSize size = letter.drawn.size() * zoom;
    QImage both = Blank(QSize(2 * size.width() + zoom, size.height()));
    {
        QPainter painter(&both);
        painter.drawImage(QRect(QPoint(0, 0), size), letter.drawn);
        painter.drawImage(QRect(QPoint(size.width() + zoom, 0), size), letter.outline);
    }
    QDir folder(QDir::temp().filePath(QStringLiteral("sporeni-drawn-letters")));
    folder.mkpath(QStringLiteral("."));
    QString fileName = name;
    fileName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    const QString path = folder.filePath(fileName + QStringLiteral(".png"));
    both.save(path);
    return QDir::toNativeSeparators(path);
}

// The letter and its code, as a console that garbles the letter still shows
// the code.
QString Named(QChar letter)
{
    return QStringLiteral("„%1“ (U+%2)")
        .arg(letter)
        .arg(QString::number(letter.unicode(), 16).toUpper(), 4, QChar('0'));
}

QString Engine()
{
    return qEnvironmentVariable("QT_QPA_PLATFORM", QGuiApplication::platformName());
}

int InkInColumn(const QImage& image, int x)
{
    int sum = 0;
    for (int y = 0; y < image.height(); ++y)
        sum += Ink(image, x, y);
    return sum;
}

// The column with the most ink between `from` and `to`: a stem.
int DarkestColumn(const QImage& image, int from, int to)
{
    int darkest = from;
    for (int x = from; x < to; ++x)
        if (InkInColumn(image, x) > InkInColumn(image, darkest))
            darkest = x;
    return darkest;
}

QRect InkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Ink(image, x, y) >= StrokeInk)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

void EraseColumn(QImage& image, int x)
{
    for (int y = 0; y < image.height(); ++y)
        image.setPixel(x, y, qRgb(255, 255, 255));
}

enum class Damage {
    // The column of the letter with the most ink erased: a stem lost.
    ColumnErased,
    // The column with the most ink in the letter's left half erased: "O"
    // read as "Ɔ".
    LeftColumnErased,
    // That column and its neighbour, where the stem is drawn across two:
    // "p" read as "o".
    LeftStemErased,
    // A one-pixel frame where the letter's ink lies: the box a face draws
    // for a letter it lacks.
    Box,
    // What hinting may do and is no damage: the whole letter a pixel to the
    // right, or its stem a pixel wider.
    MovedRight,
    StemWidened,
};

void Apply(Damage damage, QImage& image)
{
    const QRect ink = InkBounds(image);
    const int stem = DarkestColumn(image, ink.left(), ink.right() + 1);
    const int leftSide = DarkestColumn(image, ink.left(), ink.center().x());
    switch (damage) {
    case Damage::ColumnErased:
        EraseColumn(image, stem);
        break;
    case Damage::LeftColumnErased:
        EraseColumn(image, leftSide);
        break;
    case Damage::LeftStemErased:
        for (const int beside : {leftSide - 1, leftSide + 1})
            if (2 * InkInColumn(image, beside) >= InkInColumn(image, leftSide))
                EraseColumn(image, beside);
        EraseColumn(image, leftSide);
        break;
    case Damage::Box: {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.drawRect(ink.adjusted(0, 0, -1, -1));
        break;
    }
    case Damage::MovedRight: {
        const QImage before = image;
        image.fill(Qt::white);
        QPainter(&image).drawImage(1, 0, before);
        break;
    }
    case Damage::StemWidened:
        for (int y = 0; y < image.height(); ++y)
            if (Ink(image, stem, y) > Ink(image, stem + 1, y))
                image.setPixel(stem + 1, y, image.pixel(stem, y));
        break;
    }
}

// What the comparison is to make of a damaged letter.
enum class Verdict { Passes, LosesStrokes, Fails };

} // namespace

Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(Verdict)

void TestDrawnLetters::lettersKeepTheirStrokes_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QString>("caption");
    // Captions of the window, its table, its progress window and its boxes.
    const QStringList captions{"Výše ročního úroku v %",
                               "úroků",
                               "Zůstatek",
                               "připisování",
                               "Probíhá výpočet",
                               "10",
                               "OK",
                               "program",
                               "Přerušit",
                               "Uložit jako CSV…"};
    for (const auto& [dpi, scale] : {std::pair{96, 1.0}, std::pair{144, 1.5}})
        for (const QString& caption : captions)
            QTest::addRow("%d DPI: %s", dpi, qPrintable(caption)) << scale << caption;
}

void TestDrawnLetters::lettersKeepTheirStrokes()
{
    QFETCH(qreal, scale);
    QFETCH(QString, caption);
    for (const QChar letter : caption) {
        if (letter.isSpace())
            continue;
        const Letter drawn = DrawLetter(letter, scale);
        QVERIFY2(!drawn.outline.isNull(), qPrintable(QStringLiteral("the face has no %1").arg(Named(letter))));
        const Comparison comparison = Compare(drawn.drawn, drawn.outline);
        if (!Fails(comparison))
            continue;
        const QString where = QStringLiteral("%1 in „%2“ at %3 DPI drawn by %4")
                                  .arg(Named(letter), caption)
                                  .arg(qRound(96 * scale))
                                  .arg(Engine());
        QFAIL(qPrintable(where
                         + QStringLiteral(": %1 strokes lost, %2 strokes the letter has not (a box?); drawn beside "
                                          "its outline in %3")
                               .arg(comparison.lost)
                               .arg(comparison.foreign)
                               .arg(SaveForViewing(drawn, where))));
    }
}

void TestDrawnLetters::damageIsSeen_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<Verdict>("verdict");
    // Stems and sides one pixel wide, or two with grey edges: a column's
    // slack would let the grey edge stand in for the stroke.
    QTest::newRow("144 DPI: the stem of 1 erased")
        << 1.5 << QChar('1') << Damage::ColumnErased << Verdict::LosesStrokes;
    QTest::newRow("144 DPI: the left side of O erased")
        << 1.5 << QChar('O') << Damage::LeftColumnErased << Verdict::LosesStrokes;
    QTest::newRow("144 DPI: the left side of 0 erased")
        << 1.5 << QChar('0') << Damage::LeftColumnErased << Verdict::LosesStrokes;
    QTest::newRow("144 DPI: the stem of p erased")
        << 1.5 << QChar('p') << Damage::LeftStemErased << Verdict::LosesStrokes;
    QTest::newRow("96 DPI: the stem of 1 erased") << 1.0 << QChar('1') << Damage::ColumnErased << Verdict::LosesStrokes;
    QTest::newRow("96 DPI: the stem of p erased")
        << 1.0 << QChar('p') << Damage::LeftStemErased << Verdict::LosesStrokes;
    QTest::newRow("96 DPI: u-ring as a box") << 1.0 << QChar(u'ů') << Damage::Box << Verdict::Fails;
    QTest::newRow("96 DPI: r-caron as a box") << 1.0 << QChar(u'ř') << Damage::Box << Verdict::Fails;
    QTest::newRow("144 DPI: u-ring as a box") << 1.5 << QChar(u'ů') << Damage::Box << Verdict::Fails;
    QTest::newRow("96 DPI: O a pixel to the right") << 1.0 << QChar('O') << Damage::MovedRight << Verdict::Passes;
    QTest::newRow("144 DPI: u-ring a pixel to the right")
        << 1.5 << QChar(u'ů') << Damage::MovedRight << Verdict::Passes;
    QTest::newRow("96 DPI: the stem of 1 a pixel wider") << 1.0 << QChar('1') << Damage::StemWidened << Verdict::Passes;
    QTest::newRow("144 DPI: the stem of p a pixel wider")
        << 1.5 << QChar('p') << Damage::StemWidened << Verdict::Passes;
}

void TestDrawnLetters::damageIsSeen()
{
    QFETCH(qreal, scale);
    QFETCH(QChar, letter);
    QFETCH(Damage, damage);
    QFETCH(Verdict, verdict);
    Letter drawn = DrawLetter(letter, scale);
    QVERIFY(!drawn.outline.isNull());
    const QString name = QStringLiteral("%1 %2").arg(QTest::currentDataTag(), Named(letter));
    // Drawn right, the letter passes; the damage is what fails it.
    if (Fails(Compare(drawn.drawn, drawn.outline)))
        QFAIL(qPrintable(QStringLiteral("%1 drawn by %2 fails undamaged; drawn beside its outline in %3")
                             .arg(Named(letter), Engine(), SaveForViewing(drawn, name))));
    Apply(damage, drawn.drawn);
    const Comparison damaged = Compare(drawn.drawn, drawn.outline);
    const bool expected = verdict == Verdict::Passes ? !Fails(damaged)
        : verdict == Verdict::LosesStrokes           ? damaged.lost > 0
                                                     : Fails(damaged);
    if (!expected)
        QFAIL(qPrintable(QStringLiteral("%1 strokes lost, %2 not the letter's; drawn beside its outline in %3")
                             .arg(damaged.lost)
                             .arg(damaged.foreign)
                             .arg(SaveForViewing(drawn, name))));
}

SPORENI_TEST_MAIN(TestDrawnLetters)
#include "tst_drawn_letters.moc"
