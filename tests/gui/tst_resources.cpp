#include <QtTest>

#include <QIcon>
#include <QImage>
#include <QImageReader>

#include <vector>

// The pictures the program shows and installs. They are committed as rendered
// files, so a slip in redrawing them (a lost alpha channel, a missing or
// resized image, the two pictures swapped or made the same) would otherwise
// only be seen by looking at the window.
class TestResources : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowIconOffersItsSizes();
    void pictures_data();
    void pictures();
    void iconDirectories_data();
    void iconDirectories();
    void bothPlatformsShowTheSameApplicationPicture_data();
    void bothPlatformsShowTheSameApplicationPicture();
    void windowAndApplicationPicturesDiffer_data();
    void windowAndApplicationPicturesDiffer();
};

static QString sourceFile(const char* relative)
{
    return QStringLiteral(SPORENI_SOURCE_DIR "/") + QLatin1String(relative);
}

// One image of a file: for a file that holds several, the one at `index`.
// Premultiplied, because that is how Qt decodes an icon's bitmaps; comparing
// in it keeps the rounding of half-transparent pixels the same on both sides.
static QImage readImage(const QString& path, int index)
{
    QImageReader reader(path);
    if (index > 0 && !reader.jumpToImage(index))
        return {};
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void TestResources::initTestCase()
{
    Q_INIT_RESOURCE(sporeni);
}

void TestResources::windowIconOffersItsSizes()
{
    // Loaded the way the window's layout loads it: the title bar and the task
    // switcher pick the size they need, without scaling a neighbour.
    const QIcon icon(QStringLiteral(":/icons/window.ico"));
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(
        sizes,
        (QList<QSize>{QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64), QSize(256, 256)}));
    QCOMPARE(icon.pixmap(QSize(64, 64)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             readImage(QStringLiteral(":/icons/window.ico"), 1));
}

void TestResources::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");

    int windowIndex = 0;
    for (int size : {256, 64, 48, 32, 24, 16}) {
        QTest::newRow(("window icon " + QByteArray::number(size)).constData())
            << QStringLiteral(":/icons/window.ico") << windowIndex++ << size;
    }
    QTest::newRow("application icon in the resources") << QStringLiteral(":/icons/app.png") << 0 << 256;
    for (int size : {16, 24, 32, 48, 256}) {
        const QByteArray name = "app-" + QByteArray::number(size) + ".png";
        QTest::newRow(("installed " + name).constData()) << sourceFile("res/icons/" + name) << 0 << size;
    }
    int index = 0;
    for (int size : {256, 48, 32, 24, 16}) {
        QTest::newRow(("Windows application icon " + QByteArray::number(size)).constData())
            << sourceFile("res/icons/app.ico") << index++ << size;
    }
}

void TestResources::pictures()
{
    QFETCH(QString, path);
    QFETCH(int, index);
    QFETCH(int, size);

    QImageReader reader(path);
    if (index > 0)
        QVERIFY(reader.jumpToImage(index));
    const QImage read = reader.read();
    QVERIFY2(!read.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(read.size(), QSize(size, size));
    QVERIFY(read.hasAlphaChannel());

    // An alpha channel that is there but unused would still show a square
    // (and one that is all zero, nothing): both pictures leave space around
    // their shapes see-through and draw the shapes opaque.
    const QImage image = read.convertToFormat(QImage::Format_ARGB32);
    int clear = 0;
    int opaque = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            clear += qAlpha(image.pixel(x, y)) == 0;
            opaque += qAlpha(image.pixel(x, y)) == 255;
        }
    }
    QVERIFY2(opaque >= size * size / 4, qPrintable(QString::number(opaque)));
    QVERIFY2(clear >= 4, qPrintable(QString::number(clear)));
}

// The icon directory as the Windows resource compiler copies it: width,
// height and bits per pixel of every entry, and whether the image is stored
// as PNG or as a bitmap.
struct IconEntry {
    int size;
    int bitsPerPixel;
    bool png;
    bool operator==(const IconEntry&) const = default;
};
Q_DECLARE_METATYPE(std::vector<IconEntry>)

namespace QTest {
template <>
char* toString(const std::vector<IconEntry>& entries)
{
    QByteArray text;
    for (const IconEntry& e : entries)
        text += QByteArray::number(e.size) + (e.png ? " png " : " bmp ") + QByteArray::number(e.bitsPerPixel) + "bpp; ";
    return qstrdup(text.constData());
}
}

static quint16 le16(const QByteArray& data, qsizetype at)
{
    return quint16(quint8(data[at])) | quint16(quint8(data[at + 1])) << 8;
}

static quint32 le32(const QByteArray& data, qsizetype at)
{
    return quint32(le16(data, at)) | quint32(le16(data, at + 2)) << 16;
}

void TestResources::iconDirectories_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<std::vector<IconEntry>>("entries");

    QTest::newRow("window icon") << QStringLiteral(":/icons/window.ico")
                                 << std::vector<IconEntry>{{256, 32, true}, {64, 32, false}, {48, 32, false},
                                                           {32, 32, false}, {24, 32, false}, {16, 32, false}};
    QTest::newRow("application icon")
        << sourceFile("res/icons/app.ico")
        << std::vector<IconEntry>{{256, 32, true}, {48, 32, false}, {32, 32, false}, {24, 32, false}, {16, 32, false}};
}

void TestResources::iconDirectories()
{
    QFETCH(QString, path);
    QFETCH(std::vector<IconEntry>, entries);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    QVERIFY(data.size() >= 6);
    QCOMPARE(le16(data, 0), 0);
    QCOMPARE(le16(data, 2), 1); // an icon, not a cursor
    const int count = le16(data, 4);
    QVERIFY(data.size() >= 6 + 16 * count);

    std::vector<IconEntry> found;
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * i;
        const int width = quint8(data[entry]) == 0 ? 256 : quint8(data[entry]);
        const int height = quint8(data[entry + 1]) == 0 ? 256 : quint8(data[entry + 1]);
        QCOMPARE(height, width);
        const quint32 length = le32(data, entry + 8);
        const quint32 offset = le32(data, entry + 12);
        QVERIFY(quint64(offset) + length <= quint64(data.size()));
        const QByteArray image = data.mid(offset, length);
        const bool png = image.startsWith("\x89PNG\r\n\x1a\n");
        if (png) {
            QVERIFY(image.size() >= 26);
            QCOMPARE(int(image[24]), 8); // bits per sample
            QCOMPARE(int(image[25]), 6); // colour with alpha
        } else {
            // The bitmap's own header must agree with the directory; the
            // height there counts the colour image and the mask together.
            QVERIFY(image.size() >= 40);
            QCOMPARE(int(le32(image, 4)), width);
            QCOMPARE(int(le32(image, 8)), 2 * height);
            QCOMPARE(int(le16(image, 14)), int(le16(data, entry + 6)));
            QCOMPARE(int(le32(image, 16)), 0); // uncompressed
        }
        found.push_back({width, le16(data, entry + 6), png});
    }
    QCOMPARE(found, entries);
}

void TestResources::bothPlatformsShowTheSameApplicationPicture_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    int index = 0;
    for (int size : {256, 48, 32, 24, 16})
        QTest::newRow(QByteArray::number(size).constData()) << index++ << size;
}

void TestResources::bothPlatformsShowTheSameApplicationPicture()
{
    QFETCH(int, index);
    QFETCH(int, size);
    const QImage windows = readImage(sourceFile("res/icons/app.ico"), index);
    const QImage installed = readImage(sourceFile("res/icons/app-" + QByteArray::number(size) + ".png"), 0);
    QVERIFY(!windows.isNull());
    QVERIFY(!installed.isNull());
    QCOMPARE(windows, installed);
}

void TestResources::windowAndApplicationPicturesDiffer_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    // The window icon's images from the largest; the application has no 64.
    QTest::newRow("256") << 0 << 256;
    QTest::newRow("48") << 2 << 48;
    QTest::newRow("32") << 3 << 32;
    QTest::newRow("24") << 4 << 24;
    QTest::newRow("16") << 5 << 16;
}

void TestResources::windowAndApplicationPicturesDiffer()
{
    QFETCH(int, index);
    QFETCH(int, size);
    const QImage window = readImage(QStringLiteral(":/icons/window.ico"), index);
    const QImage application = readImage(sourceFile("res/icons/app-" + QByteArray::number(size) + ".png"), 0);
    QCOMPARE(window.size(), application.size());

    // Not a retouch of the same drawing: most of the area must look clearly
    // different.
    int differing = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb a = window.pixel(x, y);
            const QRgb b = application.pixel(x, y);
            const int distance = qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b))
                + qAbs(qAlpha(a) - qAlpha(b));
            differing += distance > 96;
        }
    }
    QVERIFY2(differing > size * size / 2, qPrintable(QString::number(differing)));
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
