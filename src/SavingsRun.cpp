/*
 * Words the Czech summary of a run's chart and paces the stretches of steps past the bitmap.
 * RunSteps calls ChartSummary::Note after each point it draws and Describe once as the run ends;
 * StepsPastBitmap takes a stretch's length from StretchPace and hands the steps taken back to
 * Took. ChartRow serves both Note and the range check of steps that are not drawn.
 */
#include "SavingsRun.h"

#include "core/CzechCount.h"
#include "core/FloatToStr.h"
#include "gui/QtText.h"

#include <algorithm>
#include <chrono>
#include <limits>

std::int64_t ChartRow(double balance)
{
    const std::int64_t r = ChartScaleRows(balance);
    // ChartAxisRow - r must not wrap; a row that far off lies outside any
    // bitmap.
    return r < std::numeric_limits<std::int64_t>::min() / 2 ? std::numeric_limits<std::int64_t>::max()
                                                            : ChartAxisRow - r;
}

namespace {

QString Counted(std::int64_t count, std::u16string_view one, std::u16string_view few, std::u16string_view many)
{
    return ToQString(CzechCount(count, one, few, many));
}

} // namespace

namespace SavingsRunDetail {

std::int64_t StretchPace::NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Timed from the previous call, the first from construction. 1024 steps in 4 ms give 1024 *
// 1000000 / 4000000 = 256 next; in 0.1 ms they would give 10240, held to 2048.
void StretchPace::Took(std::int64_t steps)
{
    const std::int64_t now = NowNs();
    const std::int64_t took = std::max<std::int64_t>(1, now - lastNs_);
    lastNs_ = now;
    // A stretch whose first step leaves the scale took 0 steps; the clamp below needs an upper
    // bound of at least 1.
    steps = std::max<std::int64_t>(1, steps);
    steps_ = std::clamp<std::int64_t>(steps * StretchNs / took, 1, 2 * steps);
}

void ChartSummary::Note(double balance, std::int32_t plotStep)
{
    if (plotStep == 1)
        firstBalance_ = balance;
    const QSize bitmap = run_.chart.BitmapSize();
    // Describe counts the points right of the bitmap from the number of steps; here they would
    // count twice.
    if (ChartColumn(plotStep) >= bitmap.width())
        return;
    const std::int64_t row = ChartRow(balance);
    if (row < 0 || row >= bitmap.height())
        ++pointsOffScale_;
}

void ChartSummary::Describe(std::int64_t stepsTaken, bool stopped, bool failed) const
{
    const auto number = [this](double value) { return ToQString(FloatToStr(value, run_.settings)); };
    QString summary;
    if (stepsTaken < 1) {
        summary = QStringLiteral("Graf je prázdný.");
    } else {
        // In a bitmap 400 wide 349 steps land inside, so 1000 steps leave 651 points to its right.
        const std::int64_t rightOfBitmap =
            std::max<std::int64_t>(0, stepsTaken - ChartStepsInside(run_.chart.BitmapSize().width()));
        const std::int64_t off = rightOfBitmap + pointsOffScale_;
        summary = QStringLiteral("Graf: %1, zůstatek po prvním %2")
                      .arg(Counted(stepsTaken, u"krok", u"kroky", u"kroků"), number(firstBalance_));
        // After an exception the balance can be that of the failing step, which stepsTaken leaves
        // out.
        if (!failed && stepsTaken > 1)
            summary += QStringLiteral(", po posledním ") + number(run_.balance);
        if (off == 0)
            summary += QStringLiteral("; všechny body jsou v grafu.");
        else
            summary += (off >= 2 && off <= 4 ? QStringLiteral("; mimo graf jsou ") : QStringLiteral("; mimo graf je "))
                + Counted(off, u"bod", u"body", u"bodů") + u'.';
    }
    if (stopped)
        summary = QStringLiteral("Výpočet přerušen. ") + summary;
    if (failed)
        summary = QStringLiteral("Výpočet skončil chybou. ") + summary;
    run_.chart.Describe(summary);
}

} // namespace SavingsRunDetail
