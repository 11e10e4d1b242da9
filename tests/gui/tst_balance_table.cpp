#include "CalculationInputs.h"
#include "ProcessUsage.h"
#include "TestMain.h"
#include "WindowFixture.h"

#include "ChartMenu.h"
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
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>

#include <functional>
#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif
#ifdef Q_OS_LINUX
#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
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
    void longSaveAsksFirstAndCanBeStopped();
};

namespace {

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
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(Application, &change);
}

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

#ifdef Q_OS_LINUX
// Root writes into a read-only folder anyway; without the capabilities that
// let it override permissions it is refused as anyone else is.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride()
    {
        if (::geteuid() != 0 || ::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        changed_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutPermissionOverride()
    {
        if (changed_)
            ::syscall(SYS_capset, &header_, saved_);
    }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool changed_ = false;
};

// Writing beyond `bytes` fails as on a full disk; for root as for anyone.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousSignal_);
    }

private:
    rlimit saved_{};
    void (*previousSignal_)(int) = nullptr;
};
#endif

} // namespace

void TestBalanceTable::cleanup()
{
    if (ChartMenu* menu = Form1 ? ChartMenu::Of(Form1) : nullptr)
        if (BalanceTableDialog* dialog = menu->Dialog())
            delete dialog;
}

void TestBalanceTable::lastRowIsTheResult_data()
{
    AddInputColumns();
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("firstRows");
    // Row 0, then row 1; "*" where only the arithmetic itself can tell the digits.
    QTest::newRow("once, yearly") << "10" << "10" << "10" << Once << true << true << 11
                                  << QStringList{"0", "10", "0", "10", "1", "10", "1", "11"};
    QTest::newRow("once, monthly") << "10" << "10" << "10" << Once << false << true << 11
                                   << QStringList{"0", "10", "0", "10", "12", "10", "*", "*"};
    QTest::newRow("yearly, yearly") << "10" << "10" << "10" << Yearly << true << true << 11
                                    << QStringList{"0", "0", "0", "0", "1", "10", "1", "11"};
    QTest::newRow("yearly, monthly") << "10" << "10" << "10" << Yearly << false << true << 11
                                     << QStringList{"0", "0", "0", "0", "12", "120", "*", "*"};
    QTest::newRow("monthly, yearly") << "10" << "10" << "10" << Monthly << true << true << 11
                                     << QStringList{"0", "0", "0", "0", "1", "120", "12", "132"};
    QTest::newRow("monthly, monthly") << "10" << "10" << "10" << Monthly << false << true << 11
                                      << QStringList{"0", "0", "0", "0", "12", "120", "*", "*"};
    QTest::newRow("7 months") << "1000" << "5" << "7" << Monthly << false << false << 8
                              << QStringList{"0", "0", "0", "0", "1", "1000", "*", "1004.16666666667"};
    QTest::newRow("11 months, yearly crediting")
        << "10" << "10" << "11" << Once << true << false << 1 << QStringList{"0", "10", "0", "10"};
    // A run of 2^31 - 1 steps: hugeTableOpensAndScrollsWithoutHoldingItsRows.
}

void TestBalanceTable::lastRowIsTheResult()
{
    QFETCH(int, rows);
    QFETCH(QStringList, firstRows);
    WindowFixture window;
    SetInputsFromRow();
    QCOMPARE(PressCalculate(), QString());
    QVERIFY(!Form1->Edit7->text().isEmpty());
    BalanceTableDialog* dialog = OpenTable();
    QVERIFY(dialog);
    QCOMPARE(dialog->Model()->TotalRows(), qint64(rows));
    QCOMPARE(Cell(dialog, rows - 1, 3), Form1->Edit7->text());
    QStringList first;
    for (int cell = 0; cell < firstRows.size(); ++cell)
        first << (firstRows[cell] == "*" ? "*" : Cell(dialog, cell / 4, cell % 4));
    QCOMPARE(first, firstRows);
}

void TestBalanceTable::hugeTableOpensAndScrollsWithoutHoldingItsRows()
{
    WindowFixture window;
    SetInputs("100", "1E-8", "2147483647", Monthly, false, false);
    QCOMPARE(PressCalculate(), QString());
    const long residentBefore = StatusKilobytes("VmRSS:");

    qint64 cpu = ProcessCpuMs();
    BalanceTableDialog* dialog = OpenTable();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCoreApplication::processEvents();
    const qint64 opening = ProcessCpuMs() - cpu;
    QVERIFY2(opening < 500, qPrintable(QString::number(opening)));

    // To the end by keys, then page by page back, across the edge of what
    // the view holds at once, and in jumps; each repainted before the next.
    QTableView* view = dialog->View();
    qint64 slowest = 0;
    const auto timed = [&](const std::function<void()>& move) {
        const qint64 start = ProcessCpuMs();
        move();
        view->viewport()->repaint();
        slowest = std::max(slowest, ProcessCpuMs() - start);
    };
    // Its last row is the result, as in every mode.
    timed([&] { QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier); });
    QCOMPARE(dialog->Model()->TotalRows(), qint64(178956972));
    QCOMPARE(dialog->CurrentRow(), qint64(178956971));
    QCOMPARE(view->currentIndex().siblingAtColumn(3).data().toString(), Form1->Edit7->text());
    QCOMPARE(view->currentIndex().siblingAtColumn(0).data().toString(), QString("2147483647"));
    QCOMPARE(view->currentIndex().siblingAtColumn(1).data().toString(), QString("214748364700"));
    for (int i = 0; i < 20; ++i)
        timed([&] { QTest::keyClick(view, Qt::Key_PageUp); });
    QVERIFY(dialog->CurrentRow() < 178956971 - 20);
    for (qint64 row : {qint64(89478485), qint64(1234567), qint64(150000000)})
        timed([&] { dialog->ShowRow(row); });
    timed([&] { QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier); });
    QCOMPARE(dialog->CurrentRow(), qint64(0));
    // Down from the last row the view holds goes on to the next.
    const qint64 edge = BalanceTableModel::WindowRows - 1;
    dialog->ShowRow(edge);
    QCOMPARE(view->currentIndex().row(), int(edge));
    timed([&] { QTest::keyClick(view, Qt::Key_Down); });
    QCOMPARE(dialog->CurrentRow(), edge + 1);
    QCOMPARE(view->currentIndex().siblingAtColumn(0).data().toString(), QString::number((edge + 1) * 12));
    const long grown = StatusKilobytes("VmRSS:") - residentBefore;
    qInfo("processor time: opening %lld ms, slowest move %lld ms; resident memory grown by %ld kB", opening, slowest,
          grown);
    QVERIFY2(slowest < 200, qPrintable(QString::number(slowest)));
    QVERIFY2(grown < 64 * 1024, qPrintable(QString::number(grown)));
}

void TestBalanceTable::menuItemsWaitForACalculation()
{
    WindowFixture window;
    ChartMenu* menu = ChartMenu::Of(Form1);
    QMetaObject::invokeMethod(menu->Menu(), "aboutToShow");
    QVERIFY(!menu->TableAction()->isEnabled());
    QVERIFY(!menu->CopyResultAction()->isEnabled());
    QVERIFY(!menu->SaveChartAction()->isEnabled());
    QCOMPARE(OpenTable(), nullptr);

    // A failed calculation draws a chart but has no result nor rows.
    SetInputs("1E24", "10", "1", Once, true, true);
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
    QCOMPARE(items, (QStringList{"&Tabulka zůstatků…", "&Kopírovat výsledek", "&Uložit graf jako obrázek…"}));

    // A later failure keeps the rows of the last completed calculation.
    SetInputs("1E24", "10", "1", Once, true, true);
    QCOMPARE(PressCalculate(), QString("Invalid floating point operation."));
    BalanceTableDialog* dialog = OpenTable();
    QVERIFY(dialog);
    QCOMPARE(Cell(dialog, 10, 3), QString("25.937424601"));
}

void TestBalanceTable::menuAndDialogByKeys()
{
    WindowFixture window;
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    SetInputs("10", "10", "10", Yearly, true, true);
    QCOMPARE(PressCalculate(), QString());

    // Tab reaches the chart after the last radio button, and leaves it for
    // the first box.
    Form1->RadioButton7->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Form1->Image1);
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_F10, Qt::ShiftModifier}, {Qt::Key_Menu, Qt::NoModifier}}) {
        QTest::keyClick(Form1->Image1, key, modifiers);
        QMenu* menu = ChartMenu::Of(Form1)->Menu();
        QTRY_VERIFY(menu->isVisible());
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
    QCOMPARE(dialog->windowHandle()->transientParent(), Form1->windowHandle());
    QTRY_COMPARE(QApplication::focusWidget(), dialog->View());
    QCOMPARE(dialog->View()->model()->headerData(2, Qt::Horizontal).toString(), QString("Úroky celkem"));

    // Down twice, Shift+Down: rows 2 and 3 selected; Ctrl+C copies them.
    QTableView* view = dialog->View();
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("2\t20\t3.1\t23.1\n3\t30\t6.41\t36.41\n"));

    // Escape closes the dialog, the main window takes the keys again.
    QTest::keyClick(view, Qt::Key_Escape);
    QTRY_VERIFY(!dialog->isVisible());
}

void TestBalanceTable::chartIsNotWhereTheFocusStarts()
{
    WindowFixture window;
    QVERIFY(QTest::qWaitForWindowActive(Form1));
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
    QGuiApplication::clipboard()->clear();
    menu->CopyResultAction()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), Form1->Edit7->text());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("2593742.4601"));

    // Through the file dialog, as a user chooses the name.
    QTemporaryDir folder;
    const QString path = folder.filePath("graf.png");
    AnswerFileDialog(path);
    menu->SaveChartAction()->trigger();
    QImage saved(path);
    QVERIFY(!saved.isNull());
    const QImage shown = Form1->Image1->Picture();
    QCOMPARE(saved.size(), shown.size());
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(saved.pixelColor(51, 189), QColor(Qt::red));
    QCOMPARE(FilesIn(folder.path()), QStringList{"graf.png"});
}

void TestBalanceTable::saveDialogsOpenWhereUsersLook_data()
{
    QTest::addColumn<bool>("table");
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
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", previousHome);
        if (!previousConfig.isNull())
            qputenv("XDG_CONFIG_HOME", previousConfig);
    });
    QVERIFY(QDir(home.path()).mkpath("Documents") && QDir(home.path()).mkpath("Pictures"));
#endif
    const QString expectedFirst =
        QStandardPaths::writableLocation(static_cast<QStandardPaths::StandardLocation>(firstFolder));
    QVERIFY2(QFileInfo(expectedFirst).isDir(), qPrintable(expectedFirst));

    WindowFixture window;
    Application->LastSaveFolder.clear();
    SetInputs("1000", "5", "3", Yearly, true, false);
    QCOMPARE(PressCalculate(), QString());
    ChartMenu* menu = ChartMenu::Of(Form1);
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
    QCOMPARE(QDir(shownFolder), QDir(expectedFirst));
    QCOMPARE(shownName, name);
    QVERIFY(QFileInfo::exists(QDir(chosen.path()).filePath(name)));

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
    QTest::newRow("comma") << QByteArray("cs_CZ.UTF-8")
                           << QByteArray("Krok;Vloženo celkem;Úroky celkem;Zůstatek\r\n"
                                         "0;0;0;0\r\n"
                                         "1;1000;50;1050\r\n"
                                         "2;2000;152,5;2152,5\r\n")
                           << "Krok\tVloženo celkem\tÚroky celkem\tZůstatek\n0\t0\t0\t0\n1\t1000\t50\t1050\n"
                              "2\t2000\t152,5\t2152,5\n";
    QTest::newRow("point") << QByteArray("C.UTF-8")
                           << QByteArray("Krok,Vloženo celkem,Úroky celkem,Zůstatek\r\n"
                                         "0,0,0,0\r\n"
                                         "1,1000,50,1050\r\n"
                                         "2,2000,152.5,2152.5\r\n")
                           << "Krok\tVloženo celkem\tÚroky celkem\tZůstatek\n0\t0\t0\t0\n1\t1000\t50\t1050\n"
                              "2\t2000\t152.5\t2152.5\n";
}

void TestBalanceTable::csvAndClipboardFollowTheLocale()
{
    QFETCH(QByteArray, locale);
    QFETCH(QByteArray, csv);
    QFETCH(QString, copied);
    const QByteArray previousLocale = qgetenv("LC_ALL");
    WindowFixture window;
    AnnounceLocale(locale);
    SetInputs("1000", "5", "24", Yearly, true, false);
    QCOMPARE(PressCalculate(), QString());
    // A locale announced after the press changes nothing in its rows.
    AnnounceLocale(locale == "C.UTF-8" ? "cs_CZ.UTF-8" : "C.UTF-8");
    BalanceTableDialog* dialog = OpenTable();
    AnnounceLocale(previousLocale);
    QVERIFY(dialog);

    // Nothing selected: the button copies the whole table with its header.
    dialog->View()->clearSelection();
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == "&Kopírovat")
            button->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);

    QTemporaryDir folder;
    const QString path = folder.filePath("zustatky.csv");
    AnswerFileDialog(path);
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == "&Uložit jako CSV…")
            button->click();
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), csv);
    QCOMPARE(FilesIn(folder.path()), QStringList{"zustatky.csv"});
}

void TestBalanceTable::failedSaveLeavesNothingHalfWritten_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder is a file") << "file" << "do složky nelze zapisovat";
    // Windows' read-only attribute on a folder does not stop new files, and it
    // has no per-process file size limit to stand in for a full disk.
#ifdef Q_OS_LINUX
    QTest::newRow("read-only folder") << "read-only" << "do složky nelze zapisovat";
    QTest::newRow("full disk") << "full" << "zápis selhal, disk je možná plný";
#endif
}

void TestBalanceTable::failedSaveLeavesNothingHalfWritten()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    WindowFixture window;
    // About 1000 rows, some 40 kB of text.
    SetInputs("1000", "1", "12000", Monthly, false, false);
    QCOMPARE(PressCalculate(), QString());
    BalanceTableDialog* dialog = OpenTable();
    QVERIFY(dialog);

    QTemporaryDir folder;
    QString path = folder.filePath("zustatky.csv");
    const QByteArray previous = "the user's own file\n";
    {
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write(previous);
    }
    if (obstacle == "file")
        path = folder.filePath("zustatky.csv/zustatky.csv");

    ErrorBoxWatcher boxes;
    SaveOutcome outcome;
#ifdef Q_OS_LINUX
    if (obstacle == "read-only") {
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        WithoutPermissionOverride asAnyone;
        QFile probe(folder.filePath("probe"));
        QVERIFY2(!probe.open(QIODevice::WriteOnly), "the folder takes no new file");
        outcome = dialog->SaveCsv(path);
    } else if (obstacle == "full") {
        FileSizeLimit full(16 * 1024);
        outcome = dialog->SaveCsv(path);
    } else {
        outcome = dialog->SaveCsv(path);
    }
#else
    outcome = dialog->SaveCsv(path);
#endif
    QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(outcome, SaveOutcome::Failed);
    QCOMPARE(boxes.Boxes().size(), 1);
    QCOMPARE(boxes.Boxes().first().title, QString("Uložení se nezdařilo"));
    QVERIFY2(boxes.Boxes().first().text.contains(reason), qPrintable(boxes.Boxes().first().text));
    QCOMPARE(boxes.Boxes().first().text.endsWith("Původní soubor zůstal beze změny."), obstacle != "file");

    QCOMPARE(FilesIn(folder.path()), QStringList{"zustatky.csv"});
    QFile kept(folder.filePath("zustatky.csv"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), previous);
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
    const auto answer = [&](QMessageBox::StandardButton button) {
        WhenShown<QMessageBox>([&asked, button](QMessageBox* box) {
            asked = box->text();
            box->button(button)->click();
        });
    };
    answer(QMessageBox::No);
    QCOMPARE(dialog->SaveCsv(path), SaveOutcome::Stopped);
    QVERIFY2(asked.startsWith("Tabulka má " + QLocale(QLocale::Czech).toString(1000002) + " řádků."),
             qPrintable(asked));
    QCOMPARE(FilesIn(folder.path()), QStringList());

    // Stopped once part of it is written.
    answer(QMessageBox::Yes);
    bool stoppedWhileWriting = false;
    WhenShown<QProgressDialog>([&](QProgressDialog* progress) {
        QTimer::singleShot(50, progress, [&, progress] {
            stoppedWhileWriting = progress->value() < progress->maximum();
            progress->cancel();
        });
    });
    QCOMPARE(dialog->SaveCsv(path), SaveOutcome::Stopped);
    QVERIFY(stoppedWhileWriting);
    QCOMPARE(FilesIn(folder.path()), QStringList());
}

SPORENI_TEST_MAIN(TestBalanceTable)
#include "tst_balance_table.moc"
