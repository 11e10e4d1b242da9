/*
 * Shows rows of a BalanceTable in a window that can jump to a row, copy rows to the clipboard and
 * write the table as CSV. The view holds the rows of the model's window, so row numbers here are
 * the table's own, and the model's offset turns them into view rows and back. SetTable hands the
 * table to the model, and the other methods read it from there. Copy and SaveCsv work on a copy of
 * it through ForEachPiece, which runs the event loop between pieces; busy_ therefore turns away a
 * second job while one is under way.
 */
#include "gui/BalanceTableDialog.h"

#include "gui/BalanceTableModel.h"
#include "gui/QtText.h"
#include "gui/TApplication.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIODevice>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Ctrl+C copies whole rows as the dialog's button does, not the one cell the
// view would copy by itself. The keys that move through the rows go on past
// the edges of the model's window, and Ctrl+Home and Ctrl+End reach the
// table's own ends.
class RowsView : public QTableView {
public:
    RowsView(BalanceTableDialog* dialog, BalanceTableModel* model) : QTableView(dialog), dialog_(dialog), model_(model)
    {
    }

protected:
    // The view tries the key first, and the current row before and after tells whether it could
    // move. If it could not, the row stands at an edge of the model's window, and the same step is
    // taken again in the table's own row numbers through ShowRow.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event == QKeySequence::Copy) {
            dialog_->Copy();
            event->accept();
            return;
        }
        if (event == QKeySequence::SelectAll) {
            dialog_->SelectAll();
            event->accept();
            return;
        }
        // Ctrl must be the sole modifier: with Shift held as well, the key goes to the view, which
        // extends the selection over the rows it holds.
        const bool ctrl = event->modifiers() == Qt::ControlModifier;
        if (ctrl && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
            // An empty table gives 0 or -1 here, and ShowRow turns both away.
            dialog_->ShowRow(event->key() == Qt::Key_Home ? 0 : model_->TotalRows() - 1);
            event->accept();
            return;
        }
        const std::int64_t before = dialog_->CurrentRow();
        QTableView::keyPressEvent(event);
        // A key held with Shift or another modifier stops at the window's edge, because going
        // beyond it replaces the selection with a single row.
        if (event->modifiers() != Qt::NoModifier || dialog_->CurrentRow() != before)
            return;
        // A page is one row less than fits, so that one row stays in sight across the jump: a
        // viewport of 400 pixels with rows of 30 holds 13, and the step is 12. The inner max keeps
        // the division from a zero height, the outer one keeps the step at one row or more in a
        // very low window.
        const std::int64_t page = std::max(1, viewport()->height() / std::max(1, rowHeight(0)) - 1);
        switch (event->key()) {
        case Qt::Key_Down:
            return Beyond(before + 1);
        case Qt::Key_Up:
            return Beyond(before - 1);
        case Qt::Key_PageDown:
            return Beyond(before + page);
        case Qt::Key_PageUp:
            return Beyond(before - page);
        default:
            return;
        }
    }

private:
    // A step past either end of the table lands on its first or last row: Page Up from row 5 with
    // a page of 12 asks for -7 and gets 0.
    void Beyond(std::int64_t row) { dialog_->ShowRow(std::clamp<std::int64_t>(row, 0, model_->TotalRows() - 1)); }

    BalanceTableDialog* dialog_;
    BalanceTableModel* model_;
};

// Groups the digits the Czech way whatever the system's locale, to match the Czech texts the
// number is put into.
QString Thousands(std::int64_t count)
{
    return QLocale(QLocale::Czech).toString(static_cast<qlonglong>(count));
}

// The selected rows as ascending ranges [first, end) without overlaps; a
// selection of millions of rows is a few ranges, never a list of its rows.
std::vector<std::pair<std::int64_t, std::int64_t>> SelectedRanges(const QTableView* view)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    // A view has no selection model until it is given a model.
    if (!view->selectionModel())
        return ranges;
    // The cast relies on the view showing a BalanceTableModel. Its offset turns view rows into
    // table rows: with an offset of 5000, the view's rows 3 to 7 become [5003, 5008).
    const std::int64_t offset = static_cast<const BalanceTableModel*>(view->model())->Offset();
    for (const QItemSelectionRange& range : view->selectionModel()->selection())
        ranges.emplace_back(offset + range.top(), offset + range.bottom() + 1);
    // The selection keeps no order by row; sorted by start, a range can overlap or touch just the
    // last one merged.
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<std::int64_t, std::int64_t>> merged;
    for (const auto& range : ranges) {
        // Ranges that merely touch are joined too, so [10, 15) and [15, 20) become [10, 20). The
        // max matters when a range lies inside the one before it: [12, 15) after [10, 30) must not
        // shorten it.
        if (!merged.empty() && range.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    }
    return merged;
}

} // namespace

BalanceTableDialog::BalanceTableDialog(QWidget* owner)
    : QDialog(owner), model_(new BalanceTableModel(this)), view_(new RowsView(this, model_)),
      description_(new QLabel(this)), staleNote_(new QLabel(this)),
      tableLabel_(new QLabel(QStringLiteral("Řádky &tabulky:"), this)),
      goToLabel_(new QLabel(QStringLiteral("&Přejít na řádek:"), this)), goTo_(new QSpinBox(this))
{
    setWindowTitle(QStringLiteral("Tabulka zůstatků"));
    // Setting the model gives the view its selection model, so this comes before the connection to
    // selectionChanged below.
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setWordWrap(false);
    view_->setAlternatingRowColors(true);
    // The time passed is in the first column; numbering the rows again would
    // only be read out again.
    view_->verticalHeader()->hide();
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view_->setAccessibleName(windowTitle());
    description_->setWordWrap(true);
    description_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = staleNote_->font();
    bold.setBold(true);
    staleNote_->setFont(bold);
    staleNote_->setWordWrap(true);
    staleNote_->setText(QStringLiteral("Předchozí výsledek: poslední výpočet nebyl dokončen, řádky patří k zadání "
                                       "popsanému výše, ne k nynějšímu."));
    staleNote_->hide();
    tableLabel_->setBuddy(view_);
    goToLabel_->setBuddy(goTo_);
    // Without keyboard tracking valueChanged waits until the number is finished; otherwise typing
    // 1500 would jump to rows 1, 15 and 150 on the way.
    goTo_->setKeyboardTracking(false);
    goTo_->setGroupSeparatorShown(true);
    // The box counts rows from 1, the table from 0.
    connect(goTo_, &QSpinBox::valueChanged, this, [this](int row) { ShowRow(std::int64_t{row} - 1); });
    // Enter goes to the row also when the number is the one already there.
    goTo_->installEventFilter(this);
    // A change of selection ends the hold on the whole table, except for the change SelectAll
    // makes itself, which it marks with selectingAll_.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!selectingAll_)
            allSelected_ = false;
    });

    auto* buttons = new QDialogButtonBox(this);
    copy_ = buttons->addButton(QStringLiteral("&Kopírovat"), QDialogButtonBox::ActionRole);
    save_ = buttons->addButton(QStringLiteral("&Uložit jako CSV…"), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QStringLiteral("&Zavřít"), QDialogButtonBox::RejectRole);
    // Enter in the table must not close the dialog.
    for (QPushButton* button : {copy_, save_, close})
        button->setAutoDefault(false);
    connect(copy_, &QPushButton::clicked, this, &BalanceTableDialog::Copy);
    connect(save_, &QPushButton::clicked, this, &BalanceTableDialog::SaveAsCsv);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(description_);
    layout->addWidget(staleNote_);
    auto* goToRow = new QHBoxLayout;
    goToRow->addWidget(tableLabel_);
    goToRow->addStretch(1);
    goToRow->addWidget(goToLabel_);
    goToRow->addWidget(goTo_);
    layout->addLayout(goToRow);
    layout->addWidget(view_, 1);
    layout->addWidget(buttons);
    resize(920, 480);
}

bool BalanceTableDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == goTo_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A number still being typed has not become the value yet, as keyboard tracking is
            // off; this commits it before it is read. Returning true then ends the key here, so
            // neither the spin box nor the dialog acts on it.
            goTo_->interpretText();
            ShowRow(std::int64_t{goTo_->value()} - 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void BalanceTableDialog::SetTable(std::shared_ptr<BalanceTable> table, bool stale)
{
    // The pointer is moved away here, so whatever follows, Describe included, must read the table
    // from the model.
    model_->SetTable(std::move(table));
    // Reset by hand, because clearing a selection that is already empty emits no selectionChanged.
    allSelected_ = false;
    view_->clearSelection();
    Describe();
    SetStale(stale);
    // Only a table longer than a screenful or two needs a way to jump.
    const std::int64_t total = model_->TotalRows();
    {
        // A value clamped to the new range is no request to go there: the
        // row would be selected, and the copy take it alone.
        const QSignalBlocker quiet(goTo_);
        // An empty table still needs a valid range, hence 1 to 1.
        goTo_->setRange(1, static_cast<int>(std::max<std::int64_t>(1, total)));
    }
    goToLabel_->setVisible(total > 1000);
    goTo_->setVisible(total > 1000);
    // Current but not selected, for the keys to start from the top: the
    // copy takes the whole table until the user selects rows.
    if (total > 0)
        view_->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
}

void BalanceTableDialog::SetStale(bool stale)
{
    staleNote_->setVisible(stale);
    // A reader hears it with the table, as it hears the result box's note.
    view_->setAccessibleDescription(stale ? staleNote_->text() : QString());
}

// The current row in the table's numbering, or -1 when there is none; keyPressEvent compares two
// such values to see whether a key moved it.
std::int64_t BalanceTableDialog::CurrentRow() const
{
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? model_->Offset() + current.row() : -1;
}

// Makes the row current and selects it alone, so a Copy that follows takes just this row. A row
// outside the table changes nothing.
void BalanceTableDialog::ShowRow(std::int64_t row)
{
    if (row < 0 || row >= model_->TotalRows())
        return;
    // Read before the model's window may move, so that the cursor stays in its column; with no
    // current cell the column is -1 and becomes 0.
    const int column = std::max(0, view_->currentIndex().column());
    // The row is put in the middle of the new window, leaving rows on both sides for the arrow
    // keys. The offset is read back below, not assumed to be the one asked for.
    if (row < model_->Offset() || row >= model_->Offset() + model_->rowCount())
        model_->SetOffset(row - BalanceTableModel::WindowRows / 2);
    const QModelIndex index = model_->index(static_cast<int>(row - model_->Offset()), column);
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
}

// The view can mark just the rows it holds, so allSelected_ stands for the rest, and Copy looks at
// that flag before the view's selection. The flag is set after selectAll, with selectingAll_
// keeping the signal handler from clearing it.
void BalanceTableDialog::SelectAll()
{
    if (model_->TotalRows() == 0)
        return;
    selectingAll_ = true;
    view_->selectAll();
    selectingAll_ = false;
    allSelected_ = true;
}

void BalanceTableDialog::Describe()
{
    const std::shared_ptr<BalanceTable>& table = model_->Table();
    if (!table || table->IsEmpty()) {
        description_->setText({});
        return;
    }
    // The arg applies to the last literal alone, so a per cent sign in the inputs' text is never
    // taken for a place to fill in.
    description_->setText(ToQString(table->InputsText()) + u' ' + ToQString(table->TimingText())
                          + QStringLiteral(" Řádků: %1.").arg(Thousands(table->RowCount())));
}

// Works in pieces so that the clock is looked at often: a range of 600 rows goes to `take` as 256,
// 256 and 88. Time and not the number of rows decides when the progress appears and when events
// are served. The progress dialog belongs to this call and goes away on every way out.
BalanceTableDialog::Worked
BalanceTableDialog::ForEachPiece(BalanceTable& table, const Ranges& ranges, const QString& what,
                                 const std::function<bool(const std::vector<BalanceTable::RowText>&)>& take)
{
    std::int64_t total = 0;
    for (const auto& range : ranges)
        total += range.second - range.first;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer sinceServed;
    sinceServed.start();
    std::unique_ptr<QProgressDialog> progress;
    std::int64_t done = 0;
    for (const auto& range : ranges) {
        for (std::int64_t first = range.first; first < range.second; first += RowsPerPiece) {
            // A false from `take` ends the work at once, and the remaining rows are never worked
            // out.
            if (!take(table.Texts(first, std::min(RowsPerPiece, range.second - first))))
                return Worked::Failed;
            done += std::min(RowsPerPiece, range.second - first);
            // With nothing left to do no progress is opened, so that it does not flash up just as
            // the work ends.
            if (!progress && clock.elapsed() >= ProgressAfterMs && done < total) {
                progress = std::make_unique<QProgressDialog>(this);
                auto* bar = new QProgressBar(progress.get());
                // Czech sets the per cent sign off by a space that never
                // breaks the line, as the calculation's progress does.
                bar->setFormat(QStringLiteral("%p\u00A0%"));
                progress->setBar(bar);
                progress->setLabelText(what);
                progress->setCancelButtonText(QStringLiteral("&Přerušit"));
                // Progress runs in thousandths, since a 64-bit count of rows need not fit the
                // bar's int: 25 600 rows of 102 400 give 250, shown as 25 %.
                progress->setRange(0, 1000);
                progress->setWindowTitle(windowTitle());
                progress->setWindowModality(Qt::WindowModal);
                // Showing and closing are decided here: no delay of the dialog's own, and no
                // hiding or resetting itself when the value reaches the maximum.
                progress->setMinimumDuration(0);
                progress->setAutoClose(false);
                progress->setAutoReset(false);
                progress->setValue(0);
                progress->show();
            }
            if (sinceServed.elapsed() >= ServeEveryMs) {
                sinceServed.restart();
                if (progress)
                    progress->setValue(static_cast<int>(done * 1000 / std::max<std::int64_t>(1, total)));
                // Before the progress shows, only what keeps the window
                // drawn: a click would otherwise reach the dialog's buttons
                // in the middle of the work.
                QCoreApplication::processEvents(progress ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
                // Looked at right after the events are served, as that is when a press of the
                // button arrives.
                if (progress && progress->wasCanceled())
                    return Worked::Stopped;
            }
        }
    }
    return Worked::All;
}

void BalanceTableDialog::Copy()
{
    const std::shared_ptr<BalanceTable>& shown = model_->Table();
    if (!shown || shown->IsEmpty() || busy_)
        return;
    // No ranges means the whole table, whether Ctrl+A took it or nothing is selected. Just this
    // case gets the header line; rows picked by hand are copied without it.
    Ranges ranges = allSelected_ ? Ranges{} : SelectedRanges(view_);
    const bool all = ranges.empty();
    if (all)
        ranges.emplace_back(0, shown->RowCount());
    std::int64_t count = 0;
    for (const auto& range : ranges)
        count += range.second - range.first;
    // Checked before any text is made; exactly MostCopiedRows rows still go through.
    if (count > MostCopiedRows) {
        const QString limit =
            QStringLiteral("Do schránky lze zkopírovat nejvýše %1 řádků, ").arg(Thousands(MostCopiedRows));
        QMessageBox box(QMessageBox::Information, windowTitle(),
                        limit
                            + (all ? QStringLiteral("tabulka jich má %1. Vyberte méně řádků, nebo tabulku uložte "
                                                    "jako CSV.")
                                   : QStringLiteral("vybráno je %1. Vyberte méně řádků, nebo tabulku uložte jako "
                                                    "CSV."))
                                  .arg(Thousands(count)),
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    // A table of its own: a calculation completing meanwhile cannot change
    // what is being copied.
    BalanceTable table = *shown;
    // Set before ForEachPiece, whose event handling could otherwise start another copy or save in
    // the middle of this one.
    busy_ = true;
    std::u16string text;
    if (all)
        text += TabSeparatedLine(BalanceTable::Header());
    const Worked worked = ForEachPiece(table, ranges, QStringLiteral("Kopíruje se tabulka zůstatků…"),
                                       [&text](const std::vector<BalanceTable::RowText>& rows) {
                                           for (const BalanceTable::RowText& row : rows)
                                               text += TabSeparatedLine(row);
                                           return true;
                                       });
    busy_ = false;
    // The clipboard is touched only once the whole text is there, so a stopped copy leaves its
    // former content alone.
    if (worked == Worked::All)
        QGuiApplication::clipboard()->setText(ToQString(text));
}

void BalanceTableDialog::SaveAsCsv()
{
    // Checked before a name is asked for; SaveCsv checks again, since the table may have changed
    // while the user was choosing.
    if (!model_->Table() || model_->Table()->IsEmpty() || busy_)
        return;
    const QString path =
        ChooseFileToSave(this, QStringLiteral("Uložit tabulku zůstatků"), QStringLiteral("zůstatky.csv"),
                         QStringLiteral("Soubory CSV (*.csv);;Všechny soubory (*)"), QStringLiteral("csv"),
                         QStandardPaths::DocumentsLocation, Application->LastSaveFolder);
    if (!path.isEmpty())
        SaveCsv(path);
}

// Stopped is also the answer when there is nothing to save, when another job is under way and when
// the user declines the question about a long table.
SaveOutcome BalanceTableDialog::SaveCsv(const QString& path)
{
    // The rows come from a table of their own, so that a calculation that
    // completes meanwhile cannot change what is being written.
    const std::shared_ptr<BalanceTable> shown = model_->Table();
    if (!shown || shown->IsEmpty() || busy_)
        return SaveOutcome::Stopped;
    BalanceTable table = *shown;
    const std::int64_t rows = table.RowCount();
    if (rows > AskBeforeSavingRows) {
        QMessageBox ask(QMessageBox::Question, windowTitle(),
                        QStringLiteral("Tabulka má %1 řádků. Uložení může trvat dlouho a soubor bude velký. "
                                       "Uložit celou tabulku?")
                            .arg(Thousands(rows)),
                        QMessageBox::Yes | QMessageBox::No, this);
        ask.button(QMessageBox::Yes)->setText(QStringLiteral("&Uložit"));
        ask.button(QMessageBox::No)->setText(QStringLiteral("&Neukládat"));
        // Enter pressed without reading must not start a long save, so the default is not to save,
        // and any answer but Yes counts as a refusal.
        ask.setDefaultButton(QMessageBox::No);
        if (ask.exec() != QMessageBox::Yes)
            return SaveOutcome::Stopped;
    }
    // Chosen once from the table's settings, so the header and the rows are split by the same
    // character.
    const char16_t separator = CsvFieldSeparator(table.Settings());
    busy_ = true;
    const SaveOutcome outcome = SaveAtomically(this, path, [&](QIODevice& file) {
        // The byte order mark tells a spreadsheet on Windows that the file
        // is UTF-8; without it the Czech headers are read in the ANSI code
        // page.
        if (!WriteAll(file,
                      QByteArrayLiteral("\xEF\xBB\xBF")
                          + ToQString(CsvLine(BalanceTable::Header(), separator)).toUtf8()))
            return Written::Failed;
        // Holds the text of one piece at a time and is reused for the next, so memory does not
        // grow with the length of the table.
        std::u16string chunk;
        const Worked worked = ForEachPiece(table, {{0, rows}}, QStringLiteral("Ukládá se tabulka zůstatků…"),
                                           [&](const std::vector<BalanceTable::RowText>& texts) {
                                               chunk.clear();
                                               for (const BalanceTable::RowText& row : texts)
                                                   chunk += CsvLine(row, separator);
                                               // A failed write returns false, which ForEachPiece
                                               // reports as Failed and the line below passes on as
                                               // Written::Failed, apart from a stop by the user.
                                               return WriteAll(file, ToQString(chunk).toUtf8());
                                           });
        return worked == Worked::All ? Written::All : worked == Worked::Stopped ? Written::Stopped : Written::Failed;
    });
    busy_ = false;
    return outcome;
}
