#include "TestMain.h"

#include "gui/DesignFont.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>

// The window's captions as the font engine draws them, letter by letter, at
// 96 and 144 DPI, against the outline of the same letter in the same face
// filled as it is: no stroke of the letter may be missing from what is drawn,
// and nothing drawn where the letter has no ink (a box for a missing letter,
// a letter from another face). Hinting moves an edge by a pixel at most.
class TestDrawnLetters : public QObject {
    Q_OBJECT
private slots:
    void lettersKeepTheirStrokes_data();
    void lettersKeepTheirStrokes();
};

namespace {

constexpr int Margin = 6;

// Ink per pixel, 0 to 255, of black drawn on white.
int Ink(const QImage& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return 0;
    return 255 - qGray(image.pixel(x, y));
}

int MostInkAround(const QImage& image, int x, int y)
{
    int most = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            most = std::max(most, Ink(image, x + dx, y + dy));
    return most;
}

// Solid pixels of `one` with hardly any ink in `other` within a pixel.
int SolidPixelsMissingFrom(const QImage& one, const QImage& other)
{
    int missing = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            if (Ink(one, x, y) >= 128 && MostInkAround(other, x, y) <= 64)
                ++missing;
    return missing;
}

QImage Blank(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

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
    // The window's face and size; an image reports 96 DPI at scale 1, as
    // Windows does at 144 DPI with the scale 1.5.
    QFont font(DesignFont::Family());
    font.setPointSize(8);
    const QFontMetricsF metrics(font);
    const int size = qCeil((metrics.height() + 2 * Margin) * scale);
    const QPointF origin(Margin, Margin + metrics.ascent());

    QRawFont outline = QRawFont::fromFont(font);
    QVERIFY(outline.isValid());
    outline.setPixelSize(font.pointSizeF() * 96 / 72 * scale);

    for (const QChar letter : caption) {
        if (letter.isSpace())
            continue;
        QImage drawn = Blank(QSize(size, size));
        drawn.setDotsPerMeterX(3780);
        drawn.setDotsPerMeterY(3780);
        drawn.setDevicePixelRatio(scale);
        {
            QPainter painter(&drawn);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(origin, QString(letter));
        }

        const QList<quint32> glyphs = outline.glyphIndexesForString(QString(letter));
        QCOMPARE(glyphs.size(), 1);
        QVERIFY2(glyphs.first() != 0, qPrintable(QStringLiteral("the face has no „%1“").arg(letter)));
        QImage filled = Blank(QSize(size, size));
        {
            QPainter painter(&filled);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(origin * scale);
            painter.fillPath(outline.pathForGlyph(glyphs.first()), Qt::black);
        }

        drawn.setDevicePixelRatio(1);
        const int lost = SolidPixelsMissingFrom(filled, drawn);
        const int foreign = SolidPixelsMissingFrom(drawn, filled);
        const QString where =
            QStringLiteral("„%1“ in „%2“ drawn by %3").arg(letter).arg(caption).arg(QGuiApplication::platformName());
        QVERIFY2(lost < 2, qPrintable(where + QStringLiteral(" lost %1 pixels of its strokes").arg(lost)));
        QVERIFY2(foreign < 2,
                 qPrintable(where + QStringLiteral(" has %1 pixels of ink the letter has not (a box?)").arg(foreign)));
    }
}

SPORENI_TEST_MAIN(TestDrawnLetters)
#include "tst_drawn_letters.moc"
