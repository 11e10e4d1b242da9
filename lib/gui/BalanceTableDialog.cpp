#include "gui/BalanceTableDialog.h"

#include "gui/BalanceTableModel.h"
#include "gui/QtText.h"
#include "gui/TApplication.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIODevice>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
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
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event == QKeySequence::Copy) {
            dialog_->Copy();
            event->accept();
            return;
        }
        const bool ctrl = event->modifiers() == Qt::ControlModifier;
        if (ctrl && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
            dialog_->ShowRow(event->key() == Qt::Key_Home ? 0 : model_->TotalRows() - 1);
            event->accept();
            return;
        }
        const std::int64_t before = dialog_->CurrentRow();
        QTableView::keyPressEvent(event);
        if (event->modifiers() != Qt::NoModifier || dialog_->CurrentRow() != before)
            return;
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
    void Beyond(std::int64_t row) { dialog_->ShowRow(std::clamp<std::int64_t>(row, 0, model_->TotalRows() - 1)); }

    BalanceTableDialog* dialog_;
    BalanceTableModel* model_;
};

QString Thousands(std::int64_t count)
{
    return QLocale(QLocale::Czech).toString(static_cast<qlonglong>(count));
}

// The selected rows as ascending ranges [first, end) without overlaps; a
// selection of millions of rows is a few ranges, never a list of its rows.
std::vector<std::pair<std::int64_t, std::int64_t>> SelectedRanges(const QTableView* view)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    if (!view->selectionModel())
        return ranges;
    const std::int64_t offset = static_cast<const BalanceTableModel*>(view->model())->Offset();
    for (const QItemSelectionRange& range : view->selectionModel()->selection())
        ranges.emplace_back(offset + range.top(), offset + range.bottom() + 1);
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<std::int64_t, std::int64_t>> merged;
    for (const auto& range : ranges) {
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
      description_(new QLabel(this)), goToLabel_(new QLabel(QStringLiteral("&Přejít na řádek:"), this)),
      goTo_(new QSpinBox(this))
{
    setWindowTitle(QStringLiteral("Tabulka zůstatků"));
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setWordWrap(false);
    view_->setAlternatingRowColors(true);
    // The step is in the first column; numbering the rows again would only
    // be read out again.
    view_->verticalHeader()->hide();
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view_->setAccessibleName(windowTitle());
    description_->setBuddy(view_);
    description_->setWordWrap(true);
    goToLabel_->setBuddy(goTo_);
    goTo_->setKeyboardTracking(false);
    goTo_->setGroupSeparatorShown(true);
    connect(goTo_, &QSpinBox::valueChanged, this, [this](int row) { ShowRow(std::int64_t{row} - 1); });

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
    auto* goToRow = new QHBoxLayout;
    goToRow->addWidget(goToLabel_);
    goToRow->addWidget(goTo_);
    goToRow->addStretch(1);
    layout->addLayout(goToRow);
    layout->addWidget(view_, 1);
    layout->addWidget(buttons);
    resize(560, 420);
}

void BalanceTableDialog::SetTable(std::shared_ptr<BalanceTable> table)
{
    model_->SetTable(std::move(table));
    Describe();
    // Only a table longer than a screenful or two needs a way to jump.
    const std::int64_t total = model_->TotalRows();
    goTo_->setRange(1, static_cast<int>(std::max<std::int64_t>(1, total)));
    goToLabel_->setVisible(total > 1000);
    goTo_->setVisible(total > 1000);
    // Current but not selected: the copy takes the whole table until the
    // user selects rows.
    if (total > 0)
        view_->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
}

std::int64_t BalanceTableDialog::CurrentRow() const
{
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? model_->Offset() + current.row() : -1;
}

void BalanceTableDialog::ShowRow(std::int64_t row)
{
    if (row < 0 || row >= model_->TotalRows())
        return;
    const int column = std::max(0, view_->currentIndex().column());
    if (row < model_->Offset() || row >= model_->Offset() + model_->rowCount())
        model_->SetOffset(row - BalanceTableModel::WindowRows / 2);
    const QModelIndex index = model_->index(static_cast<int>(row - model_->Offset()), column);
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
}

void BalanceTableDialog::Describe()
{
    const std::shared_ptr<BalanceTable>& table = model_->Table();
    if (!table || table->IsEmpty()) {
        description_->setText({});
        return;
    }
    const QString period = table->RowsAreYears() ? QStringLiteral("roce") : QStringLiteral("měsíci");
    description_->setText(QStringLiteral("&Zůstatek na začátku a po každém %1 (krok je %2), řádků: %3.")
                              .arg(period,
                                   table->GetMode() == BalanceTable::Mode::OnceYearlyCrediting
                                           || table->GetMode() == BalanceTable::Mode::DepositYearlyCrediting
                                           || table->GetMode() == BalanceTable::Mode::TwelveDepositsYearlyCrediting
                                       ? QStringLiteral("rok")
                                       : QStringLiteral("měsíc"),
                                   Thousands(table->RowCount())));
}

void BalanceTableDialog::Copy()
{
    const std::shared_ptr<BalanceTable>& table = model_->Table();
    if (!table || table->IsEmpty())
        return;
    auto ranges = SelectedRanges(view_);
    const bool all = ranges.empty();
    if (all)
        ranges.emplace_back(0, table->RowCount());
    std::int64_t count = 0;
    for (const auto& range : ranges)
        count += range.second - range.first;
    if (count > MostCopiedRows) {
        QMessageBox box(QMessageBox::Information, windowTitle(),
                        QStringLiteral("Do schránky lze zkopírovat nejvýše %1 řádků, vybráno je %2. Vyberte méně "
                                       "řádků, nebo tabulku uložte jako CSV.")
                            .arg(Thousands(MostCopiedRows), Thousands(count)),
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    std::u16string text;
    if (all)
        text += TabSeparatedLine(BalanceTable::Header());
    for (const auto& range : ranges)
        for (std::int64_t row = range.first; row < range.second; ++row)
            text += TabSeparatedLine(model_->RowText(row));
    QGuiApplication::clipboard()->setText(ToQString(text));
}

void BalanceTableDialog::SaveAsCsv()
{
    if (!model_->Table() || model_->Table()->IsEmpty())
        return;
    const QString path =
        ChooseFileToSave(this, QStringLiteral("Uložit tabulku zůstatků"), QStringLiteral("zůstatky.csv"),
                         QStringLiteral("Soubory CSV (*.csv);;Všechny soubory (*)"), QStringLiteral("csv"),
                         QStandardPaths::DocumentsLocation, Application->LastSaveFolder);
    if (!path.isEmpty())
        SaveCsv(path);
}

SaveOutcome BalanceTableDialog::SaveCsv(const QString& path)
{
    // The rows come from a table of their own, so that a calculation that
    // completes meanwhile cannot change what is being written.
    const std::shared_ptr<BalanceTable> shown = model_->Table();
    if (!shown || shown->IsEmpty())
        return SaveOutcome::Stopped;
    BalanceTable table = *shown;
    const std::int64_t rows = table.RowCount();
    const bool large = rows > AskBeforeSavingRows;
    if (large) {
        QMessageBox ask(QMessageBox::Question, windowTitle(),
                        QStringLiteral("Tabulka má %1 řádků. Uložení může trvat dlouho a soubor bude velký. "
                                       "Uložit celou tabulku?")
                            .arg(Thousands(rows)),
                        QMessageBox::Yes | QMessageBox::No, this);
        ask.button(QMessageBox::Yes)->setText(QStringLiteral("&Uložit"));
        ask.button(QMessageBox::No)->setText(QStringLiteral("&Neukládat"));
        ask.setDefaultButton(QMessageBox::No);
        if (ask.exec() != QMessageBox::Yes)
            return SaveOutcome::Stopped;
    }
    const char16_t separator = CsvFieldSeparator(table.Settings());
    return SaveAtomically(this, path, [&](QIODevice& file) {
        std::unique_ptr<QProgressDialog> progress;
        if (large) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("Ukládá se tabulka zůstatků…"),
                                                         QStringLiteral("&Přerušit"), 0, 1000, this);
            progress->setWindowTitle(windowTitle());
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(0);
            progress->setValue(0);
        }
        if (!WriteAll(file, ToQString(CsvLine(BalanceTable::Header(), separator)).toUtf8()))
            return Written::Failed;
        std::u16string chunk;
        for (std::int64_t first = 0; first < rows; first += RowsPerProgress) {
            chunk.clear();
            for (const BalanceTable::Row& row : table.Rows(first, RowsPerProgress))
                chunk += CsvLine(table.Text(row), separator);
            if (!WriteAll(file, ToQString(chunk).toUtf8()))
                return Written::Failed;
            if (progress) {
                progress->setValue(static_cast<int>(first * 1000 / rows));
                if (progress->wasCanceled())
                    return Written::Stopped;
            }
        }
        return Written::All;
    });
}
