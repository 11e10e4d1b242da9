#pragma once

#include "core/FormatSettings.h"
#include "core/SavingsMode.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The balance of a completed calculation period by period, for the table of
// balances. A run of 2^31 steps has about 179 million yearly rows, too many
// to keep; the run leaves checkpoints (a step and the balance stored after
// it) where it stores its state anyway, and any row is worked out again from
// the nearest one before it, with the run's own step functions, so that
// every balance has the run's bits.
//
// Its texts add up as shown: a row's interest so far is the exact decimal
// difference of the balance and the sum deposited as they are shown, and a
// period's deposits and interest the difference of two rows' shown sums,
// each rounded once to 15 digits only where it needs more. Worked out in
// doubles, the interest would show binary noise (0.300000000000001 beside
// a balance of 10.3) and be rounded twice.
class BalanceTable {
public:
    using Mode = SavingsMode;

    // What the user pressed "Výpočet" with.
    struct Inputs {
        DepositPeriod deposits = DepositPeriod::Once;
        bool yearlyCrediting = true;
        double deposit = 0;
        double ratePercent = 0;
        std::int32_t periodMonths = 0;
    };

    struct Row {
        std::int64_t step = 0;
        double deposited = 0;
        double balance = 0;
    };

    // Time passed, deposits and interest of the row's period, deposits and
    // interest so far, balance.
    static constexpr int ColumnCount = 6;
    using RowText = std::array<std::u16string, ColumnCount>;

    // No calculation: no rows.
    BalanceTable() = default;
    BalanceTable(const Inputs& inputs, FormatSettings settings);

    bool IsEmpty() const { return !valid_; }
    Mode GetMode() const { return mode_; }
    const Inputs& GetInputs() const { return inputs_; }
    std::int64_t Steps() const { return steps_; }
    const FormatSettings& Settings() const { return settings_; }

    // The run's balance after `step`; the steps must come in increasing
    // order. Cheap: the run calls it once per stretch of steps.
    void AddCheckpoint(std::int64_t step, double balance)
    {
        if (step > checkpoints_.back().step)
            checkpoints_.push_back({step, balance});
    }
    std::size_t CheckpointCount() const { return checkpoints_.size(); }

    // Row 0 is the start; then one row per year, or per crediting period
    // while the length is under a year; the last row is the last step.
    std::int64_t RowCount() const;
    std::int64_t StepOfRow(std::int64_t row) const;
    // Whether a row is a year (or the start), rather than a crediting period.
    bool RowsAreYears() const { return stride_ == 12 || yearlySteps_; }

    // Rows first to first + count - 1, clipped to the table. Worked out
    // from the nearest checkpoint; a far one gets a checkpoint of its own
    // here, so that coming back near it is quick.
    std::vector<Row> Rows(std::int64_t first, std::int64_t count);

    // The first column: the time passed by the end of the row's step.
    std::u16string Elapsed(std::int64_t step) const;
    // The texts of rows first to first + count - 1, clipped to the table.
    std::vector<RowText> Texts(std::int64_t first, std::int64_t count);
    static RowText Header();

    // The inputs in one sentence: deposit and its period, rate, length and
    // the crediting period.
    std::u16string InputsText() const;
    // When deposits go in and interest is credited, and what a row is.
    std::u16string TimingText() const;

private:
    struct Checkpoint {
        std::int64_t step;
        double balance;
    };

    double Deposited(std::int64_t step) const;

    bool valid_ = false;
    Inputs inputs_;
    Mode mode_ = Mode::OnceYearlyCrediting;
    double start_ = 0;
    double deposit_ = 0;
    double ratePercent_ = 0;
    std::int64_t steps_ = 0;
    std::int64_t stride_ = 1;
    bool yearlySteps_ = false;
    FormatSettings settings_;
    std::vector<Checkpoint> checkpoints_{{0, 0}};
};

// Where the decimal separator is a comma, a spreadsheet expects the fields
// of a CSV file separated by semicolons, else by commas.
char16_t CsvFieldSeparator(const FormatSettings& settings);

// One line of a CSV file with its CR LF; a field that holds the separator, a
// quote or a line break goes in quotes, its quotes doubled.
std::u16string CsvLine(const BalanceTable::RowText& fields, char16_t separator);

// A count of months as a saver says it: "2 roky 1 měsíc", "5 let",
// "11 měsíců".
std::u16string MonthsText(std::int64_t months);

// One line of tab-separated text, as a spreadsheet pastes into columns.
std::u16string TabSeparatedLine(const BalanceTable::RowText& fields);
