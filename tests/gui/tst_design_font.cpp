#include "TestMain.h"
#include "Unit1.h"
#include "WindowFixture.h"

#include "gui/DesignFont.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

// The window's captions in the face it is laid out in, built into the
// program, and in the substitute that stands in where that face cannot be
// loaded: no caption may run into another control or be cut off.
class TestDesignFont : public QObject {
    Q_OBJECT
private slots:
    void windowsOwnTahomaIsUsedWherePresent();
    void cleanup();
    void captionsKeepToTheirPlaces_data();
    void captionsKeepToTheirPlaces();
};

#ifdef Q_OS_WIN
namespace {

// Asked of Windows itself: a face a program adds from memory, as the
// built-in one is, is private to it and never listed.
bool SystemHasTahoma()
{
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcscpy_s(wanted.lfFaceName, L"Tahoma");
    bool found = false;
    const HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            *reinterpret_cast<bool*>(found) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

} // namespace
#endif

// Runs first, on the faces start-up chose. Tahoma is Windows' own face: where
// the system has it, the program registers no face of its own; either way
// the window shows Tahoma at 8 points.
void TestDesignFont::windowsOwnTahomaIsUsedWherePresent()
{
#ifndef Q_OS_WIN
    QSKIP("Windows only");
#else
    // The offscreen platform reads the faces of one folder, which has no
    // Tahoma (tests/CMakeLists.txt); the Windows platform has the system's.
    const bool systemHasTahoma = QGuiApplication::platformName() == QLatin1String("windows") && SystemHasTahoma();
    const bool builtInRegistered = !QFontDatabase::applicationFontFamilies(0).isEmpty();
    QCOMPARE(builtInRegistered, !systemHasTahoma);
    QCOMPARE(QFontInfo(QFont(DesignFont::Family())).family(), DesignFont::Family());
    WindowFixture window;
    QCOMPARE(QFontInfo(Form1->font()).family(), DesignFont::Family());
    QCOMPARE(Form1->font().pointSize(), 8);
#endif
}

void TestDesignFont::cleanup()
{
    QFont::removeSubstitutions(DesignFont::Family());
    QFontDatabase::removeAllApplicationFonts();
    QVERIFY(DesignFont::AddBuiltInFaces());
}

void TestDesignFont::captionsKeepToTheirPlaces_data()
{
    QTest::addColumn<bool>("builtIn");
    QTest::addColumn<QString>("shownFamily");
    QTest::newRow("built-in face") << true << "Tahoma";
    QTest::newRow("without it") << false << "Liberation Sans";
}

void TestDesignFont::captionsKeepToTheirPlaces()
{
    QFETCH(bool, builtIn);
    QFETCH(QString, shownFamily);
    if (!builtIn) {
        QFontDatabase::removeAllApplicationFonts();
#ifdef Q_OS_WIN
        if (QFontDatabase::hasFamily(DesignFont::Family()))
            QSKIP("this system has a Tahoma of its own, which the program uses");
#endif
        QVERIFY2(!QFontDatabase::hasFamily(DesignFont::Family()), "this machine has a Tahoma of its own");
        QCOMPARE(DesignFont::SubstituteNarrowFace(), shownFamily);
    }
    WindowFixture window;
    QCOMPARE(QFontInfo(Form1->font()).family(), shownFamily);

    // Every visible control in window coordinates.
    QList<QWidget*> controls;
    for (QWidget* child : Form1->findChildren<QWidget*>()) {
        if (!child->objectName().isEmpty() && !child->objectName().startsWith(QLatin1String("qt_"))
            && child->isVisible())
            controls << child;
    }
    auto inWindow = [](const QWidget* widget) { return QRect(widget->mapTo(Form1, QPoint(0, 0)), widget->size()); };

    for (const QLabel* label : Form1->findChildren<QLabel*>()) {
        if (label->objectName().startsWith(QLatin1String("qt_")) || !label->isVisible())
            continue;
        const QRect text(label->mapTo(Form1, QPoint(0, 0)),
                         QSize(label->fontMetrics().horizontalAdvance(label->text()), label->height()));
        QVERIFY2(label->width() >= text.width(), qPrintable(label->objectName() + " cuts its caption off"));
        for (const QWidget* other : controls) {
            if (other == label || other->isAncestorOf(label))
                continue;
            QVERIFY2(!inWindow(other).intersects(text),
                     qPrintable(QString("%1 \"%2\" (%3 px wide) runs into %4")
                                    .arg(label->objectName(), label->text())
                                    .arg(text.width())
                                    .arg(other->objectName())));
        }
    }

    // The captions drawn inside controls fit the controls.
    for (const QWidget* control : controls) {
        if (const auto* button = qobject_cast<const QPushButton*>(control)) {
            // A push button's size hint has a minimum width of its own.
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 8 <= button->width(),
                     qPrintable(button->objectName() + " cuts \"" + button->text() + "\" off"));
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
            QVERIFY2(button->sizeHint().width() <= button->width(),
                     qPrintable(button->objectName() + " cuts \"" + button->text() + "\" off"));
        } else if (const auto* box = qobject_cast<const QGroupBox*>(control)) {
            // Where the style puts the caption, from the caption's own width.
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.textAlignment = box->alignment();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            option.lineWidth = 1;
            const QRect caption =
                box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            QVERIFY2(box->rect().contains(caption)
                         && caption.width() >= box->fontMetrics().horizontalAdvance(box->title()),
                     qPrintable(QString("%1 cuts \"%2\" off (%3 px at %4 in %5 px)")
                                    .arg(box->objectName(), box->title())
                                    .arg(box->fontMetrics().horizontalAdvance(box->title()))
                                    .arg(caption.x())
                                    .arg(box->width())));
        }
    }
}

SPORENI_TEST_MAIN(TestDesignFont)
#include "tst_design_font.moc"
