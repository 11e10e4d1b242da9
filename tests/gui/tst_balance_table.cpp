/*
 * Drives the chart's menu and the table of balances as a user would, then checks what is shown,
 * what reaches the clipboard and what lands in files. A test fills the boxes with SetInputs,
 * presses Calculate and opens the dialog through OpenTable, which gives null until a calculation
 * has completed. Modal windows block the calling code, so their answers are armed as polling
 * timers before the call that opens them. Tests of saving also compare the names in the folder, to
 * catch leftover files. The Linux helpers make a save fail and undo their changes in their
 * destructors.
 */
#include "CalculationInputs.h"
#include "ProcessUsage.h"
#include "TestMain.h"
#include "WindowFixture.h"

#include "CalculationProgress.h"
#include "ChartMenu.h"
#include "ProgressWindow.h"
#include "Unit1.h"
#include "gui/BalanceTableDialog.h"
#include "gui/BalanceTableModel.h"
#include "gui/SaveFile.h"
#include "gui/TApplication.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>
#include <QXmlStreamReader>

#include <functional>
#include <optional>
#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif
#ifdef Q_OS_LINUX
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

// The chart's menu and the table of balances: the rows of the last completed
// calculation, by keys and by mouse, copied and saved.
class TestBalanceTable : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void lastRowIsTheResult_data();
    void lastRowIsTheResult();
    void hugeTableOpensAndScrollsWithoutHoldingItsRows();
    void menuItemsWaitForACalculation();
    void menuAndDialogByKeys();
    void chartIsNotWhereTheFocusStarts();
    void resultAndChartLeaveAsShown();
    void saveDialogsOpenWhereUsersLook_data();
    void saveDialogsOpenWhereUsersLook();
    void csvAndClipboardFollowTheLocale_data();
    void csvAndClipboardFollowTheLocale();
    void failedSaveLeavesNothingHalfWritten_data();
    void failedSaveLeavesNothingHalfWritten();
    void saveOnAFullDiskKeepsTheOldFile_data();
    void saveOnAFullDiskKeepsTheOldFile();
    void replacedFileKeepsItsModeAndOwner_data();
    void replacedFileKeepsItsModeAndOwner();
    void longSaveAsksFirstAndCanBeStopped();
    void copyTakesTheWholeTableUnlessRowsAreChosen_data();
    void copyTakesTheWholeTableUnlessRowsAreChosen();
    void copyOverTheLimitSaysHowManyRows();
    void longCopyOrSaveShowsProgress_data();
    void longCopyOrSaveShowsProgress();
    void csvReadsTheSameInPython_data();
    void csvReadsTheSameInPython();
    void csvReadsTheSameInCalc_data();
    void csvReadsTheSameInCalc();
    void goToRowGoesThereEveryTime();
    void accessKeysAreUnique();
    void rowsOfAnUnfinishedPressAreMarked_data();
    void rowsOfAnUnfinishedPressAreMarked();
};

namespace {

// Null while the action is disabled, which lets a test check for the absence of a table with the
// same helper. Triggering a disabled action would do nothing and leave Dialog() to report whatever
// it held before.
BalanceTableDialog* OpenTable()
{
    ChartMenu* menu = ChartMenu::Of(Form1);
    if (!menu->TableAction()->isEnabled())
        return nullptr;
    menu->TableAction()->trigger();
    return menu->Dialog();
}

// What the view shows in a cell of the table's row `row`, brought into view
// as the keys bring it.
QString Cell(BalanceTableDialog* dialog, qint64 row, int column)
{
    // A row that could not be reached gives a text that matches no expected value, so the failed
    // comparison names the row. The cell is read through the view's current index, because the
    // view holds only a part of a long table and its index rows need not equal the table's row
    // numbers.
    dialog->ShowRow(row);
    if (dialog->CurrentRow() != row)
        return QStringLiteral("(row %1 not shown)").arg(row);
    return dialog->View()->currentIndex().siblingAtColumn(column).data().toString();
}

// Runs `action` on the first visible top-level widget of type W, polled from
// the event loop of whatever modal dialog is open by then.
template <class W>
void WhenShown(std::function<void(W*)> action)
{
    // The timer belongs to the application and lives until it has found its window, so arm it only
    // for one that is sure to open; otherwise it would answer a window of a later test. It is
    // stopped before the action, as the action may run an event loop that would fire it again.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* w = qobject_cast<W*>(widget);
            if (w && w->isVisible()) {
                poll->stop();
                poll->deleteLater();
                action(w);
                return;
            }
        }
    });
    poll->start(10);
}

// Call this before the step that opens the dialog, since that step returns only after the dialog
// is closed. QFileDialog makes accept() protected, so it is called through the base class, where
// it is public; being virtual, it still runs the file dialog's own version.
void AnswerFileDialog(const QString& path)
{
    WhenShown<QFileDialog>([path](QFileDialog* dialog) {
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
    });
}

void AnnounceLocale(const QByteArray& locale)
{
#ifdef Q_OS_WIN
    // Windows keeps the number format in the user's regional settings.
    const wchar_t* separator = locale.startsWith("cs_CZ") ? L"," : L".";
    QVERIFY(::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator));
#else
    qputenv("LC_ALL", locale);
#endif
    // The event is sent and not posted, so the application object has dealt with the change before
    // the caller goes on.
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(Application, &change);
}

QString ClickButton(BalanceTableDialog* dialog, const QString& text)
{
    // The text is compared with its "&" access key marker. The result is the text itself when the
    // button was found, so a QCOMPARE against the label fails with a message that names the
    // missing button. A click that opens a modal dialog returns only once that dialog is closed.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text) {
            button->click();
            return text;
        }
    return QStringLiteral("(no button %1)").arg(text);
}

// The whole table as the copy gives it: the header, then every row.
QString WholeTable(BalanceTableDialog* dialog)
{
    // Put together from the model row by row, without the view or its selection, as a measure
    // independent of the code that copies. A newline ends the header and each row, so a table of
    // 11 rows gives 12 lines.
    QStringList lines;
    QStringList header;
    for (int column = 0; column < dialog->Model()->columnCount(); ++column)
        header << dialog->Model()->headerData(column, Qt::Horizontal).toString();
    lines << header.join('\t');
    for (qint64 row = 0; row < dialog->Model()->TotalRows(); ++row) {
        QStringList cells;
        for (const std::u16string& cell : dialog->Model()->RowText(row))
            cells << QString::fromStdU16String(cell);
        lines << cells.join('\t');
    }
    return lines.join('\n') + '\n';
}

QStringList FilesIn(const QString& folder)
{
    // Hidden files are listed too, so that a temporary file with a leading dot left behind by a
    // save shows up. Folders are not listed. QDir sorts by name unless told otherwise, which the
    // comparisons with two names rely on.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

#ifdef Q_OS_LINUX
// An extended attribute's value, or nothing where the file has none by that
// name.
std::optional<QByteArray> Attribute(const QByteArray& path, const char* name)
{
    // A negative size covers a missing attribute as well as one that cannot be read or is longer
    // than the 4096 bytes of the buffer.
    QByteArray value(4096, '\0');
    const ssize_t size = ::getxattr(path.constData(), name, value.data(), static_cast<size_t>(value.size()));
    if (size < 0)
        return std::nullopt;
    value.resize(size);
    return value;
}

// An access list in the kernel's form, as setfacl writes it: the owner and
// `user` may read and write, the group read, others nothing. Its mask
// becomes the group's permissions in the file's mode.
QByteArray AccessList(quint32 user)
{
    QByteArray bytes;
    // Writes the low byte first, whatever the order of the machine: the value 6 in two bytes
    // becomes 06 00.
    const auto put = [&bytes](quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(char((value >> (8 * i)) & 0xFF));
    };
    const auto entry = [&put](quint16 tag, quint16 permissions, quint32 id) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    };
    // Stands in the entries that name no particular user. Only the second entry carries a real id.
    constexpr quint32 Nobody = 0xFFFFFFFF;
    // The header takes 4 bytes and an entry 2 + 2 + 4 = 8, so the list has 4 + 5 * 8 = 44 bytes.
    // The entries come in ascending order of their tags, and an entry for a named user requires a
    // mask. The mask is 6, so a file with this list shows mode 0660, although the group's own
    // entry allows reading only.
    put(2, 4);
    entry(0x01, 6, Nobody);
    entry(0x02, 6, user);
    entry(0x04, 4, Nobody);
    entry(0x10, 6, Nobody);
    entry(0x20, 0, Nobody);
    return bytes;
}

// Root writes into a read-only folder anyway; without the capabilities that
// let it override permissions it is refused as anyone else is.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride()
    {
        // For anyone but root there is nothing to drop. There, and where the current sets cannot
        // be read, changed_ stays false and the destructor leaves the process as it is.
        if (::geteuid() != 0 || ::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        // This version of the call takes 64 capability bits as two 32-bit halves, hence two
        // elements; the three dropped here have numbers below 32 and lie in the first.
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // Only the effective set is reduced. The permitted set keeps the capabilities, and that is
        // what allows the destructor to raise them again.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        changed_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutPermissionOverride()
    {
        if (changed_)
            ::syscall(SYS_capset, &header_, saved_);
    }

private:
    // The process id 0 means the calling thread, so the work that is to be refused has to run on
    // this same thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool changed_ = false;
};

// Writing beyond `bytes` fails as on a full disk; for root as for anyone.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The default action of this signal ends the process. Ignored, it lets the write fail with
        // an error that the save can report, so it has to be set before the limit.
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Only the soft limit is lowered. The hard one stays, so the old value can be set again
        // without any privilege.
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        // Put back after the limit, so that no write in between can meet the limit with the
        // signal's default action. Both are settings of the whole process, which is why an object
        // of this class should live only as long as the save.
        std::signal(SIGXFSZ, previousSignal_);
    }

private:
    rlimit saved_{};
    void (*previousSignal_)(int) = nullptr;
};
#endif

// A number's exact decimal value in one spelling: the sign, the digits
// without leading or trailing zeros and the power of ten of the last one
// ("-15e-1" for "-1,50"). Empty for anything but a plain decimal number with
// `mark` as its decimal mark, such as a number with a thousands separator.
QString ExactDecimal(const QString& text, QChar mark)
{
    // The mark is escaped because a bare point in the pattern would match any character. A
    // thousands separator fits nowhere in the pattern, so "1 234,5" gives no match and an empty
    // result.
    const QRegularExpression number(QStringLiteral("^(-?)([0-9]+)(?:%1([0-9]+))?(?:[eE]([-+]?[0-9]+))?$")
                                        .arg(QRegularExpression::escape(QString(mark))));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return {};
    // The digits before and after the mark are joined and the exponent pays for the fraction:
    // "1.5E20" gives digits 15 and exponent 20 - 1 = 19, so "15e19". Without an exponent part the
    // captured text is empty and converts to 0.
    QString digits = match.captured(2) + match.captured(3);
    int exponent = match.captured(4).toInt() - int(match.captured(3).size());
    // "0,1" is joined to "01" and becomes "1" with exponent -1. The last digit is kept, so that a
    // zero does not turn into an empty string.
    while (digits.size() > 1 && digits.startsWith('0'))
        digits.remove(0, 1);
    // Zero returns before the next loop, which would take away its only digit. It has no sign or
    // exponent, so "0", "-0" and "0,00" compare equal.
    if (digits == "0")
        return QStringLiteral("0");
    // A zero taken off the end raises the exponent by one: "-1,50" has digits 150 and exponent -2,
    // which becomes 15 and -1.
    while (digits.endsWith('0')) {
        digits.chop(1);
        ++exponent;
    }
    return match.captured(1) + digits + 'e' + QString::number(exponent);
}

// The fields of a line of CSV, a quoted one unquoted.
QStringList CsvFields(const QString& line, QChar separator)
{
    // There is one empty field from the start, so an empty line has one field and a separator at
    // the end of a line opens a last, empty one.
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // The doubled quote has to be tested before the single one, which would switch the quoting
        // off and on and lose the character. The index moves past the second quote as it is added.
        if (quoted && line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"')
            fields.last() += line[++i];
        else if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == separator && !quoted)
            fields << QString();
        else
            fields.last() += line[i];
    }
    return fields;
}

// A cell with neither a type nor a text counts as empty when the rows are trimmed.
struct SheetCell {
    QString type;  // office:value-type: "string", "float"...
    QString value; // office:value of a number
    QString text;
};

// The first sheet of a flat OpenDocument spreadsheet, cell by cell, with the
// repeats that the format folds identical neighbours into spelled out, and
// the empty cells and rows after the last filled one left off.
QList<QList<SheetCell>> ReadFlatSpreadsheet(const QString& path, QString& error)
{
    // Elements are recognised by namespace and local name, so the prefixes that the writer of the
    // file chose do not matter.
    static const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    static const QString table = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    static const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    QList<QList<SheetCell>> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return rows;
    }
    QXmlStreamReader xml(&file);
    // Counts the tables begun. The loop ends when a second one starts, so further sheets are not
    // read.
    int tables = 0;
    int rowRepeats = 1;
    while (!xml.atEnd() && tables <= 1) {
        xml.readNext();
        if (xml.isStartElement() && xml.namespaceUri() == table && xml.name() == u"table") {
            ++tables;
        } else if (tables == 1 && xml.isStartElement() && xml.namespaceUri() == table && xml.name() == u"table-row") {
            rows.append(QList<SheetCell>());
            // An absent attribute converts to 0 and is raised to 1. The copies are made at the end
            // of the row, when its cells are known: a count of 3 adds two copies to the row
            // already there.
            rowRepeats = qMax(1, xml.attributes().value(table, QLatin1String("number-rows-repeated")).toInt());
        } else if (tables == 1 && xml.isEndElement() && xml.namespaceUri() == table && xml.name() == u"table-row") {
            // A sheet ends in a block of empty rows as long as the sheet.
            if (!rows.last().isEmpty())
                for (int copy = 1; copy < rowRepeats; ++copy)
                    rows.append(rows.last());
        } else if (tables == 1 && xml.isStartElement() && xml.namespaceUri() == table
                   && (xml.name() == u"table-cell" || xml.name() == u"covered-table-cell")) {
            SheetCell cell;
            cell.type = xml.attributes().value(office, QLatin1String("value-type")).toString();
            cell.value = xml.attributes().value(office, QLatin1String("value")).toString();
            // The count is read now, before the loop below moves the reader on to the elements
            // inside the cell.
            const int repeats =
                qMax(1, xml.attributes().value(table, QLatin1String("number-columns-repeated")).toInt());
            const QStringView name = xml.name();
            // Reads on to the end of the cell. A cell may hold several paragraphs, which are
            // joined by newlines; child elements such as spans inside a paragraph add their text
            // to it.
            while (!xml.atEnd() && !(xml.isEndElement() && xml.name() == name)) {
                xml.readNext();
                if (xml.isStartElement() && xml.namespaceUri() == text && xml.name() == u"p")
                    cell.text += (cell.text.isEmpty() ? QString() : QStringLiteral("\n"))
                        + xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
            // Empty cells between filled ones have to keep their number, or the cells after them
            // would move to the wrong column. Only an empty run of more than 1024 is cut to one
            // cell, and the trimming below takes that one off if it ends the row.
            const bool empty = cell.type.isEmpty() && cell.text.isEmpty();
            // Likewise a row ends in empty cells as wide as the sheet.
            for (int copy = 0; copy < (empty && repeats > 1024 ? 1 : repeats); ++copy)
                rows.last().append(cell);
        }
    }
    // The caller's string is left alone when all went well, so it has to be empty before the call
    // to be of use as a sign of success.
    if (xml.hasError())
        error = xml.errorString();
    // Cells are trimmed first, since a row of empty cells only then counts as an empty row. Empty
    // rows between filled ones stay, so that row numbers still match the lines of the CSV.
    for (QList<SheetCell>& row : rows)
        while (!row.isEmpty() && row.last().type.isEmpty() && row.last().text.isEmpty())
            row.removeLast();
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

} // namespace

// QtTest runs this after a test function or one of its data rows. A fixture local to the test has
// been destroyed by then and has set Form1 to null, so the null check has to come before the menu
// is asked for.
void TestBalanceTable::cleanup()
{
    if (ChartMenu* menu = Form1 ? ChartMenu::Of(Form1) : nullptr)
        if (BalanceTableDialog* dialog = menu->Dialog())
            delete dialog;
}

void TestBalanceTable::lastRowIsTheResult_data()
{
    // The helper adds the columns that SetInputsFromRow reads, so the values of a row start with
    // the inputs: deposit, rate, length, period of deposits, yearly crediting and length in years.
    // The two columns added here follow them.
    AddInputColumns();
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("firstRows");
    // Row 0, then row 1; "*" where only the arithmetic itself can tell the digits.
    QTest::newRow("once, yearly") << "10" << "10" << "10" << Once << true << true << 11
                                  << QStringList{"Začátek", "10", "0", "10", "0", "10",
                                                 "1 rok",   "0",  "1", "10", "1", "11"};
    QTest::newRow("once, monthly") << "10" << "10" << "10" << Once << false << true << 11
                                   << QStringList{"Začátek", "10", "0", "10", "0", "10",
                                                  "1 rok",   "0",  "*", "10", "*", "*"};
    QTest::newRow("yearly, yearly") << "10" << "10" << "10" << Yearly << true << true << 11
                                    << QStringList{"Začátek", "0",  "0", "0",  "0", "0",
                                                   "1 rok",   "10", "1", "10", "1", "11"};
    QTest::newRow("yearly, monthly") << "10" << "10" << "10" << Yearly << false << true << 11
                                     << QStringList{"Začátek", "0",   "0", "0",   "0", "0",
                                                    "1 rok",   "120", "*", "120", "*", "*"};
    // Twelve deposits of 10 make 120 in the first year. The year's 10 % is credited once on all of
    // it, 12, so the balance is 132.
    QTest::newRow("monthly, yearly") << "10" << "10" << "10" << Monthly << true << true << 11
                                     << QStringList{"Začátek", "0",   "0",  "0",   "0",  "0",
                                                    "1 rok",   "120", "12", "120", "12", "132"};
    QTest::newRow("monthly, monthly") << "10" << "10" << "10" << Monthly << false << true << 11
                                      << QStringList{"Začátek", "0",   "0", "0",   "0", "0",
                                                     "1 rok",   "120", "*", "120", "*", "*"};
    // A length of 7 months has a row for each month, and the start makes 8. The first month's
    // interest is 1000 * 5 % / 12 = 4.1666..., shown with 12 significant digits here and 15 in the
    // balance.
    QTest::newRow("7 months")
        << "1000" << "5" << "7" << Monthly << false << false << 8
        << QStringList{
               "Začátek",         "0", "0", "0", "0", "0", "1 měsíc", "1000", "4.16666666667", "1000", "4.16666666667",
               "1004.16666666667"};
    // No full year passes in 11 months, so nothing is ever credited and the start is the only row.
    // Six cells are expected instead of twelve.
    QTest::newRow("11 months, yearly crediting")
        << "10" << "10" << "11" << Once << true << false << 1 << QStringList{"Začátek", "10", "0", "10", "0", "10"};
    // A run of 2^31 - 1 steps: hugeTableOpensAndScrollsWithoutHoldingItsRows.
}

void TestBalanceTable::lastRowIsTheResult()
{
    QFETCH(int, rows);
    QFETCH(QStringList, firstRows);
    WindowFixture window;
    SetInputsFromRow();
    // PressCalculate gives the text of the error, and an empty one when the calculation went
    // through.
    QCOMPARE(PressCalculate(), QString());
    QVERIFY(!Form1->Edit7->text().isEmpty());
    BalanceTableDialog* dialog = OpenTable();
    QVERIFY(dialog);
    QCOMPARE(dialog->Model()->TotalRows(), qint64(rows));
    // Rows count from 0, so the last is rows - 1; column 5 is the balance. The text is compared
    // and not a number, so the table and the result box must agree to the last digit shown.
    QCOMPARE(Cell(dialog, rows - 1, 5), Form1->Edit7->text());
    QStringList first;
    // The expected cells lie in one list, six to a row: cell 8 is row 1, column 2. A "*" is copied
    // to the other side and so equals itself.
    for (int cell = 0; cell < firstRows.size(); ++cell)
        first << (firstRows[cell] == "*" ? "*" : Cell(dialog, cell / 6, cell % 6));
    QCOMPARE(first, firstRows);
}

void TestBalanceTable::hugeTableOpensAndScrollsWithoutHoldingItsRows()
{
    WindowFixture window;
    // 2147483647 is the largest value of a signed 32-bit int, so row numbers and sums in the table
    // have to be kept in wider types.
    SetInputs("100", "1E-8", "2147483647", Monthly, false, false);
    QCOMPARE(PressCalculate(), QString());
    // Measured after the calculation, so that only what the table itself takes is counted.
    const long residentBefore = StatusKilobytes("VmRSS:");

    // Processor time is used in place of the clock, so that other work on the machine does not
    // count.
    qint64 cpu = ProcessCpuMs();
    BalanceTableDialog* dialog = OpenTable();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Handles the events still waiting, so that painting the first rows is part of the measured
    // opening.
    QCoreApplication::processEvents();
    const qint64 opening = ProcessCpuMs() - cpu;
    QVERIFY2(opening < 500, qPrintable(QString::number(opening)));

    // To the end by keys, then page by page back, across the edge of what
    // the view holds at once, and in jumps; each repainted before the next.
    QTableView* view = dialog->View();
    qint64 slowest = 0;
    // repaint() draws at once, while update() would leave the drawing for later and outside the
    // measurement. The slowest move is kept, since an average would hide a single long stall.
    const auto timed = [&](const std::function<void()>& move) {
        const qint64 start = ProcessCpuMs();
        move();
        view->viewport()->repaint();
        slowest = std::max(slowest, ProcessCpuMs() - start);
    };
    // Its last row is the result, as in every mode.
    timed([&] { QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier); });
    // 2147483647 months are 178956970 years and 7 months. With the start and a row for the
    // unfinished year that makes 178956972 rows.
    QCOMPARE(dialog->Model()->TotalRows(), qint64(178956972));
    QCOMPARE(dialog->CurrentRow(), qint64(178956971));
    QCOMPARE(view->currentIndex().siblingAtColumn(5).data().toString(), Form1->Edit7->text());
    QCOMPARE(view->currentIndex().siblingAtColumn(0).data().toString(), QString("178956970 let 7 měsíců"));
    // 100 * 2147483647 = 214748364700 was paid in altogether. The last row covers only 7 months,
    // hence 700 in the next check.
    QCOMPARE(view->currentIndex().siblingAtColumn(3).data().toString(), QString("214748364700"));
    QCOMPARE(view->currentIndex().siblingAtColumn(1).data().toString(), QString("700"));
    for (int i = 0; i < 20; ++i)
        timed([&] { QTest::keyClick(view, Qt::Key_PageUp); });
    // Twenty steps must go back by more than twenty rows, so a page is more than one row.
    QVERIFY(dialog->CurrentRow() < 178956971 - 20);
    for (qint64 row : {qint64(89478485), qint64(1234567), qint64(150000000)})
        timed([&] { dialog->ShowRow(row); });
    timed([&] { QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier); });
    QCOMPARE(dialog->CurrentRow(), qint64(0));
    // Down from the last row the view holds goes on to the next.
    const qint64 edge = BalanceTableModel::WindowRows - 1;
    dialog->ShowRow(edge);
    // With the first rows loaded the view's own row equals the row of the table. The key then has
    // to go beyond the rows that the view holds, which only a change of the loaded part can do.
    QCOMPARE(view->currentIndex().row(), int(edge));
    timed([&] { QTest::keyClick(view, Qt::Key_Down); });
    QCOMPARE(dialog->CurrentRow(), edge + 1);
    // Row 0 is the start, so the row with number n stands for n full years.
    QCOMPARE(view->currentIndex().siblingAtColumn(0).data().toString(),
             QString::number(edge + 1) + QStringLiteral(" let"));
    const long grown = StatusKilobytes("VmRSS:") - residentBefore;
    qInfo("processor time: opening %lld ms, slowest move %lld ms; resident memory grown by %ld kB", opening, slowest,
          grown);
    QVERIFY2(slowest < 200, qPrintable(QString::number(slowest)));
    // The limit is 64 MB. Even a single byte kept for each of the 178956972 rows would take about
    // 170 MB and fail here.
    QVERIFY2(grown < 64 * 1024, qPrintable(QString::number(grown)));
}

void TestBalanceTable::menuItemsWaitForACalculation()
{
    WindowFixture window;
    ChartMenu* menu = ChartMenu::Of(Form1);
    // Sends the signal that a menu gives before it appears, without opening the popup, which would
    // take over mouse and keys. It is sent again after each calculation below, before the actions
    // are looked at.
    QMetaObject::invokeMethod(menu->Menu(), "aboutToShow");
    QVERIFY(!menu->TableAction()->isEnabled());
    QVERIFY(!menu->CopyResultAction()->isEnabled());
    QVERIFY(!menu->SaveChartAction()->isEnabled());
    QVERIFY(menu->TargetAction()->isEnabled());
    QCOMPARE(OpenTable(), nullptr);

    // A failed calculation draws a chart but has no result nor rows.
    SetInputs("1E24", "10", "1", Once, true, true);
    // The failed press is expected to give this error. It separates the three actions: there is a
    // chart to save, but no result to copy and no table to open.
    QCOMPARE(PressCalculate(), QString("Invalid floating point operation."));
    QMetaObject::invokeMethod(menu->Menu(), "aboutToShow");
    QVERIFY(!menu->TableAction()->isEnabled());
    QVERIFY(!menu->CopyResultAction()->isEnabled());
    QVERIFY(menu->SaveChartAction()->isEnabled());

    SetInputs("10", "10", "10", Once, true, true);
    QCOMPARE(PressCalculate(), QString());
    QMetaObject::invokeMethod(menu->Menu(), "aboutToShow");
    QVERIFY(menu->TableAction()->isEnabled());
    QVERIFY(menu->CopyResultAction()->isEnabled());
    const QStringList items = [&] {
        QStringList texts;
        for (QAction* action : menu->Menu()->actions())
            texts << action->text();
        return texts;
    }();
    // The order counts as well as the wording, and so do the "&" markers of the access keys.
    QCOMPARE(items,
             (QStringList{"&Tabulka zůstatků…", "&Kopírovat výsledek", "&Uložit graf jako obrázek…",
                          "&Dopočítat k cílové částce…"}));

    // A later failure keeps the rows of the last completed calculation.
    SetInputs("1E24", "10", "1", Once, true, true);
    QCOMPARE(PressCalculate(), QString("Invalid floating point operation."));
    BalanceTableDialog* dialog = OpenTable();
    QVERIFY(dialog);
    // The table still shows the calculation before the failure: 10 at 10 % for 10 years is 10 *
    // 1.1^10 = 25.937424601, in row 10.
    QCOMPARE(Cell(dialog, 10, 5), QString("25.937424601"));
}

void TestBalanceTable::menuAndDialogByKeys()
{
    WindowFixture window;
    // Only an active window has a focus widget, so the key events below need this first.
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    SetInputs("10", "10", "10", Yearly, true, true);
    QCOMPARE(PressCalculate(), QString());

    // Tab reaches the chart after the last radio button, and leaves it for
    // the first box.
    Form1->RadioButton7->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Form1->Image1);
    // Both ways to ask for a context menu by keyboard are tried. The menu is closed again after
    // each, so that the second is not sent to a menu that is still open.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_F10, Qt::ShiftModifier}, {Qt::Key_Menu, Qt::NoModifier}}) {
        QTest::keyClick(Form1->Image1, key, modifiers);
        QMenu* menu = ChartMenu::Of(Form1)->Menu();
        QTRY_VERIFY(menu->isVisible());
        // The first item is already chosen when the menu opens by keys, so Return alone opens the
        // table further down.
        QCOMPARE(menu->activeAction(), ChartMenu::Of(Form1)->TableAction());
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
    }
    QTest::keyClick(Form1->Image1, Qt::Key_F10, Qt::ShiftModifier);
    QMenu* menu = ChartMenu::Of(Form1)->Menu();
    QTRY_VERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Return);
    BalanceTableDialog* dialog = ChartMenu::Of(Form1)->Dialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QString("Tabulka zůstatků"));
    // The link to the main window is what the window system goes by to keep the dialog above it.
    QCOMPARE(dialog->windowHandle()->transientParent(), Form1->windowHandle());
    // The focus arrives with events from the window system, so the check is repeated for a while
    // and not made once.
    QTRY_COMPARE(QApplication::focusWidget(), dialog->View());
    QCOMPARE(dialog->View()->model()->headerData(4, Qt::Horizontal).toString(), QString("Úroky celkem"));

    // Down twice, Shift+Down: rows 2 and 3 selected; Ctrl+C copies them.
    QTableView* view = dialog->View();
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // Deposits of 10 a year at 10 %: after the first year there are 11, the second year earns 10 %
    // of 21 = 2.1 and ends at 23.1, the third earns 10 % of 33.1 = 3.31 and ends at 36.41. No
    // header is copied, since rows were chosen.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString("2 roky\t10\t2.1\t20\t3.1\t23.1\n3 roky\t10\t3.31\t30\t6.41\t36.41\n"));

    // Escape closes the dialog, the main window takes the keys again.
    QTest::keyClick(view, Qt::Key_Escape);
    QTRY_VERIFY(!dialog->isVisible());
}

void TestBalanceTable::chartIsNotWhereTheFocusStarts()
{
    WindowFixture window;
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    // The chart takes the focus by Tab, so it could also get it when the window opens; the first
    // box has to keep it.
    QCOMPARE(QApplication::focusWidget(), Form1->Edit1);
    // Backwards from the first box the chart comes first.
    QTest::keyClick(Form1->Edit1, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), Form1->Image1);
}

void TestBalanceTable::resultAndChartLeaveAsShown()
{
    WindowFixture window;
    SetInputs("1000000", "10", "10", Once, true, true);
    QCOMPARE(PressCalculate(), QString());
    ChartMenu* menu = ChartMenu::Of(Form1);
    // Emptied first, so that text left by an earlier copy cannot pass for this one.
    QGuiApplication::clipboard()->clear();
    menu->CopyResultAction()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), Form1->Edit7->text());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("2593742.4601"));

    // Through the file dialog, as a user chooses the name.
    QTemporaryDir folder;
    const QString path = folder.filePath("graf.png");
    // Armed before the trigger, which returns only after the dialog has been answered.
    AnswerFileDialog(path);
    menu->SaveChartAction()->trigger();
    QImage saved(path);
    QVERIFY(!saved.isNull());
    const QImage shown = Form1->Image1->Picture();
    QCOMPARE(saved.size(), shown.size());
    // Images in different pixel formats do not compare equal, and a loaded PNG need not have the
    // format of the one in memory, so both are brought to one format.
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32));
    // One point of the chart with a known colour, so that two equal but blank pictures would not
    // pass.
    QCOMPARE(saved.pixelColor(51, 189), QColor(Qt::red));
    // The picture is the only file in the folder, so the save left nothing else behind.
    QCOMPARE(FilesIn(folder.path()), QStringList{"graf.png"});
}

void TestBalanceTable::saveDialogsOpenWhereUsersLook_data()
{
    QTest::addColumn<bool>("table");
    // The standard location travels as an int, which needs no metatype of its own, and is turned
    // back into the enum in the test.
    QTest::addColumn<int>("firstFolder");
    QTest::addColumn<QString>("name");
    QTest::newRow("the table") << true << int(QStandardPaths::DocumentsLocation) << "zůstatky.csv";
    QTest::newRow("the chart") << false << int(QStandardPaths::PicturesLocation) << "graf.png";
}

// The first save opens in Documents or Pictures with a Czech name; every
// later one, of either kind, in the folder saved to last.
void TestBalanceTable::saveDialogsOpenWhereUsersLook()
{
    QFETCH(bool, table);
    QFETCH(int, firstFolder);
    QFETCH(QString, name);
#ifndef Q_OS_WIN
    // A home of its own, with the folders a desktop makes there.
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_CONFIG_HOME");
    // The guard also runs when a check fails and returns early. A variable that was not set reads
    // as a null array, so the configuration folder is put back only if there was one; otherwise it
    // stays unset.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", previousHome);
        if (!previousConfig.isNull())
            qputenv("XDG_CONFIG_HOME", previousConfig);
    });
    QVERIFY(QDir(home.path()).mkpath("Documents") && QDir(home.path()).mkpath("Pictures"));
#endif
    const QString expectedFirst =
        QStandardPaths::writableLocation(static_cast<QStandardPaths::StandardLocation>(firstFolder));
    // The test needs a folder that exists, since a missing one could make the dialog open
    // elsewhere and the comparison below would say nothing.
    QVERIFY2(QFileInfo(expectedFirst).isDir(), qPrintable(expectedFirst));

    WindowFixture window;
    // The folder is remembered by the application object, which outlives the window. Without this
    // a save made by an earlier test would decide where the first dialog opens.
    Application->LastSaveFolder.clear();
    SetInputs("1000", "5", "3", Yearly, true, false);
    QCOMPARE(PressCalculate(), QString());
    ChartMenu* menu = ChartMenu::Of(Form1);
    // Takes table by reference, so flipping it later makes the same function save the other kind.
    // A failed check inside returns only from the function and not from the test.
    const std::function<void()> save = [&] {
        if (table) {
            BalanceTableDialog* dialog = OpenTable();
            QVERIFY(dialog);
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == "&Uložit jako CSV…")
                    button->click();
        } else {
            menu->SaveChartAction()->trigger();
        }
    };
    // answer: the folder the dialog opened in and the name it suggested;
    // saves into `into`, or cancels where that is empty.
    QString shownFolder, shownName;
    // The folder is captured by value, because the action runs after this function has returned.
    // The rest is captured by reference and is still there, as the action runs inside save().
    const auto answer = [&](const QString& into) {
        WhenShown<QFileDialog>([&, into](QFileDialog* dialog) {
            shownFolder = dialog->directory().absolutePath();
            shownName = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            if (into.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectFile(QDir(into).filePath(name));
                static_cast<QDialog*>(dialog)->accept();
            }
        });
    };

    QTemporaryDir chosen;
    answer(chosen.path());
    save();
    // Compared as QDir and not as text, so that two spellings of the same folder count as equal.
    QCOMPARE(QDir(shownFolder), QDir(expectedFirst));
    QCOMPARE(shownName, name);
    QVERIFY(QFileInfo::exists(QDir(chosen.path()).filePath(name)));

    // The dialog is cancelled from here on. The folder must stay the one last saved to, so a
    // cancelled dialog may not change it either.
    answer({});
    save();
    QCOMPARE(QDir(shownFolder), QDir(chosen.path()));
    QCOMPARE(shownName, name);
    // The other kind follows the same folder.
    table = !table;
    answer({});
    save();
    QCOMPARE(QDir(shownFolder), QDir(chosen.path()));
}

void TestBalanceTable::csvAndClipboardFollowTheLocale_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("copied");
    // The decimal comma is taken by the numbers, so the fields are separated by semicolons.
    // Deposits of 1000 a year at 5 %: the first year earns 50, the second 5 % of 2050 = 102.5, and
    // the balance is 2152.5. The file has a byte order mark and ends its lines with CR LF, while
    // the copied text has neither and uses tabs.
    QTest::newRow("comma") << QByteArray("cs_CZ.UTF-8")
                           << QByteArray("\xEF\xBB\xBF"
                                         "Doba od začátku;Vloženo za období;Úroky za období;Vloženo celkem;"
                                         "Úroky celkem;Zůstatek\r\n"
                                         "Začátek;0;0;0;0;0\r\n"
                                         "1 rok;1000;50;1000;50;1050\r\n"
                                         "2 roky;1000;102,5;2000;152,5;2152,5\r\n")
                           << "Doba od začátku\tVloženo za období\tÚroky za období\tVloženo celkem\tÚroky celkem\t"
                              "Zůstatek\nZačátek\t0\t0\t0\t0\t0\n1 rok\t1000\t50\t1000\t50\t1050\n"
                              "2 roky\t1000\t102,5\t2000\t152,5\t2152,5\n";
    // The same rows with a decimal point, which leaves the comma free as the separator.
    QTest::newRow("point") << QByteArray("C.UTF-8")
                           << QByteArray("\xEF\xBB\xBF"
                                         "Doba od začátku,Vloženo za období,Úroky za období,Vloženo celkem,"
                                         "Úroky celkem,Zůstatek\r\n"
                                         "Začátek,0,0,0,0,0\r\n"
                                         "1 rok,1000,50,1000,50,1050\r\n"
                                         "2 roky,1000,102.5,2000,152.5,2152.5\r\n")
                           << "Doba od začátku\tVloženo za období\tÚroky za období\tVloženo celkem\tÚroky celkem\t"
                              "Zůstatek\nZačátek\t0\t0\t0\t0\t0\n1 rok\t1000\t50\t1000\t50\t1050\n"
                              "2 roky\t1000\t102.5\t2000\t152.5\t2152.5\n";
}

void TestBalanceTable::csvAndClipboardFollowTheLocale()
{
    QFETCH(QByteArray, locale);
    QFETCH(QByteArray, csv);
    QFETCH(QString, copied);
    // If the variable was not set this is null and is later written back as an empty value, which
    // POSIX treats as not set.
    const QByteArray previousLocale = qgetenv("LC_ALL");
    WindowFixture window;
    AnnounceLocale(locale);
    SetInputs("1000", "5", "24", Yearly, true, false);
    QCOMPARE(PressCalculate(), QString());
    // A locale announced after the press changes nothing in its rows.
    AnnounceLocale(locale == "C.UTF-8" ? "cs_CZ.UTF-8" : "C.UTF-8");
    BalanceTableDialog* dialog = OpenTable();
    // Put back before the checks below, so that a failure among them does not leave the changed
    // locale to the tests that follow. Copy and save then run under a third setting, and still
    // have to use the mark that held at the press.
    AnnounceLocale(previousLocale);
    QVERIFY(dialog);

    // Nothing selected: the button copies the whole table with its header.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == "&Kopírovat")
            button->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);

    // The name the dialog suggests: the file dialog may still put its
    // suggestion back as its folder loads, after the answer has been given.
    QTemporaryDir folder;
    const QString path = folder.filePath("zůstatky.csv");
    AnswerFileDialog(path);
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == "&Uložit jako CSV…")
            button->click();
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), csv);
    QCOMPARE(FilesIn(folder.path()), QStringList{"zůstatky.csv"});
}

void TestBalanceTable::failedSaveLeavesNothingHalfWritten_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason");
    // Tells whether there was a file under the very name to be saved. Only then does the message
    // add that the original is unchanged; in the first three rows the path leads elsewhere.
    QTest::addColumn<bool>("existed");
    // The path goes through a file as if it were a folder, and the reason given is the same as for
    // a folder that is missing.
    QTest::newRow("folder is a file") << "file" << "složka neexistuje" << false;
    QTest::newRow("missing folder") << "missing" << "složka neexistuje" << false;
    QTest::newRow("name of a folder") << "folder" << "pod tímto názvem je složka" << false;
    // Refused even for those whom the system lets write it, as root.
    QTest::newRow("read-only file") << "read-only file" << "soubor je jen pro čtení" << true;
    // Windows' read-only attribute on a folder does not stop new files, and it
    // has no per-process file size limit.
#ifdef Q_OS_LINUX
    QTest::newRow("read-only folder") << "read-only folder" << "do složky nelze zapisovat, chybí oprávnění" << true;
    QTest::newRow("file size limit") << "size limit" << "soubor by byl větší, než systém dovoluje" << true;
    // A write-only file whose attributes the user may not read: a new file
    // without them would lose them unseen.
    QTest::newRow("attributes that cannot be read")
        << "unreadable attributes"
        << "jeho rozšířené atributy nebo přístupová práva (ACL) nejde přenést na nový soubor (Permission denied)"
        << true;
#endif
#ifdef Q_OS_WIN
    // Windows replaces no file that a program holds open without sharing it.
    QTest::newRow("held open by another program")
        << "held open" << "soubor nelze nahradit, možná ho má otevřený jiný program" << true;
#endif
}

void TestBalanceTable::failedSaveLeavesNothingHalfWritten()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    QFETCH(bool, existed);
    WindowFixture window;
    // About 1000 rows, some 40 kB of text.
    SetInputs("1000", "1", "12000", Monthly, false, false);
    // 12000 months are 1000 years, so with the start there are 1001 rows. That is well over the 16
    // KiB allowed in the "size limit" case, so the write there breaks off in the middle.
    QCOMPARE(PressCalculate(), QString());
    BalanceTableDialog* dialog = OpenTable();
    QVERIFY(dialog);

    QTemporaryDir folder;
    const QString existing = folder.filePath("zustatky.csv");
    QString path = existing;
    const QByteArray previous = "the user's own file\n";
    {
        // The block closes the file, so its text is on the disk before the save begins.
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(previous);
    }
    // Each obstacle sets up one case: a path below a file, one below a missing folder, the name of
    // an existing folder, or an existing file made read-only. The others are set up later, and
    // leave the path at the existing file.
    if (obstacle == "file")
        path = folder.filePath("zustatky.csv/zustatky.csv");
    else if (obstacle == "missing")
        path = folder.filePath("chybi/zustatky.csv");
    else if (obstacle == "folder")
        QVERIFY(QDir(folder.path()).mkdir(path = folder.filePath("slozka")));
    else if (obstacle == "read-only file")
        QVERIFY(QFile::setPermissions(existing, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
#ifdef Q_OS_LINUX
    // The attribute is set before the permissions are changed to writing only. Reading an
    // attribute of this kind needs permission to read the file, so the save can see that it is
    // there but cannot fetch its value.
    if (obstacle == "unreadable attributes") {
        if (::setxattr(QFile::encodeName(existing).constData(), "user.xdg.origin.url", "x", 1, 0) != 0)
            QSKIP(qPrintable("no extended attributes in " + folder.path() + ": " + qt_error_string(errno)));
        QVERIFY(QFile::setPermissions(existing, QFile::WriteOwner));
    }
#endif
    // Noted after the obstacle is in place, as this is the state that the failed save has to
    // leave.
    const QFile::Permissions permissions = QFile::permissions(existing);

    // Armed before the save, whose error box would otherwise wait for an answer and hold up the
    // test.
    ErrorBoxWatcher boxes;
    SaveOutcome outcome;
#ifdef Q_OS_LINUX
    if (obstacle == "read-only folder") {
        // Reading and searching stay allowed, so the save finds the old file but cannot create
        // another beside it.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        // Lives to the end of this branch, so the folder's permissions are already obeyed by the
        // probe and again overridden for the clean-up.
        WithoutPermissionOverride asAnyone;
        QFile probe(folder.filePath("probe"));
        // Makes sure that the obstacle works before the save is judged. If a file could be created
        // here, the test would prove nothing.
        QVERIFY2(!probe.open(QIODevice::WriteOnly), "the folder takes no new file");
        outcome = dialog->SaveCsv(path);
    } else if (obstacle == "size limit") {
        // The limit ends with the branch, before the comparisons, so that nothing the test itself
        // writes can run into it.
        FileSizeLimit full(16 * 1024);
        outcome = dialog->SaveCsv(path);
    } else if (obstacle == "unreadable attributes") {
        WithoutPermissionOverride asAnyone;
        outcome = dialog->SaveCsv(path);
    } else {
        outcome = dialog->SaveCsv(path);
    }
#elif defined(Q_OS_WIN)
    if (obstacle == "held open") {
        // A share mode of 0 keeps other openings of the file out until the handle is closed, which
        // happens before the checks.
        const HANDLE held = ::CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(existing).utf16()),
                                          GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
        outcome = dialog->SaveCsv(path);
        ::CloseHandle(held);
    } else {
        outcome = dialog->SaveCsv(path);
    }
#else
    outcome = dialog->SaveCsv(path);
#endif
    // Write access comes back before the checks below, as a failed one returns at once and the
    // temporary folder could then not be removed.
    QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(outcome, SaveOutcome::Failed);
    QCOMPARE(boxes.Boxes().size(), 1);
    QCOMPARE(boxes.Boxes().first().title, QString("Uložení se nezdařilo"));
    // The whole text is compared: the path as the system writes it, the reason from the data row
    // and, only where a file was there before, the sentence about it.
    QCOMPARE(boxes.Boxes().first().text,
             QStringLiteral("Soubor „%1“ se nepodařilo uložit: %2.%3")
                 .arg(QDir::toNativeSeparators(path), reason,
                      existed ? QStringLiteral(" Původní soubor zůstal beze změny.") : QString()));

    // Only the user's file may be left, so a temporary file that was not removed fails here. The
    // folder made for one of the cases is not listed, as only files are.
    QCOMPARE(FilesIn(folder.path()), QStringList{"zustatky.csv"});
    QCOMPARE(QFile::permissions(existing), permissions);
    // Windows removes no read-only file with its folder.
    QFile::setPermissions(existing, QFile::ReadOwner | QFile::WriteOwner);
    QFile kept(existing);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), previous);
}

#ifdef Q_OS_LINUX
namespace {

// What a save writes when nothing is in its way: the bytes of the CSV of the
// table shown or of the chart.
QByteArray SavedBytes(const std::function<bool(const QString&)>& save)
{
    // Runs the very save under test, into a folder with nothing in the way. An empty result means
    // that the save or the reading failed, so callers check for it before they use the bytes as a
    // measure.
    QTemporaryDir folder;
    const QString path = folder.filePath("ulozeno");
    if (!save(path))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file system of its own, so small that the test can fill it; mounted only
// where the test may mount, as root.
class SmallFileSystem {
public:
    explicit SmallFileSystem(int kilobytes)
    {
        // Skipping with a reason keeps the test usable for an ordinary user; the reason ends up in
        // the message of the skipped test.
        if (::geteuid() != 0) {
            whyNot_ = QStringLiteral("only root can mount one");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
        // Mounted over the temporary folder, so paths below that folder lead into the small file
        // system for as long as it is mounted.
        mounted_ = folder_.isValid()
            && ::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                       options.constData())
                == 0;
        if (!mounted_)
            whyNot_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallFileSystem()
    {
        // Detached even if a file on it is still open. This runs before folder_ is destroyed,
        // which then finds a plain empty folder to remove.
        if (mounted_)
            ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    QString WhyNotMounted() const { return whyNot_; }
    QString FilePath(const QString& name) const { return folder_.filePath(name); }
    QString Path() const { return folder_.path(); }

    // Fills it up with a file of its own, then frees `bytes` of it again.
    bool FillLeaving(qint64 bytes)
    {
        const QByteArray filler = QFile::encodeName(FilePath("filler"));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const QByteArray page(4096, 'f');
        qint64 size = 0;
        // Writes until a write takes nothing more. A page that was only partly written counts with
        // what it took.
        for (ssize_t count; (count = ::write(fd, page.constData(), size_t(page.size()))) > 0;)
            size += count;
        // Looked at right after the failed write, before another call can change errno. Any other
        // error than a full disk makes the result false.
        const bool full = errno == ENOSPC;
        // Cutting the end off the filler gives back whole pages, so the wanted number has to be a
        // multiple of the page size, as are 0, 8192 and 196608 with pages of 4096. The size is
        // held at 0 if less was written than is to be freed.
        const bool freed = ::ftruncate(fd, std::max<qint64>(0, size - bytes)) == 0;
        ::close(fd);
        // The free space is measured again, since the test rests on its being exactly the number
        // asked for.
        return full && freed && Free() == bytes;
    }

    qint64 Free() const
    {
        // Blocks available to ordinary users times the size of a block in bytes. The result -1
        // equals no size a test asks for, so a failed query counts as a failure to fill.
        struct statvfs status{};
        if (::statvfs(QFile::encodeName(folder_.path()).constData(), &status) != 0)
            return -1;
        return qint64(status.f_bavail) * qint64(status.f_frsize);
    }

private:
    QTemporaryDir folder_;
    bool mounted_ = false;
    QString whyNot_;
};

} // namespace
#endif

void TestBalanceTable::saveOnAFullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("years");
    QTest::addColumn<bool>("existed");
    // The room left after the old file and the filler, for the new file alone: the old one still
    // takes its own space while the new one is written.
    QTest::addColumn<int>("freeBytes");
    QTest::addColumn<bool>("saved");
    // A few rows fit in any buffer on the way; hundreds do not.
    QTest::newRow("CSV, a few rows, new file, disk full") << "csv" << 2 << false << 0 << false;
    QTest::newRow("CSV, a few rows, over a file, disk full") << "csv" << 2 << true << 0 << false;
    QTest::newRow("CSV, hundreds of rows, new file, 8 KiB free") << "csv" << 300 << false << 8192 << false;
    QTest::newRow("CSV, hundreds of rows, over a file, 8 KiB free") << "csv" << 300 << true << 8192 << false;
    // The counterpart to the failing rows: the new file fits beside the old one, so the save goes
    // through although the disk is nearly full.
    QTest::newRow("CSV, a few rows, over a file, 8 KiB free") << "csv" << 2 << true << 8192 << true;
    QTest::newRow("PNG, new file, disk full") << "png" << 10 << false << 0 << false;
    QTest::newRow("PNG, over a file, disk full") << "png" << 10 << true << 0 << false;
    QTest::newRow("PNG, over a file, room enough") << "png" << 10 << true << 196608 << true;
}

// The save writes into a file of its own and puts it in place only once it is
// whole on the disk: on a full disk the file under the name stays as it was,
// and the box says why.
void TestBalanceTable::saveOnAFullDiskKeepsTheOldFile()
{
#ifndef Q_OS_LINUX
    QSKIP("a small file system to fill needs a Linux tmpfs");
#else
    QFETCH(QString, format);
    QFETCH(int, years);
    QFETCH(bool, existed);
    QFETCH(int, freeBytes);
    QFETCH(bool, saved);
    // 256 KiB: small enough to fill at once, and large enough for the 196608 bytes, or 192 KiB,
    // that the last row leaves free.
    SmallFileSystem disk(256);
    if (!disk.Mounted())
        QSKIP(qPrintable("no small file system to fill: " + disk.WhyNotMounted()));

    WindowFixture window;
    SetInputs("1000", "5", QString::number(years), Monthly, false, true);
    QCOMPARE(PressCalculate(), QString());
    // Table and chart are saved through one signature, so that the rest of the test is the same
    // for both formats.
    std::function<bool(const QString&)> save;
    if (format == "csv") {
        BalanceTableDialog* dialog = OpenTable();
        QVERIFY(dialog);
        save = [dialog](const QString& path) { return dialog->SaveCsv(path) == SaveOutcome::Saved; };
    } else {
        save = [](const QString& path) { return ChartMenu::Of(Form1)->SaveChartTo(path); };
    }
    // Taken once before the disk is filled. It is what a successful save has to contain, and its
    // length tells whether it can fit.
    const QByteArray wanted = SavedBytes(save);
    QVERIFY(!wanted.isEmpty());
    // Checks the data row itself: if the output grows or shrinks over time, a row whose
    // expectation no longer fits its free space fails here with the actual size.
    QVERIFY2(saved == (wanted.size() <= freeBytes), qPrintable(QString::number(wanted.size())));

    const QString name = "t." + format;
    const QString path = disk.FilePath(name);
    // 21 characters repeated 50 times make 1050 bytes, so a part of the old file that was cut off
    // or overwritten would show.
    const QByteArray previous = QByteArray("the user's own file, ").repeated(50);
    if (existed) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(previous), previous.size());
    }
    // Only after the old file is written, so that its space is already taken when the free bytes
    // are counted.
    QVERIFY(disk.FillLeaving(freeBytes));

    ErrorBoxWatcher boxes;
    QCOMPARE(save(path), saved);
    QStringList texts;
    // The texts are collected and compared as a list, so a second box or a missing one fails as
    // well as a wrong wording.
    for (const ErrorBoxWatcher::Box& box : boxes.Boxes())
        texts << box.text;
    QStringList files{"filler"};
    if (saved) {
        QCOMPARE(texts, QStringList());
        files << name;
    } else {
        QCOMPARE(texts,
                 QStringList{QStringLiteral("Soubor „%1“ se nepodařilo uložit: na disku není dost místa.%2")
                                 .arg(path, existed ? " Původní soubor zůstal beze změny." : "")});
        if (existed)
            files << name;
    }
    // Names in order: the filler first, then the file where there is one. A temporary file left on
    // the full disk would be an extra name.
    QCOMPARE(FilesIn(disk.Path()), files);
    QFile file(path);
    if (saved || existed) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Either all of the new content or all of the old, with nothing in between. Where no file
        // was there and the save failed, the list of names has already shown that none was made.
        QCOMPARE(file.readAll(), saved ? wanted : previous);
    }
#endif
}

void TestBalanceTable::replacedFileKeepsItsModeAndOwner_data()
{
    // The modes below are written in octal, as chmod takes them.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("anotherOwner");
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<bool>("userAttribute");
    QTest::addColumn<bool>("accessList");
    QTest::newRow("private") << 0600 << false << false << false << false;
    QTest::newRow("shared with the group") << 0664 << false << false << false << false;
    QTest::newRow("another user's") << 0640 << true << false << false << false;
    QTest::newRow("through a symbolic link") << 0640 << false << true << false << false;
    QTest::newRow("with an attribute of the user's") << 0644 << false << false << true << false;
    QTest::newRow("with an access list entry") << 0640 << false << false << false << true;
    QTest::newRow("another user's through a link, with both") << 0600 << true << true << true << true;
}

// A file replaced by a save is the same file to everyone else: who may read
// it, whose it is, and a link to it that stays a link.
void TestBalanceTable::replacedFileKeepsItsModeAndOwner()
{
#ifndef Q_OS_LINUX
    QSKIP("permissions and owners as checked here are POSIX ones");
#else
    QFETCH(int, mode);
    QFETCH(bool, anotherOwner);
    QFETCH(bool, throughLink);
    QFETCH(bool, userAttribute);
    QFETCH(bool, accessList);
    // Giving a file away needs privileges, so these rows are skipped and not failed for an
    // ordinary user.
    if (anotherOwner && ::geteuid() != 0)
        QSKIP("only root can give a file to another user");
    WindowFixture window;
    SetInputs("1000", "5", "24", Yearly, true, false);
    QCOMPARE(PressCalculate(), QString());
    BalanceTableDialog* dialog = OpenTable();
    QVERIFY(dialog);
    // The content is taken from a save into another folder, so the file below can be checked for
    // its content as well as for what it keeps.
    const QByteArray wanted =
        SavedBytes([dialog](const QString& path) { return dialog->SaveCsv(path) == SaveOutcome::Saved; });
    QVERIFY(!wanted.isEmpty());

    QTemporaryDir folder;
    const QString target = folder.filePath("zustatky.csv");
    const QByteArray target8 = QFile::encodeName(target);
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's own file\n");
    }
    // nobody:nogroup, or whoever the user is.
    QCOMPARE(::chown(target8.constData(), anotherOwner ? 65534 : ::geteuid(), anotherOwner ? 65534 : ::getegid()), 0);
    // Set before the access list, which changes the group's part of the mode through its mask.
    QCOMPARE(::chmod(target8.constData(), mode_t(mode)), 0);
    const QByteArray origin = "https://example.org/zustatky.csv";
    if (userAttribute
        && ::setxattr(target8.constData(), "user.xdg.origin.url", origin.constData(), size_t(origin.size()), 0) != 0)
        QSKIP(qPrintable("no extended attributes in " + folder.path() + ": " + qt_error_string(errno)));
    const QByteArray list = AccessList(65534);
    if (accessList
        && ::setxattr(target8.constData(), "system.posix_acl_access", list.constData(), size_t(list.size()), 0) != 0)
        QSKIP(qPrintable("no access lists in " + folder.path() + ": " + qt_error_string(errno)));
    // Taken after the access list is set: its mask makes 0660 of a mode of 0640 or 0600, and that
    // is the mode the save has to keep.
    struct stat before{};
    QCOMPARE(::stat(target8.constData(), &before), 0);
    QString path = target;
    if (throughLink) {
        // The save is given the name of the link, while the checks look at the file that the link
        // leads to.
        path = folder.filePath("odkaz.csv");
        QVERIFY(QFile::link(target, path));
    }

    ErrorBoxWatcher boxes;
    QCOMPARE(dialog->SaveCsv(path), SaveOutcome::Saved);
    QCOMPARE(boxes.Boxes().size(), 0);
    struct stat after{};
    QCOMPARE(::stat(target8.constData(), &after), 0);
    // The mask leaves the permission bits and the three special bits, without the type of the
    // file.
    QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(QFileInfo(path).isSymLink(), throughLink);
    const QByteArray none = "(none)";
    // "(none)" stands for a missing attribute on both sides, so the check also fails if the save
    // adds one that the file did not have.
    QCOMPARE(Attribute(target8, "user.xdg.origin.url").value_or(none), userAttribute ? origin : none);
    // Compared as hexadecimal text, so that a difference in these binary values can be read in the
    // message.
    QCOMPARE(Attribute(target8, "system.posix_acl_access").value_or(none).toHex(), (accessList ? list : none).toHex());
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), wanted);
    // With a link there must be two names and without it one, and nothing left over from the
    // replacing.
    QCOMPARE(FilesIn(folder.path()),
             throughLink ? QStringList({"odkaz.csv", "zustatky.csv"}) : QStringList{"zustatky.csv"});
#endif
}

void TestBalanceTable::longSaveAsksFirstAndCanBeStopped()
{
    WindowFixture window;
    // 1 000 002 rows: the start and 1 000 001 years of months.
    SetInputs("10", "1E-6", "12000012", Once, false, false);
    QCOMPARE(PressCalculate(), QString());
    BalanceTableDialog* dialog = OpenTable();
    QVERIFY(dialog);
    QCOMPARE(dialog->Model()->TotalRows(), qint64(1000002));
    QTemporaryDir folder;
    const QString path = folder.filePath("zustatky.csv");

    QString asked;
    // Arms one answer, so it has to be called again before each save. The text of the question is
    // kept for the check that follows.
    const auto answer = [&](QMessageBox::StandardButton button) {
        WhenShown<QMessageBox>([&asked, button](QMessageBox* box) {
            asked = box->text();
            box->button(button)->click();
        });
    };
    answer(QMessageBox::No);
    QCOMPARE(dialog->SaveCsv(path), SaveOutcome::Stopped);
    // The number is written with the Czech grouping of digits, whatever locale the test runs in,
    // so the expected text is built with the same locale.
    QVERIFY2(asked.startsWith("Tabulka má " + QLocale(QLocale::Czech).toString(1000002) + " řádků."),
             qPrintable(asked));
    // Refused before the work starts, so not even an empty file may be there.
    QCOMPARE(FilesIn(folder.path()), QStringList());

    // Stopped once part of it is written.
    answer(QMessageBox::Yes);
    // Set only if the action ran at all, so it also proves that the progress dialog was shown.
    bool stoppedWhileWriting = false;
    WhenShown<QProgressDialog>([&](QProgressDialog* progress) {
        QTimer::singleShot(50, progress, [&, progress] {
            // Noted before the cancelling. A value below the maximum means that rows were still
            // being written, so the stop lands in the middle of the work. The timer fires only
            // because the save serves events as it goes.
            stoppedWhileWriting = progress->value() < progress->maximum();
            progress->cancel();
        });
    });
    QCOMPARE(dialog->SaveCsv(path), SaveOutcome::Stopped);
    QVERIFY(stoppedWhileWriting);
    // What had been written before the stop must be gone, under the final name and any other.
    QCOMPARE(FilesIn(folder.path()), QStringList());
}

void TestBalanceTable::copyTakesTheWholeTableUnlessRowsAreChosen_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("first opening") << "first opening";
    QTest::newRow("after a new calculation, a row chosen before") << "new calculation";
    QTest::newRow("Ctrl+A on more rows than the view holds") << "select all";
}

void TestBalanceTable::copyTakesTheWholeTableUnlessRowsAreChosen()
{
    QFETCH(QString, when);
    WindowFixture window;
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    if (when == "select all")
        // 150 001 rows: the start and 150 000 years of months.
        SetInputs("1", "0", "1800000", Monthly, false, false);
    else if (when == "new calculation")
        // 1001 rows, enough for the way to jump.
        SetInputs("1000", "1", "12000", Monthly, false, false);
    else
        SetInputs("10", "10", "10", Yearly, true, true);
    // By the case: 1800000 months are 150000 years, 12000 months are 1000, and the last input has
    // 10 years; the start adds one row to each.
    QCOMPARE(PressCalculate(), QString());
    BalanceTableDialog* dialog = OpenTable();
    QVERIFY(dialog);
    QTableView* view = dialog->View();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QTRY_COMPARE(QApplication::focusWidget(), view);
    if (when == "new calculation") {
        // A row chosen far down the earlier rows, then another calculation
        // with fewer rows than that.
        auto* goTo = dialog->findChild<QSpinBox*>();
        QVERIFY(goTo && goTo->isVisible());
        // The number in the box counts rows from 1 and CurrentRow from 0, so 500 leads to 499.
        goTo->setValue(500);
        QCOMPARE(dialog->CurrentRow(), qint64(499));
        QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
        SetInputs("1000", "5", "24", Monthly, false, false);
        // The dialog stays open during the press and takes over the new rows: 24 months are two
        // years, and with the start 3 rows. The row chosen before no longer exists, so it must not
        // count as a choice in the copy below.
        QCOMPARE(PressCalculate(), QString());
        QCOMPARE(dialog->Model()->TotalRows(), qint64(3));
        QVERIFY(dialog->StaleNote()->isHidden());
    }
    if (when == "select all") {
        // Without more rows than the view holds, this case would not show whether Ctrl+A means the
        // table or only the loaded part.
        QVERIFY(dialog->Model()->TotalRows() > BalanceTableModel::WindowRows);
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    }
    // A known text, so that a copy that did nothing cannot be mistaken for one that worked.
    QGuiApplication::clipboard()->setText("before");
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY(copied.startsWith("Doba od začátku\tVloženo za období\tÚroky za období\tVloženo celkem\tÚroky celkem\t"
                              "Zůstatek\nZačátek\t"));
    QVERIFY(copied.endsWith('\t' + Form1->Edit7->text() + '\n'));
    // One line for each row and one for the header.
    QCOMPARE(copied.count('\n'), dialog->Model()->TotalRows() + 1);
    // The table of 150001 rows is judged by its first and last lines and their number; the smaller
    // ones are compared in full.
    if (when != "select all")
        QCOMPARE(copied, WholeTable(dialog));
    // Rows the user picks are copied alone, without the header.
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // Shift+Down from the first row chooses rows 0 and 1. Two line ends mean two rows, so there is
    // no header.
    QCOMPARE(QGuiApplication::clipboard()->text().count('\n'), 2);
    QVERIFY(QGuiApplication::clipboard()->text().startsWith("Začátek\t0\t"));
}

void TestBalanceTable::copyOverTheLimitSaysHowManyRows()
{
    WindowFixture window;
    // 1 000 002 rows: the start and 1 000 001 years of months.
    SetInputs("10", "1E-6", "12000012", Once, false, false);
    QCOMPARE(PressCalculate(), QString());
    BalanceTableDialog* dialog = OpenTable();
    QVERIFY(dialog);
    QGuiApplication::clipboard()->setText("before");
    QString told;
    // Arms the answer, then performs the step that is to open the box. The text is cleared first,
    // so that the second way of copying cannot pass on what the first one was told.
    const auto copy = [&](const std::function<void()>& press) {
        told.clear();
        WhenShown<QMessageBox>([&told](QMessageBox* box) {
            told = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        press();
    };
    // The limit and the number of rows are both grouped in the Czech way. The table has 2 rows
    // more than may be copied.
    const QString limit = "Do schránky lze zkopírovat nejvýše " + QLocale(QLocale::Czech).toString(1000000) + " řádků";
    const QString rows = QLocale(QLocale::Czech).toString(1000002);
    copy([&] { ClickButton(dialog, "&Kopírovat"); });
    QVERIFY2(told.startsWith(limit + ", tabulka jich má " + rows + '.'), qPrintable(told));
    // Choosing everything by Ctrl+A counts as the whole table too, so the same message is due as
    // for the button.
    copy([&] {
        QTest::keyClick(dialog->View(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog->View(), Qt::Key_C, Qt::ControlModifier);
    });
    QVERIFY2(told.startsWith(limit + ", tabulka jich má " + rows + '.'), qPrintable(told));
    // A refused copy leaves the clipboard alone; it does not fill it with the first million rows.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
}

void TestBalanceTable::longCopyOrSaveShowsProgress_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("copy") << false;
    QTest::newRow("save") << true;
}

void TestBalanceTable::longCopyOrSaveShowsProgress()
{
    QFETCH(bool, save);
    WindowFixture window;
    // Exactly as many rows as may be copied: no question, yet long work.
    SetInputs("10", "1E-6", "11999988", Once, false, false);
    QCOMPARE(PressCalculate(), QString());
    BalanceTableDialog* dialog = OpenTable();
    QVERIFY(dialog);
    // 11999988 months are 999999 years, and the start makes 1000000 rows, exactly the limit. The
    // copy is therefore still allowed.
    QCOMPARE(dialog->Model()->TotalRows(), BalanceTableDialog::MostCopiedRows);
    QTemporaryDir folder;
    const QString path = folder.filePath("zustatky.csv");
    // True if the work went to its end. For a copy this is seen from the clipboard, which the test
    // sets to "before" beforehand and a stopped copy must not change.
    const auto work = [&] {
        if (save)
            return dialog->SaveCsv(path) == SaveOutcome::Saved;
        QTest::keyClick(dialog->View(), Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text() != "before";
    };

    // Stopped by its button once it shows how far it is.
    QString label;
    QString shownValue;
    QString stopText;
    // The variables are captured by reference, which holds because the dialog is shown from within
    // work(), called further down in this function.
    WhenShown<QProgressDialog>([&](QProgressDialog* progress) {
        // Served again while the work goes on: the shown share moves past
        // 0 %. A value of a few rows still reads 0 %, so the text is watched.
        auto* poll = new QTimer(progress);
        QObject::connect(poll, &QTimer::timeout, progress, [&, progress, poll] {
            // The bar may not be there yet, or may still read 0 %; then the timer tries again. It
            // belongs to the dialog and goes with it, so it cannot fire after the work is done.
            auto* bar = progress->findChild<QProgressBar*>();
            if (!bar || bar->value() < 1 || bar->text().startsWith('0'))
                return;
            // Stopped before anything is read, so that the texts are taken once, from the same
            // moment.
            poll->stop();
            label = progress->labelText();
            shownValue = bar->text();
            for (QPushButton* button : progress->findChildren<QPushButton*>())
                stopText = button->text();
            progress->cancel();
        });
        poll->start(10);
    });
    QGuiApplication::clipboard()->setText("before");
    QVERIFY(!work());
    QCOMPARE(label, save ? QString("Ukládá se tabulka zůstatků…") : QString("Kopíruje se tabulka zůstatků…"));
    QCOMPARE(stopText, QString("&Přerušit"));
    // One or two digits without a leading zero, so from 1 to 99, then a no-break space and the
    // sign: the work was under way and not yet finished.
    QVERIFY2(QRegularExpression("^[1-9][0-9]?\u00A0%$").match(shownValue).hasMatch(), qPrintable(shownValue));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
    QCOMPARE(FilesIn(folder.path()), QStringList());

    // Left to end, it has every row.
    QVERIFY(work());
    QByteArray text;
    if (save) {
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        text = saved.readAll();
    } else {
        text = QGuiApplication::clipboard()->text().toUtf8();
    }
    // One line for each row and one for the header, in the file as in the copy.
    QCOMPARE(text.count('\n'), qsizetype(BalanceTableDialog::MostCopiedRows + 1));
    // The last field is the result. The test announces no locale of its own and expects the comma
    // between fields that goes with a decimal point.
    QVERIFY(text.endsWith((save ? ',' : '\t') + Form1->Edit7->text().toUtf8() + (save ? "\r\n" : "\n")));
}

void TestBalanceTable::csvReadsTheSameInPython_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::newRow("comma") << QByteArray("cs_CZ.UTF-8");
    QTest::newRow("point") << QByteArray("C.UTF-8");
}

void TestBalanceTable::csvReadsTheSameInPython()
{
    QFETCH(QByteArray, locale);
#ifdef Q_OS_WIN
    // The Windows build's tests run where no Python is installed; the same
    // writer's file is read by Python on Linux.
    QSKIP("no Python on the Windows side");
#endif
    const QString python = QStandardPaths::findExecutable("python3");
    QVERIFY2(!python.isEmpty(), "python3 is among the test dependencies");
    const QByteArray previousLocale = qgetenv("LC_ALL");
    WindowFixture window;
    AnnounceLocale(locale);
    // The inputs are set with a comma and, for the other locale, set again with a point, as the
    // boxes read numbers by the mark of the locale.
    SetInputs("1234,56", "3,7", "25", Monthly, true, true);
    if (locale == "C.UTF-8")
        SetInputs("1234.56", "3.7", "25", Monthly, true, true);
    QCOMPARE(PressCalculate(), QString());
    // Put back before the dialog is opened: the file has to keep the mark that was in force at the
    // press.
    AnnounceLocale(previousLocale);
    BalanceTableDialog* dialog = OpenTable();
    QVERIFY(dialog);
    QTemporaryDir folder;
    const QString path = folder.filePath("zustatky.csv");
    QCOMPARE(dialog->SaveCsv(path), SaveOutcome::Saved);

    // As a script reads a file of unknown origin: the byte order mark taken
    // for UTF-8 and the separator guessed; every number parsed as one.
    const QString script = QStringLiteral(R"(
import csv, json, sys
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    sample = f.read()
dialect = csv.Sniffer().sniff(sample, delimiters=";,")
rows = list(csv.reader(sample.splitlines(), dialect))
for row in rows[1:]:
    for cell in row[1:]:
        float(cell.replace(",", "."))
json.dump(rows, sys.stdout, ensure_ascii=False)
)");
    QProcess process;
    // The script and the path are passed as separate arguments with no shell in between, so the
    // quotes and blanks in them need no escaping.
    process.start(python, {"-c", script, path});
    QVERIFY(process.waitForFinished(60000));
    // float() raises an error for a cell that is no number once the comma is replaced, and the
    // script then ends with a code other than 0. The message shown is Python's own.
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    const QJsonArray read = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    // The script passes all rows on, the header among them, so there is one more than in the
    // table.
    QCOMPARE(read.size(), dialog->Model()->TotalRows() + 1);
    QStringList header;
    for (const QJsonValue cell : read.at(0).toArray())
        header << cell.toString();
    QCOMPARE(header,
             (QStringList{"Doba od začátku", "Vloženo za období", "Úroky za období", "Vloženo celkem", "Úroky celkem",
                          "Zůstatek"}));
    // The script returns the fields as text, so they are compared character by character with the
    // model, decimal mark included. Row 0 of the table is entry 1 of what was read.
    for (qint64 row = 0; row < dialog->Model()->TotalRows(); ++row) {
        QStringList shown;
        for (const std::u16string& cell : dialog->Model()->RowText(row))
            shown << QString::fromStdU16String(cell);
        QStringList fromPython;
        for (const QJsonValue cell : read.at(row + 1).toArray())
            fromPython << cell.toString();
        QCOMPARE(fromPython, shown);
    }
    QCOMPARE(read.last().toArray().last().toString(), Form1->Edit7->text());
}

void TestBalanceTable::csvReadsTheSameInCalc_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("decimalMark");
    // LibreOffice's numbers for the language and for the code page of
    // Windows in that language.
    QTest::addColumn<int>("language");
    // Used only for a file that does not start with a byte order mark.
    QTest::addColumn<int>("ansiCodePage");
    QTest::newRow("comma, Czech") << QByteArray("cs_CZ.UTF-8") << "," << 1029 << 33;
    QTest::newRow("point, English") << QByteArray("C.UTF-8") << "." << 1033 << 1;
}

void TestBalanceTable::csvReadsTheSameInCalc()
{
    QFETCH(QByteArray, locale);
    QFETCH(QString, decimalMark);
    QFETCH(int, language);
    QFETCH(int, ansiCodePage);
    // LibreOffice is optional, unlike Python above, so the test is skipped without it.
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        QSKIP("LibreOffice Calc is not installed (no soffice on PATH; Debian: libreoffice-calc-nogui)");
    const QChar mark = decimalMark.at(0);

    // The tables of one separator go to Calc together: each start of it
    // costs seconds, the first with a new profile the most.
    struct Case {
        const char* name;
        const char* deposit;
        const char* rate;
        const char* length;
        DepositButton period;
        bool yearlyCrediting;
        bool inYears;
        const char* mustHold; // in the saved file, or the case misses its point
    };
    // The numbers are written with a comma and converted to the mark of the locale when used.
    // Twelve deposits of 1234,56 make 14814,72 in a year, which shows that decimals reach the
    // file. The second case grows by 250 % a year until its balances need an exponent, and the
    // third counts its rows in months.
    static const Case cases[] = {
        {"decimal deposits", "1234,56", "3,7", "25", Monthly, false, true, "14814,72"},
        {"huge balance in E-notation", "78,44", "250", "40", Yearly, true, true, "E1"},
        {"rate 0", "0,1", "0", "10", Monthly, false, false, "měsíců"},
    };
    const QByteArray previousLocale = qgetenv("LC_ALL");
    WindowFixture window;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QStringList paths;
    QList<qint64> rowCounts;
    for (const Case& c : cases) {
        // Announced anew for each case, because the old locale is put back at the end of the
        // press.
        AnnounceLocale(locale);
        SetInputs(QString(c.deposit).replace(',', mark), QString(c.rate).replace(',', mark), c.length, c.period,
                  c.yearlyCrediting, c.inYears);
        QCOMPARE(PressCalculate(), QString());
        AnnounceLocale(previousLocale);
        BalanceTableDialog* dialog = OpenTable();
        QVERIFY(dialog);
        rowCounts << dialog->Model()->TotalRows();
        // Saved as a user saves it, under the name the dialog suggests (the
        // file dialog may still put its suggestion back as its folder loads,
        // after the answer), then moved beside the others for one start of
        // Calc.
        QTemporaryDir savedInto;
        const QString savedPath = savedInto.filePath("zůstatky.csv");
        AnswerFileDialog(savedPath);
        QCOMPARE(ClickButton(dialog, "&Uložit jako CSV…"), QString("&Uložit jako CSV…"));
        // The next case starts with a new dialog and not with one left open from this one.
        delete dialog;
        // Numbered from 1, so the three files can lie in one folder, and their converted copies in
        // another, without one replacing the other.
        paths << folder.filePath(QStringLiteral("zůstatky %1.csv").arg(paths.size() + 1));
        QVERIFY2(QFile::rename(savedPath, paths.last()), qPrintable(savedPath));
        QFile saved(paths.last());
        QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(paths.last()));
        // Without the marked text in the file the case would not test what it is named for. Its
        // name is the message if that happens.
        QVERIFY2(QString::fromUtf8(saved.readAll()).contains(QString(c.mustHold).replace(',', mark)), c.name);
    }

    // Headless Calc has no import dialog to open the file in, so the test
    // makes the choices that a double click leaves the dialog to make: UTF-8
    // where the file starts with a byte order mark, else the code page of
    // Windows in the user's language; the separator the header line uses;
    // the language that reads the numbers; special numbers (dates, times)
    // left undetected, as the dialog starts out.
    QMap<QString, QStringList> filesByFilter;
    for (const QString& path : paths) {
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray firstLine = saved.readLine();
        const bool byteOrderMark = firstLine.startsWith("\xEF\xBB\xBF");
        char separator = ',';
        // The first semicolon or comma in the header decides. The column titles contain neither,
        // so it is the separator.
        for (const char c : firstLine)
            if (c == ';' || c == ',') {
                separator = c;
                break;
            }
        // The separator is given by its character code, 59 for a semicolon and 44 for a comma. The
        // code page of the data row is used only if the byte order mark is missing, so a file
        // without the mark would have its Czech letters read wrongly.
        const QString filter = QStringLiteral("Text - txt - csv (StarCalc):%1,34,%2,1,,%3,false,false")
                                   .arg(int(separator))
                                   .arg(byteOrderMark ? 76 : ansiCodePage)
                                   .arg(language);
        // Files with the same choices are collected under them, so one start of Calc converts them
        // together.
        filesByFilter[filter] << path;
    }

    // A profile and a home of its own, so that no running office takes the
    // job over and nothing of the user's settings changes what is read. Calc
    // is no code of ours: the sanitizers' settings stay out of its way.
    QTemporaryDir calcHome;
    QVERIFY(calcHome.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The display variables go too, so that Calc cannot open a window on the user's desktop.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "LD_PRELOAD", "DISPLAY",
                             "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        environment.remove(name);
    environment.insert("HOME", calcHome.path());
    const QString converted = calcHome.filePath("converted");
    for (auto files = filesByFilter.cbegin(); files != filesByFilter.cend(); ++files) {
        QProcess calc;
        calc.setProcessEnvironment(environment);
        // Both outputs are read as one text, for the message in case the conversion fails.
        calc.setProcessChannelMode(QProcess::MergedChannels);
        calc.start(soffice,
                   QStringList{"-env:UserInstallation=" + QUrl::fromLocalFile(calcHome.filePath("profile")).toString(),
                               "--headless", "--norestore", "--convert-to", "fods", "--infilter=" + files.key(),
                               "--outdir", converted}
                       + files.value());
        // The first start of a new profile takes long on a busy machine.
        const bool finished = calc.waitForFinished(300000);
        // A process still running would hold up the test when its object is destroyed, so it is
        // ended here; the check below then fails because finished is false.
        if (!finished)
            calc.kill();
        QVERIFY2(finished && calc.exitStatus() == QProcess::NormalExit && calc.exitCode() == 0,
                 qPrintable("soffice: " + QString::fromLocal8Bit(calc.readAll())));
    }

    const QStringList header{"Doba od začátku", "Vloženo za období", "Úroky za období",
                             "Vloženo celkem",  "Úroky celkem",      "Zůstatek"};
    for (qsizetype file = 0; file < paths.size(); ++file) {
        const QString name = QFileInfo(paths[file]).fileName();
        QFile saved(paths[file]);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QByteArray bytes = saved.readAll();
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        // A line end closes the last line too, so the split leaves an empty piece at the end,
        // which is checked and taken off before the lines are counted.
        QStringList lines = QString::fromUtf8(bytes).split("\r\n");
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.size(), rowCounts[file] + 1);
        const QChar separator = lines.first().contains(';') ? ';' : ',';

        QString error;
        // The converted file has the name of the CSV with its ending replaced, in the folder given
        // to Calc.
        const QList<QList<SheetCell>> sheet =
            ReadFlatSpreadsheet(QDir(converted).filePath(QFileInfo(paths[file]).completeBaseName() + ".fods"), error);
        QVERIFY2(error.isEmpty(), qPrintable(name + ": " + error));
        // Checked before the loop, which uses the same index for the lines of the file and the
        // rows of the sheet.
        QCOMPARE(sheet.size(), lines.size());

        QStringList headerRead;
        // A title that Calc took for something else than text is put together with its type, so it
        // cannot equal the expected one and the message shows what it was read as.
        for (const SheetCell& cell : sheet.first())
            headerRead << (cell.type == "string" ? cell.text : cell.type + ' ' + cell.text);
        QCOMPARE(headerRead, header);
        // Mistakes are collected over the whole file, since the first one alone seldom shows what
        // they have in common.
        QStringList misread;
        for (qsizetype row = 1; row < lines.size(); ++row) {
            const QStringList written = CsvFields(lines[row], separator);
            const QList<SheetCell>& read = sheet[row];
            const QString where = QStringLiteral("%1, line %2: ").arg(name).arg(row + 1);
            // A line with a wrong number of cells is noted and left, as the comparisons below use
            // fixed column numbers on both lists.
            if (written.size() != header.size() || read.size() != header.size()) {
                misread << where
                        + QStringLiteral("%1 fields written, %2 cells read").arg(written.size()).arg(read.size());
                continue;
            }
            // The time has to stay text: a spreadsheet may take something like "1 rok" for another
            // kind of value.
            if (read[0].type != "string" || read[0].text != written[0])
                misread << where
                        + QStringLiteral("time \"%1\" read as %2 \"%3\"").arg(written[0], read[0].type, read[0].text);
            for (int column = 1; column < header.size(); ++column) {
                // The written number is read with the mark of the locale and Calc's value with a
                // point. "102,5" and 102.5 both become "1025e-1", so they are compared as decimals
                // with no rounding of the written one.
                const QString exact = ExactDecimal(written[column], mark);
                bool isNumber = false;
                const double value = read[column].value.toDouble(&isNumber);
                // Calc keeps a double; the table shows 15 significant digits.
                const QString readExact = read[column].type == "float" && isNumber
                    ? ExactDecimal(QString::number(value, 'g', 15), '.')
                    : QString();
                // An empty value on the written side is a mistake as well, or two cells that are
                // both no number would count as equal.
                if (exact.isEmpty() || readExact != exact)
                    misread << where
                            + QStringLiteral("\"%1\" (%2) read as %3 \"%4\" (%5)")
                                  .arg(written[column], header[column], read[column].type,
                                       read[column].type == "float" ? read[column].value : read[column].text,
                                       exact.isEmpty() ? "not a plain number" : "another number");
            }
        }
        // Only the first eight are shown, with the number of all of them.
        QVERIFY2(
            misread.isEmpty(),
            qPrintable(QStringLiteral("%1 misread, the first:\n").arg(misread.size()) + misread.mid(0, 8).join('\n')));
    }
}

void TestBalanceTable::goToRowGoesThereEveryTime()
{
    WindowFixture window;
    // 1001 rows, enough for the way to jump.
    SetInputs("1000", "1", "12000", Monthly, false, false);
    QCOMPARE(PressCalculate(), QString());
    BalanceTableDialog* dialog = OpenTable();
    QVERIFY(dialog);
    auto* goTo = dialog->findChild<QSpinBox*>();
    QVERIFY(goTo && goTo->isVisible());
    // After the first pass the box still holds 500, so typing it again changes no value. The jump
    // therefore has to follow from Return and not from a change of the number; without that the
    // second pass would stay at row 0.
    for (int time = 0; time < 3; ++time) {
        goTo->setFocus();
        goTo->selectAll();
        QTest::keyClicks(goTo, "500");
        QTest::keyClick(goTo, Qt::Key_Return);
        // Row 500 counted from 1 is index 499, and as the start is index 0 it stands for 499
        // years.
        QCOMPARE(dialog->CurrentRow(), qint64(499));
        QCOMPARE(dialog->View()->currentIndex().siblingAtColumn(0).data().toString(), QString("499 let"));
        // Elsewhere before the same number again.
        dialog->ShowRow(time * 100);
    }
}

void TestBalanceTable::accessKeysAreUnique()
{
    WindowFixture window;
    SetInputs("1000", "1", "12000", Monthly, false, false);
    QCOMPARE(PressCalculate(), QString());
    BalanceTableDialog* dialog = OpenTable();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QStringList keys;
    QStringList texts;
    // Texts without an access key give an empty sequence and are passed over. Keys are compared in
    // lower case, as the same letter in either case is one key.
    const auto take = [&](const QString& text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty()) {
            keys << key.toString().toLower();
            texts << text;
        }
    };
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible())
            take(button->text());
    // The access key of a label works only through its buddy, the widget that gets the focus, so
    // labels without one do not count.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->isVisible() && label->buddy())
            take(label->text());
    // The table, the jump, copy, save, close.
    QCOMPARE(keys.size(), 5);
    // The number is checked first, so a key that is missing altogether is noticed and not only one
    // used twice. The message lists the texts to show which two clash.
    QStringList unique = keys;
    unique.removeDuplicates();
    QVERIFY2(unique.size() == keys.size(), qPrintable(texts.join(" | ")));
}

void TestBalanceTable::rowsOfAnUnfinishedPressAreMarked_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("error in a step") << "step error";
    QTest::newRow("invalid input") << "input error";
    QTest::newRow("stopped") << "stop";
}

void TestBalanceTable::rowsOfAnUnfinishedPressAreMarked()
{
    QFETCH(QString, ending);
    WindowFixture window;
    SetInputs("10", "10", "10", Once, true, true);
    QCOMPARE(PressCalculate(), QString());
    BalanceTableDialog* dialog = OpenTable();
    QVERIFY(dialog);
    // After a completed press the rows belong to the inputs, so there is nothing to mark.
    QVERIFY(dialog->StaleNote()->isHidden());
    // Kept to be compared later: after an unfinished press the description has to go on telling
    // the inputs of the rows shown, not those now in the boxes.
    const QString described = dialog->Description()->text();
    QVERIFY2(described.startsWith("Vklad 10 jednorázově, roční úrok 10\u00A0%, délka 10 let, úroky připisovány ročně. "
                                  "Vklad se uloží jednou na začátku"),
             qPrintable(described));

    if (ending == "step error") {
        SetInputs("1E24", "10", "1", Once, true, true);
        QCOMPARE(PressCalculate(), QString("Invalid floating point operation."));
    } else if (ending == "input error") {
        SetInputs("abc", "10", "1", Once, true, true);
        QCOMPARE(PressCalculate(), QString("'abc' is not a valid floating point value."));
    } else {
        // Long enough that the worker cannot finish before the stop lands.
        SetInputs("20", "0", "2000000000", Monthly, false, false);
        // Armed before the press, which returns only when the calculation has ended. The space bar
        // presses the button that has the keys.
        WhenProgressWindowOpens(
            [](ProgressWindow* progress) { QTest::keyClick(progress->StopButton(), Qt::Key_Space); });
        // The window opens at once instead of after a delay. The value is shared by the whole
        // program, so it is set back to 300 right after the press and before its result is
        // compared with anything further.
        CalculationProgress::OpenAfterMs = 0;
        // A stopped calculation is not an error, so no message is expected, only the old result
        // and the mark on the rows.
        QCOMPARE(PressCalculate(), QString());
        CalculationProgress::OpenAfterMs = 300;
    }
    // The result box keeps the last completed result in all three endings: 10 * 1.1^10 =
    // 25.937424601.
    QCOMPARE(Form1->Edit7->text(), QString("25.937424601"));
    // Open beside the window, and opened again: the rows and the inputs
    // they belong to as they were, marked as the previous result.
    for (int opening = 0; opening < 2; ++opening) {
        // The first pass looks at the dialog as it stayed open during the press, the second at the
        // one opened again after closing, so the mark must not depend on the dialog having seen
        // the press end.
        QVERIFY(dialog->StaleNote()->isVisible());
        QVERIFY(dialog->StaleNote()->text().startsWith("Předchozí výsledek"));
        // The same notice has to reach a screen reader, which gets it with the table and not from
        // the label beside it.
        QVERIFY(dialog->View()->accessibleDescription().startsWith("Předchozí výsledek"));
        QCOMPARE(dialog->Description()->text(), described);
        QCOMPARE(Cell(dialog, 10, 5), QString("25.937424601"));
        dialog->close();
        dialog = OpenTable();
        QVERIFY(dialog);
    }
    SetInputs("10", "10", "10", Once, true, true);
    QCOMPARE(PressCalculate(), QString());
    // A completed press takes the mark off both places while the dialog is open.
    QVERIFY(dialog->StaleNote()->isHidden());
    QVERIFY(dialog->View()->accessibleDescription().isEmpty());
}

// The generated main makes the application object that ChartMenu and the locale events depend on.
// The .moc include has to follow the class that it describes.
SPORENI_TEST_MAIN(TestBalanceTable)
#include "tst_balance_table.moc"
