/*
 * Checks what the program says and returns for its arguments and display settings before a window
 * starts. The table tests run once per row; all but the font engine one pass through the Answer
 * helper into AnswerCommandLine and compare the flag, exit code and two output texts of the
 * StartAnswer that comes back. Display settings travel as plain values in a DisplayEnvironment, so
 * the tests set no environment variables. HasDisplay and PlatformWithFontEngine are also called
 * directly.
 */
#include "core/CommandLine.h"

#include <QtTest>

#include <string>
#include <vector>

namespace {

DisplayEnvironment NoDisplay()
{
    return {};
}

// The defaults stand for a Unix start without a display, so a test names only what it varies. The
// version is fixed at 1.2.3, the number that the expected version line contains.
StartAnswer Answer(const QStringList& arguments, const DisplayEnvironment& environment = NoDisplay(),
                   Conventions conventions = Conventions::Unix)
{
    std::vector<std::string> owned;
    for (const QString& argument : arguments)
        owned.push_back(argument.toStdString());
    // The views point into the strings of owned, so they are made only after the last push_back; a
    // vector that grew later could move its strings and leave the views dangling. Both vectors
    // live until the call has returned.
    const std::vector<std::string_view> views(owned.begin(), owned.end());
    return AnswerCommandLine(views, environment, "1.2.3", conventions);
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// The command line and the display check that come before Qt starts.
class TestCoreCommandLine : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds tests among the private slots and pairs a test with the slot of the same name
    // plus _data, so the two must be renamed together.
    void optionsAnswerWithoutDisplay_data();
    void optionsAnswerWithoutDisplay();
    void helpNamesEveryOption();
    void wrongArgumentsExitWithTwo_data();
    void wrongArgumentsExitWithTwo();
    void displayIsNeededOnlyToStart_data();
    void displayIsNeededOnlyToStart();
    void windowsConventions_data();
    void windowsConventions();
    void fontEngineOnWindows_data();
    void fontEngineOnWindows();
};

void TestCoreCommandLine::optionsAnswerWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("printed");
    QTest::newRow("--version") << QStringList{"--version"} << "sporeni 1.2.3\n";
    QTest::newRow("--help") << QStringList{"--help"} << "Použití: sporeni [VOLBA]\n";
    QTest::newRow("-h") << QStringList{"-h"} << "Použití: sporeni [VOLBA]\n";
    // --version comes first here and the help is still printed, so coming first does not decide
    // between the two.
    QTest::newRow("help wins over version") << QStringList{"--version", "-h"} << "Použití: sporeni [VOLBA]\n";
    QTest::newRow("repeated") << QStringList{"--version", "--version"} << "sporeni 1.2.3\n";
}

void TestCoreCommandLine::optionsAnswerWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, printed);
    const StartAnswer answer = Answer(arguments);
    QVERIFY(!answer.startWindow);
    QCOMPARE(answer.exitCode, 0);
    QVERIFY2(Text(answer.standardOutput).startsWith(printed), answer.standardOutput.c_str());
    QCOMPARE(Text(answer.standardError), QString());
}

// Compares the help with the parser in both directions: known options must appear in the text, and
// option-like words taken from the text must be accepted.
void TestCoreCommandLine::helpNamesEveryOption()
{
    const QString help = Text(Answer({"--help"}).standardOutput);
    QVERIFY(help.contains("X11 nebo Wayland"));
    for (const char* option : {"-h, --help", "--version"})
        QVERIFY2(help.contains(QString::fromUtf8(option)), option);
    // Every option the help names is one the program takes.
    static const QRegularExpression namedOption(QStringLiteral("(?<![\\w-])--?[a-z][a-z-]*"));
    // The lookbehind skips a dash that follows a word character or another dash, so a hyphen
    // inside a word is not taken for an option. From "-h, --help" the matches are "-h" and
    // "--help".
    for (const QRegularExpressionMatch& match : namedOption.globalMatch(help)) {
        const StartAnswer answer = Answer({match.captured()});
        QVERIFY2(answer.exitCode == 0, qPrintable(match.captured()));
    }
}

void TestCoreCommandLine::wrongArgumentsExitWithTwo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    QTest::newRow("unknown long option") << QStringList{"--verze"} << "neznámá volba „--verze“";
    QTest::newRow("unknown short option") << QStringList{"-x"} << "neznámá volba „-x“";
    QTest::newRow("option with a value") << QStringList{"--version=2"} << "neznámá volba „--version=2“";
    // Only the first wrong argument is named at the start: offscreen would be a stray argument
    // too, but the complaint begins with -platform.
    QTest::newRow("Qt's own option") << QStringList{"-platform", "offscreen"} << "neznámá volba „-platform“";
    QTest::newRow("a file") << QStringList{"uvod.txt"} << "nečekaný argument „uvod.txt“";
    // A lone dash counts as an argument, not an option, and after "--" even a known option such as
    // --help does.
    QTest::newRow("a lone dash") << QStringList{"-"} << "nečekaný argument „-“";
    QTest::newRow("an option after --") << QStringList{"--", "--help"} << "nečekaný argument „--help“";
    // The wrong argument wins although --help stands before it: exit code 2 and no help on
    // standard output.
    QTest::newRow("unknown beside --help") << QStringList{"--help", "--barva"} << "neznámá volba „--barva“";
    QTest::newRow("an empty argument") << QStringList{""} << "nečekaný argument „“";
}

void TestCoreCommandLine::wrongArgumentsExitWithTwo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    // A display does not change the answer.
    for (const DisplayEnvironment& environment : {NoDisplay(), DisplayEnvironment{":0", "", ""}}) {
        const StartAnswer answer = Answer(arguments, environment);
        QVERIFY(!answer.startWindow);
        QCOMPARE(answer.exitCode, 2);
        QCOMPARE(Text(answer.standardOutput), QString());
        const QString error = Text(answer.standardError);
        QVERIFY2(error.startsWith("sporeni: " + named), qPrintable(error));
        QVERIFY2(error.endsWith("Nápovědu vypíše: sporeni --help\n"), qPrintable(error));
    }
}

void TestCoreCommandLine::displayIsNeededOnlyToStart_data()
{
    QTest::addColumn<QString>("x11");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("starts");
    QTest::newRow("nothing") << "" << "" << "" << false;
    QTest::newRow("X11") << ":0" << "" << "" << true;
    QTest::newRow("Wayland") << "" << "wayland-0" << "" << true;
    QTest::newRow("both") << ":1" << "wayland-1" << "" << true;
    // Platforms such as offscreen and vnc need no display server, so they start with neither X11
    // nor Wayland set. The settings after the colon do not change that.
    QTest::newRow("offscreen") << "" << "" << "offscreen" << true;
    QTest::newRow("offscreen with settings") << "" << "" << "offscreen:configfile=/tmp/x.json" << true;
    QTest::newRow("vnc") << "" << "" << "vnc" << true;
    QTest::newRow("xcb without DISPLAY") << "" << "" << "xcb" << false;
    QTest::newRow("wayland without WAYLAND_DISPLAY") << "" << "" << "wayland" << false;
    QTest::newRow("wayland-egl without WAYLAND_DISPLAY") << "" << "" << "wayland-egl" << false;
    // In a list split by semicolons one usable entry is enough. "wayland;offscreen" starts through
    // its second entry, while "wayland;xcb" has two entries that both need a server.
    QTest::newRow("list of display servers") << "" << "" << "wayland;xcb" << false;
    QTest::newRow("list ending in offscreen") << "" << "" << "wayland;offscreen" << true;
    // Entries with nothing between the semicolons name no platform and must not pass as one that
    // needs no display.
    QTest::newRow("empty entries") << "" << "" << ";;" << false;
    QTest::newRow("xcb with DISPLAY") << ":0" << "" << "xcb" << true;
}

void TestCoreCommandLine::displayIsNeededOnlyToStart()
{
    QFETCH(QString, x11);
    QFETCH(QString, wayland);
    QFETCH(QString, platform);
    QFETCH(bool, starts);
    const DisplayEnvironment environment{x11.toStdString(), wayland.toStdString(), platform.toStdString()};
    QCOMPARE(HasDisplay(environment), starts);

    // With no arguments the answer must agree with HasDisplay, so the two cannot drift apart.
    const StartAnswer answer = Answer({}, environment);
    QCOMPARE(answer.startWindow, starts);
    QCOMPARE(Text(answer.standardOutput), QString());
    if (starts) {
        QCOMPARE(Text(answer.standardError), QString());
    } else {
        QVERIFY(answer.exitCode != 0);
        // One plain line that says what is missing.
        const QString error = Text(answer.standardError);
        QCOMPARE(error.count('\n'), 1);
        QVERIFY2(error.startsWith("sporeni: potřebuje grafické prostředí (X11 nebo Wayland)"), qPrintable(error));
    }
    // The options never need one.
    QCOMPARE(Answer({"--version"}, environment).exitCode, 0);
}

void TestCoreCommandLine::windowsConventions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("/?") << QStringList{"/?"} << 0 << "Použití: sporeni [VOLBA]\n" << "";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Použití: sporeni [VOLBA]\n" << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "sporeni 1.2.3\n" << "";
    // A leading slash makes an unknown option under the Windows conventions, while a path with a
    // drive letter stays a stray argument.
    QTest::newRow("a slash option") << QStringList{"/barva"} << 2 << "" << "sporeni: neznámá volba „/barva“";
    QTest::newRow("a dash option") << QStringList{"--barva"} << 2 << "" << "sporeni: neznámá volba „--barva“";
    QTest::newRow("a file") << QStringList{"C:\\uvod.txt"} << 2 << "" << "sporeni: nečekaný argument „C:\\uvod.txt“";
}

// In a Windows console "/?" asks for help, a slash starts an option, and the
// help speaks of folders and the Start menu, never of X11.
void TestCoreCommandLine::windowsConventions()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);
    QFETCH(QString, complaint);
    const StartAnswer answer = Answer(arguments, {"", "", "windows"}, Conventions::Windows);
    QVERIFY(!answer.startWindow);
    QCOMPARE(answer.exitCode, exitCode);
    QVERIFY2(Text(answer.standardOutput).startsWith(printed), answer.standardOutput.c_str());
    QVERIFY2(Text(answer.standardError).startsWith(complaint), answer.standardError.c_str());
    const QString help = Text(answer.standardOutput);
    if (help.startsWith("Použití")) {
        for (const char* named : {"/?, -h, --help", "--version", "pracovní složky", "nabídce Start"})
            QVERIFY2(help.contains(QString::fromUtf8(named)), named);
        for (const char* foreign : {"X11", "Wayland", "adresář"})
            QVERIFY2(!help.contains(QString::fromUtf8(foreign)), foreign);
    }
    // Unix keeps its own: "/?" is a stray argument there.
    if (arguments == QStringList{"/?"})
        QCOMPARE(Answer(arguments, {":0", "", ""}).exitCode, 2);
}

void TestCoreCommandLine::fontEngineOnWindows_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("unset") << "" << "windows:fontengine=freetype";
    QTest::newRow("the Windows platform") << "windows" << "windows:fontengine=freetype";
    // The engine is added after a colon when the platform has no options yet, and after a comma
    // when it has some, as in this row.
    QTest::newRow("with other options") << "windows:dpiawareness=1"
                                        << "windows:dpiawareness=1,fontengine=freetype";
    // A fontengine already given is kept, whether it stands first or behind another option, and no
    // second one is added.
    QTest::newRow("the user's engine") << "windows:fontengine=gdi" << "windows:fontengine=gdi";
    QTest::newRow("the user's engine among others") << "windows:darkmode=1,fontengine=directwrite"
                                                    << "windows:darkmode=1,fontengine=directwrite";
    QTest::newRow("another platform") << "offscreen" << "offscreen";
    // A list is left as it came, even with windows as its first entry.
    QTest::newRow("a list") << "windows;offscreen" << "windows;offscreen";
}

void TestCoreCommandLine::fontEngineOnWindows()
{
    QFETCH(QString, given);
    QFETCH(QString, chosen);
    QCOMPARE(Text(PlatformWithFontEngine(given.toStdString())), chosen);
}

// Makes a main function without an application object. The moc output is included below it because
// a Q_OBJECT class declared in a .cpp file needs its generated code there.
QTEST_APPLESS_MAIN(TestCoreCommandLine)
#include "tst_core_command_line.moc"
