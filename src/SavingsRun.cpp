#include "SavingsRun.h"

#include "core/FloatToStr.h"
#include "gui/QtText.h"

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

// Czech counts 1, 2 to 4, and 5 or more with three forms of the noun.
QString Counted(std::int64_t count, const char* one, const char* few, const char* many)
{
    const std::int64_t n = count < 0 ? -count : count;
    const char* noun = n == 1 ? one : n >= 2 && n <= 4 ? few : many;
    return QString::number(count) + u' ' + QString::fromUtf8(noun);
}

} // namespace

namespace SavingsRunDetail {

void ChartSummary::Note(double balance, std::int32_t plotStep)
{
    if (plotStep == 1)
        firstBalance_ = balance;
    const QSize bitmap = run_.chart.BitmapSize();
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
        const std::int64_t rightOfBitmap =
            std::max<std::int64_t>(0, stepsTaken - ChartStepsInside(run_.chart.BitmapSize().width()));
        const std::int64_t off = rightOfBitmap + pointsOffScale_;
        summary = QStringLiteral("Graf: %1, zůstatek po prvním %2")
                      .arg(Counted(stepsTaken, "krok", "kroky", "kroků"), number(firstBalance_));
        if (!failed && stepsTaken > 1)
            summary += QStringLiteral(", po posledním ") + number(run_.balance);
        if (off == 0)
            summary += QStringLiteral("; všechny body jsou v grafu.");
        else
            summary += (off >= 2 && off <= 4 ? QStringLiteral("; mimo graf jsou ") : QStringLiteral("; mimo graf je "))
                + Counted(off, "bod", "body", "bodů") + u'.';
    }
    if (stopped)
        summary = QStringLiteral("Výpočet přerušen. ") + summary;
    if (failed)
        summary = QStringLiteral("Výpočet skončil chybou. ") + summary;
    run_.chart.Describe(summary);
}

} // namespace SavingsRunDetail
