#pragma once

#include "core/BalanceTable.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

// The rows of a table of balances as the view asks for them: worked out a
// page at a time and a few pages kept, so that a table of 179 million rows
// takes no more memory than one of ten. A view keeps a few bytes for every
// row it is given, gigabytes for such a table, so it gets a window of the
// rows that moves as the user goes along.
class BalanceTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int PageRows = 256;
    static constexpr std::size_t KeptPages = 64;
    static constexpr std::int64_t WindowRows = 100'000;

    explicit BalanceTableModel(QObject* parent = nullptr);

    void SetTable(std::shared_ptr<BalanceTable> table);
    const std::shared_ptr<BalanceTable>& Table() const { return table_; }

    std::int64_t TotalRows() const { return table_ ? table_->RowCount() : 0; }
    // The table's row shown as the model's row 0.
    std::int64_t Offset() const { return offset_; }
    // Moves the window so that it starts near `offset`, as far as the table
    // reaches; the view is reset.
    void SetOffset(std::int64_t offset);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The texts of one row, from the cache where it is there.
    const BalanceTable::RowText& RowText(std::int64_t row) const;

private:
    struct Page {
        std::vector<BalanceTable::RowText> rows;
        std::list<std::int64_t>::iterator age;
    };

    std::shared_ptr<BalanceTable> table_;
    std::int64_t offset_ = 0;
    mutable std::unordered_map<std::int64_t, Page> pages_;
    mutable std::list<std::int64_t> ages_;
};
