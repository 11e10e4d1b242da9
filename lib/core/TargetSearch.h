#pragma once

#include "core/FormatSettings.h"
#include "core/SavingsMode.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The reverse of a calculation: the deposit, the rate or the length that
// reaches a target amount. Every value tried is written as its field would
// hold it, read back as typing it would read, and run through the very steps
// of the calculation, with its failures: a stored balance beyond the double
// range, or one the chart's scale refuses. The grid: deposits in hundredths,
// rates in hundredths of a percent, lengths in whole units of the length's
// field. Every value is 0 or more; an answer of 0 is an answer.

enum class SoughtInput { Deposit, Rate, Length };

// The calculation a press of "Výpočet" would run, all but the sought value,
// and the target. `length` counts months, or years where `lengthInYears`.
struct TargetQuestion {
    SavingsMode mode = SavingsMode::OnceYearlyCrediting;
    double deposit = 0;
    double ratePercent = 0;
    std::int32_t length = 0;
    bool lengthInYears = false;
    double target = 0;
    FormatSettings settings;
};

// How a worker thread's search is watched and stopped from outside.
struct SearchControl {
    std::atomic<bool> stop{false};
    // Steps run so far, and how many the search expects to run in all (an
    // estimate, set when the search starts; a search may run more).
    std::atomic<std::int64_t> stepsDone{0};
    std::atomic<std::int64_t> stepsExpected{0};
};

enum class TargetOutcome {
    Found,
    // No value of the grid reaches the target.
    NotReached,
    // The values that would reach it make the calculation fail.
    BeyondCalculation,
    // The result does not grow with the sought value: a deposit with a
    // growth factor below 0, a rate with a negative deposit.
    NotGrowing,
    Stopped,
};

// One value of the grid and what the calculation gives for it.
struct TargetProbe {
    std::u16string text;
    double result = 0;
};

struct TargetAnswer {
    TargetOutcome outcome = TargetOutcome::NotReached;
    // Where found: the answer, which reaches the target...
    TargetProbe reached;
    // ...and the value one unit of the grid below it, which falls short;
    // none where the answer is 0.
    std::optional<TargetProbe> shortOf;
};

// The number of steps a press runs for a length as its field holds it.
std::int32_t StepCountOfLength(SavingsMode mode, std::int32_t length, bool inYears);

// The result of the calculation, or none where it fails.
std::optional<double> CalculationResult(SavingsMode mode, double deposit, double ratePercent, std::int32_t stepCount);

// A grid value as its field would hold it: hundredths with the decimal
// separator, trailing zeros dropped, or a whole number.
std::u16string HundredthsText(__int128 hundredths, const FormatSettings& settings);

// The smallest value of the grid whose calculation gives a result at or
// above the target. A negative target is the caller's to refuse.
// The deposit and the rate are found by narrowing from a closed-form
// estimate with exact runs, which assumes that the result grows with the
// value: so it does for a deposit where the growth factor is 0 or more, and
// for a rate where the deposit is. The length is found by running the steps
// once from the start, which needs no such assumption.
TargetAnswer FindTarget(SoughtInput sought, const TargetQuestion& question, SearchControl& control);

// The target as a saver types it: a decimal comma or point, either one, and
// spaces (plain or no-break) between groups of digits: "1 000 000", "2,5",
// "2.5". None for any other text, an empty one included, or a value beyond
// the double range.
std::optional<double> ReadTargetAmount(std::u16string_view text);
