#pragma once

#include "core/BalanceTable.h"
#include "gui/SaveFile.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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
    // Rows worked out between two looks at the clock.
    static constexpr std::int64_t RowsPerPiece = 256;
    // A copy or save that takes longer than this shows its progress and a
    // way to stop it; until then the window is served between pieces.
    static constexpr int ProgressAfterMs = 200;
    static constexpr int ServeEveryMs = 40;

    explicit BalanceTableDialog(QWidget* owner);

    // `stale`: a later press of "Výpočet" has not completed, the rows are
    // the previous result's.
    void SetTable(std::shared_ptr<BalanceTable> table, bool stale = false);
    void SetStale(bool stale);
    // The note that says so, hidden while the rows are the result's.
    QLabel* StaleNote() const { return staleNote_; }
    // What the rows belong to and how the mode deposits and credits.
    QLabel* Description() const { return description_; }
    QTableView* View() const { return view_; }
    BalanceTableModel* Model() const { return model_; }

    // Shows the table's row `row` as the current one, moving the model's
    // window where it lies outside.
    void ShowRow(std::int64_t row);
    std::int64_t CurrentRow() const;

    // Selects the whole table, not only the rows the view holds at once.
    void SelectAll();
    // The selected rows, else all with the header, as tab-separated text on
    // the clipboard.
    void Copy();
    // Asks for a file name, then SaveCsv.
    void SaveAsCsv();
    // The whole table as CSV into `path`; asks first when it is long, and
    // shows its progress with a way to stop.
    SaveOutcome SaveCsv(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Worked { All, Stopped, Failed };
    using Ranges = std::vector<std::pair<std::int64_t, std::int64_t>>;
    // Hands the texts of the rows of `ranges` to `take` a piece at a time,
    // serving the window between pieces; past ProgressAfterMs it shows how
    // far it is, with "Přerušit". `take` false: the work failed.
    Worked ForEachPiece(BalanceTable& table, const Ranges& ranges, const QString& what,
                        const std::function<bool(const std::vector<BalanceTable::RowText>&)>& take);
    void Describe();

    BalanceTableModel* model_;
    QTableView* view_;
    QLabel* description_;
    QLabel* staleNote_;
    QLabel* tableLabel_;
    QLabel* goToLabel_;
    QSpinBox* goTo_;
    QPushButton* copy_;
    QPushButton* save_;
    // Ctrl+A took the whole table, until the user selects otherwise.
    bool allSelected_ = false;
    bool selectingAll_ = false;
    // A copy or save is under way; another waits for it to end.
    bool busy_ = false;
};
