/*
 * Drives the program's real main window to check which file its text panel shows after which
 * action, how a load treats existing content, and what a failed load leaves behind. A typical test
 * writes files into the current directory through WindowFixture, presses the form's buttons or
 * types into Memo1, then compares the panel's text and the boxes recorded by ErrorBoxWatcher. The
 * window is the shared global Form1, so a fixture has to be alive before any control is touched.
 * Expected texts use CR LF, because the panel reports every break that way. The tests of hostile
 * files measure a load's processor time and memory, outside Windows in a forked child, and the
 * file-access test has one form for Windows and one built on inotify.
 */
#include "ExpectedOpenError.h"
#include "ProcessUsage.h"
#include "TestMain.h"
#include "Unit1.h"
#include "WindowFixture.h"

#include "gui/TMemo.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

#include <cerrno>
#include <csignal>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

// Written with bare LF and non-ASCII letters on purpose: a load has to turn the breaks into CR LF
// and decode the letters, so a test compares the panel with CrLf(Assignment), not with this
// string.
const QString Assignment = QStringLiteral("Zadání\n\nSestavte program, který vypočítá cílovou částku spoření.\n");
const QString Listing = QStringLiteral("// main.cpp\n\nint main() {}\n");

// The Czech pangram in windows-1250, without a byte-order mark.
const QByteArray Czech1250 =
    QByteArray::fromHex("50f8ed6c699a209e6c759d6f75e86bfd206bf9f220fa70ec6c20efe162656c736be920f36479");

// Expects text with bare LF only: "a\nb" becomes "a\r\nb", but a CR LF already there would become
// CR CR LF.
QString CrLf(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

// With the mark in front, the reading does not depend on the locale, so tests that are not about
// code pages give the same result under every LC_ALL.
QByteArray WithUtf8Mark(const QString& text)
{
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// An unopenable file and an empty one both give an empty array, so a comparison means something
// only when the expected bytes are not empty.
QByteArray ReadFile(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps the order in which the boxes came. Comparing the whole list checks number, order and
// wording at once, and comparing with an empty list proves that no box came.
QStringList Texts(const ErrorBoxWatcher& boxes)
{
    QStringList texts;
    for (const ErrorBoxWatcher::Box& box : boxes.Boxes())
        texts << box.text;
    return texts;
}

// The bytes become the uvod.txt that the window loads at start-up. Tests that scroll or measure a
// reload pass true for show.
WindowFixture::Options StartWith(const QByteArray& uvod, bool show = false)
{
    WindowFixture::Options options;
    options.uvod = uvod;
    options.show = show;
    return options;
}

#ifdef Q_OS_WIN
// Windows tells nobody of a file that is merely opened. What shows is whether
// the folder or a file in it changed, and whether somebody still holds a file
// open: then it cannot be opened by a program that shares it with nobody.
QStringList FolderState()
{
    // One string per entry, sorted by name, so two snapshots can be compared as lists. A file
    // created, removed, resized or written anew shows up as a differing entry, the last by its
    // modification time in milliseconds.
    QStringList state;
    for (const QFileInfo& entry : QDir().entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name))
        state << QStringLiteral("%1 %2 %3")
                     .arg(entry.fileName())
                     .arg(entry.size())
                     .arg(entry.lastModified().toString(Qt::ISODateWithMs));
    return state;
}

bool HeldOpen(const QString& name)
{
    // The share mode 0 asks for the file alone, which Windows refuses with a sharing violation
    // while another handle is open.
    const HANDLE alone = ::CreateFileW(reinterpret_cast<const wchar_t*>(name.utf16()), GENERIC_READ | GENERIC_WRITE, 0,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    // Other failures, such as a missing file, count as not held. A successful probe closes its own
    // handle, or the next call would find the file held by this one.
    if (alone == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_SHARING_VIOLATION;
    ::CloseHandle(alone);
    return false;
}
#else
// What happened in a directory, as the kernel saw it.
class DirectoryWatch {
public:
    // Sees only what happens after construction, and only in this directory, not in folders below
    // it. IN_NONBLOCK is what lets Take() stop at an empty queue instead of waiting for the next
    // event.
    explicit DirectoryWatch(const QString& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0)
            ::inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_ALL_EVENTS);
    }
    ~DirectoryWatch()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool Valid() const { return fd_ >= 0; }

    // Names appear once per event, not once per file: a file opened twice is listed twice, in the
    // order of the opens. closedUnwritten counts closes of descriptors that were not open for
    // writing, so it equals the number of opens when each file was opened read-only and closed
    // again.
    struct Events {
        QStringList opened;
        int closedUnwritten = 0;
        QStringList changed;
    };

    // Empties the kernel's queue, so each call reports what came since the previous one. A test
    // can also call it just to discard events it caused itself.
    Events Take()
    {
        Events events;
        // The events are read in place through a cast pointer, so the bytes need the alignment of
        // inotify_event.
        alignas(inotify_event) char buffer[65536];
        for (;;) {
            // One read can return many events. With the queue empty it fails at once because of
            // IN_NONBLOCK, which ends the loop.
            const ssize_t length = ::read(fd_, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // A zero len means the event concerns the directory itself and carries no name.
                const QString name = event->len ? QString::fromLocal8Bit(event->name) : QString();
                if (event->mask & IN_OPEN)
                    events.opened << name;
                if (event->mask & IN_CLOSE_NOWRITE)
                    ++events.closedUnwritten;
                // Closing a file opened for writing counts as a change even if nothing was
                // written, so opening for writing is caught as well.
                if (event->mask
                    & (IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE))
                    events.changed << name;
                // Events vary in size: the header is followed by len bytes of name and padding,
                // and the next event starts right after them.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return events;
    }

private:
    // Stays negative when inotify could not be set up. Tests check Valid() first, since Take()
    // would then report no events and the checks for an unchanged folder would pass without having
    // watched anything.
    int fd_;
};
#endif

// What brings a file into the panel.
enum class PanelAction { StartUp, Zadani, CelyProgram };

// A sanitizer build spends several times the processor time and memory of a
// plain one on the same load, and so does a program run under an emulator.
#if defined(__SANITIZE_ADDRESS__) || defined(SPORENI_UNDER_EMULATOR)
constexpr int SlowBuildFactor = 4;
#else
// Multiplies the limits on time and memory: a bound of 1000 ms stays 1000 ms here and becomes 4000
// ms with the factor 4.
constexpr int SlowBuildFactor = 1;
#endif

// What a press of "Zadání" made of a file: the panel's length, or
// Refused when the capacity error came and the panel kept its content.
constexpr qint64 Refused = -1;

// The defaults mean that no measurement arrived. An outcome of -2 differs both from Refused, which
// is -1, and from a panel length, which is never negative; a cpuMs of -1 marks a load that gave no
// answer.
struct Measured {
    qint64 outcome = -2;
    qint64 cpuMs = -1;
    long growthKilobytes = -1;
};

// Loads `file` with "Zadání" into a window and measures from the press until
// the panel has been painted.
Measured PressZadaniMeasured(const QByteArray& file)
{
    // In the order outcome, processor time, memory growth, the same order in which the child sends
    // them through its pipe.
    qint64 report[3] = {-2, -1, -1};
    ErrorBoxWatcher boxes;
    WindowFixture::Options options;
    // The window starts with one short word. The file under test is written only after that, so
    // the start-up load does not touch it and the button press is the first to read it.
    options.uvod = "Zad\xC3\xA1n\xC3\xAD";
    WindowFixture window(options);
    window.WriteFile(QStringLiteral("uvod.txt"), file);
    const QString before = Form1->Memo1->Text();
    Form1->Memo1->repaint();
    // VmRSS is the resident memory at this moment, VmHWM the highest the process ever reached.
    // Their difference after the load also catches memory that was already given back by then.
    const long rss = StatusKilobytes("VmRSS:");
    const qint64 start = ProcessCpuMs();
    Form1->Button2->click();
    Form1->Memo1->repaint();
    report[1] = ProcessCpuMs() - start;
    report[2] = StatusKilobytes("VmHWM:") - rss;
    // A refusal needs all three: exactly one box, this wording, and a panel that still holds its
    // old text.
    const bool refused = boxes.Boxes().size() == 1
        && boxes.Boxes().front().text == QStringLiteral("Text exceeds memo capacity.")
        && Form1->Memo1->Text() == before;
    // Anything else, such as a box with another message, leaves the outcome at -2, which no row
    // expects, so the test fails instead of taking it for a refusal.
    if (refused)
        report[0] = Refused;
    else if (boxes.Boxes().isEmpty())
        report[0] = qint64(Form1->Memo1->Length());
    return {report[0], report[1], long(report[2])};
}

#ifdef Q_OS_WIN
// Windows cannot fork: the load runs in this process, whose peak memory may
// stem from an earlier row, which can only make the bound stricter.
Measured PressZadaniInChild(const QByteArray& file, int)
{
    return PressZadaniMeasured(file);
}
#else
// The same in a child process, whose peak memory belongs to this load alone.
// A child that does not answer within `limitMs` is killed.
Measured PressZadaniInChild(const QByteArray& file, int limitMs)
{
    int pipe[2];
    // Without a pipe there is nothing to measure with; the default cpuMs of -1 makes the caller's
    // first check fail.
    if (::pipe(pipe) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        const Measured child = PressZadaniMeasured(file);
        const qint64 report[3] = {child.outcome, child.cpuMs, child.growthKilobytes};
        // The 24 bytes are few enough for a pipe to take them in one piece, so the parent gets the
        // whole report or none. _exit then ends the child at once, without exit handlers or the
        // remaining tests, which belong to the parent.
        [[maybe_unused]] const ssize_t written = ::write(pipe[1], report, sizeof report);
        ::_exit(0);
    }
    ::close(pipe[1]);
    // The parent has closed its copy of the write end, so a child that dies without reporting
    // shows up as end of file at once instead of using up the whole limit.
    Measured measured;
    pollfd ready{pipe[0], POLLIN, 0};
    qint64 report[3] = {-2, -1, -1};
    // Needs both an answer in time and a complete one. Otherwise the child is killed, which does
    // no harm if it has already ended: until waitpid collects it, its process number cannot pass
    // to another process.
    if (::poll(&ready, 1, limitMs) == 1 && ::read(pipe[0], report, sizeof report) == sizeof report)
        measured = {report[0], report[1], long(report[2])};
    else
        ::kill(pid, SIGKILL);
    ::close(pipe[0]);
    ::waitpid(pid, nullptr, 0);
    return measured;
}
#endif

// A Latin-1 byte equals its Unicode code point, so the byte followed by a zero is the UTF-16 unit,
// low byte first: 'a' becomes 61 00. The input must be Latin-1; UTF-8 bytes would each become a
// character of their own.
QByteArray Utf16LittleEndian(const QByteArray& latin1)
{
    QByteArray bytes("\xFF\xFE");
    for (const char c : latin1)
        bytes += QByteArray(1, c) + '\0';
    return bytes;
}

} // namespace

// Lets a PanelAction travel through a test data column, which stores its values as QVariant. The
// macro has to stand at global scope, hence after the unnamed namespace.
Q_DECLARE_METATYPE(PanelAction)

// The text panel: which file it shows after which action, how a load treats
// the panel's content, and what a failed load leaves behind.
class TestTextPanel : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in this order. A slot with a partner ending in _data runs
    // once for each row the partner adds and fetches the columns by name, so a column's name and
    // type must agree in both.
    void fileWithoutMarkIsReadInTheLocalesCodePage();
    void checkBoxesFollowTheStateTable();
    void zadaniReplacesOnlyWhatDiffers_data();
    void zadaniReplacesOnlyWhatDiffers();
    void memoComparesItsWholeContent_data();
    void memoComparesItsWholeContent();
    void replacementLeavesExactlyTheText_data();
    void replacementLeavesExactlyTheText();
    void missingFileIsReportedAndPanelKept_data();
    void missingFileIsReportedAndPanelKept();
    void missingListingIsTriedAgainAfterUntick();
    void textBeyondCapacityIsRefused_data();
    void textBeyondCapacityIsRefused();
    void filesAreOnlyEverReadAndClosed();
    void hostileLoadIsShownPromptlyOrRefused_data();
    void hostileLoadIsShownPromptlyOrRefused();
    void reloadAtTheBoundsIsPrompt_data();
    void reloadAtTheBoundsIsPrompt();
    void fileThatCannotBeReadWholeIsReported_data();
    void fileThatCannotBeReadWholeIsReported();

private:
    // click() runs the connected handlers before it returns, so the tests look at the panel and
    // the boxes on the very next line.
    static void PressZadani() { Form1->Button2->click(); }
    static void ClickCelyProgram() { Form1->CheckBox2->click(); }
};

// Loads the same unmarked bytes whatever the locale and expects a different text for each. The
// second byte, F8, is ř in windows-1250 and ø in windows-1252.
void TestTextPanel::fileWithoutMarkIsReadInTheLocalesCodePage()
{
    // ctest runs this under more than one LC_ALL; the panel must follow it.
    struct Expectation {
        const char* lcAll;
        const char16_t* text;
    };
    // Only the Czech locale reads the bytes as windows-1250; the other three expect windows-1252.
    // There the byte 9D, ť in windows-1250, stands for no letter and comes out as the control
    // character U+009D.
    const Expectation expectations[] = {
        {"cs_CZ.UTF-8", u"Příliš žluťoučký kůň úpěl ďábelské ódy"},
        {"en_US.UTF-8", u"Pøíliš žlu\u009Douèký kùò úpìl ïábelské ódy"},
        {"C.UTF-8", u"Pøíliš žlu\u009Douèký kùò úpìl ïábelské ódy"},
        {"C", u"Pøíliš žlu\u009Douèký kùò úpìl ïábelské ódy"},
    };
#ifdef Q_OS_WIN
    // Windows reads files without a mark in its ANSI code page, which comes
    // with the user's locale (under Wine, from LC_ALL).
    const QByteArray lcAll = ::GetACP() == 1250 ? "cs_CZ.UTF-8" : ::GetACP() == 1252 ? "en_US.UTF-8" : "";
#else
    const QByteArray lcAll = qgetenv("LC_ALL");
#endif
    const Expectation* expected = nullptr;
    // The match is exact, so "cs_CZ.utf8" would find nothing. An unknown or unset locale leaves
    // the pointer null, and the test is then skipped rather than failed.
    for (const Expectation& expectation : expectations)
        if (lcAll == expectation.lcAll)
            expected = &expectation;
    if (!expected)
        QSKIP(qPrintable(QStringLiteral("no expectation for LC_ALL=%1").arg(QString::fromLocal8Bit(lcAll))));

    // Created before the window, because the start-up load already runs while the fixture is built
    // and its box must not be missed.
    ErrorBoxWatcher boxes;
    WindowFixture window(StartWith(Czech1250));
    QCOMPARE(Texts(boxes), QStringList());
    QCOMPARE(Form1->Memo1->Text(), QString::fromUtf16(expected->text));
}

// Walks both check boxes through a sequence of clicks. Ticking CheckBox2 reads M5.txt each time
// and ticks CheckBox1 along with it; unticking CheckBox2 changes neither the panel nor CheckBox1.
void TestTextPanel::checkBoxesFollowTheStateTable()
{
    ErrorBoxWatcher boxes;
    WindowFixture window(StartWith(WithUtf8Mark(Assignment)));
    window.WriteFile(QStringLiteral("M5.txt"), WithUtf8Mark(Listing));
    QCOMPARE(Form1->Memo1->Text(), CrLf(Assignment));

    // CheckBox1's handler runs inside CheckBox2's, before the listing is read.
    QStringList panelWhenHiddenBoxClicked;
    // Each entry is the panel's text at the moment CheckBox1 reports a click, so the list shows
    // both when its handler ran and how often.
    QObject::connect(Form1->CheckBox1, &TCheckBox::OnClick, [&] { panelWhenHiddenBoxClicked << Form1->Memo1->Text(); });

    ClickCelyProgram();
    QVERIFY(Form1->CheckBox2->Checked());
    QVERIFY(Form1->CheckBox1->Checked());
    // A single entry holding the assignment proves the order: CheckBox1 was clicked while the
    // listing was not yet in the panel.
    QCOMPARE(panelWhenHiddenBoxClicked, QStringList{CrLf(Assignment)});
    QCOMPARE(Form1->Memo1->Text(), CrLf(Listing));

    ClickCelyProgram();
    QVERIFY(!Form1->CheckBox2->Checked());
    QVERIFY(Form1->CheckBox1->Checked());
    QCOMPARE(Form1->Memo1->Text(), CrLf(Listing));

    // The file changes on disk between two ticks, so the panel can match only if the second tick
    // reads it again.
    const QString changedListing = Listing + QStringLiteral("// upraveno\n");
    window.WriteFile(QStringLiteral("M5.txt"), WithUtf8Mark(changedListing));
    ClickCelyProgram();
    QVERIFY(Form1->CheckBox2->Checked());
    QVERIFY(Form1->CheckBox1->Checked());
    // CheckBox1 was ticked already, so this tick did not click it again and the count stays at
    // one.
    QCOMPARE(panelWhenHiddenBoxClicked.size(), 1);
    QCOMPARE(Form1->Memo1->Text(), CrLf(changedListing));

    // Shows the assignment although CheckBox2 stays ticked: the button decides what the panel
    // holds, not the state of the boxes.
    PressZadani();
    QVERIFY(Form1->CheckBox2->Checked());
    QVERIFY(Form1->CheckBox1->Checked());
    QCOMPARE(Form1->Memo1->Text(), CrLf(Assignment));

    // Ticked all along, so a further press of "Zadání" changes no box either.
    PressZadani();
    QVERIFY(Form1->CheckBox2->Checked());
    QCOMPARE(panelWhenHiddenBoxClicked.size(), 1);
    QCOMPARE(Texts(boxes), QStringList());
}

// In keys, \b stands for Backspace and \r for Return; other characters are typed as they are. A
// caretAt below zero means the end of the text.
void TestTextPanel::zadaniReplacesOnlyWhatDiffers_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("caretAt");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("replaced");

    QString lines;
    // Tabs, no-break spaces and trailing blanks are there because a comparison that tidies up
    // white space would lose them. Each line takes at least 47 characters with CR LF, so 300 lines
    // pass 14,000, enough for a caret at 5000 and for a scroll bar.
    for (int line = 1; line <= 300; ++line)
        lines += QStringLiteral("Řádek %1 zadání,\tkterý se nevejde\u00A0do panelu.  \n").arg(line);
    const QByteArray longText = WithUtf8Mark(lines);
    const int end = -1;
    QTest::newRow("unchanged") << longText << 5000 << "" << false;
    QTest::newRow("unchanged, LF-only file in windows-1252") << lines.toLatin1() << 5000 << "" << false;
    // The text is the same again after the edit, but the undo history is not. The load has to
    // leave the content alone and still forget the history.
    QTest::newRow("typed and erased again") << longText << 5000 << "x\b" << false;
    QTest::newRow("letter typed") << longText << 5000 << "x" << true;
    QTest::newRow("line break typed") << longText << 5000 << "\r" << true;
    QTest::newRow("final line break erased") << longText << end << "\b" << true;
}

void TestTextPanel::zadaniReplacesOnlyWhatDiffers()
{
    QFETCH(QByteArray, file);
    QFETCH(int, caretAt);
    QFETCH(QString, keys);
    QFETCH(bool, replaced);
    ErrorBoxWatcher boxes;
    WindowFixture window(StartWith(file, true));
    TMemo* memo = Form1->Memo1;
    // The reference is what the start-up load showed, not the row's bytes, so the file's encoding
    // and its kind of line break play no part in the comparison.
    const QString fileText = memo->Text();
    QVERIFY(fileText.size() > 10000);

    // Positions in the document count a line break as one character, whereas Text() gives it two,
    // so 5000 here is not index 5000 of fileText.
    QTextCursor cursor = memo->textCursor();
    if (caretAt < 0)
        cursor.movePosition(QTextCursor::End);
    else
        cursor.setPosition(caretAt);
    memo->setTextCursor(cursor);
    for (const QChar key : keys) {
        if (key == QLatin1Char('\b'))
            QTest::keyClick(memo, Qt::Key_Backspace);
        else if (key == QLatin1Char('\r'))
            QTest::keyClick(memo, Qt::Key_Return);
        else
            QTest::keyClicks(memo, key);
    }
    // Without room to scroll, the bar would stay at 0 and the later check that the load returns to
    // the start would prove nothing.
    QVERIFY(memo->verticalScrollBar()->maximum() > 40);
    memo->verticalScrollBar()->setValue(40);
    const int caretBefore = memo->textCursor().position();
    // Makes sure the keys had the effect the row claims before the load is judged by it.
    QCOMPARE(memo->Text() != fileText, replaced);

    // Attached only after the typing, so it counts the load's changes alone. An unchanged text
    // must give no signal at all; even rewriting the same characters would be counted.
    QSignalSpy contentChanges(memo->document(), &QTextDocument::contentsChanged);
    PressZadani();
    QCOMPARE(Texts(boxes), QStringList());
    QCOMPARE(memo->Text(), fileText);
    QCOMPARE(contentChanges.count() > 0, replaced);
    // Replaced or not, the panel shows the file from its start, and neither
    // undo nor redo reaches what was typed before the load.
    QVERIFY(caretBefore != 0);
    QCOMPARE(memo->textCursor().position(), 0);
    QCOMPARE(memo->verticalScrollBar()->value(), 0);
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memo->Text(), fileText);
    QTest::keyClick(memo, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(memo->Text(), fileText);
}

// The third column is exact equality, in both directions: a text that is only a prefix of the
// content and one that goes on past it are both different.
void TestTextPanel::memoComparesItsWholeContent_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same lines") << "a\r\nb" << "a\r\nb" << true;
    QTest::newRow("both empty") << "" << "" << true;
    QTest::newRow("empty lines") << "\r\n\r\n" << "\r\n\r\n" << true;
    QTest::newRow("no-break space and line separator")
        << QString::fromUtf16(u"a\u00A0b\u2028c") << QString::fromUtf16(u"a\u00A0b\u2028c") << true;
    QTest::newRow("no-break space against space") << QString::fromUtf16(u"a\u00A0b") << "a b" << false;
    QTest::newRow("final line break missing") << "a\r\n" << "a" << false;
    QTest::newRow("final line break extra") << "a" << "a\r\n" << false;
    QTest::newRow("text is a prefix") << "abc\r\ndef" << "abc\r\nde" << false;
    QTest::newRow("text is longer") << "abc" << "abcd" << false;
    QTest::newRow("last character differs") << "abc\r\ndef" << "abc\r\ndeg" << false;
    QTest::newRow("break moved") << "ab\r\ncd" << "a\r\nbcd" << false;
    // A lone CR is not equal to CR LF, yet loading it shows the same thing: "a\rb" makes ShowText
    // report a change, and the panel then reads "a\r\nb", just as before.
    QTest::newRow("lone CR is no break") << "a\r\nb" << "a\rb" << false;
    // An empty text is one empty line and a single break makes two, so these differ although
    // neither has a visible character.
    QTest::newRow("empty against one empty line") << "" << "\r\n" << false;
}

void TestTextPanel::memoComparesItsWholeContent()
{
    QFETCH(QString, content);
    QFETCH(QString, text);
    QFETCH(bool, equal);
    TMemo memo;
    memo.SetText(content);
    // Checks that the content arrived unaltered; otherwise a wrong answer below could come from
    // SetText instead of the comparison.
    QCOMPARE(memo.Text(), content);
    QCOMPARE(memo.HasText(text.toStdU16String()), equal);
    // A load tells equality on its own way through the content, and shows
    // every break as CR LF.
    QCOMPARE(memo.ShowText(text.toStdU16String()), !equal);
    // The order matters: CR LF shrinks to LF first, so that its CR is not taken for a second
    // break, then a lone CR becomes LF, and last every LF grows to CR LF.
    QCOMPARE(memo.Text(), QString(text).replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n"));
}

// Each row names the step from content to text: lines changed, added, removed, split or joined, at
// the start, in the middle and at the end. Repeated and empty lines are included because equal
// lines make it ambiguous which one was added or removed.
void TestTextPanel::replacementLeavesExactlyTheText_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("text");
    QTest::newRow("a middle line changed") << "a\r\nb\r\nc" << "a\r\nx\r\nc";
    QTest::newRow("a line inserted") << "a\r\nc" << "a\r\nb\r\nc";
    QTest::newRow("a line removed") << "a\r\nb\r\nc" << "a\r\nc";
    QTest::newRow("first line changed") << "a\r\nb\r\nc" << "x\r\nb\r\nc";
    QTest::newRow("last line changed") << "a\r\nb\r\nc" << "a\r\nb\r\nx";
    QTest::newRow("lines added at the end") << "a\r\nb" << "a\r\nb\r\nc\r\nd";
    QTest::newRow("lines added at the start") << "c\r\nd" << "a\r\nb\r\nc\r\nd";
    QTest::newRow("final break added") << "a\r\nb" << "a\r\nb\r\n";
    QTest::newRow("final break removed") << "a\r\nb\r\n" << "a\r\nb";
    QTest::newRow("repeated lines, one fewer") << "a\r\na\r\na" << "a\r\na";
    QTest::newRow("repeated lines, one more") << "a\r\na" << "a\r\na\r\na";
    QTest::newRow("empty lines, one more") << "\r\n\r\n" << "\r\n\r\n\r\n";
    QTest::newRow("empty lines, one fewer") << "\r\n\r\n" << "\r\n";
    QTest::newRow("emptied") << "a\r\nb\r\nc" << "";
    QTest::newRow("filled") << "" << "a\r\nb";
    QTest::newRow("line broken in two") << "a\r\nbc\r\nd" << "a\r\nb\r\nc\r\nd";
    QTest::newRow("two lines joined") << "a\r\nb\r\nc\r\nd" << "a\r\nbc\r\nd";
    QTest::newRow("a line's end changed") << "a\r\nbc\r\nd" << "a\r\nbx\r\nd";
    // U+2029 starts a new paragraph, so the one changed line turns into two and the panel shows
    // "a\r\nx\r\ny\r\nc".
    QTest::newRow("paragraph separator between kept lines")
        << "a\r\nb\r\nc" << QString::fromUtf16(u"a\r\nx\u2029y\r\nc");
    QTest::newRow("no-break space kept") << QString::fromUtf16(u"a\u00A0\r\nb\r\nc")
                                         << QString::fromUtf16(u"a\u00A0\r\nx\r\nc");
}

// A reload replaces only the lines that differ; whatever they are, the panel
// then holds exactly the file's text, from its beginning, and undo brings
// nothing of the old content back.
void TestTextPanel::replacementLeavesExactlyTheText()
{
    QFETCH(QString, content);
    QFETCH(QString, text);
    TMemo memo;
    memo.SetText(content);
    // The typing gives undo something to bring back. It also changes the last line: "a\r\nb\r\nc"
    // is "a\r\nb\r\nczz" by the time ReplaceContent compares it.
    QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&memo, QStringLiteral("zz"));
    memo.ReplaceContent(text.toStdU16String());
    const QString shown = QString(text).replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    QCOMPARE(memo.Text(), shown);
    QCOMPARE(memo.textCursor().position(), 0);
    // Length() counts CR LF as two, as Text() does: "a\r\nx\r\nc" has length 7.
    QCOMPARE(memo.Length(), std::size_t(shown.size()));
    QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memo.Text(), shown);
}

// The panel column is what must still be there afterwards. At start-up no file has been shown yet,
// so the panel keeps the text it began with, the word Memo1.
void TestTextPanel::missingFileIsReportedAndPanelKept_data()
{
    QTest::addColumn<PanelAction>("action");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("panel");
    QTest::newRow("start-up") << PanelAction::StartUp << "uvod.txt" << "Memo1";
    QTest::newRow("Zadání, with the user's edit") << PanelAction::Zadani << "uvod.txt" << CrLf(Assignment) + "upraveno";
    QTest::newRow("Celý program") << PanelAction::CelyProgram << "M5.txt" << CrLf(Assignment);
}

void TestTextPanel::missingFileIsReportedAndPanelKept()
{
    QFETCH(PanelAction, action);
    QFETCH(QString, missing);
    QFETCH(QString, panel);
    ErrorBoxWatcher boxes;
    WindowFixture::Options options = StartWith(WithUtf8Mark(Assignment));
    // Only the start-up row begins without uvod.txt, so its load fails while the window is being
    // built and the test has nothing more to press.
    options.withUvod = action != PanelAction::StartUp;
    WindowFixture window(options);
    if (action == PanelAction::Zadani) {
        QVERIFY(QFile::remove(QStringLiteral("uvod.txt")));
        // The assignment ends with a line break, so the typed word stands alone on the last line.
        // Losing it would show that the failed load had touched the panel.
        Form1->Memo1->moveCursor(QTextCursor::End);
        QTest::keyClicks(Form1->Memo1, QStringLiteral("upraveno"));
        PressZadani();
    } else if (action == PanelAction::CelyProgram) {
        ClickCelyProgram();
        // The boxes take their ticks even though the listing could not be loaded.
        QVERIFY(Form1->CheckBox2->Checked());
        QVERIFY(Form1->CheckBox1->Checked());
    }
    // The box ends the message with a full stop.
#ifdef Q_OS_WIN
    const int notFound = ERROR_FILE_NOT_FOUND;
#else
    const int notFound = ENOENT;
#endif
    // One box only, with the absolute path as the platform writes it and the system's own reason
    // for this error code.
    QCOMPARE(
        Texts(boxes),
        QStringList{ExpectedOpenError(QDir::toNativeSeparators(QDir::current().absoluteFilePath(missing)), notFound)
                    + '.'});
    QCOMPARE(Form1->Memo1->Text(), panel);
    QCOMPARE(Form1->Caption(), QStringLiteral("Výpočet úrokování"));
    // The failed attempt to open must not have created the file.
    QVERIFY(!QFileInfo::exists(missing));
}

// Follows the number of boxes through a failed tick, an untick and a new tick. The untick must not
// try the file again, so the count stays at one, and the next tick finds the file that has
// appeared meanwhile.
void TestTextPanel::missingListingIsTriedAgainAfterUntick()
{
    ErrorBoxWatcher boxes;
    WindowFixture window(StartWith(WithUtf8Mark(Assignment)));
    ClickCelyProgram();
    QCOMPARE(boxes.Boxes().size(), 1);

    ClickCelyProgram();
    QVERIFY(!Form1->CheckBox2->Checked());
    QCOMPARE(boxes.Boxes().size(), 1);
    QCOMPARE(Form1->Memo1->Text(), CrLf(Assignment));

    window.WriteFile(QStringLiteral("M5.txt"), WithUtf8Mark(Listing));
    ClickCelyProgram();
    QCOMPARE(boxes.Boxes().size(), 1);
    QCOMPARE(Form1->Memo1->Text(), CrLf(Listing));
}

void TestTextPanel::textBeyondCapacityIsRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("refused");
    // In the last row each line has LineCapacity - 2 characters and an LF, which makes exactly
    // LineCapacity once the LF is CR LF. With 16384 to a line, 512 such lines fill 8 MiB and the
    // final x is one too many. The file itself is a byte shorter per line, hence 512 - 1 = 511
    // bytes below 8 MiB.
    const auto line = qsizetype(TMemo::LineCapacity);
    QTest::newRow("one line at the line capacity") << QByteArray(line, 'x') << false;
    QTest::newRow("one line over the line capacity") << QByteArray(line + 1, 'x') << true;
    QTest::newRow("two lines at the line capacity") << QByteArray(line, 'x') + "\r\n" + QByteArray(line, 'y') << false;
    QTest::newRow("long line after short ones") << QByteArray("a\nb\n") + QByteArray(line + 1, 'x') << true;
    // 8 MiB - 511 bytes, one unit over the whole once every LF is CR LF.
    QTest::newRow("over capacity once LF becomes CR LF")
        << (QByteArray(line - 2, 'x') + "\n").repeated(qsizetype(TMemo::Capacity / TMemo::LineCapacity)) + "x" << true;
}

// The panel first holds the assignment, so a refusal can be told from a load that emptied it or
// showed part of the file.
void TestTextPanel::textBeyondCapacityIsRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, refused);
    ErrorBoxWatcher boxes;
    WindowFixture window(StartWith(WithUtf8Mark(Assignment)));
    window.WriteFile(QStringLiteral("uvod.txt"), file);
    PressZadani();
    if (refused) {
        QCOMPARE(Texts(boxes), QStringList{QStringLiteral("Text exceeds memo capacity.")});
        QCOMPARE(Form1->Memo1->Text(), CrLf(Assignment));
    } else {
        QCOMPARE(Texts(boxes), QStringList());
        // The rows that fit contain CR LF or no break at all, so the panel's text equals the
        // file's bytes without any conversion.
        QCOMPARE(Form1->Memo1->Text(), QString::fromLatin1(file));
    }
}

#ifdef Q_OS_WIN
void TestTextPanel::filesAreOnlyEverReadAndClosed()
{
    ErrorBoxWatcher boxes;
    WindowFixture window(StartWith(WithUtf8Mark(Assignment)));
    // One character over the line capacity, so the tick ends in a refusal. That way out of a load
    // has to close the file too.
    window.WriteFile(QStringLiteral("M5.txt"), QByteArray(qsizetype(TMemo::LineCapacity) + 1, 'x'));
    const QByteArray assignmentBytes = ReadFile(QStringLiteral("uvod.txt"));
    // Taken after the last file is written, so from here on a difference can come only from the
    // program.
    const QStringList folder = FolderState();

    // Loads with the panel unchanged and then edited, followed by a refused one, because each may
    // take a different way through the load.
    PressZadani();
    Form1->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(Form1->Memo1, QStringLiteral("upraveno"));
    PressZadani();
    ClickCelyProgram();
    QCOMPARE(Texts(boxes), QStringList{QStringLiteral("Text exceeds memo capacity.")});
    QCOMPARE(FolderState(), folder);
    QVERIFY(!HeldOpen(QStringLiteral("uvod.txt")));
    QVERIFY(!HeldOpen(QStringLiteral("M5.txt")));

    QVERIFY(QFile::remove(QStringLiteral("M5.txt")));
    const QStringList withoutListing = FolderState();
    // The first click unticks the box and loads nothing; the second ticks it and fails on the
    // missing file, which brings the second box.
    ClickCelyProgram();
    ClickCelyProgram();
    PressZadani();
    QCOMPARE(boxes.Boxes().size(), 2);
    QCOMPARE(FolderState(), withoutListing);
    QVERIFY(!HeldOpen(QStringLiteral("uvod.txt")));
    QCOMPARE(ReadFile(QStringLiteral("uvod.txt")), assignmentBytes);
}
#else
void TestTextPanel::filesAreOnlyEverReadAndClosed()
{
    ErrorBoxWatcher boxes;
    WindowFixture window(StartWith(WithUtf8Mark(Assignment)));
    window.WriteFile(QStringLiteral("M5.txt"), QByteArray(qsizetype(TMemo::LineCapacity) + 1, 'x'));
    const QByteArray assignmentBytes = ReadFile(QStringLiteral("uvod.txt"));
    const QDateTime assignmentModified = QFileInfo(QStringLiteral("uvod.txt")).lastModified();
    // Starts after the files are written and read above, or those accesses would appear among the
    // program's own.
    DirectoryWatch watch(QDir::currentPath());
    QVERIFY(watch.Valid());

    PressZadani();
    Form1->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(Form1->Memo1, QStringLiteral("upraveno"));
    PressZadani();
    ClickCelyProgram();
    DirectoryWatch::Events events = watch.Take();
    // One open per load and in the order of the clicks: a load that opened its file twice, or
    // touched another one, would lengthen the list.
    QCOMPARE(events.opened, (QStringList{"uvod.txt", "uvod.txt", "M5.txt"}));
    QCOMPARE(events.closedUnwritten, events.opened.size());
    QCOMPARE(events.changed, QStringList());
    QCOMPARE(Texts(boxes), QStringList{QStringLiteral("Text exceeds memo capacity.")});

    QVERIFY(QFile::remove(QStringLiteral("M5.txt")));
    // Throws away the deletion this test has just caused, so that changed has to be empty below.
    watch.Take();
    ClickCelyProgram();
    ClickCelyProgram();
    PressZadani();
    events = watch.Take();
    // Only the press of the button opens anything. Unticking does not load, and an attempt on a
    // missing name opens no file and so leaves no event.
    QCOMPARE(events.opened, QStringList{"uvod.txt"});
    QCOMPARE(events.closedUnwritten, 1);
    QCOMPARE(events.changed, QStringList());
    QCOMPARE(boxes.Boxes().size(), 2);
    QVERIFY(!QFileInfo::exists(QStringLiteral("M5.txt")));
    QCOMPARE(ReadFile(QStringLiteral("uvod.txt")), assignmentBytes);
    QCOMPARE(QFileInfo(QStringLiteral("uvod.txt")).lastModified(), assignmentModified);
}
#endif

// Each outcome is either the panel's length after the load, with CR LF as two, or Refused. The
// rows come in pairs around a bound, one just reaching it and one just past it, for several
// encodings and kinds of break.
void TestTextPanel::hostileLoadIsShownPromptlyOrRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("outcome");

    const auto lines = qsizetype(TMemo::LineCountCapacity);
    const auto line = qsizetype(TMemo::LineCapacity);
    const QByteArray utf8Mark("\xEF\xBB\xBF");
    // The panel counts CR LF as two, and holds one line more than breaks.
    const QByteArray allBreaks = QByteArray("\n").repeated(lines - 1);
    // For example, a bound of 4 lines allows 3 breaks, which the panel counts as 6 characters.
    const qint64 allBreaksLength = 2 * (lines - 1);
    QTest::newRow("line breaks only, at the bound") << allBreaks << allBreaksLength;
    QTest::newRow("line breaks only, at the bound, UTF-8 mark") << utf8Mark + allBreaks << allBreaksLength;
    QTest::newRow("line breaks only, at the bound, UTF-16 mark") << Utf16LittleEndian(allBreaks) << allBreaksLength;
    QTest::newRow("line breaks only, one over") << allBreaks + "\n" << Refused;
    QTest::newRow("line breaks only, one over, UTF-8 mark") << utf8Mark + allBreaks + "\n" << Refused;
    QTest::newRow("line breaks only, one over, UTF-16 mark") << Utf16LittleEndian(allBreaks + "\n") << Refused;
    QTest::newRow("CR only, one over") << QByteArray("\r").repeated(lines) << Refused;
    // The five bytes hold three breaks: CR LF, CR LF and a lone CR. The count reaches the bound
    // exactly only when lines - 1 is a multiple of three, so a new line bound has to keep that or
    // this row needs another pattern.
    QTest::newRow("mixed breaks, at the bound")
        << QByteArray("\r\n\r\n\r").repeated((lines - 1) / 3) << allBreaksLength;
    // LF followed by CR is two breaks, not one pair, so half as many groups as lines give as many
    // breaks as lines, one more than fit.
    QTest::newRow("mixed breaks, one over") << QByteArray("a\n\r").repeated(lines / 2) << Refused;
    // The panel starts a paragraph at U+2029, U+FDD0 and U+FDD1 too.
    const QByteArray paragraphSeparator = QString(QChar(0x2029)).toUtf8();
    QTest::newRow("paragraph separators only, at the bound")
        << utf8Mark + paragraphSeparator.repeated(lines - 1) << allBreaksLength;
    QTest::newRow("paragraph separators only, one over") << utf8Mark + paragraphSeparator.repeated(lines) << Refused;
    // Lines within the line bound, were the separators not breaks.
    QTest::newRow("a million paragraph separators, 16000 to a line")
        << utf8Mark + (paragraphSeparator.repeated(16000) + "\r\n").repeated(63) << Refused;
    // As they stand the 524 lines come to 524 * 16002 = 8,385,048 characters; what makes the file
    // too much is that every separator starts a line of its own.
    QTest::newRow("524 lines of 16000 paragraph separators")
        << utf8Mark + (paragraphSeparator.repeated(16000) + "\r\n").repeated(524) << Refused;
    // The bytes are UTF-16 with the low byte first. Each repeat holds 2 * 4096 separators and one
    // CR LF, so eight of them give 8 * 8193 = 65,544 breaks. The length 4 is passed because the
    // literal contains zero bytes, at which a plain conversion would stop.
    QTest::newRow("U+FDD0 and U+FDD1, one over") << QByteArray("\xFF\xFE")
            + (QByteArray("\xD0\xFD\xD1\xFD").repeated(4096) + QByteArray("\r\0\n\0", 4)).repeated(8)
                                                 << Refused;

    // Lines of 126 characters and CR LF fill the whole to two short.
    const QByteArray shortLine = QByteArray("Spo\xF8"
                                            "en\xED ")
                                     .repeated(15)
        + "okokok";
    // "Spoření " has 8 characters, so 15 of them and "okokok" make 126. Its literal is split after
    // \xF8 because the following e is a hexadecimal digit and would be read as part of the escape.
    const QByteArray shortLines = (shortLine + "\r\n").repeated(lines - 1) + shortLine;
    // Every line counts 126 + 2, except that the last has no break: 128 * lines - 2.
    const qint64 shortLinesLength = 128 * lines - 2;
    QTest::newRow("short lines, at the bounds") << shortLines << shortLinesLength;
    QTest::newRow("short lines, at the bounds, UTF-8 mark")
        << utf8Mark + QString::fromLatin1(shortLines).toUtf8() << shortLinesLength;
    QTest::newRow("short lines, one line over") << shortLines + "\r\n" << Refused;
    // The text is two short of the whole, so three more characters put it one over, while the
    // number of lines and the length of each stay within their bounds.
    QTest::newRow("short lines, three over the whole") << shortLines + "abc" << Refused;

    const QByteArray longLine(line, 'x');
    // Each long line costs its characters plus two for CR LF, and the division rounds down to
    // whole lines. The last line needs no break, which is why the expected length ends in - 2.
    const qsizetype longLineCount = qsizetype(TMemo::Capacity) / (line + 2);
    const QByteArray longLines = (longLine + "\n").repeated(longLineCount - 1) + longLine;
    QTest::newRow("long lines, at the line bound") << longLines << qint64(longLineCount * (line + 2) - 2);
    QTest::newRow("long lines, the last one over") << longLines + "x" << Refused;
    QTest::newRow("long lines, at the line bound, UTF-16 mark")
        << Utf16LittleEndian(longLines) << qint64(longLineCount * (line + 2) - 2);

    // Far over the bounds rather than one past them: the refusal has to come quickly for a large
    // file as well.
    QTest::newRow("1 MB of LF") << QByteArray(1 << 20, '\n') << Refused;
    QTest::newRow("16 MB of LF") << QByteArray(16 << 20, '\n') << Refused;
    QTest::newRow("30 MB of 100-character lines") << (QByteArray(99, 'x') + "\n").repeated(300000) << Refused;
}

// However a file is made, a press of "Zadání" shows it within a second of
// processor time and 100 MB, or refuses it at once.
void TestTextPanel::hostileLoadIsShownPromptlyOrRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, outcome);
    // The limit is a minute of real time, far above the bounds checked below, so a load that is
    // merely too slow still reports its figures instead of being killed.
    const Measured measured = PressZadaniInChild(file, 60000);
    qInfo("%s: %lld ms of processor time, peak memory %ld KB above the start", QTest::currentDataTag(), measured.cpuMs,
          measured.growthKilobytes);
    // Checked first, because the other figures mean nothing if the child never answered.
    QVERIFY2(measured.cpuMs >= 0, "the child did not answer within a minute");
    // A length tells that the whole file was shown, -1 that it was refused in the proper way, and
    // -2 that something else happened.
    QCOMPARE(measured.outcome, outcome);
    QVERIFY2(measured.cpuMs < 1000 * SlowBuildFactor, qPrintable(QString::number(measured.cpuMs)));
    QVERIFY2(measured.growthKilobytes < 100 * 1024 * SlowBuildFactor,
             qPrintable(QString::number(measured.growthKilobytes)));
}

// In typed, ^ goes to the start of the text and > to its end, \x7f is Delete, \b Backspace and \r
// Return; the test has no branch for other characters.
void TestTextPanel::reloadAtTheBoundsIsPrompt_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("typed");

    const auto lines = qsizetype(TMemo::LineCountCapacity);
    const auto line = qsizetype(TMemo::LineCapacity);
    // As in hostileLoadIsShownPromptlyOrRefused: every bound reached at once.
    const QByteArray shortLine = QByteArray("Spo\xF8"
                                            "en\xED ")
                                     .repeated(15)
        + "okokok";
    const QByteArray shortLines = (shortLine + "\r\n").repeated(lines - 1) + shortLine;
    const qsizetype longLineCount = qsizetype(TMemo::Capacity) / (line + 2);
    const QByteArray longLines = (QByteArray(line, 'x') + "\n").repeated(longLineCount - 1) + QByteArray(line, 'x');
    const QByteArray utf8Lines = "\xEF\xBB\xBF" + QString::fromLatin1(shortLines).toUtf8();
    // Each of the three files is reloaded unchanged and after an edit at either end, since a
    // comparison that runs from one side only would be quick for one end and slow for the other.
    for (const auto& [name, file] :
         {std::pair{"short lines at the bounds", shortLines}, std::pair{"long lines at the bounds", longLines},
          std::pair{"short lines at the bounds, UTF-8 mark", utf8Lines}}) {
        QTest::addRow("%s, unchanged", name) << file << "";
        QTest::addRow("%s, last character erased", name) << file << ">\b";
        QTest::addRow("%s, first character erased", name) << file << "^\x7f";
    }
    // Only where the lines leave room for one more.
    QTest::addRow("long lines at the bounds, a line break typed at the start") << longLines << "^\r";
}

// "Zadání" pressed while the panel shows a file at its bounds, as it is or
// after an edit, costs a fraction of the first load: the window must not
// freeze for 0.2 s. Rebuilding the whole document alone costs about that, so
// the test asserts the work instead (only the edited line is rewritten) and
// bounds the processor time loosely, for a busy machine.
void TestTextPanel::reloadAtTheBoundsIsPrompt()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    ErrorBoxWatcher boxes;
    WindowFixture window(StartWith(file, true));
    TMemo* memo = Form1->Memo1;
    const QString fileText = memo->Text();
    // Proves that the start-up load accepted the file. Had it been refused, the rest would measure
    // an almost empty panel.
    QVERIFY(fileText.size() > 8000000);
    for (const QChar key : typed) {
        if (key == QLatin1Char('^'))
            QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
        else if (key == QLatin1Char('>'))
            QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        else if (key == QLatin1Char('\x7f'))
            QTest::keyClick(memo, Qt::Key_Delete);
        else if (key == QLatin1Char('\b'))
            QTest::keyClick(memo, Qt::Key_Backspace);
        else if (key == QLatin1Char('\r'))
            QTest::keyClick(memo, Qt::Key_Return);
    }
    // The text must differ exactly when something was typed, or the row would not test the case it
    // names.
    QCOMPARE(memo->Text() == fileText, typed.isEmpty());
    // Paints what the typing left pending, so that its cost does not fall into the measured time.
    memo->repaint();

    qsizetype rewritten = 0;
    // The signal reports how many characters each change removed and added, and their sum is the
    // work done on the document. The connection is cut right after the measurement.
    const auto counter = connect(memo->document(), &QTextDocument::contentsChange, memo,
                                 [&rewritten](int, int removed, int added) { rewritten += removed + added; });
    const qint64 start = ProcessCpuMs();
    PressZadani();
    memo->repaint();
    const qint64 cpuMs = ProcessCpuMs() - start;
    disconnect(counter);
    qInfo("%s: %lld ms of processor time, %lld characters rewritten", QTest::currentDataTag(), cpuMs,
          qint64(rewritten));
    QCOMPARE(Texts(boxes), QStringList());
    QVERIFY(memo->Text() == fileText);
    if (typed.isEmpty())
        QCOMPARE(rewritten, 0);
    else
        QVERIFY2(rewritten <= 2 * qsizetype(TMemo::LineCapacity + 2), qPrintable(QString::number(rewritten)));
    QVERIFY2(cpuMs < 600 * SlowBuildFactor, qPrintable(QString::number(cpuMs)));
}

// With fifo true the name belongs to a pipe and the load must not read it; with false it is a
// regular file that changes under the load. Both actions are tried because they read different
// files.
void TestTextPanel::fileThatCannotBeReadWholeIsReported_data()
{
    QTest::addColumn<PanelAction>("action");
    QTest::addColumn<bool>("fifo");
    QTest::newRow("Zadání, FIFO whose writer has data waiting") << PanelAction::Zadani << true;
    QTest::newRow("Celý program, FIFO whose writer has data waiting") << PanelAction::CelyProgram << true;
    QTest::newRow("Zadání, file rewritten while it is read") << PanelAction::Zadani << false;
    QTest::newRow("Celý program, file rewritten while it is read") << PanelAction::CelyProgram << false;
}

// A load that cannot give the file's whole text says why in the error box and
// leaves the panel as it was; a FIFO's data stays for its reader.
void TestTextPanel::fileThatCannotBeReadWholeIsReported()
{
#ifdef Q_OS_WIN
    QSKIP("on Windows a file has no FIFO under its name, and nobody can write it while it is read");
#else
    QFETCH(PanelAction, action);
    QFETCH(bool, fifo);
    ErrorBoxWatcher boxes;
    WindowFixture window(StartWith(WithUtf8Mark(Assignment)));
    // The edit makes the panel differ from the file, so a load that replaced the text in spite of
    // the error would be noticed.
    Form1->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(Form1->Memo1, QStringLiteral("upraveno"));
    const QString before = Form1->Memo1->Text();
    const QString name = action == PanelAction::Zadani ? QStringLiteral("uvod.txt") : QStringLiteral("M5.txt");
    const QByteArray name8 = QFile::encodeName(name);

    const QByteArray waiting = "data pro jiný program\n";
    int writer = -1;
    // Listing has 27 bytes, so with the mark the file has 135,003 bytes, far more than the text
    // that later takes its place.
    const QByteArray file = WithUtf8Mark(Listing.repeated(5000));
    if (fifo) {
        // mkfifo fails if the name is taken, as uvod.txt is by then. For M5.txt there is nothing
        // to remove and the result does not matter.
        QFile::remove(name);
        QCOMPARE(::mkfifo(name8.constData(), 0600), 0);
        // Open for reading and writing, the descriptor does not wait for a partner and can read
        // its own data back at the end. O_NONBLOCK keeps that last read from hanging if the data
        // is gone.
        writer = ::open(name8.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(writer >= 0);
        QCOMPARE(::write(writer, waiting.constData(), size_t(waiting.size())), ssize_t(waiting.size()));
    } else {
        window.WriteFile(name, file);
        // Written an hour ago, so that the rewrite moves its times even
        // within one tick of the file system's clock.
        const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, name8.constData(), anHourAgo, 0), 0);
        // Another program saves over the file once the first piece is read.
        Form1->Memo1->Lines().SetBeforeRead([&](std::size_t bytesRead) {
            // The call before the first read comes with zero and is let pass, so the change falls
            // in the middle of the load and not before it.
            if (bytesRead == 0)
                return;
            // Truncating and writing under the same name changes the very file the load has open;
            // a new file moved into its place would leave the open one as it was.
            QFile rewrite(name);
            if (rewrite.open(QIODevice::WriteOnly | QIODevice::Truncate))
                rewrite.write(WithUtf8Mark(Assignment));
        });
    }

    if (action == PanelAction::Zadani)
        PressZadani();
    else
        ClickCelyProgram();
    // The callback refers to local variables of this test, so it must not stay behind in the memo.
    Form1->Memo1->Lines().SetBeforeRead({});

    const QString path = QDir::current().absoluteFilePath(name);
    const QString reason = fifo ? QStringLiteral("není to obyčejný soubor, ale pojmenovaná roura (FIFO). Nic se z něj "
                                                 "nečetlo.")
                                : QStringLiteral("během čtení ho jiný program změnil.");
    QCOMPARE(Texts(boxes), QStringList{QStringLiteral("Soubor „%1“ se nepodařilo načíst: %2").arg(path, reason)});
    QCOMPARE(Form1->Memo1->Text(), before);
    if (action == PanelAction::CelyProgram) {
        // The tick stands although the load failed, as with a missing file.
        QVERIFY(Form1->CheckBox2->Checked());
        QVERIFY(Form1->CheckBox1->Checked());
    }
    if (fifo) {
        char buffer[256];
        // The bytes must still be waiting in the pipe, which shows that the load took none of
        // them.
        const ssize_t count = ::read(writer, buffer, sizeof buffer);
        ::close(writer);
        // A failed read returns -1, and QByteArray would take a negative size as a request to
        // search for a terminating zero. Clamped to 0 it gives an empty array, and the comparison
        // fails cleanly.
        QCOMPARE(QByteArray(buffer, int(qMax<ssize_t>(count, 0))), waiting);
    }
#endif
}

// The .moc include has to follow the class, because Q_OBJECT is used in a source file here and the
// generated code needs the full definition.
SPORENI_TEST_MAIN(TestTextPanel)

#include "tst_text_panel.moc"
