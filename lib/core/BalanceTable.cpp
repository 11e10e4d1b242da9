#include "core/BalanceTable.h"

#include "core/FloatToStr.h"
#include "core/SavingsMode.h"

#include <algorithm>
#include <cmath>

namespace {

// A checkpoint this many steps or more from the nearest one before a
// requested row is worth keeping, for the time those steps take to work out
// again (bench/bench_extended.cpp times the steps).
constexpr std::int64_t CheckpointGap = 1 << 16;

std::u16string Ascii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace

BalanceTable::BalanceTable(Mode mode, double start, double deposit, double ratePercent, std::int64_t steps,
                           FormatSettings settings)
    : valid_(true), mode_(mode), start_(start), deposit_(deposit), ratePercent_(ratePercent),
      steps_(std::max<std::int64_t>(steps, 0)), settings_(settings), checkpoints_{{0, start}}
{
    yearlySteps_ = StepsAreYears(mode);
    stride_ = !yearlySteps_ && steps_ >= 12 ? 12 : 1;
}

std::int64_t BalanceTable::RowCount() const
{
    if (!valid_)
        return 0;
    return 1 + (steps_ + stride_ - 1) / stride_;
}

std::int64_t BalanceTable::StepOfRow(std::int64_t row) const
{
    return std::min(row * stride_, steps_);
}

void BalanceTable::Deposited(std::int64_t step, double& high, double& low) const
{
    // The sum of equal deposits is their product with the count, exact in
    // two doubles (the count fits 35 bits, a double's product is rounded
    // once and fma gives what the rounding dropped): added up deposit by
    // deposit it would drift over millions of steps.
    double count = static_cast<double>(step);
    switch (mode_) {
    case Mode::OnceYearlyCrediting:
    case Mode::OnceMonthlyCrediting:
        high = start_;
        low = 0;
        return;
    case Mode::TwelveDepositsYearlyCrediting:
        count *= 12;
        break;
    case Mode::DepositYearlyCrediting:
    case Mode::DepositMonthlyCrediting:
        break;
    }
    high = count * deposit_;
    low = std::isfinite(high) ? std::fma(count, deposit_, -high) : 0;
}

std::vector<BalanceTable::Row> BalanceTable::Rows(std::int64_t first, std::int64_t count)
{
    std::vector<Row> rows;
    first = std::max<std::int64_t>(first, 0);
    const std::int64_t end = std::min(RowCount(), first + std::max<std::int64_t>(count, 0));
    if (first >= end)
        return rows;
    rows.reserve(static_cast<std::size_t>(end - first));
    const std::int64_t firstStep = StepOfRow(first);
    auto from = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), firstStep,
                                 [](std::int64_t step, const Checkpoint& c) { return step < c.step; });
    --from;
    std::int64_t step = from->step;
    double balance = from->balance;
    const bool keep = firstStep - step >= CheckpointGap;
    WithStep(mode_, deposit_, ratePercent_, [&](const auto& stepOf, StepGrowth) {
        for (std::int64_t row = first; row < end; ++row) {
            const std::int64_t target = StepOfRow(row);
            for (; step < target; ++step)
                balance = StoreToDouble(stepOf(balance));
            Row r;
            r.step = step;
            r.balance = balance;
            double low = 0;
            Deposited(step, r.deposited, low);
            r.interest = balance - r.deposited - low;
            rows.push_back(r);
        }
    });
    if (keep)
        checkpoints_.insert(++from, Checkpoint{firstStep, rows.front().balance});
    return rows;
}

BalanceTable::RowText BalanceTable::Text(const Row& row) const
{
    return {Ascii(std::to_string(row.step)), FloatToStr(row.deposited, settings_), FloatToStr(row.interest, settings_),
            FloatToStr(row.balance, settings_)};
}

BalanceTable::RowText BalanceTable::Header()
{
    return {u"Krok", u"Vloženo celkem", u"Úroky celkem", u"Zůstatek"};
}

char16_t CsvFieldSeparator(const FormatSettings& settings)
{
    return settings.DecimalSeparator == u',' ? u';' : u',';
}

std::u16string CsvLine(const BalanceTable::RowText& fields, char16_t separator)
{
    std::u16string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += separator;
        const std::u16string& field = fields[i];
        if (field.find_first_of(std::u16string{separator, u'"', u'\r', u'\n'}) == std::u16string::npos) {
            line += field;
            continue;
        }
        line += u'"';
        for (const char16_t c : field) {
            if (c == u'"')
                line += u'"';
            line += c;
        }
        line += u'"';
    }
    line += u"\r\n";
    return line;
}

std::u16string TabSeparatedLine(const BalanceTable::RowText& fields)
{
    std::u16string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u'\t';
        // A tab or a line break would split the field; no number holds one.
        for (const char16_t c : fields[i])
            line += c == u'\t' || c == u'\n' || c == u'\r' ? u' ' : c;
    }
    line += u'\n';
    return line;
}
