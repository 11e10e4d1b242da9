/*
 * Checks the texts a user gets to see and the exceptions that carry them, along with the random
 * generator's range and repeatability. Two tables pair an input string with the expected text: one
 * for the full stop put after a message, one for the title made from an executable's path. ToU16
 * and ToQString convert at the edges, because the functions under test take and return UTF-16
 * strings while the tables hold QString. The other two tests work without a table.
 */
#include "core/ApplicationTitle.h"
#include "core/ErrorMessage.h"
#include "core/Exceptions.h"
#include "core/RandomGenerator.h"
#include "gui/QtText.h"

#include <QtTest>

// Messages and titles as the error box shows them.
class TestCoreMessages : public QObject {
    Q_OBJECT
private slots:
    void errorBoxText_data();
    void errorBoxText();
    void applicationTitle_data();
    void applicationTitle();
    void exceptionsCarryTheirMessages();
    void randomDrawsStayInRangeAndReplay();
};

void TestCoreMessages::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty stays empty") << "" << "";
    QTest::newRow("letter gets a stop") << "Floating point overflow" << "Floating point overflow.";
    QTest::newRow("digit gets a stop") << "value 5" << "value 5.";
    QTest::newRow("colon gets a stop") << "reason:" << "reason:.";
    // A question mark ends a sentence and still gets a stop; what counts is the last character
    // alone.
    QTest::newRow("question mark gets a stop") << "why?" << "why?.";
    QTest::newRow("full stop kept") << "Done." << "Done.";
    QTest::newRow("space kept") << "trailing " << "trailing ";
    QTest::newRow("exclamation kept") << "Stop!" << "Stop!";
    QTest::newRow("quotation mark kept") << "'x' is \"y\"" << "'x' is \"y\"";
    QTest::newRow("apostrophe kept") << "''12 '' is not" << "''12 '' is not.";
    QTest::newRow("closing parenthesis kept") << "(x)" << "(x)";
    QTest::newRow("comma kept") << "a," << "a,";
    QTest::newRow("hyphen kept") << "a-" << "a-";
    // This row and the one before mark the border. In this table a last character up to '.' (0x2E)
    // in code order, such as '-' (0x2D), is left alone, while '/' (0x2F) and those above it get a
    // stop.
    QTest::newRow("slash gets a stop") << "a/" << "a/.";
    QTest::newRow("Czech letter gets a stop")
        << "Délka spoření může být nejvýše 178956970 let" << "Délka spoření může být nejvýše 178956970 let.";
}

void TestCoreMessages::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ToQString(MessageWithFullStop(ToU16(message))), shown);
}

void TestCoreMessages::applicationTitle_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("title");
    QTest::newRow("linux executable") << "/usr/bin/sporeni" << "Sporeni";
    // The part after the last separator is SPORENI.EXE; cut at the stop and lowered after its
    // first letter, it gives Sporeni. The backslash must count as a separator on every platform.
    QTest::newRow("upper case windows name") << "C:\\Program Files\\SPORENI.EXE" << "Sporeni";
    QTest::newRow("cut at first full stop") << "Urok.calc.exe" << "Urok";
    QTest::newRow("calc") << "CALC.EXE" << "Calc";
    QTest::newRow("mixed case") << "/opt/MyCalc" << "Mycalc";
    QTest::newRow("Czech letters lowered") << "ÚROK.EXE" << "Úrok";
    QTest::newRow("Czech first letter raised") << "čas" << "Čas";
    // The file name begins with the stop where the cut is made, so nothing is left for a title.
    QTest::newRow("name starting with a dot") << "/tmp/.hidden" << "";
    QTest::newRow("empty") << "" << "";
}

void TestCoreMessages::applicationTitle()
{
    QFETCH(QString, exe);
    QFETCH(QString, title);
    QCOMPARE(ToQString(ApplicationTitleFromExeName(ToU16(exe))), title);
}

void TestCoreMessages::exceptionsCarryTheirMessages()
{
    QCOMPARE(ToQString(EOverflow().Message()), QString("Floating point overflow"));
    QCOMPARE(ToQString(EInvalidOp().Message()), QString("Invalid floating point operation"));
    const EConvertError convert(u"'ž' is not a valid floating point value");
    // Message() returns UTF-16 but what() returns UTF-8, so the letter ž shows whether the
    // conversion was right.
    QCOMPARE(QString::fromUtf8(convert.what()), QString("'ž' is not a valid floating point value"));
    try {
        throw EFOpenError(u"Cannot open file");
    } catch (const Exception& e) {
        QCOMPARE(ToQString(e.Message()), QString("Cannot open file"));
    }
    // A handler may catch a whole family of failures by its base.
    QVERIFY_THROWS_EXCEPTION(EMathError, throw EOverflow());
    QVERIFY_THROWS_EXCEPTION(EMathError, throw EInvalidOp());
    QVERIFY_THROWS_EXCEPTION(EStreamError, throw EFOpenError(u"Cannot open file"));
}

void TestCoreMessages::randomDrawsStayInRangeAndReplay()
{
    RandomGenerator first(1234);
    RandomGenerator second(1234);
    int seen[256] = {};
    for (int i = 0; i < 100000; ++i) {
        const int r = first.Random(256);
        // A failed check leaves the test here, so r is within the array when it is used as an
        // index below.
        QVERIFY(r >= 0 && r < 256);
        // Equal seeds must give equal sequences. Both generators are drawn from once per turn with
        // the same bound; an extra draw from one would put them out of step.
        QCOMPARE(second.Random(256), r);
        ++seen[r];
    }
    // 100000 draws over 256 values make about 391 each, so 250 leaves wide room for chance; with
    // the seed fixed, the counts do not change between runs.
    for (int count : seen)
        QVERIFY(count > 250); // every shade turns up, roughly as often as the others
    QCOMPARE(first.Random(0), 0);
}

QTEST_APPLESS_MAIN(TestCoreMessages)
#include "tst_core_messages.moc"
