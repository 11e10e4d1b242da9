/*
 * Serves a table of balances to a Qt view through a window of at most 100,000 rows that starts at
 * table row offset_. A cell request adds that offset to the model's row, and the text comes from a
 * cache of pages: pages_ finds a page by its number, ages_ orders the numbers from least to most
 * recently used. Pages are numbered by table rows, so moving the window keeps them, while a new
 * table empties both containers.
 */
#include "gui/BalanceTableModel.h"

#include "gui/QtText.h"

#include <algorithm>

BalanceTableModel::BalanceTableModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void BalanceTableModel::SetTable(std::shared_ptr<BalanceTable> table)
{
    beginResetModel();
    table_ = std::move(table);
    offset_ = 0;
    pages_.clear();
    ages_.clear();
    endResetModel();
}

void BalanceTableModel::SetOffset(std::int64_t offset)
{
    // The last start still fills the window: with 250,000 rows, 200,000 becomes 150,000. A table
    // shorter than the window leaves only 0.
    offset = std::clamp<std::int64_t>(offset, 0, std::max<std::int64_t>(0, TotalRows() - WindowRows));
    if (offset == offset_)
        return;
    beginResetModel();
    offset_ = offset;
    endResetModel();
}

int BalanceTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !table_)
        return 0;
    return static_cast<int>(std::min(TotalRows() - offset_, WindowRows));
}

int BalanceTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : BalanceTable::ColumnCount;
}

// The reference holds until its page is dropped or the table is replaced, so use it before asking
// for many other rows.
const BalanceTable::RowText& BalanceTableModel::RowText(std::int64_t row) const
{
    const std::int64_t page = row / PageRows;
    auto found = pages_.find(page);
    if (found != pages_.end()) {
        // Splicing moves the node without invalidating the iterator that the page keeps to it.
        ages_.splice(ages_.end(), ages_, found->second.age);
    } else {
        if (pages_.size() >= KeptPages) {
            pages_.erase(ages_.front());
            ages_.pop_front();
        }
        Page fresh;
        fresh.rows = table_->Texts(page * PageRows, PageRows);
        fresh.age = ages_.insert(ages_.end(), page);
        found = pages_.emplace(page, std::move(fresh)).first;
    }
    // Row 1000 lies on page 3, which begins at row 768, so it is entry 232.
    return found->second.rows[static_cast<std::size_t>(row - page * PageRows)];
}

QVariant BalanceTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !table_ || index.row() >= rowCount())
        return {};
    // The time passed is read as words, the amounts as numbers.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::Alignment((index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter));
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    return ToQString(RowText(offset_ + index.row())[static_cast<std::size_t>(index.column())]);
}

QVariant BalanceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= BalanceTable::ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return ToQString(BalanceTable::Header()[static_cast<std::size_t>(section)]);
    return {};
}
