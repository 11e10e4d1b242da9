/*
 * Checks how the bytes of a file become text, both in memory through DecodeTextFile and
 * TextDecoder and from the disk through LoadTextFile. The whole run takes place in a temporary
 * directory made current at the start, so tests use short relative names and can find files left
 * by earlier tests. Where a row may end in a text or in an error, LoadOutcome and DecodeOutcome
 * turn both into a string that one column can hold. Tests that depend on locks, special files or
 * processes have one body for Windows and another for other systems. There, loads that might not
 * end run in a child process that reports its time and memory through a pipe.
 */
#include "ExpectedOpenError.h"
#include "ProcessUsage.h"

#include "core/AnsiCodePageTable.h"
#include "core/Exceptions.h"
#include "core/TextDecoding.h"
#include "core/TextFile.h"

#include <QtTest>

#include <cerrno>
#include <map>
#include <memory>
#include <span>

#include <atomic>
#include <csignal>
#include <random>
#include <thread>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// fromHex skips characters that are no hex digits, so a mistyped constant gives shorter input
// instead of an error.
QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// Splits each unit by arithmetic, so the result does not depend on the byte order of the machine:
// "P" gives 50 00 or, big-endian, 00 50. No byte-order mark is added, callers put it in front.
QByteArray Utf16Bytes(const QString& text, bool bigEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        // The left operand has to be a QByteArray, since adding two chars would add their numbers.
        bytes += bigEndian ? QByteArray(1, high) + low : QByteArray(1, low) + high;
    }
    return bytes;
}

// Each code page's table, built once for the whole run as the program does.
const AnsiCodePageTable& Table(int codePage)
{
    // The map owns the tables until the program ends, so the returned references stay valid while
    // more code pages are added. Nothing locks it, so calls must come from one thread at a time.
    static std::map<int, std::unique_ptr<const AnsiCodePageTable>> tables;
    auto& table = tables[codePage];
    if (!table)
        table = std::make_unique<const AnsiCodePageTable>(codePage);
    return *table;
}

QString Decode(const QByteArray& bytes, int codePage)
{
    // Decoding needs the bytes as values from 0 to 255, while a plain char may be signed and give
    // negative ones from 0x80 up.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    return QString::fromStdU16String(
        DecodeTextFile(std::span(data, static_cast<std::size_t>(bytes.size())), Table(codePage)));
}

QString FromU16(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// A failed check in here leaves only this helper: the test is marked as failed, but its caller
// goes on. The file is closed on return, so what was written is there for the next open.
void WriteFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

#ifdef Q_OS_WIN
const wchar_t* Wide(const QString& text)
{
    // wchar_t has 16 bits on Windows, the same as a QString unit. The pointer is good only as long
    // as the string lives unchanged.
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

// A handle of the file as another program holds it.
HANDLE OpenAsAnotherProgram(const QString& name, DWORD access, DWORD share)
{
    // Returns INVALID_HANDLE_VALUE if the open fails, for example because the file does not exist.
    // The caller has to close the handle.
    return ::CreateFileW(Wide(name), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
}
#else
// Listing the directory may itself take a descriptor that is counted, so the number has a meaning
// only next to another one taken in the same way.
int OpenDescriptorCount()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}
#endif

} // namespace

// Reading "uvod.txt" and "M5.txt": the bytes as they come from the disk, the
// encoding their byte-order mark or the ANSI code page gives, line breaks,
// the first NUL, and the errors of a file that cannot be opened.
class TestTextFile : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot before the first test and cleanupTestCase after the last. The tests
    // between them run in the order of declaration.
    void initTestCase();
    void cleanupTestCase();

    void decodeTextFile_data();
    void decodeTextFile();
    void everyAnsiCodePageHasItsTable_data();
    void everyAnsiCodePageHasItsTable();
    void systemMessageLosesTrailingBlanksAndStops_data();
    void systemMessageLosesTrailingBlanksAndStops();
    void fileThatCannotBeOpenedRaisesOpenError_data();
    void fileThatCannotBeOpenedRaisesOpenError();
    // Declared for both platforms although the bodies differ, so a slot in this list needs a
    // definition on Windows and one elsewhere.
    void fileLockedByWriterCannotBeOpened_data();
    void fileLockedByWriterCannotBeOpened();
    void descriptorIsClosedOnEveryPath_data();
    void descriptorIsClosedOnEveryPath();
    void readsEveryByte_data();
    void readsEveryByte();
    void readsFileWhoseSizeIsMisreported_data();
    void readsFileWhoseSizeIsMisreported();
    void loadReadsNoFurtherThanTheTextReaches_data();
    void loadReadsNoFurtherThanTheTextReaches();
    void piecesChangeNothing_data();
    void piecesChangeNothing();
    void noTrailByteIsNulOrLineBreak_data();
    void noTrailByteIsNulOrLineBreak();
    void hostileFileLoadsInBoundedTimeAndMemory_data();
    void hostileFileLoadsInBoundedTimeAndMemory();
    void fileThatIsNoRegularOneIsRefusedUnread_data();
    void fileThatIsNoRegularOneIsRefusedUnread();
    void fileChangedWhileReadIsRefused_data();
    void fileChangedWhileReadIsRefused();
    // Leaves a file "uvod.txt" behind, which fileThatCannotBeOpenedRaisesOpenError needs to be
    // missing, so this slot has to stay after that one.
    void editorSavesDuringLoadsGiveOneWholeVersion();

private:
    // Removed with its contents when the test object is destroyed, so tests need not delete every
    // file they write.
    QTemporaryDir directory_;
    QString previousDirectory_;
};

void TestTextFile::initTestCase()
{
    QVERIFY(directory_.isValid());
    previousDirectory_ = QDir::currentPath();
    // From here on relative names lead into the temporary directory. The messages under test give
    // full paths, which the tests build from the current directory.
    QVERIFY(QDir::setCurrent(directory_.path()));
}

void TestTextFile::cleanupTestCase()
{
    // Has to come before directory_ is destroyed, because Windows does not remove a directory that
    // is some process's current one.
    QDir::setCurrent(previousDirectory_);
}

void TestTextFile::decodeTextFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");

    const QByteArray utf8Mark = Hex("efbbbf");
    const QByteArray czech1250 = Hex("50f8ed6c699a209e6c759d6f75e86bfd206bf9f220fa70ec6c20efe162656c736be920f36479");
    const QString czech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy");

    // Rows with a mark still pass a code page, here 1252, whose reading of the same bytes would be
    // different. The row holds only if the mark takes precedence.
    QTest::newRow("UTF-8 with mark") << utf8Mark + QStringLiteral("Zadání: spoření\n").toUtf8() << 1252
                                     << QStringLiteral("Zadání: spoření\r\n");
    QTest::newRow("UTF-8 with mark, four-byte character")
        << utf8Mark + Hex("41f09f9880") << 1252 << FromU16(u"A\U0001F600");
    // Only the first three bytes are the mark. The same bytes again are the character U+FEFF and
    // stay in the text.
    QTest::newRow("UTF-8 with mark, a second mark is text") << utf8Mark + utf8Mark + "A" << 1252 << FromU16(u"\uFEFFA");
    QTest::newRow("UTF-16 LE with mark") << Hex("fffe") + Utf16Bytes(czech, false) << 1252 << czech;
    QTest::newRow("UTF-16 BE with mark") << Hex("feff") + Utf16Bytes(czech, true) << 1252 << czech;
    // After the mark come 41 00 and a single 42, which is half a unit and gives no character.
    QTest::newRow("UTF-16 LE with mark, odd last byte dropped") << Hex("fffe410042") << 1252 << "A";
    QTest::newRow("UTF-16 LE with mark, lone surrogate kept")
        << Hex("fffe00d84100") << 1252 << QString(QChar(0xD800)) + "A";
    // The units are a, LF, CR, b. LF followed by CR is not a pair, so two breaks come out, as in
    // the single-byte rows below.
    QTest::newRow("UTF-16 BE with mark, line breaks") << Hex("feff0061000a000d0062") << 1252 << "a\r\n\r\nb";

    QTest::newRow("Czech without mark, Czech locale") << czech1250 << 1250 << czech;
    QTest::newRow("Czech without mark, English locale")
        << czech1250 << 1252 << FromU16(u"Pøíliš žlu\u009Douèký kùò úpìl ïábelské ódy");
    // Without a mark UTF-8 is not recognised: the bytes C3 A1 of "á" are read one by one in the
    // code page, as U+0102 and U+02C7 in 1250 and as U+00C3 and U+00A1 in 1252.
    QTest::newRow("UTF-8 without mark, Czech locale")
        << QStringLiteral("Zadání").toUtf8() << 1250 << FromU16(u"Zad\u0102\u02C7n\u0102\u00AD");
    QTest::newRow("UTF-8 without mark, English locale")
        << QStringLiteral("Zadání").toUtf8() << 1252 << FromU16(u"Zad\u00C3\u00A1n\u00C3\u00AD");
    // Without the mark these are single bytes, 41 00 42 00, and the second one is a NUL that ends
    // the text. In the big-endian row below the NUL comes first and nothing is left.
    QTest::newRow("UTF-16 LE without mark ends at its first zero byte") << Hex("41004200") << 1252 << "A";
    QTest::newRow("UTF-16 BE without mark is empty") << Hex("00410042") << 1252 << "";
    // Two of the three bytes of a UTF-8 mark are no mark, so both are text in the code page.
    QTest::newRow("shorter than a mark") << Hex("efbb") << 1250 << FromU16(u"ď»");

    // One invalid sequence empties the whole text, including the valid part in front of it. No
    // replacement character is put in.
    QTest::newRow("invalid UTF-8: stray byte") << utf8Mark + "ok " + Hex("ff") + " more" << 1252 << "";
    QTest::newRow("invalid UTF-8: overlong") << utf8Mark + "A" + Hex("c0af") << 1252 << "";
    QTest::newRow("invalid UTF-8: encoded surrogate") << utf8Mark + Hex("eda080") << 1252 << "";
    QTest::newRow("invalid UTF-8: above U+10FFFF") << utf8Mark + Hex("f4908080") << 1252 << "";
    // E2 82 could still be completed by a third byte, so the error shows only when the input ends
    // there.
    QTest::newRow("invalid UTF-8: cut short at the end") << utf8Mark + "A" + Hex("e282") << 1252 << "";
    QTest::newRow("invalid UTF-8: lone continuation byte") << utf8Mark + Hex("80") << 1252 << "";
    QTest::newRow("UTF-8 mark wins over a UTF-16 mark after it") << utf8Mark + Hex("fffe4100") << 1252 << "";

    QTest::newRow("UTF-8 mark alone") << utf8Mark << 1252 << "";
    QTest::newRow("UTF-16 LE mark alone") << Hex("fffe") << 1252 << "";
    QTest::newRow("UTF-16 BE mark alone") << Hex("feff") << 1252 << "";
    QTest::newRow("empty file") << QByteArray() << 1252 << "";

    QTest::newRow("CR only") << QByteArray("a\rb\r") << 1252 << "a\r\nb\r\n";
    QTest::newRow("LF only") << QByteArray("a\nb\n") << 1252 << "a\r\nb\r\n";
    QTest::newRow("CR LF kept") << QByteArray("a\r\nb\r\n") << 1252 << "a\r\nb\r\n";
    QTest::newRow("LF CR gives two breaks") << QByteArray("a\n\rb") << 1252 << "a\r\n\r\nb";
    // The first CR is not followed by LF and is a break by itself, the second one forms a pair
    // with the LF.
    QTest::newRow("CR CR LF gives two breaks") << QByteArray("a\r\r\nb") << 1252 << "a\r\n\r\nb";
    QTest::newRow("tabs, trailing blanks and final break stay") << QByteArray("a\t b  \n") << 1252 << "a\t b  \r\n";

    // The length is given because the array would otherwise end at the NUL inside the literal.
    QTest::newRow("NUL ends the text") << QByteArray("ab\0cd\n", 6) << 1252 << "ab";
    QTest::newRow("NUL first") << QByteArray("\0abc", 4) << 1252 << "";
    QTest::newRow("NUL in UTF-16 text") << Hex("fffe610000006200") << 1252 << "a";
    // A CR can be settled only by what follows it. The NUL ends the text, and the CR before it
    // must still come out as a full break.
    QTest::newRow("NUL right after a lone CR") << QByteArray("a\r\0b", 4) << 1252 << "a\r\n";
    QTest::newRow("invalid UTF-8 before a NUL empties the text")
        << utf8Mark + QByteArray("a", 1) + Hex("ff") + QByteArray("\0b", 2) << 1252 << "";
    // The text has ended, and a file may be endless after its NUL.
    QTest::newRow("invalid UTF-8 after a NUL is never reached")
        << utf8Mark + QByteArray("a\0", 2) + Hex("ff") << 1252 << "a";

    // 81, 8D, 8F, 90 and 9D have no character in 1252 and come out as the code points of the same
    // value, while 80 is the euro sign.
    QTest::newRow("1252 undefined bytes keep their value")
        << Hex("818d8f909d80") << 1252 << FromU16(u"\u0081\u008D\u008F\u0090\u009D\u20AC");
    QTest::newRow("1251 Russian") << Hex("cff0e8e2e5f2") << 1251 << FromU16(u"Привет");
    QTest::newRow("1253 Greek, undefined byte") << Hex("cae1ebe7ecddf1e1aa") << 1253 << FromU16(u"Καλημέρα\u00AA");
    QTest::newRow("1254 Turkish") << Hex("47fc6e617964fd6e") << 1254 << FromU16(u"Günaydın");
    QTest::newRow("1255 Hebrew, point not combined") << Hex("f9ece5ed20e0c8") << 1255 << FromU16(u"שלום \u05D0\u05B8");
    QTest::newRow("1256 Arabic") << Hex("e3d1cdc8c7") << 1256 << FromU16(u"مرحبا");
    QTest::newRow("1257 Baltic") << Hex("e0e8e6ebe1f0f8fbfe") << 1257 << FromU16(u"ąčęėįšųūž");
    QTest::newRow("1258 Vietnamese, accent not combined") << Hex("61ec") << 1258 << FromU16(u"a\u0301");
    QTest::newRow("874 Thai, undefined byte") << Hex("cac7d1cab4d5db80") << 874 << FromU16(u"สวัสดี\u00DB€");
    QTest::newRow("932 Japanese") << Hex("93fa967b8ceab6c5") << 932 << FromU16(u"日本語ｶﾅ");
    // 20 cannot follow 81 as a trail byte. The lead byte then stands for itself as U+0081, and 20
    // is read again as a character of its own.
    QTest::newRow("932 lead byte, undefined trail") << Hex("812041") << 932 << FromU16(u"\u0081 A");
    // The LF after the lead byte is still a line break and becomes CR LF, so an incomplete pair
    // does not swallow it.
    QTest::newRow("932 lead byte, LF as trail") << Hex("930a") << 932 << FromU16(u"\u0093\r\n");
    QTest::newRow("932 lead byte at the end") << Hex("4193") << 932 << FromU16(u"A\u0093");
    QTest::newRow("936 Chinese simplified") << Hex("d6d0cec480") << 936 << FromU16(u"中文€");
    QTest::newRow("949 Korean") << Hex("c7d1b1b9beee") << 949 << FromU16(u"한국어");
    QTest::newRow("950 Chinese traditional") << Hex("a4a4a4e5") << 950 << FromU16(u"中文");
    // The trail byte 5C has the value of a backslash, but in second place it belongs to the pair
    // and must not be read alone.
    QTest::newRow("950 trail byte that is a backslash in ASCII") << Hex("a45c") << 950 << FromU16(u"么");
}

void TestTextFile::decodeTextFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QCOMPARE(Decode(bytes, codePage), text);
}

void TestTextFile::everyAnsiCodePageHasItsTable_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("leadByte");
    for (const int codePage : AnsiCodePages) {
        // -1 marks a code page with single bytes only. For the others one byte known to be a lead
        // byte is named.
        int leadByte = -1;
        if (codePage == 932 || codePage == 936 || codePage == 949)
            leadByte = 0x81;
        else if (codePage == 950)
            leadByte = 0xA4;
        QTest::addRow("%d", codePage) << codePage << leadByte;
    }
}

void TestTextFile::everyAnsiCodePageHasItsTable()
{
    QFETCH(int, codePage);
    QFETCH(int, leadByte);
    const AnsiCodePageTable& table = Table(codePage);
    QVERIFY2(table.Available(), qPrintable(QStringLiteral("the C library has no converter CP%1").arg(codePage)));
    // ASCII bytes stand for themselves in these code pages. If one were taken for a lead byte, it
    // would pull the next character into a pair.
    for (int byte = 0; byte < 0x80; ++byte)
        QVERIFY(!table.IsLeadByte(static_cast<unsigned char>(byte)));
    if (leadByte >= 0) {
        QVERIFY(table.IsLeadByte(static_cast<unsigned char>(leadByte)));
    } else {
        for (int byte = 0; byte < 256; ++byte)
            QVERIFY2(!table.IsLeadByte(static_cast<unsigned char>(byte)), qPrintable(QString::number(byte, 16)));
    }
}

void TestTextFile::systemMessageLosesTrailingBlanksAndStops_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("Windows style") << "Access is denied.\r\n" << "Access is denied";
    // Stops, blanks, tabs and line breaks are taken off the end in whatever order they come, until
    // another character is met.
    QTest::newRow("mixed tail") << "No such file. . \t\n" << "No such file";
    QTest::newRow("C1 control and no-break space") << FromU16(u"Chyba\u00A0\u0085") << "Chyba";
    QTest::newRow("DEL") << "Error\x7f" << "Error";
    QTest::newRow("inner stops and blanks stay") << "Is a dir. Or not it" << "Is a dir. Or not it";
    QTest::newRow("question mark stays") << "Really?" << "Really?";
    // U+2026 is one character of its own and not three full stops, so it is kept.
    QTest::newRow("ellipsis character stays") << FromU16(u"Wait\u2026") << FromU16(u"Wait\u2026");
    QTest::newRow("only stops") << "..." << "";
    QTest::newRow("empty") << "" << "";
}

void TestTextFile::systemMessageLosesTrailingBlanksAndStops()
{
    QFETCH(QString, message);
    QFETCH(QString, trimmed);
    QCOMPARE(QString::fromStdU16String(WithoutTrailingBlanksAndStops(message.toStdU16String())), trimmed);
}

void TestTextFile::fileThatCannotBeOpenedRaisesOpenError_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fullPath");
    // A list, because the system may give one of several reasons for the same name: the message
    // has to match one of them.
    QTest::addColumn<QList<int>>("errors");
    // 300 characters are more than the 255 that common file systems allow in one name.
    const QString longName = QString(300, QLatin1Char('n'));
#ifdef Q_OS_WIN
    // Windows names the file by its full path with its own separators and
    // gives its own reasons, the same for "/" as for "\\".
    const QString here = QDir::toNativeSeparators(QDir::currentPath());
    QTest::newRow("missing") << "uvod.txt" << here + "\\uvod.txt" << QList<int>{ERROR_FILE_NOT_FOUND};
    QTest::newRow("dot segments resolved")
        << "./sub/../M5.txt" << here + "\\M5.txt" << QList<int>{ERROR_FILE_NOT_FOUND};
    QTest::newRow("missing folder") << "nofolder/uvod.txt" << here + "\\nofolder\\uvod.txt"
                                    << QList<int>{ERROR_PATH_NOT_FOUND};
    QTest::newRow("a directory") << "folder" << here + "\\folder" << QList<int>{ERROR_ACCESS_DENIED};
    QTest::newRow("a file as folder") << "plain.txt\\uvod.txt" << here + "\\plain.txt\\uvod.txt"
                                      << QList<int>{ERROR_PATH_NOT_FOUND, ERROR_DIRECTORY};
    QTest::newRow("name too long") << longName << here + "\\" + longName
                                   << QList<int>{ERROR_INVALID_NAME, ERROR_FILENAME_EXCED_RANGE, ERROR_PATH_NOT_FOUND,
                                                 ERROR_FILE_NOT_FOUND};
#else
    const QString here = QDir::currentPath();
    QTest::newRow("missing") << "uvod.txt" << here + "/uvod.txt" << QList<int>{ENOENT};
    QTest::newRow("dot segments resolved") << "./sub/../M5.txt" << here + "/M5.txt" << QList<int>{ENOENT};
    QTest::newRow("missing folder") << "nofolder/uvod.txt" << here + "/nofolder/uvod.txt" << QList<int>{ENOENT};
    // Opening a directory for reading succeeds on these systems and only reading from it fails. It
    // is still expected as an open error, with the reason EISDIR.
    QTest::newRow("a directory") << "folder" << here + "/folder" << QList<int>{EISDIR};
    QTest::newRow("a file as folder") << "plain.txt/uvod.txt" << here + "/plain.txt/uvod.txt" << QList<int>{ENOTDIR};
    QTest::newRow("name too long") << longName << here + "/" + longName << QList<int>{ENAMETOOLONG};
#endif
}

void TestTextFile::fileThatCannotBeOpenedRaisesOpenError()
{
    QFETCH(QString, name);
    QFETCH(QString, fullPath);
    QFETCH(QList<int>, errors);
    // The rows "a directory" and "a file as folder" need these two to exist, the others need
    // "uvod.txt" and "M5.txt" to be absent.
    QVERIFY(QDir().mkpath(QStringLiteral("folder")));
    WriteFile(QStringLiteral("plain.txt"), "x");
    // Compared with a second listing at the end, which shows that a failed load has neither
    // created nor removed anything.
    const QStringList before = QDir().entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    try {
        LoadTextFile(name.toStdString(), Table(1252));
        QFAIL("no error raised");
    } catch (const EFOpenError& e) {
        const QString message = QString::fromStdU16String(e.Message());
        // The message is built for each of the allowed reasons, so the system's wording for an
        // error code does not have to be written into the test.
        QStringList expected;
        for (const int error : errors)
            expected << ExpectedOpenError(fullPath, error);
        QVERIFY2(expected.contains(message), qPrintable(message + "\nexpected one of\n" + expected.join('\n')));
    }
    QCOMPARE(QDir().entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
}

#ifdef Q_OS_WIN

// Windows has share modes: the file is opened for reading with others allowed
// only to read, so a program that holds it open for writing, or allows
// nobody to read, makes the open fail with a sharing violation.
void TestTextFile::fileLockedByWriterCannotBeOpened_data()
{
    QTest::addColumn<uint>("access");
    QTest::addColumn<uint>("share");
    QTest::addColumn<bool>("refused");
    QTest::newRow("open for writing") << uint(GENERIC_WRITE) << uint(FILE_SHARE_READ | FILE_SHARE_WRITE) << true;
    QTest::newRow("open for reading and writing")
        << uint(GENERIC_READ | GENERIC_WRITE) << uint(FILE_SHARE_READ) << true;
    QTest::newRow("open for reading, sharing nothing") << uint(GENERIC_READ) << uint(0) << true;
    QTest::newRow("open for reading") << uint(GENERIC_READ) << uint(FILE_SHARE_READ) << false;
    // What the other program would let others do does not matter as long as it has the file open
    // for reading only.
    QTest::newRow("open for reading, letting others write")
        << uint(GENERIC_READ) << uint(FILE_SHARE_READ | FILE_SHARE_WRITE) << false;
}

void TestTextFile::fileLockedByWriterCannotBeOpened()
{
    QFETCH(uint, access);
    QFETCH(uint, share);
    QFETCH(bool, refused);
    WriteFile(QStringLiteral("shared.txt"), "text");
    const HANDLE other = OpenAsAnotherProgram(QStringLiteral("shared.txt"), access, share);
    QVERIFY(other != INVALID_HANDLE_VALUE);
    QString message;
    QString text;
    try {
        text = QString::fromStdU16String(LoadTextFile("shared.txt", Table(1252)));
    } catch (const EFOpenError& e) {
        message = QString::fromStdU16String(e.Message());
    }
    ::CloseHandle(other);
    // The other handle is closed by now, so a failed comparison, which returns at once, cannot
    // leave the file locked for later rows.
    if (refused) {
        QCOMPARE(message,
                 ExpectedOpenError(QDir::toNativeSeparators(QDir::current().filePath("shared.txt")),
                                   ERROR_SHARING_VIOLATION));
    } else {
        QCOMPARE(message, QString());
        QCOMPARE(text, QStringLiteral("text"));
    }
}

void TestTextFile::descriptorIsClosedOnEveryPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fails");
    QTest::newRow("read") << "present.txt" << false;
    QTest::newRow("missing") << "absent.txt" << true;
    QTest::newRow("directory") << "folder" << true;
    QTest::newRow("held open for writing") << "locked.txt" << true;
}

// A handle left open would keep the file from being opened by a program that
// shares it with nobody.
void TestTextFile::descriptorIsClosedOnEveryPath()
{
    QFETCH(QString, name);
    QFETCH(bool, fails);
    WriteFile(QStringLiteral("present.txt"), "text\n");
    WriteFile(QStringLiteral("locked.txt"), "text\n");
    QVERIFY(QDir().mkpath(QStringLiteral("folder")));
    // Held open in each row, though it can only get in the way of the load of "locked.txt".
    const HANDLE writer =
        OpenAsAnotherProgram(QStringLiteral("locked.txt"), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    QVERIFY(writer != INVALID_HANDLE_VALUE);

    bool failed = false;
    try {
        LoadTextFile(name.toStdString(), Table(1252));
    } catch (const EFOpenError&) {
        failed = true;
    }
    ::CloseHandle(writer);
    QCOMPARE(failed, fails);
    for (const QString& file : {QStringLiteral("present.txt"), QStringLiteral("locked.txt")}) {
        // Sharing with nobody succeeds only while no other handle of the file is open, so this
        // open finds a handle that the load has left behind.
        const HANDLE alone = OpenAsAnotherProgram(file, GENERIC_READ | GENERIC_WRITE, 0);
        QVERIFY2(alone != INVALID_HANDLE_VALUE, qPrintable(file + " is still held open"));
        ::CloseHandle(alone);
    }
}

#else

void TestTextFile::fileLockedByWriterCannotBeOpened_data()
{
    QTest::addColumn<short>("lockType");
    QTest::addColumn<bool>("refused");
    // The three rows expect the load to behave like a holder of a read lock: another write lock
    // refuses it, a read lock goes along with it, and a writer that takes no lock is not noticed.
    QTest::newRow("write lock held") << short(F_WRLCK) << true;
    QTest::newRow("read lock held") << short(F_RDLCK) << false;
    QTest::newRow("open for writing without a lock") << short(F_UNLCK) << false;
}

void TestTextFile::fileLockedByWriterCannotBeOpened()
{
    QFETCH(short, lockType);
    QFETCH(bool, refused);
    WriteFile(QStringLiteral("shared.txt"), "text");
    // A separate open file description conflicts like another process would.
    const int other = ::open("shared.txt", O_RDWR | O_CLOEXEC);
    QVERIFY(other >= 0);
    // Zeroed, so the lock starts at offset 0 and its length of 0 means up to the end of the file.
    // Locks tied to an open file description also require the process id in it to be 0.
    struct flock lock{};
    lock.l_type = lockType;
    lock.l_whence = SEEK_SET;
    if (lockType != F_UNLCK)
        QCOMPARE(::fcntl(other, F_OFD_SETLK, &lock), 0);
    QString message;
    QString text;
    try {
        text = QString::fromStdU16String(LoadTextFile("shared.txt", Table(1252)));
    } catch (const EFOpenError& e) {
        message = QString::fromStdU16String(e.Message());
    }
    ::close(other);
    if (refused) {
        // A lock held by somebody else may be reported as EAGAIN or as EACCES, so the message for
        // either is accepted.
        QVERIFY(message == ExpectedOpenError(QDir::current().filePath("shared.txt"), EAGAIN)
                || message == ExpectedOpenError(QDir::current().filePath("shared.txt"), EACCES));
    } else {
        QCOMPARE(message, QString());
        QCOMPARE(text, QStringLiteral("text"));
    }
}

void TestTextFile::descriptorIsClosedOnEveryPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fails");
    QTest::newRow("read") << "present.txt" << false;
    QTest::newRow("FIFO: refused before it is opened") << "fifo.txt" << true;
    QTest::newRow("missing") << "absent.txt" << true;
    QTest::newRow("directory: open succeeds, read fails") << "folder" << true;
    QTest::newRow("locked by a writer: open succeeds, lock fails") << "locked.txt" << true;
}

void TestTextFile::descriptorIsClosedOnEveryPath()
{
    QFETCH(QString, name);
    QFETCH(bool, fails);
    WriteFile(QStringLiteral("present.txt"), "text\n");
    WriteFile(QStringLiteral("locked.txt"), "text\n");
    QVERIFY(QDir().mkpath(QStringLiteral("folder")));
    // The FIFO remains from the first row on, and mkfifo fails for a name that already exists.
    if (!QFileInfo::exists(QStringLiteral("fifo.txt")))
        QCOMPARE(::mkfifo("fifo.txt", 0644), 0);
    const int writer = ::open("locked.txt", O_RDWR | O_CLOEXEC);
    QVERIFY(writer >= 0);
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    QCOMPARE(::fcntl(writer, F_OFD_SETLK, &lock), 0);

    // Taken after the writer is open and compared with a count made before it is closed, so the
    // writer's descriptor is in both numbers and only one left by the load makes a difference.
    const int before = OpenDescriptorCount();
    bool failed = false;
    try {
        LoadTextFile(name.toStdString(), Table(1252));
    } catch (const EFOpenError&) {
        failed = true;
    }
    const int after = OpenDescriptorCount();
    ::close(writer);
    // Checked as well as the descriptors, so that a row meant to fail cannot pass by loading
    // without an error.
    QCOMPARE(failed, fails);
    QCOMPARE(after, before);
}

#endif

void TestTextFile::readsEveryByte_data()
{
    QTest::addColumn<int>("size");
    // The sizes lie on both sides of 65536, the size of a piece in the tests below. The last one,
    // 1048579, is sixteen such pieces and 3 bytes.
    for (const int size : {0, 1, 65535, 65536, 65537, (1 << 20) + 3})
        QTest::addRow("%d bytes", size) << size;
}

void TestTextFile::readsEveryByte()
{
    QFETCH(int, size);
    // Letters and CR LF only, so that every byte reaches the text unchanged
    // across the pieces the file is read in.
    QByteArray bytes(size, Qt::Uninitialized);
    // Each 80 bytes end in CR LF. None of the sizes stops between the two, where the lone CR would
    // gain an LF and the text would be longer than the file. The letters do not repeat in step
    // with the pieces, so a piece lost, doubled or misplaced shows. The product may pass 32 bits,
    // which is well defined for unsigned numbers.
    for (int i = 0; i < size; ++i)
        bytes[i] = i % 80 == 78 ? '\r'
            : i % 80 == 79      ? '\n'
                                : char('a' + (unsigned(i) * 7919u + unsigned(i) / 251u) % 26u);
    WriteFile(QStringLiteral("bytes.bin"), bytes);
    const std::u16string read = LoadTextFile("bytes.bin", Table(1252));
    QCOMPARE(QString::fromStdU16String(read), QString::fromLatin1(bytes));
}

void TestTextFile::readsFileWhoseSizeIsMisreported_data()
{
    QTest::addColumn<QString>("name");
    // /proc says a file has no size, and still gives its content.
    QTest::newRow("no size") << "/proc/version";
    // sysfs says a page for a few bytes.
    QTest::newRow("a page for a few bytes") << "/sys/devices/system/cpu/online";
}

void TestTextFile::readsFileWhoseSizeIsMisreported()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no files whose size the file system misreports, as /proc's and /sys's are");
#else
    QFETCH(QString, name);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        QSKIP(qPrintable(name + " is not there to read"));
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.isEmpty());
    // Where the size is right the row would prove nothing, so it is skipped instead of passed.
    if (file.size() == bytes.size())
        QSKIP(qPrintable(name + " tells its size rightly here"));
    QString text;
    try {
        text = QString::fromStdU16String(LoadTextFile(name.toStdString(), Table(1252)));
    } catch (const EReadError& error) {
        // The message takes the place of the text, so a refused load fails the comparison below
        // and shows its reason.
        text = QString::fromStdU16String(error.Message());
    }
    // The content is expected to be ASCII with plain LF line ends, for which Latin-1 and code page
    // 1252 agree and only the breaks change.
    QCOMPARE(text, QString::fromLatin1(bytes).replace("\n", "\r\n"));
#endif
}

namespace {

// These strings stand for errors in a column that otherwise holds texts, so they must not equal a
// text that a test file could give.
const QString CapacityError = QStringLiteral("#capacity");
const QString OpenError = QStringLiteral("#open");
const QString ChangedError = QStringLiteral("#changed");

// The text of the whole bytes, or CapacityError.
QString DecodeOutcome(const QByteArray& bytes, int codePage, TextCapacity capacity)
{
    try {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
        return QString::fromStdU16String(
            DecodeTextFile(std::span(data, static_cast<std::size_t>(bytes.size())), Table(codePage), capacity));
    } catch (const EInvalidOperation&) {
        return CapacityError;
    }
}

// The text, or CapacityError / OpenError.
QString LoadOutcome(const std::string& name, int codePage, TextCapacity capacity)
{
    try {
        return QString::fromStdU16String(LoadTextFile(name, Table(codePage), capacity));
    } catch (const EInvalidOperation& error) {
        // Only the message about the capacity becomes the marker. Another message is passed on as
        // it is and fails the comparison with its own words.
        return error.Message() == u"Text exceeds memo capacity" ? CapacityError
                                                                : QString::fromStdU16String(error.Message());
    } catch (const EFOpenError&) {
        return OpenError;
    } catch (const EReadError&) {
        // The reason is not looked at here. fileChangedWhileReadIsRefused checks the message
        // itself.
        return ChangedError;
    }
}

} // namespace

void TestTextFile::loadReadsNoFurtherThanTheTextReaches_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("codePage");
    // The three capacities are the characters in all, those of one line and the number of lines,
    // with characters counted in UTF-16 units.
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("outcome");

    const QByteArray utf8Mark = Hex("efbbbf");
    const QByteArray x10(10, 'x');
    QTest::newRow("line at its capacity") << x10 << 1252 << 100 << 10 << 1000 << QString(x10);
    QTest::newRow("line one over") << x10 + "x" << 1252 << 100 << 10 << 1000 << CapacityError;
    // The eleventh character comes before the NUL, so the line is already too long when the text
    // ends.
    QTest::newRow("line over, then a NUL")
        << x10 + "x" + QByteArray(1, '\0') << 1252 << 100 << 10 << 1000 << CapacityError;
    QTest::newRow("NUL before the line gets too long")
        << QByteArray(5, 'x') + QByteArray(1, '\0') + QByteArray(100, 'x') << 1252 << 100 << 10 << 1000 << "xxxxx";
    QTest::newRow("lone LF counts as CR LF")
        << QByteArray(10, '\n') << 1252 << 20 << 10 << 1000 << QString("\r\n").repeated(10);
    // Eleven breaks become 22 characters, one more than the 21 allowed, although the file has only
    // 11 bytes.
    QTest::newRow("lone LF over in all once it is CR LF")
        << QByteArray(11, '\n') << 1252 << 21 << 10 << 1000 << CapacityError;
    QTest::newRow("CR LF counts as two") << QByteArray("\r\n").repeated(10) << 1252 << 20 << 10 << 1000
                                         << QString("\r\n").repeated(10);
    // The text becomes a, CR LF, CR LF, b, six characters in all. The next row allows five.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << 1252 << 6 << 10 << 1000 << "a\r\n\r\nb";
    QTest::newRow("LF CR is two breaks, one over") << QByteArray("a\n\rb") << 1252 << 5 << 10 << 1000 << CapacityError;
    QTest::newRow("lone CR ends the line")
        << x10 + "\r" + x10 << 1252 << 100 << 10 << 1000 << QString(x10 + "\r\n" + x10);
    QTest::newRow("UTF-8: a line counts characters, not bytes")
        << utf8Mark + QString("č").repeated(10).toUtf8() << 1252 << 100 << 10 << 1000 << QString("č").repeated(10);
    // Each of these characters takes a surrogate pair, so six of them are 12 units against a limit
    // of 11.
    QTest::newRow("UTF-8: beyond the BMP a character is two units")
        << utf8Mark + Hex("f09f9880").repeated(6) << 1252 << 100 << 11 << 1000 << CapacityError;
    // The invalid byte after the overflow would empty the text if it were reached. The capacity
    // error shows that decoding stopped before it.
    QTest::newRow("UTF-8: nothing after the overflow is read")
        << utf8Mark + x10 + "x" + Hex("ff") << 1252 << 100 << 10 << 1000 << CapacityError;
    QTest::newRow("UTF-8: nothing after the NUL is read")
        << utf8Mark + "ab" + QByteArray(1, '\0') + x10 + Hex("c3") << 1252 << 100 << 10 << 1000 << "ab";
    QTest::newRow("UTF-8: valid after the NUL")
        << utf8Mark + "ab" + QByteArray(1, '\0') + QString("č").toUtf8() << 1252 << 100 << 10 << 1000 << "ab";
    // C4 needs a continuation byte and gets the NUL. The sequence is invalid before the text can
    // end, so the result is empty and not "ab".
    QTest::newRow("UTF-8: NUL cutting a sequence short")
        << utf8Mark + "ab" + Hex("c400") << 1252 << 100 << 10 << 1000 << "";
    QTest::newRow("UTF-16: a zero byte is no NUL") << Hex("fffe41004200") << 1252 << 100 << 10 << 1000 << "AB";
    // The first zero byte belongs to the unit 0041. Only the unit 0000 after it ends the text, and
    // the many x that follow do not count.
    QTest::newRow("UTF-16: a zero unit is")
        << Hex("fffe410000004200") + QByteArray(100, 'x') << 1252 << 100 << 10 << 1000 << "A";
    QTest::newRow("UTF-16 BE: line over")
        << Hex("feff") + QByteArray("\0x", 2).repeated(11) << 1252 << 100 << 10 << 1000 << CapacityError;
    QTest::newRow("932: a pair is one unit")
        << Hex("93fa").repeated(10) << 932 << 100 << 10 << 1000 << QString("日").repeated(10);
    // 98 is a lead byte but 9876 has no character, so it comes out as U+0098 and "v". Five of them
    // make 10 units against a limit of 9.
    QTest::newRow("932: undefined pair is two units")
        << Hex("9876").repeated(5) << 932 << 100 << 9 << 1000 << CapacityError;
    QTest::newRow("932: NUL after a lead byte")
        << Hex("9300") + x10 + x10 << 932 << 100 << 10 << 1000 << FromU16(u"\u0093");

    // The number of lines is the number of breaks plus one, so two breaks fill a limit of 3 and
    // the break at the end in the next row goes over it.
    QTest::newRow("lines at their capacity") << QByteArray("a\nb\nc") << 1252 << 100 << 10 << 3 << "a\r\nb\r\nc";
    QTest::newRow("a final break opens one more line")
        << QByteArray("a\nb\nc\n") << 1252 << 100 << 10 << 3 << CapacityError;
    QTest::newRow("LF CR opens two lines") << QByteArray("a\n\rb") << 1252 << 100 << 10 << 2 << CapacityError;
    QTest::newRow("CR LF opens one") << QByteArray("a\r\nb") << 1252 << 100 << 10 << 2 << "a\r\nb";
    // 1000 breaks make 1001 lines. Their 2000 characters are far below the limit in all, so it is
    // the limit on lines that is met.
    QTest::newRow("line breaks only, one over")
        << QByteArray(1000, '\n') << 1252 << 100000 << 10 << 1000 << CapacityError;
    QTest::newRow("UTF-16 BE: lines over") << Hex("feff000a000d") << 1252 << 100 << 10 << 2 << CapacityError;
    // The panel starts a paragraph at these as at a line break.
    QTest::newRow("UTF-8: a paragraph separator ends a line") << utf8Mark + x10 + Hex("e280a9")
            + x10 << 1252 << 100 << 10 << 1000 << QString(x10) + QChar(0x2029) + QString(x10);
    // The bytes are U+2029, U+FDD0 and U+FDD1. All three open a new line, so there are four lines,
    // the last one empty, against a limit of 3.
    QTest::newRow("UTF-8: paragraph separators open lines, one over")
        << utf8Mark + "a" + Hex("e280a9") + "b" + Hex("efb790") + "c" + Hex("efb791") << 1252 << 100 << 10 << 3
        << CapacityError;
    // The text keeps five characters, but each separator is counted as two: 1 + 2 + 1 + 2 + 1 = 7.
    QTest::newRow("UTF-16: a paragraph separator counts as CR LF in all")
        << Hex("fffe61002920620029206300") << 1252 << 7 << 10 << 1000 << FromU16(u"a\u2029b\u2029c");
    QTest::newRow("UTF-16: a paragraph separator counts as CR LF in all, one over")
        << Hex("fffe61002920620029206300") << 1252 << 6 << 10 << 1000 << CapacityError;
    QTest::newRow("UTF-8: lines at their capacity, NUL after") << utf8Mark + "a\rb" + QByteArray(1, '\0') + "\n\n"
                                                               << 1252 << 100 << 10 << 2 << "a\r\nb";
}

void TestTextFile::loadReadsNoFurtherThanTheTextReaches()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, codePage);
    QFETCH(int, total);
    QFETCH(int, line);
    QFETCH(int, lines);
    QFETCH(QString, outcome);
    const TextCapacity capacity{std::size_t(total), std::size_t(line), std::size_t(lines)};
    WriteFile(QStringLiteral("limits.txt"), bytes);
    // The load from the disk and the decoding in memory must come to the same outcome, so a limit
    // that only one of them keeps is found.
    QCOMPARE(LoadOutcome("limits.txt", codePage, capacity), outcome);
    QCOMPARE(DecodeOutcome(bytes, codePage, capacity), outcome);
}

void TestTextFile::piecesChangeNothing_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("mark");
    QTest::newRow("1252") << 1252 << QByteArray();
    QTest::newRow("932") << 932 << QByteArray();
    QTest::newRow("UTF-8") << 1252 << Hex("efbbbf");
    QTest::newRow("UTF-16 LE") << 1252 << Hex("fffe");
    QTest::newRow("UTF-16 BE") << 1252 << Hex("feff");
}

namespace {

// The outcome of decoding `bytes` fed in pieces of `piece` bytes, or of
// random sizes when `piece` is 0.
QString PieceOutcome(const QByteArray& bytes, int codePage, TextCapacity capacity, int piece, std::mt19937& random)
{
    try {
        TextDecoder decoder(Table(codePage), capacity);
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
        for (qsizetype at = 0; at < bytes.size();) {
            // Random pieces have 1 to 7 bytes, so marks, pairs and UTF-8 sequences are cut at
            // varying places. The last piece is whatever is left.
            const qsizetype size = std::min<qsizetype>(bytes.size() - at, piece > 0 ? piece : 1 + random() % 7);
            // False means that the text has ended and more bytes would change nothing. Feeding
            // stops there, as a load stops reading.
            if (!decoder.Feed(std::span(data + at, std::size_t(size))))
                break;
            at += size;
        }
        // Needed even if the last piece was accepted, since a CR, a lead byte or half a sequence
        // at the end of the input is settled only here. It may raise the capacity error too, so it
        // stands inside the try block.
        return QString::fromStdU16String(decoder.Finish());
    } catch (const EInvalidOperation&) {
        return CapacityError;
    }
}

} // namespace

// Random files built from the bytes that matter (NUL, CR, LF, lead and trail
// bytes, pieces of UTF-8 sequences) give the same outcome whether they are
// decoded whole, byte by byte, in pieces of random sizes, or read from the
// disk; the literal outcomes are stated by the tables above.
void TestTextFile::piecesChangeNothing()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, mark);
    // NUL is the first of these bytes, and the picks below start at index 1 to leave it out. It
    // gets a small share of its own instead.
    const QByteArray alphabet = Hex("000d0a41428193fa9fc3a4e282acf09f988080bfedff");
    // A fixed seed gives the same files in each run of the program, so a failure can be repeated.
    std::mt19937 random(20261215);
    // Rounds 0, 100, 200 and so on get the long tail, 20 of the 2000.
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = mark;
        const int length = int(random() % 40);
        for (int i = 0; i < length; ++i) {
            // Mostly text, so that NUL does not end nearly every file at once.
            const auto pick = random() % 100;
            // Out of 100 picks 60 give a byte of the alphabet other than its first, 2 give NUL and
            // 38 a letter.
            bytes += pick < 60 ? char(alphabet[1 + int(random() % (alphabet.size() - 1))])
                : pick < 62    ? '\0'
                               : char('a' + pick % 26);
        }
        // Sometimes a file far longer than any capacity, read in many pieces.
        if (round % 100 == 0)
            bytes += QByteArray(200000 + int(random() % 5), char(alphabet[1 + int(random() % (alphabet.size() - 1))]));
        // The limits are tiny, 5 to 44 in all, 1 to 12 in a line and 1 to 6 lines, so that files
        // of up to 40 bytes often run into them.
        const TextCapacity capacity{std::size_t(5 + random() % 40), std::size_t(1 + random() % 12),
                                    std::size_t(1 + random() % 6)};
        WriteFile(QStringLiteral("random.txt"), bytes);
        // One more than the size feeds everything at once. It also keeps the argument above 0 for
        // an empty file, as 0 asks for random pieces.
        const QString whole = PieceOutcome(bytes, codePage, capacity, int(bytes.size()) + 1, random);
        // The values in braces are worked out from left to right, so the random numbers are drawn
        // in a fixed order.
        const QString outcomes[] = {PieceOutcome(bytes, codePage, capacity, 1, random),
                                    PieceOutcome(bytes, codePage, capacity, 0, random),
                                    LoadOutcome("random.txt", codePage, capacity)};
        for (const QString& outcome : outcomes)
            if (outcome != whole)
                QFAIL(qPrintable(QStringLiteral("%1 with capacity %2/%3/%4: \"%5\" against \"%6\" when whole")
                                     .arg(QString::fromLatin1(bytes.left(200).toHex()))
                                     .arg(capacity.total)
                                     .arg(capacity.line)
                                     .arg(capacity.lines)
                                     .arg(outcome, whole)));
    }
}

void TestTextFile::noTrailByteIsNulOrLineBreak_data()
{
    QTest::addColumn<int>("codePage");
    for (const int codePage : {932, 936, 949, 950})
        QTest::addRow("%d", codePage) << codePage;
}

// No code page pairs a lead byte with NUL, CR or LF, so a lead byte never
// hides the end of a text or a line break from the decoding.
void TestTextFile::noTrailByteIsNulOrLineBreak()
{
    QFETCH(int, codePage);
    const AnsiCodePageTable& table = Table(codePage);
    // Bytes below 0x80 are left out because everyAnsiCodePageHasItsTable shows that none of them
    // is a lead byte.
    for (int lead = 0x80; lead < 0x100; ++lead) {
        if (!table.IsLeadByte(static_cast<unsigned char>(lead)))
            continue;
        for (const unsigned char trail : {0x00, 0x0A, 0x0D}) {
            // 0 means that the pair has no character. The decoding can then give out the lead byte
            // alone and read the second byte by itself, for which Single must return it unchanged.
            QCOMPARE(int(table.Pair(static_cast<unsigned char>(lead), trail)), 0);
            QCOMPARE(int(table.Single(trail)), int(trail));
        }
    }
}

#ifdef Q_OS_WIN

// Windows has no FIFOs or device links under a file name, and no fork: the
// rows it shares are loaded in this process, whose peak memory may stem from
// an earlier row, which can only make the bound stricter. A file that another
// program keeps writing cannot be opened at all.
void TestTextFile::hostileFileLoadsInBoundedTimeAndMemory_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("3 GB sparse") << "sparse" << "";
    QTest::newRow("a line, then 3 GB sparse") << "sparse after line" << "line\r\n";
    QTest::newRow("UTF-16 mark, then 3 GB sparse") << "sparse utf16" << "";
    // The bytes "end" lie after 3 GB of zeros. The first zero ends the text, so neither they nor
    // the invalid byte in the next row are expected to be reached.
    QTest::newRow("UTF-8 mark, 3 GB sparse, valid end") << "sparse utf8 valid" << "line\r\n";
    QTest::newRow("UTF-8 mark, 3 GB sparse, invalid end") << "sparse utf8 invalid" << "line\r\n";
    QTest::newRow("held open by a writer") << "writer" << OpenError;
    QTest::newRow("directory") << "directory" << OpenError;
}

void TestTextFile::hostileFileLoadsInBoundedTimeAndMemory()
{
    QFETCH(QString, setup);
    QFETCH(QString, outcome);
    // The name comes from the row's tag, so a file that could not be removed does not get in the
    // way of the next row.
    const QString name = QStringLiteral("hostile-%1").arg(qHash(QByteArray(QTest::currentDataTag())));
    HANDLE file = INVALID_HANDLE_VALUE;
    // A failed check inside this lambda leaves only the lambda. The test goes on, but is marked as
    // failed.
    const auto sparse = [&](const QByteArray& head, const QByteArray& tail) {
        file = ::CreateFileW(Wide(name), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(file != INVALID_HANDLE_VALUE);
        // Without the sparse mark NTFS would write 3 GB of zeros.
        DWORD returned = 0;
        ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
        DWORD written = 0;
        QVERIFY(::WriteFile(file, head.constData(), DWORD(head.size()), &written, nullptr));
        LARGE_INTEGER end{};
        // 3 GB do not fit a signed 32-bit number, so the shift is done in 64 bits.
        end.QuadPart = qint64(3) << 30;
        // The file pointer stays at the new end, so the tail is written behind the 3 GB and not
        // over the head.
        QVERIFY(::SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
        QVERIFY(::SetEndOfFile(file));
        QVERIFY(::WriteFile(file, tail.constData(), DWORD(tail.size()), &written, nullptr));
        ::CloseHandle(file);
        // Reset so that the clean-up after the load does not close the same handle twice.
        file = INVALID_HANDLE_VALUE;
    };
    if (setup == "sparse") {
        sparse(QByteArray(), QByteArray());
    } else if (setup == "sparse after line") {
        sparse("line\n", QByteArray());
    } else if (setup == "sparse utf16") {
        sparse(Hex("fffe"), QByteArray());
    } else if (setup == "sparse utf8 valid") {
        sparse(Hex("efbbbf") + "line\n", "end");
    } else if (setup == "sparse utf8 invalid") {
        sparse(Hex("efbbbf") + "line\n", Hex("ff"));
    } else if (setup == "writer") {
        WriteFile(name, "line\n");
        // Left open during the load on purpose and closed after it.
        file = OpenAsAnotherProgram(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        QVERIFY(file != INVALID_HANDLE_VALUE);
    } else if (setup == "directory") {
        QVERIFY(QDir().mkdir(name));
    }

    const long before = StatusKilobytes("VmRSS:");
    const qint64 start = ProcessCpuMs();
    const QString measured =
        LoadOutcome(name.toStdString(), 1252, {std::size_t{8} << 20, std::size_t{16} << 10, std::size_t{64} << 10});
    const qint64 elapsedMs = ProcessCpuMs() - start;
    // The difference between the highest memory use so far and the use just before the load, so
    // memory taken by the program itself is not counted.
    const long growthKilobytes = StatusKilobytes("VmHWM:") - before;
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    QFileInfo(name).isDir() ? void(QDir().rmdir(name)) : void(QFile::remove(name));

    qInfo("%s: %lld ms of processor time, peak memory %ld KB above the start", QTest::currentDataTag(), elapsedMs,
          growthKilobytes);
    QCOMPARE(measured, outcome);
    QVERIFY2(elapsedMs < 1000, qPrintable(QString::number(elapsedMs)));
    // 100 MB against a file of 3 GB: reading the file whole before decoding would go far beyond
    // this.
    QVERIFY2(growthKilobytes < 100 * 1024, qPrintable(QString::number(growthKilobytes)));
}

#else

namespace {

// A process that keeps writing `chunk` into `path` (appending, or into a FIFO
// it holds open for both ends so the reader never waits for it) until killed.
pid_t StartWriter(const QByteArray& path, const QByteArray& chunk, bool fifo)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // The writer starts with the parent's open files but opens the path itself. Append mode makes
    // each piece land at the current end of the file.
    const int fd = ::open(path.constData(), fifo ? O_RDWR : O_WRONLY | O_APPEND);
    if (fd < 0)
        ::_exit(1);
    // Ends only when a write fails for a reason other than an interrupting signal, or when the
    // test kills the process. It leaves through _exit, which skips the exit handlers inherited
    // from the test program.
    for (;;)
        if (::write(fd, chunk.constData(), size_t(chunk.size())) < 0 && errno != EINTR)
            ::_exit(1);
}

// Keeps its -1 values if the child was killed or sent no complete report, and the caller takes
// that as a load that did not end.
struct Measured {
    QString outcome;
    qint64 elapsedMs = -1;
    long growthKilobytes = -1;
};

// Loads `name` with the text panel's capacity in a child process, whose peak
// memory belongs to this load alone; a load that does not end within
// `limitMs` is killed.
Measured LoadInChild(const std::string& name, int limitMs)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    // Forked after the pipe is made, so both processes have both ends. Each closes the end it does
    // not use.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        // Read in the child, before the load, so that memory inherited from the test program does
        // not count as growth.
        const long before = StatusKilobytes("VmRSS:");
        // Processor time, not wall time: on a busy machine the child may wait
        // for a processor, which says nothing about the load.
        const qint64 start = ProcessCpuMs();
        const QString outcome =
            LoadOutcome(name, 1252, {std::size_t{8} << 20, std::size_t{16} << 10, std::size_t{64} << 10});
        const qint64 elapsed = ProcessCpuMs() - start;
        const long peak = StatusKilobytes("VmHWM:");
        // Three fields separated by blanks: time, memory and the first 40 characters of the
        // outcome. The outcome goes as hex because it may contain blanks and line breaks itself.
        const QByteArray report = QByteArray::number(elapsed) + ' ' + QByteArray::number(peak - before) + ' '
            + outcome.left(40).toUtf8().toHex();
        [[maybe_unused]] const ssize_t written = ::write(pipe[1], report.constData(), size_t(report.size()));
        ::_exit(0);
    }
    ::close(pipe[1]);
    Measured measured;
    pollfd ready{pipe[0], POLLIN, 0};
    QByteArray report;
    // poll also wakes when the child ends without writing. The report is then empty, and the
    // result keeps its -1 values without waiting for the limit.
    if (::poll(&ready, 1, limitMs) == 1) {
        char buffer[256];
        ssize_t count = 0;
        // Reads until the pipe has no writer left. This ends because the parent has closed its own
        // copy of the write end and the child closes the other by exiting.
        while ((count = ::read(pipe[0], buffer, sizeof buffer)) > 0)
            report.append(buffer, count);
    } else {
        ::kill(pid, SIGKILL);
    }
    ::close(pipe[0]);
    ::waitpid(pid, nullptr, 0);
    const QList<QByteArray> fields = report.split(' ');
    // An empty outcome still gives three fields, the last one empty, because the blank in front of
    // it is always sent.
    if (fields.size() == 3) {
        measured.elapsedMs = fields[0].toLongLong();
        measured.growthKilobytes = fields[1].toLong();
        measured.outcome = QString::fromUtf8(QByteArray::fromHex(fields[2]));
    }
    return measured;
}

} // namespace

void TestTextFile::hostileFileLoadsInBoundedTimeAndMemory_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("outcomes");

    // The name is an ordinary one in the folder and only its target is a device, so the refusal
    // has to go by the target.
    QTest::newRow("link to /dev/zero") << "zero" << QStringList{OpenError};
    QTest::newRow("link to /dev/urandom") << "urandom" << QStringList{OpenError};
    QTest::newRow("3 GB sparse") << "sparse" << QStringList{""};
    QTest::newRow("a line, then 3 GB sparse") << "sparse after line" << QStringList{"line\r\n"};
    QTest::newRow("UTF-16 mark, then 3 GB sparse") << "sparse utf16" << QStringList{""};
    QTest::newRow("UTF-8 mark, 3 GB sparse, valid end") << "sparse utf8 valid" << QStringList{"line\r\n"};
    QTest::newRow("UTF-8 mark, 3 GB sparse, invalid end") << "sparse utf8 invalid" << QStringList{"line\r\n"};
    // Whether the writer's next piece lands before the text outgrows the
    // capacity is the scheduler's choice.
    QTest::newRow("growing, one endless line") << "growing line" << QStringList{CapacityError, ChangedError};
    QTest::newRow("growing, UTF-8 mark and one endless line")
        << "growing utf8 line" << QStringList{CapacityError, ChangedError};
    QTest::newRow("growing, beyond the capacity in lines")
        << "growing lines" << QStringList{CapacityError, ChangedError};
    QTest::newRow("FIFO without a writer") << "fifo" << QStringList{OpenError};
    QTest::newRow("FIFO, endless zeros") << "fifo zeros" << QStringList{OpenError};
    QTest::newRow("FIFO, endless line") << "fifo line" << QStringList{OpenError};
    QTest::newRow("directory") << "directory" << QStringList{OpenError};
    // /proc/self belongs to whoever opens it, so the link leads to the memory of the child that
    // does the load. Its first address is not mapped, and reading there fails.
    QTest::newRow("link to memory that cannot be read") << "unreadable" << QStringList{OpenError};
    // The superuser may read a file whatever its permissions are, so the row would not fail as
    // expected there.
    if (::geteuid() != 0)
        QTest::newRow("no permission to read") << "no permission" << QStringList{OpenError};
}

void TestTextFile::hostileFileLoadsInBoundedTimeAndMemory()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, outcomes);
    const QByteArray name =
        "hostile-" + QByteArray::number(QTest::currentDataTag() ? qHash(QByteArray(QTest::currentDataTag())) : 0);
    // The resize leaves a hole that reads as zeros and takes up next to no disk space. The tail is
    // then written after it, at 3 GB.
    const auto sparse = [&](const QByteArray& head, const QByteArray& tail) {
        WriteFile(QString::fromLatin1(name), head);
        QFile file(QString::fromLatin1(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(qint64(3) << 30));
        QVERIFY(file.seek(file.size()));
        QCOMPARE(file.write(tail), tail.size());
    };
    // 0 means that no writer runs, and both the wait before the load and the clean-up go by it.
    pid_t writer = 0;
    if (setup == "zero" || setup == "urandom" || setup == "unreadable") {
        const char* target = setup == "zero" ? "/dev/zero" : setup == "urandom" ? "/dev/urandom" : "/proc/self/mem";
        QCOMPARE(::symlink(target, name.constData()), 0);
    } else if (setup == "sparse") {
        sparse(QByteArray(), QByteArray());
    } else if (setup == "sparse after line") {
        sparse("line\n", QByteArray());
    } else if (setup == "sparse utf16") {
        sparse(Hex("fffe"), QByteArray());
    } else if (setup == "sparse utf8 valid") {
        sparse(Hex("efbbbf") + "line\n", "end");
    } else if (setup == "sparse utf8 invalid") {
        sparse(Hex("efbbbf") + "line\n", Hex("ff"));
    } else if (setup == "growing line") {
        WriteFile(QString::fromLatin1(name), "x");
        writer = StartWriter(name, QByteArray(65536, 'x'), false);
    } else if (setup == "growing utf8 line") {
        WriteFile(QString::fromLatin1(name), Hex("efbbbf") + "x");
        // "č" takes two bytes in UTF-8, so a piece has 65536 bytes and ends between characters.
        // The file stays valid however often the piece is appended.
        writer = StartWriter(name, QString("č").repeated(32768).toUtf8(), false);
    } else if (setup == "growing lines") {
        // 8388608 lines, about 42 MB, against a limit of 65536 lines. The file is over the
        // capacity before the writer adds anything.
        WriteFile(QString::fromLatin1(name), QByteArray("line\n").repeated(8 << 20));
        writer = StartWriter(name, QByteArray("line\n").repeated(10000), false);
    } else if (setup.startsWith("fifo")) {
        // Without a writer an ordinary open for reading would wait here, so the "fifo" row also
        // shows that the load does not hang.
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        if (setup == "fifo zeros")
            writer = StartWriter(name, QByteArray(65536, '\0'), true);
        else if (setup == "fifo line")
            writer = StartWriter(name, QByteArray(65536, 'x'), true);
        // The writer holds the FIFO open and has filled it before the load.
        if (writer != 0)
            QThread::msleep(200);
    } else if (setup == "directory") {
        QVERIFY(QDir().mkdir(QString::fromLatin1(name)));
    } else if (setup == "no permission") {
        WriteFile(QString::fromLatin1(name), "secret");
        // The owner keeps the right to delete the file, which depends on the folder, so the
        // clean-up below still works.
        QCOMPARE(::chmod(name.constData(), 0), 0);
    }

    // A growing file has grown by a whole piece before the load: a writer that
    // a busy machine has not scheduled yet would leave a short file that
    // loads as it is, and the test would say nothing about growth.
    if (setup.startsWith("growing")) {
        // The size is taken after the writer has started, so it may already include some pieces.
        // The wait asks for 65536 bytes more than that.
        const qint64 start = QFileInfo(QString::fromLatin1(name)).size();
        QElapsedTimer waited;
        waited.start();
        while (QFileInfo(QString::fromLatin1(name)).size() < start + 65536 && waited.elapsed() < 10000)
            QThread::msleep(5);
    }
    const Measured measured = LoadInChild(name.toStdString(), 10000);
    if (writer != 0) {
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
    }
    // Removing a link removes the link and not its target, so the rows for devices need no case of
    // their own.
    QFileInfo(QString::fromLatin1(name)).isDir() ? void(QDir().rmdir(QString::fromLatin1(name)))
                                                 : void(QFile::remove(QString::fromLatin1(name)));

    qInfo("%s: %lld ms of processor time, peak memory %ld KB above the start", QTest::currentDataTag(),
          measured.elapsedMs, measured.growthKilobytes);
    // Checked first, because without a report the other values say nothing.
    QVERIFY2(measured.elapsedMs >= 0, "the load did not end within 10 s");
    QVERIFY2(outcomes.contains(measured.outcome), qPrintable(measured.outcome));
    QVERIFY2(measured.elapsedMs < 1000, qPrintable(QString::number(measured.elapsedMs)));
    QVERIFY2(measured.growthKilobytes < 100 * 1024, qPrintable(QString::number(measured.growthKilobytes)));
}

#endif

#ifdef Q_OS_WIN

// The class declares these slots on every platform, so Windows needs a body for them even if there
// is nothing to test.
void TestTextFile::fileThatIsNoRegularOneIsRefusedUnread_data()
{
}
void TestTextFile::fileThatIsNoRegularOneIsRefusedUnread()
{
    QSKIP("a pipe or a device has no name in a folder on Windows");
}

void TestTextFile::fileChangedWhileReadIsRefused_data()
{
}
void TestTextFile::fileChangedWhileReadIsRefused()
{
    QSKIP("on Windows nobody can write the file while it is open for reading");
}

void TestTextFile::editorSavesDuringLoadsGiveOneWholeVersion()
{
    QSKIP("on Windows nobody can rename over the file while it is open for reading");
}

#else

namespace {

// A descriptor that is closed with its holder.
struct Descriptor {
    // -1 stands for no descriptor, so a holder that was never filled closes nothing. A copy would
    // close the same number a second time, so holders stay where they are declared.
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

void TestTextFile::fileThatIsNoRegularOneIsRefusedUnread_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("named");
    QTest::newRow("FIFO whose writer has data waiting") << "fifo with data" << "pojmenovaná roura (FIFO)";
    QTest::newRow("FIFO without a writer") << "fifo" << "pojmenovaná roura (FIFO)";
    QTest::newRow("socket") << "socket" << "soket";
    QTest::newRow("link to a character device") << "device" << "znakové zařízení";
}

// A FIFO's data belongs to whoever reads it: the load must take none of it,
// and must say why the panel shows nothing new.
void TestTextFile::fileThatIsNoRegularOneIsRefusedUnread()
{
    QFETCH(QString, kind);
    QFETCH(QString, named);
    const QString name = QStringLiteral("special.txt");
    // A row that failed half way leaves its special file behind, and mkfifo, bind and symlink all
    // refuse a name that exists.
    QFile::remove(name);
    const QByteArray name8 = QFile::encodeName(name);
    Descriptor writer;
    Descriptor socket;
    const QByteArray waiting = "data waiting for its reader\n";
    if (kind.startsWith("fifo")) {
        QCOMPARE(::mkfifo(name8.constData(), 0600), 0);
        if (kind == "fifo with data") {
            // Read and write at once, so that the open needs no reader and
            // the data stays in the FIFO for whoever reads next.
            writer.fd = ::open(name8.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            QVERIFY(writer.fd >= 0);
            QCOMPARE(::write(writer.fd, waiting.constData(), size_t(waiting.size())), ssize_t(waiting.size()));
        }
    } else if (kind == "socket") {
        socket.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(socket.fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address has room for about a hundred characters. The short relative name fits, where
        // the full path of the temporary directory might not. bind then creates the name in the
        // folder.
        std::strcpy(address.sun_path, name8.constData());
        QCOMPARE(::bind(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    } else {
        QCOMPARE(::symlink("/dev/zero", name8.constData()), 0);
    }

    QString message;
    try {
        LoadTextFile(name8.toStdString(), Table(1252));
        QFAIL("the load took it");
    } catch (const EFOpenError& error) {
        message = QString::fromStdU16String(error.Message());
    }
    // The message has to name the kind of file and say that nothing was read, with the path in
    // full although the load was given a relative name.
    QCOMPARE(message,
             QStringLiteral("Soubor „%1“ se nepodařilo načíst: není to obyčejný soubor, ale %2. "
                            "Nic se z něj nečetlo.")
                 .arg(QDir::current().absoluteFilePath(name), named));
    if (writer.fd >= 0) {
        char buffer[256];
        // The descriptor does not block, so if the load had taken the data this read would return
        // -1 at once. The count is then raised to 0 and the comparison fails with an empty text.
        const ssize_t count = ::read(writer.fd, buffer, sizeof buffer);
        QCOMPARE(QByteArray(buffer, int(std::max<ssize_t>(count, 0))), waiting);
    }
    QFile::remove(name);
}

void TestTextFile::fileChangedWhileReadIsRefused_data()
{
    QTest::addColumn<QByteArray>("original");
    // The number of bytes already read when the change is made, or -1 for none. The other program
    // thus acts at an exact point without timing.
    QTest::addColumn<int>("changeAt");
    QTest::addColumn<QByteArray>("rewritten");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("outcome");

    // 14 bytes a line give 280000 bytes, which is four pieces of 65536 and a rest, so there are
    // reads before and after a change at 65536.
    const QByteArray lines = QByteArray("radek textu.\r\n").repeated(20000);
    const QByteArray sameSize = QByteArray("jiny text...\r\n").repeated(20000);
    // The row with the same size is worth something only if the sizes are equal, since the size
    // alone must not be enough to notice that change.
    QVERIFY(lines.size() == sameSize.size() && lines.size() > 3 * 65536);
    const QString whole = QString::fromLatin1(lines);
    const int end = int(lines.size());
    QTest::newRow("unchanged") << lines << -1 << QByteArray() << "" << whole;
    QTest::newRow("shortened between open and read")
        << lines << 0 << QByteArray("krátký") << "in place" << ChangedError;
    // 70000 bytes reach past the first piece, so the next read still gets data and does not simply
    // find the end of the file.
    QTest::newRow("rewritten after the first piece, shorter")
        << lines << 65536 << lines.left(70000) << "in place" << ChangedError;
    QTest::newRow("rewritten after the first piece, same size")
        << lines << 65536 << sameSize << "in place" << ChangedError;
    QTest::newRow("grown after the first piece") << lines << 65536 << lines + "konec" << "in place" << ChangedError;
    // All the bytes have been read by now, and only the read that would find the end is left. A
    // change at this point still has to be noticed.
    QTest::newRow("emptied after the last piece") << lines << end << QByteArray() << "in place" << ChangedError;
    QTest::newRow("small file, rewritten before its end is seen")
        << QByteArray("text") << 4 << QByteArray("jiný") << "in place" << ChangedError;
    // An editor's save: the new version goes to a file of its own, renamed
    // over the name. The file being read keeps the whole old version.
    QTest::newRow("renamed over between open and read")
        << lines << 0 << QByteArray("krátký") << "renamed over" << whole;
    QTest::newRow("renamed over after the first piece, same size")
        << lines << 65536 << sameSize << "renamed over" << whole;
    QTest::newRow("renamed over after the last piece") << lines << end << QByteArray() << "renamed over" << whole;
    QTest::newRow("small file, renamed over before its end is seen")
        << QByteArray("text") << 4 << QByteArray("jiný") << "renamed over" << "text";
    // Editors that keep a backup rename the old file away first.
    QTest::newRow("renamed away, new file under the name") << lines << 65536 << sameSize << "renamed away" << whole;
    // A further link and, in the next row, new permissions change what the file system records
    // about the file but not its content, so neither may make the load fail.
    QTest::newRow("linked to another name") << lines << 65536 << QByteArray() << "linked" << whole;
    QTest::newRow("made read-only") << lines << 65536 << QByteArray() << "made read-only" << whole;
}

// A file rewritten in place while it is read would show parts of two texts,
// or a text cut short, as if the file held it.
void TestTextFile::fileChangedWhileReadIsRefused()
{
    QFETCH(QByteArray, original);
    QFETCH(int, changeAt);
    QFETCH(QByteArray, rewritten);
    QFETCH(QString, how);
    QFETCH(QString, outcome);
    const QString name = QStringLiteral("changing.txt");
    // link fails if the new name exists, so what an earlier row left has to go first.
    QFile::remove(QStringLiteral("changing.txt~"));
    WriteFile(name, original);
    // Written an hour ago, so that a rewrite within one tick of the file
    // system's clock still moves its times.
    const timespec anHourAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, "changing.txt", anHourAgo, 0), 0);

    QList<qsizetype> readsBefore;
    bool made = false;
    // The load calls this before each read with the number of bytes read so far. The row's change
    // is made at the one count it names.
    const BeforeRead change = [&](std::size_t bytesRead) {
        // Kept so that the test can tell a change that was survived from one that never happened
        // because no read began at that count.
        readsBefore << qsizetype(bytesRead);
        if (qsizetype(bytesRead) != changeAt)
            return;
        if (how == "linked") {
            made = ::link("changing.txt", "changing.txt~") == 0;
            return;
        }
        if (how == "made read-only") {
            made = ::chmod("changing.txt", 0444) == 0;
            return;
        }
        // After this rename the name is free, and the open below creates a new file under it,
        // while the load goes on with the old one.
        if (how == "renamed away" && ::rename("changing.txt", "changing.txt~") != 0)
            return;
        // In place, as an editor that saves over the file does, or into a
        // file of its own under the name at last.
        const char* writtenTo = how == "renamed over" ? "changing.new" : "changing.txt";
        // If the name still belongs to the file being read, O_TRUNC empties that very file. This
        // is what sets "in place" apart from the other ways.
        const int fd = ::open(writtenTo, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        // A short write does not count as made, as the file would then hold something other than
        // the row says.
        made = ::write(fd, rewritten.constData(), size_t(rewritten.size())) == ssize_t(rewritten.size());
        ::close(fd);
        if (how == "renamed over")
            made = made && ::rename("changing.new", "changing.txt") == 0;
    };
    QString loaded;
    try {
        loaded = QString::fromStdU16String(LoadTextFile("changing.txt", Table(1250), {}, change));
    } catch (const EReadError& error) {
        // Compared here, where the message is at hand. Only the marker is passed on to the common
        // check below.
        QCOMPARE(QString::fromStdU16String(error.Message()),
                 QStringLiteral("Soubor „%1“ se nepodařilo načíst: během čtení ho jiný program změnil.")
                     .arg(QDir::current().absoluteFilePath(name)));
        loaded = ChangedError;
    }
    if (changeAt >= 0)
        QVERIFY2(readsBefore.contains(changeAt) && made, "the change was never made");
    QCOMPARE(loaded, outcome);
    QFile::remove(QStringLiteral("changing.txt~"));
    // The row "made read-only" leaves a file that the next WriteFile could not open for writing.
    QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner);
}

// An editor saving again and again while the file is loaded: each load gives
// one of its versions whole, however the renames fall between its reads.
void TestTextFile::editorSavesDuringLoadsGiveOneWholeVersion()
{
    QStringList versions;
    QList<QByteArray> versionBytes;
    for (int version = 0; version < 5; ++version) {
        // Lengths differ and reach beyond one piece of the load.
        const QByteArray line = QStringLiteral("verze %1 souboru\r\n").arg(version).toLatin1();
        // A line has 17 bytes, so the versions run from 136000 to 238000 bytes. All of them go
        // past the first piece, where the wait below is placed.
        versionBytes << line.repeated(8000 + 1500 * version);
        versions << QString::fromLatin1(versionBytes.last());
    }
    WriteFile(QStringLiteral("uvod.txt"), versionBytes.first());

    std::atomic<int> saves{0};
    std::atomic<bool> stop{false};
    std::thread editor([&] {
        // Starts with version 1, because version 0 is already under the name, and goes round
        // through all five until it is told to stop.
        for (int version = 1; !stop; version = (version + 1) % int(versionBytes.size())) {
            const QByteArray& bytes = versionBytes[version];
            const int fd = ::open("uvod.new", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0)
                break;
            const bool whole = ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
            ::close(fd);
            // A failed save ends the thread. The loads after that wait in vain and are not counted
            // as having a save, so the test fails instead of passing without any.
            if (!whole || ::rename("uvod.new", "uvod.txt") != 0)
                break;
            // Counted only after the rename, so whoever sees the new number can rely on the new
            // version being under the name.
            ++saves;
        }
    });
    // Each load waits after its first piece until the editor has saved once
    // more, so that every load has a rename inside it.
    const BeforeRead waitForASave = [&](std::size_t bytesRead) {
        if (bytesRead != 65536)
            return;
        const int seen = saves;
        QElapsedTimer waited;
        waited.start();
        // The limit keeps the test from hanging if the editor has given up.
        while (saves == seen && waited.elapsed() < 10000)
            std::this_thread::yield();
    };
    QStringList outcomes;
    int loadsWithASave = 0;
    for (int load = 0; load < 50; ++load) {
        const int before = saves;
        // Errors are collected as texts and nothing is checked in this loop: leaving the function
        // with the thread still running would destroy it unjoined, which ends the whole program.
        try {
            const QString text = QString::fromStdU16String(LoadTextFile("uvod.txt", Table(1250), {}, waitForASave));
            // A text that equals none of the versions is reported with its beginning only, as the
            // whole would be hundreds of thousands of characters.
            outcomes << (versions.contains(text) ? QStringLiteral("whole") : QStringLiteral("torn: ") + text.left(40));
        } catch (const EFOpenError& error) {
            outcomes << QString::fromStdU16String(error.Message());
        } catch (const EReadError& error) {
            outcomes << QString::fromStdU16String(error.Message());
        }
        loadsWithASave += saves != before;
    }
    stop = true;
    editor.join();
    // Shows that a save was completed during each load. Without this, fifty whole texts would
    // prove nothing about renames between reads.
    QCOMPARE(loadsWithASave, 50);
    QCOMPARE(outcomes, QStringList(50, QStringLiteral("whole")));
}

#endif

// Creates a QCoreApplication but no graphical one, so the tests run without a display.
QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_core_text_file.moc"
