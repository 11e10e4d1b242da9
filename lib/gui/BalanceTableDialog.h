#pragma once

#include "core/BalanceTable.h"
#include "gui/SaveFile.h"

#include <QDialog>

#include <cstdint>
#include <memory>

class BalanceTableModel;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

// The balances of the last completed calculation, a row per year (per
// crediting period while the length is under a year), to read, copy into a
// spreadsheet and save as CSV. Kept open beside the window; a new
// calculation shows its own rows.
class BalanceTableDialog : public QDialog {
    Q_OBJECT
public:
    // Saving more rows than this asks first; copying more is refused, the
    // clipboard holds the whole text at once.
    static constexpr std::int64_t AskBeforeSavingRows = 1'000'000;
    static constexpr std::int64_t MostCopiedRows = 1'000'000;
    // Rows written between two looks at the progress dialog.
    static constexpr std::int64_t RowsPerProgress = 4096;

    explicit BalanceTableDialog(QWidget* owner);

    void SetTable(std::shared_ptr<BalanceTable> table);
    QTableView* View() const { return view_; }
    BalanceTableModel* Model() const { return model_; }

    // Shows the table's row `row` as the current one, moving the model's
    // window where it lies outside.
    void ShowRow(std::int64_t row);
    std::int64_t CurrentRow() const;

    // The selected rows, else all, as tab-separated text on the clipboard.
    void Copy();
    // Asks for a file name, then SaveCsv.
    void SaveAsCsv();
    // The whole table as CSV into `path`; asks first when it is long, and
    // shows its progress with a way to stop.
    SaveOutcome SaveCsv(const QString& path);

private:
    void Describe();

    BalanceTableModel* model_;
    QTableView* view_;
    QLabel* description_;
    QLabel* goToLabel_;
    QSpinBox* goTo_;
    QPushButton* copy_;
    QPushButton* save_;
};
