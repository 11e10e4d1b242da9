/*
 * Turns the inputs of a savings calculation into table rows and their texts. The constructor fixes
 * the mode, the opening balance and the number of steps; Rows replays steps from a checkpoint,
 * Texts formats what Rows returns, and the functions at the end join one row's texts into a line
 * for a file or for pasting. The checkpoints are shared state, kept in ascending order of step and
 * starting with step 0. Rows can add one, so asking for rows or texts may change the table.
 */
#include "core/BalanceTable.h"

#include "core/CzechCount.h"
#include "core/FloatToStr.h"
#include "core/SavingsMode.h"

#include <algorithm>
#include <cmath>

namespace {

// A checkpoint this many steps or more from the nearest one before a
// requested row is worth keeping, for the time those steps take to work out
// again (bench/bench_extended.cpp times the steps).
constexpr std::int64_t CheckpointGap = 1 << 16;

} // namespace

BalanceTable::BalanceTable(const Inputs& inputs, FormatSettings settings)
    : valid_(true), inputs_(inputs), mode_(ModeOf(inputs.deposits, inputs.yearlyCrediting)),
      ratePercent_(inputs.ratePercent), settings_(settings)
{
    // A single deposit is the opening balance and leaves nothing to add later; a repeated one
    // starts from 0 and is passed to the step function.
    const bool once = DepositsOnce(mode_);
    start_ = once ? inputs.deposit : 0;
    deposit_ = once ? 0 : inputs.deposit;
    // A negative count becomes 0, which leaves just the starting row.
    steps_ = std::max<std::int64_t>(StepCountOf(mode_, inputs.periodMonths), 0);
    // Rows and AddCheckpoint both rely on the list never being empty, and Rows on its first entry
    // being step 0.
    checkpoints_ = {{0, start_}};
    yearlySteps_ = StepsAreYears(mode_);
    // Monthly steps are shown twelve to a row once there is a full year of them.
    stride_ = !yearlySteps_ && steps_ >= 12 ? 12 : 1;
}

std::int64_t BalanceTable::RowCount() const
{
    if (!valid_)
        return 0;
    // The division rounds up so that an unfinished last year gets its row: 30 monthly steps with
    // stride 12 give 1 + 41 / 12 = 4 rows.
    return 1 + (steps_ + stride_ - 1) / stride_;
}

std::int64_t BalanceTable::StepOfRow(std::int64_t row) const
{
    // The last row may fall short of a full stride: with those 30 steps, row 3 is step 30, not 36.
    return std::min(row * stride_, steps_);
}

double BalanceTable::Deposited(std::int64_t step) const
{
    // The sum of equal deposits is their product with the count, rounded
    // once (the count fits 35 bits): added up deposit by deposit it would
    // drift over millions of steps.
    double count = static_cast<double>(step);
    switch (mode_) {
    case Mode::OnceYearlyCrediting:
    case Mode::OnceMonthlyCrediting:
        return start_;
    // Each step takes in twelve deposits here, so 3 steps of 100 make 3600.
    case Mode::TwelveDepositsYearlyCrediting:
        count *= 12;
        break;
    case Mode::DepositYearlyCrediting:
    case Mode::DepositMonthlyCrediting:
        break;
    }
    return count * deposit_;
}

std::vector<BalanceTable::Row> BalanceTable::Rows(std::int64_t first, std::int64_t count)
{
    std::vector<Row> rows;
    // A negative start moves to row 0 before the end is worked out, so the count then runs from
    // there.
    first = std::max<std::int64_t>(first, 0);
    const std::int64_t end = std::min(RowCount(), first + std::max<std::int64_t>(count, 0));
    if (first >= end)
        return rows;
    rows.reserve(static_cast<std::size_t>(end - first));
    const std::int64_t firstStep = StepOfRow(first);
    // Finds the first checkpoint past the wanted step, then goes back one to the last at or before
    // it. With checkpoints at 0, 100000 and 200000, step 150000 starts from 100000; that gap of
    // 50000 is below CheckpointGap, so no new one is kept.
    auto from = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), firstStep,
                                 [](std::int64_t step, const Checkpoint& c) { return step < c.step; });
    --from;
    std::int64_t step = from->step;
    double balance = from->balance;
    // Has to be decided now, since the loop below moves step forward.
    const bool keep = firstStep - step >= CheckpointGap;
    WithStep(mode_, deposit_, ratePercent_, [&](const auto& stepOf, StepGrowth) {
        for (std::int64_t row = first; row < end; ++row) {
            const std::int64_t target = StepOfRow(row);
            // Step and balance carry over from row to row, so a whole request costs one pass. Each
            // result goes through StoreToDouble before the next step uses it, which keeps the bits
            // equal to the run's.
            for (; step < target; ++step)
                balance = StoreToDouble(stepOf(balance));
            rows.push_back({step, Deposited(step), balance});
        }
    });
    // The new entry goes right behind the one the replay started from, which keeps the list
    // sorted. The early return above ensures that rows has a front.
    if (keep)
        checkpoints_.insert(++from, Checkpoint{firstStep, rows.front().balance});
    return rows;
}

std::vector<BalanceTable::RowText> BalanceTable::Texts(std::int64_t first, std::int64_t count)
{
    std::vector<RowText> texts;
    first = std::max<std::int64_t>(first, 0);
    const std::int64_t end = std::min(RowCount(), first + std::max<std::int64_t>(count, 0));
    if (first >= end)
        return texts;
    texts.reserve(static_cast<std::size_t>(end - first));
    // A period's figures are differences from the row before; the start's
    // are from nothing.
    const std::int64_t from = first > 0 ? first - 1 : 0;
    ShownNumber depositedBefore;
    ShownNumber interestBefore;
    // Counts table rows, starting with the extra one fetched ahead of the request.
    std::int64_t index = from;
    for (const Row& row : Rows(from, end - from)) {
        const ShownNumber deposited = ShownNumberOf(row.deposited);
        const ShownNumber balance = ShownNumberOf(row.balance);
        // Without a rate no interest is credited; whatever the balance's
        // rounding step by step leaves from the sum is not interest.
        const ShownNumber interest = inputs_.ratePercent == 0 ? ShownNumber{} : ShownDifference(balance, deposited);
        // The extra row is not shown and only supplies the figures to subtract: for rows 5 and 6,
        // row 4 is read too.
        if (index++ >= first)
            texts.push_back({Elapsed(row.step), ShownText(ShownDifference(deposited, depositedBefore), settings_),
                             ShownText(ShownDifference(interest, interestBefore), settings_),
                             ShownText(deposited, settings_), ShownText(interest, settings_),
                             ShownText(balance, settings_)});
        depositedBefore = deposited;
        interestBefore = interest;
    }
    return texts;
}

std::u16string BalanceTable::Elapsed(std::int64_t step) const
{
    if (step == 0)
        return u"Začátek";
    // MonthsText takes months, so a yearly step counts as twelve.
    return MonthsText(yearlySteps_ ? step * 12 : step);
}

// The order must match the fields that Texts puts into each row.
BalanceTable::RowText BalanceTable::Header()
{
    return {u"Doba od začátku", u"Vloženo za období", u"Úroky za období",
            u"Vloženo celkem",  u"Úroky celkem",      u"Zůstatek"};
}

std::u16string BalanceTable::InputsText() const
{
    std::u16string text = u"Vklad " + FloatToStr(inputs_.deposit, settings_);
    switch (inputs_.deposits) {
    case DepositPeriod::Once:
        text += u" jednorázově";
        break;
    case DepositPeriod::Yearly:
        text += u" ročně";
        break;
    case DepositPeriod::Monthly:
        text += u" měsíčně";
        break;
    }
    text += u", roční úrok " + FloatToStr(inputs_.ratePercent, settings_) + u"\u00A0%, délka "
        + MonthsText(inputs_.periodMonths) + u", úroky připisovány "
        + (inputs_.yearlyCrediting ? u"ročně" : u"měsíčně");
    // Steps are years under yearly crediting, so 2 steps are told as 24 months. The note appears
    // only if the length is not a whole number of years.
    if (inputs_.yearlyCrediting && inputs_.periodMonths > 0 && inputs_.periodMonths % 12 != 0)
        text += u" (úročí se jen celé roky: " + MonthsText(steps_ * 12) + u")";
    return text + u'.';
}

std::u16string BalanceTable::TimingText() const
{
    std::u16string text;
    switch (mode_) {
    case Mode::OnceYearlyCrediting:
        text = u"Vklad se uloží jednou na začátku; úroky se připisují na konci každého roku a dál se úročí s ním.";
        break;
    case Mode::OnceMonthlyCrediting:
        text = u"Vklad se uloží jednou na začátku; dvanáctina ročního úroku se připisuje na konci každého měsíce "
               u"a dál se úročí s ním.";
        break;
    case Mode::DepositYearlyCrediting:
        text = u"Vklad se ukládá na začátku každého roku a úročí se už v tomto roce; úroky se připisují na konci "
               u"každého roku.";
        break;
    case Mode::DepositMonthlyCrediting:
        text = inputs_.deposits == DepositPeriod::Yearly
            ? u"S měsíčním připisováním se vklad ukládá na začátku každého měsíce, i když je zvolen roční vklad, "
              u"a úročí se už v tomto měsíci; dvanáctina ročního úroku se připisuje na konci každého měsíce."
            : u"Vklad se ukládá na začátku každého měsíce a úročí se už v tomto měsíci; dvanáctina ročního úroku "
              u"se připisuje na konci každého měsíce.";
        break;
    case Mode::TwelveDepositsYearlyCrediting:
        text = u"Dvanáct měsíčních vkladů roku se uloží najednou na začátku roku a úročí se celým ročním úrokem; "
               u"úroky se připisují na konci každého roku.";
        break;
    }
    // Monthly crediting gets the yearly wording too once it has 12 steps, because its rows then
    // stand a year apart.
    text += RowsAreYears() && steps_ > 0 ? u" Řádky ukazují stav na začátku a na konci každého roku"
                                         : u" Řádky ukazují stav na začátku a na konci každého měsíce";
    return text + u"; poslední řádek je konec spoření.";
}

std::u16string MonthsText(std::int64_t months)
{
    // Without this branch a zero would pass both tests below and give an empty text.
    if (months <= 0)
        return CzechCount(months, u"měsíc", u"měsíce", u"měsíců");
    const std::int64_t years = months / 12;
    const std::int64_t rest = months % 12;
    std::u16string text;
    if (years > 0)
        text = CzechCount(years, u"rok", u"roky", u"let");
    // A part that is zero is left out: 25 months give "2 roky 1 měsíc", 24 only the years.
    if (rest > 0)
        text += (text.empty() ? u"" : u" ") + CzechCount(rest, u"měsíc", u"měsíce", u"měsíců");
    return text;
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
        // Quoting depends on the separator in use: "1,5" stays bare between semicolons but is
        // quoted between commas.
        if (field.find_first_of(std::u16string{separator, u'"', u'\r', u'\n'}) == std::u16string::npos) {
            line += field;
            continue;
        }
        line += u'"';
        for (const char16_t c : field) {
            // An inner quote is written twice, so a"b becomes "a""b".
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
    // Ends in LF alone, unlike the CR LF of CsvLine.
    line += u'\n';
    return line;
}
