#include "core/TargetSearch.h"

#include "core/ChartScale.h"
#include "core/Exceptions.h"
#include "core/SavingsLength.h"
#include "core/SavingsStep.h"
#include "core/StrToFloat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace {

using Grid = __int128;

// Beyond these a deposit or a rate is no plan anybody makes, and the grid's
// hundredths still fit the integer type with room for the search's steps.
constexpr Grid GridTop = Grid{1'000'000'000'000'000'000} * Grid{1'000'000'000'000'000'000};

// Steps between two looks at whether the search is to stop; whole years of
// months, so that a stretch of a length in years ends where a year does.
constexpr std::int64_t StepsBetweenLooks = 12 << 12;

struct SearchStopped {};

void Look(SearchControl* control, std::int64_t steps)
{
    if (!control)
        return;
    control->stepsDone.fetch_add(steps, std::memory_order_relaxed);
    if (control->stop.load(std::memory_order_relaxed))
        throw SearchStopped{};
}

// The step's result stored into the balance, or false where the run would
// fail there: the double range left, or the chart's scale.
template <class X>
bool Stored(X result, double& balance)
{
    using std::fabs;
    if (!(fabs(result) < DoubleOverflowBound<X>))
        return false;
    balance = static_cast<double>(result);
    return !BeyondChartScale(balance);
}

double StartingBalance(SavingsMode mode, double deposit)
{
    return DepositsOnce(mode) ? deposit : 0;
}

std::optional<double> Run(SavingsMode mode, double deposit, double ratePercent, std::int32_t stepCount,
                          SearchControl* control)
{
    const double start = StartingBalance(mode, deposit);
    if (stepCount < 1)
        return start;
    return WithStep(mode, deposit, ratePercent, [&](const auto& step, StepGrowth growth) -> std::optional<double> {
        double b = start;
        std::int64_t done = 0;
        while (done < stepCount) {
            const std::int64_t chunk = std::min<std::int64_t>(stepCount - done, StepsBetweenLooks);
            // Where no step of the stretch can come near the chart's scale,
            // none can fail, as in the run itself.
            if (MagnitudeBoundAfter(growth, b, chunk) < ChartScaleSurelyInside) {
                for (std::int64_t k = 0; k < chunk; ++k)
                    b = static_cast<double>(step(b));
            } else {
                for (std::int64_t k = 0; k < chunk; ++k)
                    if (!Stored(step(b), b))
                        return std::nullopt;
            }
            done += chunk;
            Look(control, chunk);
        }
        return b;
    });
}

std::u16string Ascii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

std::u16string WholeText(Grid value)
{
    std::string digits;
    const bool negative = value < 0;
    unsigned __int128 rest = negative ? -static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(rest % 10)));
        rest /= 10;
    } while (rest != 0);
    return Ascii(negative ? "-" + digits : digits);
}

// What a unit of the deposit's field grows to, worked out in closed form: an
// estimate to start from, never an answer.
long double UnitGrowth(SavingsMode mode, double ratePercent, std::int64_t steps)
{
    if (steps < 1)
        return DepositsOnce(mode) ? 1 : 0;
    const long double x = static_cast<long double>(ratePercent) / (StepsAreYears(mode) ? 100 : 1200);
    const long double grownLessOne = std::expm1(static_cast<long double>(steps) * std::log1p(x));
    if (DepositsOnce(mode))
        return grownLessOne + 1;
    const long double perStep = mode == SavingsMode::TwelveDepositsYearlyCrediting ? 12 : 1;
    return perStep * (x == 0 ? static_cast<long double>(steps) : (1 + x) * grownLessOne / x);
}

Grid GridAbove(long double value)
{
    if (!(value > 0))
        return 0;
    if (!(value < static_cast<long double>(GridTop)))
        return GridTop;
    return static_cast<Grid>(std::ceil(value));
}

// The smallest value of a grid for which "fails or reaches" holds: the
// calculation cannot fail below a value that reaches, as long as the result
// grows with the value, so this one test is what grows along the grid.
class GridSearch {
public:
    GridSearch(const TargetQuestion& question, SoughtInput sought, std::int32_t stepCount, SearchControl& control)
        : question_(question), sought_(sought), stepCount_(stepCount), control_(control)
    {
    }

    std::u16string Text(Grid value) const { return HundredthsText(value, question_.settings); }

    double ValueOf(Grid value) const { return StrToFloat(Text(value), question_.settings); }

    const std::optional<double>& At(Grid value)
    {
        const auto known = seen_.find(value);
        if (known != seen_.end())
            return known->second;
        const double v = ValueOf(value);
        const double deposit = sought_ == SoughtInput::Deposit ? v : question_.deposit;
        const double rate = sought_ == SoughtInput::Rate ? v : question_.ratePercent;
        return seen_.emplace(value, Run(question_.mode, deposit, rate, stepCount_, &control_)).first->second;
    }

    bool Reaches(Grid value)
    {
        const std::optional<double>& result = At(value);
        return !result || *result >= question_.target;
    }

    // Gallops from the guess to a bracket, then halves it.
    std::optional<Grid> Smallest(Grid lowest, Grid highest, Grid guess)
    {
        guess = std::clamp(guess, lowest, highest);
        Grid low = 0;
        Grid high = 0;
        Grid stride = 1;
        if (Reaches(guess)) {
            high = guess;
            for (;;) {
                if (high == lowest)
                    return lowest;
                const Grid candidate = std::max(lowest, high - stride);
                if (!Reaches(candidate)) {
                    low = candidate;
                    break;
                }
                high = candidate;
                stride *= 2;
            }
        } else {
            low = guess;
            for (;;) {
                if (low == highest)
                    return std::nullopt;
                const Grid candidate = std::min(highest, low + stride);
                if (Reaches(candidate)) {
                    high = candidate;
                    break;
                }
                low = candidate;
                stride *= 2;
            }
        }
        while (high - low > 1) {
            const Grid middle = low + (high - low) / 2;
            (Reaches(middle) ? high : low) = middle;
        }
        return high;
    }

    TargetAnswer Answer(std::optional<Grid> found, Grid lowest)
    {
        TargetAnswer answer;
        if (!found)
            return answer;
        const std::optional<double>& result = At(*found);
        if (!result) {
            answer.outcome = TargetOutcome::BeyondCalculation;
            return answer;
        }
        answer.outcome = TargetOutcome::Found;
        answer.reached = {Text(*found), *result};
        if (*found > lowest)
            answer.shortOf = TargetProbe{Text(*found - 1), At(*found - 1).value()};
        return answer;
    }

private:
    const TargetQuestion& question_;
    SoughtInput sought_;
    std::int32_t stepCount_;
    SearchControl& control_;
    std::map<Grid, std::optional<double>> seen_;
};

// The closed form's estimates are checked once with an exact run; their
// ratio corrects the next estimate, which with a steady rounding error lands
// on the answer or next to it.
TargetAnswer FindDeposit(const TargetQuestion& q, std::int32_t stepCount, SearchControl& control)
{
    const bool yearly = StepsAreYears(q.mode);
    if (stepCount >= 1 && q.ratePercent < (yearly ? -100 : -1200))
        return {TargetOutcome::NotGrowing, {}, {}};
    GridSearch search(q, SoughtInput::Deposit, stepCount, control);
    const long double unit = UnitGrowth(q.mode, q.ratePercent, stepCount);
    Grid guess = unit > 0 ? GridAbove(q.target / unit * 100) : 0;
    if (guess > 0) {
        const std::optional<double>& first = search.At(guess);
        if (first && *first > 0)
            guess = GridAbove(static_cast<long double>(guess) * q.target / *first);
    }
    return search.Answer(search.Smallest(0, GridTop, guess), 0);
}

TargetAnswer FindRate(const TargetQuestion& q, std::int32_t stepCount, SearchControl& control)
{
    if (q.deposit < 0)
        return {TargetOutcome::NotGrowing, {}, {}};
    GridSearch search(q, SoughtInput::Rate, stepCount, control);
    const auto estimate = [&](long double rate) { return q.deposit * UnitGrowth(q.mode, double(rate), stepCount); };
    // The closed form's rate that reaches `aim`, in hundredths of a percent.
    const auto rateFor = [&](long double aim) -> Grid {
        if (estimate(0) >= aim)
            return 0;
        long double high = 1;
        while (estimate(high) < aim) {
            high *= 2;
            if (high > static_cast<long double>(GridTop) / 100)
                return GridTop;
        }
        long double low = 0;
        for (int i = 0; i < 200 && high - low > 1e-7L * high; ++i) {
            const long double middle = (low + high) / 2;
            (estimate(middle) < aim ? low : high) = middle;
        }
        return GridAbove(high * 100);
    };
    Grid guess = q.deposit > 0 ? rateFor(q.target) : 0;
    if (guess > 0 && guess < GridTop) {
        const std::optional<double>& first = search.At(guess);
        const long double closed = estimate(static_cast<long double>(search.ValueOf(guess)));
        if (first && *first > 0 && closed > 0 && std::isfinite(closed))
            guess = rateFor(q.target * (closed / *first));
    }
    return search.Answer(search.Smallest(0, GridTop, guess), 0);
}

// The steps are run once from the start; the first length whose step count
// gives a result at or above the target is the answer, whether or not the
// balances grow.
TargetAnswer FindLength(const TargetQuestion& q, SearchControl& control)
{
    const std::int32_t mostUnits = q.lengthInYears ? MaxSavingsYears : std::numeric_limits<std::int32_t>::max();
    const std::int64_t mostSteps = StepCountOfLength(q.mode, mostUnits, q.lengthInYears);
    // The step counts that a length of the field gives first, and that length.
    const bool stepPerYear = StepsAreYears(q.mode);
    const std::int64_t stepsPerUnit = q.lengthInYears && !stepPerYear ? 12 : 1;
    const std::int64_t unitsPerStep = !q.lengthInYears && stepPerYear ? 12 : 1;
    const auto unitOf = [&](std::int64_t steps) { return static_cast<Grid>(steps / stepsPerUnit * unitsPerStep); };

    TargetAnswer answer;
    double b = StartingBalance(q.mode, q.deposit);
    if (b >= q.target) {
        answer.outcome = TargetOutcome::Found;
        answer.reached = {WholeText(0), b};
        return answer;
    }
    double lastAtUnit = b;
    return WithStep(q.mode, q.deposit, q.ratePercent, [&](const auto& step, StepGrowth growth) -> TargetAnswer {
        std::int64_t done = 0;
        while (done < mostSteps) {
            const std::int64_t chunk = std::min<std::int64_t>(mostSteps - done, StepsBetweenLooks);
            // A stretch that can neither reach the target nor come near the
            // chart's scale runs without a test.
            const double bound = MagnitudeBoundAfter(growth, b, chunk);
            if (bound < ChartScaleSurelyInside && bound < q.target) {
                for (std::int64_t k = 0; k < chunk; ++k)
                    b = static_cast<double>(step(b));
                done += chunk;
                lastAtUnit = b;
            } else {
                for (std::int64_t k = 0; k < chunk; ++k) {
                    if (!Stored(step(b), b))
                        return {TargetOutcome::BeyondCalculation, {}, {}};
                    ++done;
                    if (done % stepsPerUnit != 0)
                        continue;
                    if (b >= q.target) {
                        answer.outcome = TargetOutcome::Found;
                        answer.reached = {WholeText(unitOf(done)), b};
                        answer.shortOf = TargetProbe{WholeText(unitOf(done) - 1), lastAtUnit};
                        return answer;
                    }
                    lastAtUnit = b;
                }
            }
            Look(&control, chunk);
            // A balance the step leaves as it is stays so for good.
            if (done % stepsPerUnit == 0) {
                double next = b;
                if (Stored(step(b), next) && next == b)
                    return {TargetOutcome::NotReached, {}, {}};
            }
        }
        return {TargetOutcome::NotReached, {}, {}};
    });
}

// How many steps the search expects to run, from the closed form.
std::int64_t ExpectedSteps(SoughtInput sought, const TargetQuestion& q, std::int32_t stepCount)
{
    if (sought != SoughtInput::Length)
        return std::int64_t{stepCount} * 4;
    const std::int64_t most = StepCountOfLength(
        q.mode, q.lengthInYears ? MaxSavingsYears : std::numeric_limits<std::int32_t>::max(), q.lengthInYears);
    std::int64_t low = 0;
    std::int64_t high = most;
    if (!(q.deposit * UnitGrowth(q.mode, q.ratePercent, high) >= q.target))
        return most;
    while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        (q.deposit * UnitGrowth(q.mode, q.ratePercent, middle) >= q.target ? high : low) = middle;
    }
    return high;
}

} // namespace

std::int32_t StepCountOfLength(SavingsMode mode, std::int32_t length, bool inYears)
{
    return StepCountOf(mode, inYears ? MonthsOfYears(length) : length);
}

std::optional<double> CalculationResult(SavingsMode mode, double deposit, double ratePercent, std::int32_t stepCount)
{
    return Run(mode, deposit, ratePercent, stepCount, nullptr);
}

std::u16string HundredthsText(__int128 hundredths, const FormatSettings& settings)
{
    const bool negative = hundredths < 0;
    const Grid magnitude = negative ? -hundredths : hundredths;
    std::u16string text = WholeText(magnitude / 100);
    if (negative)
        text.insert(text.begin(), u'-');
    const int fraction = static_cast<int>(magnitude % 100);
    if (fraction != 0) {
        text += settings.DecimalSeparator;
        text += static_cast<char16_t>(u'0' + fraction / 10);
        if (fraction % 10 != 0)
            text += static_cast<char16_t>(u'0' + fraction % 10);
    }
    return text;
}

TargetAnswer FindTarget(SoughtInput sought, const TargetQuestion& question, SearchControl& control)
{
    const std::int32_t stepCount =
        sought == SoughtInput::Length ? 0 : StepCountOfLength(question.mode, question.length, question.lengthInYears);
    control.stepsExpected.store(std::max<std::int64_t>(1, ExpectedSteps(sought, question, stepCount)));
    try {
        switch (sought) {
        case SoughtInput::Deposit:
            return FindDeposit(question, stepCount, control);
        case SoughtInput::Rate:
            return FindRate(question, stepCount, control);
        case SoughtInput::Length:
            break;
        }
        return FindLength(question, control);
    } catch (const SearchStopped&) {
        return {TargetOutcome::Stopped, {}, {}};
    }
}

std::optional<double> ReadTargetAmount(std::u16string_view text)
{
    const auto isSpace = [](char16_t c) { return c == u' ' || c == u'\u00A0' || c == u'\u202F'; };
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    std::u16string plain;
    char16_t separator = u'.';
    bool separatorSeen = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isSpace(c)) {
            // Only a space between two digits of the whole part groups them.
            if (separatorSeen || i == 0 || !isDigit(text[i - 1]) || i + 1 == text.size() || !isDigit(text[i + 1]))
                return std::nullopt;
            continue;
        }
        if (c == u',' || c == u'.') {
            if (separatorSeen)
                return std::nullopt;
            separatorSeen = true;
            separator = c;
        }
        plain += c;
    }
    if (plain.empty())
        return std::nullopt;
    try {
        return StrToFloat(plain, FormatSettings{separator});
    } catch (const Exception&) {
        return std::nullopt;
    }
}
