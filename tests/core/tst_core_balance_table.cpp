/*
 * Holds the table of balances to a run that the test works out for itself, step by step, and to
 * literal texts. StepOf supplies one step of a mode, the tests round it to double after each step
 * as the run's balance, and a table built from matching inputs must give the same balances.
 * Columns are checked as shown: Parse reads a cell into a 128-bit whole number and ShowsDifference
 * decides in decimal arithmetic whether one cell is the difference of two others. Other tests
 * compare wording, row positions, CSV and tab-separated lines with fixed strings. Each test builds
 * its own tables, so no state passes between them.
 */
#include "core/BalanceTable.h"
#include "core/FloatToStr.h"
#include "core/SavingsMode.h"
#include "core/SavingsStep.h"

#include <QtTest>

#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

// Lets the mode be the type of a data column, for addColumn and QFETCH. The macro has to stand at
// global scope, before the first such use.
Q_DECLARE_METATYPE(BalanceTable::Mode)

// The table of balances: its rows have the run's bits wherever they are
// worked out from, one row per year, and its text goes into spreadsheets.
class TestCoreBalanceTable : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus _data, calls that first and then
    // runs the test once for each row it added. Renaming one of a pair without the other breaks
    // the link. A slot without such a partner, such as depositsAreCountedExactly, runs once.
    void rowsHaveTheRunsBits_data();
    void rowsHaveTheRunsBits();
    void rowsAreYearsOrPeriodsUnderAYear_data();
    void rowsAreYearsOrPeriodsUnderAYear();
    void depositsAreCountedExactly();
    void columnsAddUpAsShown_data();
    void columnsAddUpAsShown();
    void differenceIsExactAndRoundedOnce_data();
    void differenceIsExactAndRoundedOnce();
    void timePassedReadsAsCzech_data();
    void timePassedReadsAsCzech();
    void describesInputsAndWhenMoneyMoves_data();
    void describesInputsAndWhenMoneyMoves();
    void textFollowsTheSeparatorOfThePress_data();
    void textFollowsTheSeparatorOfThePress();
    void csvQuotesOnlyWhatNeedsIt();
};

namespace {

using Mode = BalanceTable::Mode;

// One step of the run, returned in extended precision. The caller has to pass it through
// StoreToDouble before the next step, or the balance keeps bits that the table's balances do not
// have. The modes with a single deposit ignore `deposit`, because the money is already in the
// starting balance.
Extended StepOf(Mode mode, double balance, double deposit, double rate)
{
    switch (mode) {
    case Mode::OnceYearlyCrediting:
        return OnceYearlyCreditingStep(balance, rate);
    case Mode::OnceMonthlyCrediting:
        return OnceMonthlyCreditingStep(balance, rate);
    case Mode::DepositYearlyCrediting:
        return DepositStep(balance, deposit, YearlyCreditingFactor(rate));
    case Mode::DepositMonthlyCrediting:
        return DepositStep(balance, deposit, MonthlyCreditingFactor(rate));
    case Mode::TwelveDepositsYearlyCrediting:
        return TwelveDepositsStep(balance, TwelveDeposits(deposit), YearlyCreditingFactor(rate));
    }
    // Reached only by a value outside the enumeration, as each enumerator listed above returns.
    return 0;
}

// True for the modes whose input is the starting balance. In the others the run starts at 0 and
// the input comes in with each step.
bool IsOnce(Mode mode)
{
    return mode == Mode::OnceYearlyCrediting || mode == Mode::OnceMonthlyCrediting;
}

// The inputs of a press that runs `steps` steps of `mode`.
BalanceTable::Inputs InputsOf(Mode mode, double deposit, double rate, qint64 steps)
{
    // The table takes its length in months, so a yearly step counts for 12. The longest case,
    // 178956970 steps, gives 2147483640, just within qint32. The modes with monthly crediting pass
    // `steps` itself and leave this value unused.
    const qint32 years = qint32(steps * 12);
    switch (mode) {
    case Mode::OnceYearlyCrediting:
        return {DepositPeriod::Once, true, deposit, rate, years};
    case Mode::OnceMonthlyCrediting:
        return {DepositPeriod::Once, false, deposit, rate, qint32(steps)};
    case Mode::DepositYearlyCrediting:
        return {DepositPeriod::Yearly, true, deposit, rate, years};
    // Yearly deposits with monthly crediting run in this mode too, but the inputs built here name
    // the monthly period.
    case Mode::DepositMonthlyCrediting:
        return {DepositPeriod::Monthly, false, deposit, rate, qint32(steps)};
    case Mode::TwelveDepositsYearlyCrediting:
        return {DepositPeriod::Monthly, true, deposit, rate, years};
    }
    return {};
}

// A row outside the table leaves the result empty, and at() then throws instead of reading past
// its end.
BalanceTable::RowText TextOfRow(BalanceTable& table, qint64 row)
{
    return table.Texts(row, 1).at(0);
}

// QCOMPARE prints a QString readably when a comparison fails, and literals with Czech letters
// convert to it directly.
QString Q(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// A shown number as a whole number times a power of ten, exactly; none
// where it does not fit 38 digits.
struct Scaled {
    // The value is units x 10^exponent: "2,1" is held as 21 and -1, "1E15" as 1 and 15.
    __int128 units = 0;
    int exponent = 0;
};

// Takes the text apart in the order exponent, sign, separator, so that only digits are left to
// count and read. "5.37653921940445E16" gives exponent 16, loses 14 for the digits after the
// point, and ends as 537653921940445 x 10^2. Text with the wrong separator fails at the digit
// check and yields no value.
std::optional<Scaled> Parse(const QString& text, QChar separator)
{
    Scaled scaled;
    QString mantissa = text;
    const qsizetype e = text.indexOf('E');
    if (e >= 0) {
        scaled.exponent = text.mid(e + 1).toInt();
        mantissa = text.left(e);
    }
    const bool negative = mantissa.startsWith('-');
    if (negative)
        mantissa.remove(0, 1);
    const qsizetype point = mantissa.indexOf(separator);
    if (point >= 0) {
        // Dropping the separator multiplies the number by ten for each digit after it, and the
        // exponent takes that back.
        scaled.exponent -= int(mantissa.size() - point - 1);
        mantissa.remove(point, 1);
    }
    // 37 digits stay below the limit of __int128, about 1.7 x 10^38, so the loop below cannot
    // overflow. Empty text has no value either.
    if (mantissa.size() > 37 || mantissa.isEmpty())
        return std::nullopt;
    for (const QChar digit : mantissa) {
        if (!digit.isDigit())
            return std::nullopt;
        scaled.units = scaled.units * 10 + (digit.unicode() - '0');
    }
    if (negative)
        scaled.units = -scaled.units;
    return scaled;
}

// Ten to the power n, and 1 for n of 0 or less. Callers keep n within 36, since 10^39 no longer
// fits the type.
__int128 Power(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Significant length of a whole number, sign left out. Zero counts as 0 digits, so a difference of
// zero is never rounded below.
int DigitCount(__int128 n)
{
    int count = 0;
    for (n = n < 0 ? -n : n; n != 0; n /= 10)
        ++count;
    return count;
}

// Whether `difference` shows a − b: exactly where that has at most 15
// significant digits, else rounded once to 15, halves away from zero.
// Unknown (no value) where the operands are too far apart for 38 digits.
std::optional<bool> ShowsDifference(const QString& difference, const QString& a, const QString& b, QChar separator)
{
    // One cell that cannot be read makes the answer unknown, not false. The caller has to count
    // the known answers, or a broken format would go unnoticed.
    const auto d = Parse(difference, separator);
    const auto x = Parse(a, separator);
    const auto y = Parse(b, separator);
    if (!d || !x || !y)
        return std::nullopt;
    // Both operands are brought to the lower exponent, where they are whole numbers. For "23,1"
    // less "20" that is -1: 231 - 200 = 31, which equals "3,1" read as 31 x 10^-1.
    const int low = std::min(x->exponent, y->exponent);
    const int spreadX = x->exponent - low;
    const int spreadY = y->exponent - low;
    // With each scaled operand at 36 digits or fewer, their difference has at most 37 and fits the
    // type.
    if (DigitCount(x->units) + spreadX > 36 || DigitCount(y->units) + spreadY > 36)
        return std::nullopt;
    __int128 exact = x->units * Power(spreadX) - y->units * Power(spreadY);
    int exponent = low;
    // Digits beyond the 15 that a shown number carries. At zero or below, the difference stands
    // exactly as it is.
    const int excess = DigitCount(exact) - 15;
    if (excess > 0) {
        const __int128 unit = Power(excess);
        const bool negative = exact < 0;
        // Rounding works on the magnitude, so that a half moves away from zero for negative
        // differences as well.
        __int128 magnitude = negative ? -exact : exact;
        const __int128 rest = magnitude % unit;
        magnitude /= unit;
        // 999999999999999.5 is held as 9999999999999995 x 10^-1: one digit too many, rest 5 of
        // unit 10, so it goes up to 10^15 with exponent 0. The carry leaves 16 digits, which does
        // no harm because the comparison is by value.
        if (rest * 2 >= unit)
            ++magnitude;
        exact = negative ? -magnitude : magnitude;
        exponent += excess;
    }
    // Both to the lower exponent, to compare whole numbers.
    const int common = std::min(exponent, d->exponent);
    // The same bound as above, now for the rounded difference and the shown one, keeps the last
    // two products in range.
    if (DigitCount(exact) + exponent - common > 36 || DigitCount(d->units) + d->exponent - common > 36)
        return std::nullopt;
    return exact * Power(exponent - common) == d->units * Power(d->exponent - common);
}

} // namespace

void TestCoreBalanceTable::rowsHaveTheRunsBits_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("rate");
    QTest::addColumn<qint64>("steps");
    // The final balance as text where a literal is known; empty where only the bits are compared.
    QTest::addColumn<QString>("shown");
    // The worked examples: 10, 10 % and 10 years; 1000, 5 % and 24 months.
    QTest::newRow("once, yearly") << Mode::OnceYearlyCrediting << 10.0 << 10.0 << qint64(10) << "25.937424601";
    QTest::newRow("once, monthly") << Mode::OnceMonthlyCrediting << 10.0 << 10.0 << qint64(120) << "27.0704149086225";
    QTest::newRow("yearly, yearly") << Mode::DepositYearlyCrediting << 10.0 << 10.0 << qint64(10) << "175.311670611";
    QTest::newRow("yearly or monthly, monthly")
        << Mode::DepositMonthlyCrediting << 10.0 << 10.0 << qint64(120) << "2065.52020394333";
    // Twelve deposits a year at once give twelve times the yearly case: 12 x 175.311670611 =
    // 2103.740047332.
    QTest::newRow("monthly, yearly") << Mode::TwelveDepositsYearlyCrediting << 10.0 << 10.0 << qint64(10)
                                     << "2103.740047332";
    QTest::newRow("once, monthly, 24 months")
        << Mode::OnceMonthlyCrediting << 1000.0 << 5.0 << qint64(24) << "1104.94133555833";
    // 7 steps make no full year, so the table has a row for each month here.
    QTest::newRow("under a year") << Mode::DepositMonthlyCrediting << 1000.0 << 5.0 << qint64(7) << "";
    // With no step the balance is still the start: the input itself for a single deposit, 0 where
    // deposits come in with the steps.
    QTest::newRow("no step, once") << Mode::OnceYearlyCrediting << 10.0 << 10.0 << qint64(0) << "10";
    QTest::newRow("no step, deposits") << Mode::DepositYearlyCrediting << 10.0 << 10.0 << qint64(0) << "0";
    // Long enough for far checkpoints of the table's own, rounding on every step.
    QTest::newRow("million months") << Mode::DepositMonthlyCrediting << 0.1 << 1e-4 << qint64(1000003) << "";
}

void TestCoreBalanceTable::rowsHaveTheRunsBits()
{
    QFETCH(Mode, mode);
    QFETCH(double, input);
    QFETCH(double, rate);
    QFETCH(qint64, steps);
    QFETCH(QString, shown);
    // The one input column serves as starting balance or as repeated deposit, depending on the
    // mode.
    const double start = IsOnce(mode) ? input : 0;
    const double deposit = IsOnce(mode) ? 0 : input;

    // The run, leaving a checkpoint after stretches of uneven length.
    BalanceTable recorded(InputsOf(mode, input, rate, steps), FormatSettings{});
    // Gets no checkpoint from the run, so its rows show that the table reaches the same bits from
    // the inputs alone.
    BalanceTable bare(InputsOf(mode, input, rate, steps), FormatSettings{});
    // Indexed by step number, with the start at 0, so it holds steps + 1 balances.
    std::vector<double> balances{start};
    double balance = start;
    for (qint64 k = 1; k <= steps; ++k) {
        // The rounding to double belongs to every step. Rounding only at the end would give other
        // bits after many steps.
        balance = StoreToDouble(StepOf(mode, balance, deposit, rate));
        balances.push_back(balance);
        // The remainder 5 puts checkpoints in the middle of a year, so with monthly steps a replay
        // from one has to go on to step 12 of that year to reach a row. The multiples of 977 add
        // some out of step with the years.
        if (k % 977 == 0 || k % 12 == 5)
            recorded.AddCheckpoint(k, balance);
    }
    if (!shown.isEmpty())
        QCOMPARE(QString::fromStdU16String(FloatToStr(balance, FormatSettings{})), shown);

    // Backwards and in pieces, so that each replay starts at another checkpoint.
    for (BalanceTable* table : {&recorded, &bare}) {
        const qint64 rowCount = table->RowCount();
        // Starts at the last multiple of 300 that is still a row. The million months make 83335
        // rows, so the first piece asked for begins at row 83100 and holds only 235; hence the
        // inner loop follows rows.size().
        for (qint64 first = (rowCount - 1) / 300 * 300; first >= 0; first -= 300) {
            const std::vector<BalanceTable::Row> rows = table->Rows(first, 300);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const qint64 step = table->StepOfRow(first + qint64(i));
                QCOMPARE(rows[i].step, step);
                // Compared as bits because QCOMPARE on doubles accepts a small relative
                // difference, which is just what must not pass here.
                QCOMPARE(std::bit_cast<quint64>(rows[i].balance), std::bit_cast<quint64>(balances[size_t(step)]));
            }
        }
        // The last row must be the run's end even when it closes an incomplete year, such as the 7
        // months left of 1000003.
        const BalanceTable::Row last = table->Rows(rowCount - 1, 1).at(0);
        QCOMPARE(last.step, steps);
        QCOMPARE(TextOfRow(*table, rowCount - 1)[5], FloatToStr(balance, FormatSettings{}));
    }
}

void TestCoreBalanceTable::rowsAreYearsOrPeriodsUnderAYear_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<qint64>("steps");
    // Steps of the leading rows only. The last row is checked separately, so the long runs need no
    // list of all rows.
    QTest::addColumn<QList<qint64>>("firstSteps");
    QTest::addColumn<qint64>("rowCount");
    QTest::addColumn<QStringList>("timePassed");
    // The first column of the first rows and of the last.
    QTest::newRow("10 years") << Mode::OnceYearlyCrediting << qint64(10) << QList<qint64>{0, 1, 2, 3} << qint64(11)
                              << QStringList{"Začátek", "1 rok", "2 roky", "3 roky", "10 let"};
    QTest::newRow("24 months") << Mode::OnceMonthlyCrediting << qint64(24) << QList<qint64>{0, 12, 24} << qint64(3)
                               << QStringList{"Začátek", "1 rok", "2 roky", "2 roky"};
    // 25 months fill two years and leave one month, which gets a row of its own after step 24.
    QTest::newRow("25 months, the last one a row")
        << Mode::DepositMonthlyCrediting << qint64(25) << QList<qint64>{0, 12, 24, 25} << qint64(4)
        << QStringList{"Začátek", "1 rok", "2 roky", "2 roky 1 měsíc", "2 roky 1 měsíc"};
    QTest::newRow("12 months") << Mode::DepositMonthlyCrediting << qint64(12) << QList<qint64>{0, 12} << qint64(2)
                               << QStringList{"Začátek", "1 rok", "1 rok"};
    QTest::newRow("11 months, each a row")
        << Mode::DepositMonthlyCrediting << qint64(11) << QList<qint64>{0, 1, 2, 3} << qint64(12)
        << QStringList{"Začátek", "1 měsíc", "2 měsíce", "3 měsíce", "11 měsíců"};
    QTest::newRow("no step") << Mode::TwelveDepositsYearlyCrediting << qint64(0) << QList<qint64>{0} << qint64(1)
                             << QStringList{"Začátek", "Začátek"};
    // 2147483647 months are 178956970 years and 7 months: one row for the start, one for each year
    // and one for the remainder make 178956972.
    QTest::newRow("2^31 - 1 months") << Mode::OnceMonthlyCrediting << qint64(2147483647) << QList<qint64>{0, 12, 24}
                                     << qint64(178956972)
                                     << QStringList{"Začátek", "1 rok", "2 roky", "178956970 let 7 měsíců"};
    QTest::newRow("178956970 years") << Mode::TwelveDepositsYearlyCrediting << qint64(178956970) << QList<qint64>{0, 1}
                                     << qint64(178956971) << QStringList{"Začátek", "1 rok", "178956970 let"};
}

void TestCoreBalanceTable::rowsAreYearsOrPeriodsUnderAYear()
{
    QFETCH(Mode, mode);
    QFETCH(qint64, steps);
    QFETCH(QList<qint64>, firstSteps);
    QFETCH(qint64, rowCount);
    QFETCH(QStringList, timePassed);
    // Amount and rate have no part in which steps become rows, so fixed values serve every case.
    BalanceTable table(InputsOf(mode, 10, 0, steps), FormatSettings{});
    QCOMPARE(table.RowCount(), rowCount);
    for (qint64 row = 0; row < firstSteps.size(); ++row)
        QCOMPARE(table.StepOfRow(row), firstSteps[row]);
    QCOMPARE(table.StepOfRow(rowCount - 1), steps);
    // The end must not appear twice: for 24 months, step 24 is both a full year and the last step,
    // yet gives one row.
    QVERIFY(rowCount == 1 || table.StepOfRow(rowCount - 2) < steps);
    // A table built without inputs is empty, unlike a run of no step, which still has its starting
    // row.
    QCOMPARE(BalanceTable().RowCount(), qint64(0));
    QStringList shown;
    for (const BalanceTable::RowText& row : table.Texts(0, timePassed.size() - 1))
        shown << Q(row[0]);
    // Elapsed needs just the step number, so the last row's time is checked without asking for the
    // balance after 2147483647 steps.
    shown << Q(table.Elapsed(table.StepOfRow(rowCount - 1)));
    QCOMPARE(shown, timePassed);
}

void TestCoreBalanceTable::depositsAreCountedExactly()
{
    // 0.1 is not exact in binary: 12 x 10^6 of them added one by one drift
    // far from the product, which the table takes rounded once.
    BalanceTable twelve({DepositPeriod::Monthly, true, 0.1, 0, 12000000}, FormatSettings{});
    // Columns of a row text: 0 time passed, 1 deposits and 2 interest of the period, 3 deposits
    // and 4 interest so far, 5 balance.
    const BalanceTable::RowText last = TextOfRow(twelve, twelve.RowCount() - 1);
    QCOMPARE(Q(last[3]), QString("1200000"));
    QCOMPARE(Q(last[1]), QString("1.2"));
    // At a rate of 0 the run's balance is the sum added step by step, which
    // drifts; that is no interest.
    QVERIFY(last[5] != u"1200000");
    QCOMPARE(Q(last[4]), QString("0"));
    QCOMPARE(Q(last[2]), QString("0"));
    // Row 3 is the end of the third year: 3 x 12 x 0.1 = 3.6.
    QCOMPARE(Q(TextOfRow(twelve, 3)[3]), QString("3.6"));

    // 25 months give rows at steps 0, 12, 24 and 25. The total is 12 x 100 in row 1 and 25 x 100
    // in row 3, whose own period is a single month with one deposit of 100.
    BalanceTable monthly({DepositPeriod::Monthly, false, 100, 12, 25}, FormatSettings{});
    const std::vector<BalanceTable::RowText> rows = monthly.Texts(0, 10);
    // Ten rows were asked for; the table returns those it has.
    QCOMPARE(rows.size(), std::size_t(4));
    QCOMPARE(Q(rows[1][3]), QString("1200"));
    QCOMPARE(Q(rows[3][3]), QString("2500"));
    QCOMPARE(Q(rows[3][1]), QString("100"));

    // A single deposit belongs to the starting row's period and to no later one. In row 10 the
    // year's interest is a tenth of the balance before it, 23.57947691, and the total is
    // 25.937424601 - 10.
    BalanceTable once({DepositPeriod::Once, true, 10, 10, 120}, FormatSettings{});
    QCOMPARE(once.Texts(0, 1).at(0), (BalanceTable::RowText{u"Začátek", u"10", u"0", u"10", u"0", u"10"}));
    QCOMPARE(once.Texts(10, 1).at(0),
             (BalanceTable::RowText{u"10 let", u"0", u"2.357947691", u"10", u"15.937424601", u"25.937424601"}));
}

void TestCoreBalanceTable::columnsAddUpAsShown_data()
{
    QTest::addColumn<int>("deposits");
    QTest::addColumn<bool>("yearlyCrediting");
    QTest::addColumn<double>("deposit");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("months");
    QTest::addColumn<QChar>("separator");
    // A row the exact decimal arithmetic of the inputs settles: row, column,
    // text; none where only the rule is checked.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    // DepositPeriod is not declared as a metatype here, so the column carries it as int and the
    // test casts it back.
    const auto once = int(DepositPeriod::Once);
    const auto yearly = int(DepositPeriod::Yearly);
    const auto monthly = int(DepositPeriod::Monthly);
    // Taken from the shown numbers, 10.3 - 10 is 0.3. Subtracting the doubles would show
    // 0.300000000000001.
    QTest::newRow("10 at 3 %, a year") << once << true << 10.0 << 3.0 << 12 << QChar('.') << 1 << 4 << "0.3";
    QTest::newRow("rate 0, 0.1 monthly, 10 months")
        << monthly << false << 0.1 << 0.0 << 10 << QChar('.') << 10 << 4 << "0";
    QTest::newRow("rate 0, 1234.56 monthly, 30 years")
        << monthly << false << 1234.56 << 0.0 << 360 << QChar(',') << 30 << 4 << "0";
    // Differences of doubles rounded twice were one unit off here.
    QTest::newRow("0.1 monthly at 7.25 %, yearly crediting")
        << monthly << true << 0.1 << 7.25 << 120 << QChar('.') << 6 << 3 << "7.2";
    QTest::newRow("78.44 yearly at 250 %, balances in E-notation")
        << yearly << true << 78.44 << 250.0 << 12 * 40 << QChar('.') << 27 << 4 << "5.37653921940445E16";
    // Row -1 switches the literal comparison off; the column and text beside it are then not read.
    QTest::newRow("decimal deposits, comma")
        << yearly << false << 1234.56 << 3.7 << 12 * 25 << QChar(',') << -1 << 0 << "";
    QTest::newRow("decimal deposit once, comma")
        << once << false << 98765.43 << 1.99 << 12 * 50 + 5 << QChar(',') << -1 << 0 << "";
    QTest::newRow("cents monthly, point") << monthly << false << 0.01 << 12.5 << 12 * 60 << QChar('.') << -1 << 0 << "";
    QTest::newRow("huge once, E-notation") << once << true << 3.3e20 << 17.0 << 12 * 30 << QChar(',') << -1 << 0 << "";
    QTest::newRow("negative rate") << monthly << true << 250.75 << -3.5 << 12 * 20 << QChar('.') << -1 << 0 << "";
}

void TestCoreBalanceTable::columnsAddUpAsShown()
{
    QFETCH(int, deposits);
    QFETCH(bool, yearlyCrediting);
    QFETCH(double, deposit);
    QFETCH(double, rate);
    QFETCH(int, months);
    QFETCH(QChar, separator);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    BalanceTable table({DepositPeriod(deposits), yearlyCrediting, deposit, rate, months},
                       FormatSettings{separator.unicode()});
    // Asks for the whole table at once, as each row is checked against the one before.
    const std::vector<BalanceTable::RowText> rows = table.Texts(0, table.RowCount());
    if (row >= 0)
        QCOMPARE(Q(rows.at(std::size_t(row))[std::size_t(column)]), text);
    // Counts the comparisons ShowsDifference could decide, since an unknown one passes. At rate 0
    // each row makes two: the 11 rows of ten months allow 22, and at least 20 must have been
    // decided.
    int checked = 0;
    // Nothing precedes the starting row, so its period figures are measured from zero and equal
    // its totals.
    QString depositedBefore = "0";
    QString interestBefore = "0";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto cell = [&](int c) { return Q(rows[r][std::size_t(c)]); };
        const auto holds = [&](const QString& difference, const QString& a, const QString& b, const char* what) {
            // Unknown counts as passed here and is left out of `checked` below.
            const std::optional<bool> shows = ShowsDifference(difference, a, b, separator);
            QVERIFY2(shows.value_or(true),
                     qPrintable(QStringLiteral("row %1, %2: %3 is not %4 - %5").arg(r).arg(what, difference, a, b)));
            checked += shows.has_value();
        };
        // Interest so far = balance - deposited so far; a period's figure =
        // its sum so far - the row before's. Where the difference fits 15
        // digits, the columns add up exactly as shown.
        if (rate != 0)
            holds(cell(4), cell(5), cell(3), "interest so far");
        holds(cell(1), cell(3), depositedBefore, "deposits of the period");
        holds(cell(2), cell(4), interestBefore, "interest of the period");
        // QVERIFY2 inside the lambda returns from the lambda alone, so the test itself has to stop
        // here after a failure.
        if (QTest::currentTestFailed())
            return;
        // No rate, no interest, though the balance added up step by step may
        // drift from the sum deposited.
        if (rate == 0)
            QCOMPARE(cell(2) + cell(4), QString("00"));
        // The other of the two marks must not turn up in a balance, neither as a decimal separator
        // nor between groups of digits.
        QVERIFY(!cell(5).contains(separator == ',' ? '.' : ','));
        depositedBefore = cell(3);
        interestBefore = cell(4);
    }
    // The oracle only gives up on sums too wide for it; most are checked.
    QVERIFY2(checked >= int(rows.size()) * 2 - 2, qPrintable(QString::number(checked)));
    // The last balance is the run's result as the result box shows it.
    double balance = DepositsOnce(ModeOf(DepositPeriod(deposits), yearlyCrediting)) ? deposit : 0;
    // The run is repeated from the same inputs: a single deposit starts as the balance, otherwise
    // the balance starts at 0 and `deposit` comes in at each step.
    const Mode mode = ModeOf(DepositPeriod(deposits), yearlyCrediting);
    for (qint64 k = 0; k < StepCountOf(mode, months); ++k)
        balance = StoreToDouble(StepOf(mode, balance, deposit, rate));
    QCOMPARE(Q(rows.back()[5]), Q(FloatToStr(balance, FormatSettings{separator.unicode()})));
}

// The operands are doubles, but the expected text is the difference of their shown decimals.
// Several cases sit on the edge of 15 digits: 10^15 - 0.5 needs 16 and its half goes up to 1E15,
// while 123456789012344.4 goes down.
void TestCoreBalanceTable::differenceIsExactAndRoundedOnce_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<QString>("difference");
    QTest::newRow("binary noise gone") << 10.3 << 10.0 << "0.3";
    QTest::newRow("equal") << 1.0 / 3 << 1.0 / 3 << "0";
    QTest::newRow("negative") << 1.0 << 1.25 << "-0.25";
    QTest::newRow("borrow across digits") << 1000.0 << 0.001 << "999.999";
    QTest::newRow("sixteen digits, a half rounded up") << 1e15 << 0.5 << "1E15";
    QTest::newRow("half away from zero, negative") << 0.5 << 1e15 << "-1E15";
    QTest::newRow("sixteen digits, rounded down") << 123456789012345.0 << 0.6 << "123456789012344";
    QTest::newRow("carry out of the top digit") << 999999999999999.0 << -0.5 << "1E15";
    // Some 600 powers of ten lie between the operands, so the smaller one leaves no trace in 15
    // digits.
    QTest::newRow("far apart") << 1e300 << 1e-300 << "1E300";
    QTest::newRow("small, binary noise gone") << 0.0003 << 0.0001 << "0.0002";
}

void TestCoreBalanceTable::differenceIsExactAndRoundedOnce()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(QString, difference);
    // Each operand is first reduced to the number it is shown as. Subtracting before that step
    // would bring the binary remainder back.
    QCOMPARE(Q(ShownText(ShownDifference(ShownNumberOf(a), ShownNumberOf(b)), FormatSettings{})), difference);
}

// Czech has one form for 1, another for 2 to 4 and a third from 5 on, for months and years alike;
// 21 years also take the third. A part that is zero is left out, as in 60 months, but zero months
// alone still need a text. A negative count stays in months and is not split into years.
void TestCoreBalanceTable::timePassedReadsAsCzech_data()
{
    QTest::addColumn<qint64>("months");
    QTest::addColumn<QString>("text");
    QTest::newRow("1 month") << qint64(1) << "1 měsíc";
    QTest::newRow("2 months") << qint64(2) << "2 měsíce";
    QTest::newRow("4 months") << qint64(4) << "4 měsíce";
    QTest::newRow("5 months") << qint64(5) << "5 měsíců";
    QTest::newRow("a year") << qint64(12) << "1 rok";
    QTest::newRow("a year and a month") << qint64(13) << "1 rok 1 měsíc";
    QTest::newRow("2 years 1 month") << qint64(25) << "2 roky 1 měsíc";
    QTest::newRow("4 years 11 months") << qint64(59) << "4 roky 11 měsíců";
    QTest::newRow("5 years") << qint64(60) << "5 let";
    QTest::newRow("21 years 3 months") << qint64(255) << "21 let 3 měsíce";
    QTest::newRow("none") << qint64(0) << "0 měsíců";
    QTest::newRow("negative") << qint64(-13) << "-13 měsíců";
}

void TestCoreBalanceTable::timePassedReadsAsCzech()
{
    QFETCH(qint64, months);
    QFETCH(QString, text);
    QCOMPARE(Q(MonthsText(months)), text);
}

void TestCoreBalanceTable::describesInputsAndWhenMoneyMoves_data()
{
    QTest::addColumn<int>("deposits");
    QTest::addColumn<bool>("yearlyCrediting");
    QTest::addColumn<int>("months");
    QTest::addColumn<QString>("inputs");
    // Only a fragment of the timing text; the test looks for it within the whole.
    QTest::addColumn<QString>("timing");
    const auto once = int(DepositPeriod::Once);
    const auto yearly = int(DepositPeriod::Yearly);
    const auto monthly = int(DepositPeriod::Monthly);
    QTest::newRow("once, yearly")
        << once << true << 120
        << u"Vklad 1000,5 jednorázově, roční úrok 5\u00A0%, délka 10 let, úroky připisovány ročně."_qs
        << "Vklad se uloží jednou na začátku; úroky se připisují na konci každého roku";
    QTest::newRow("once, monthly") << once << false << 7
                                   << u"Vklad 1000,5 jednorázově, roční úrok 5\u00A0%, délka 7 měsíců, úroky "
                                      u"připisovány měsíčně."_qs
                                   << "dvanáctina ročního úroku se připisuje na konci každého měsíce";
    // 23 months hold one full year. The 11 left over are named in the length but earn nothing
    // under yearly crediting, and the text has to say so.
    QTest::newRow("yearly, yearly, months left over")
        << yearly << true << 23
        << u"Vklad 1000,5 ročně, roční úrok 5\u00A0%, délka 1 rok 11 měsíců, úroky připisovány ročně (úročí se jen "
           u"celé roky: 1 rok)."_qs
        << "Vklad se ukládá na začátku každého roku a úročí se už v tomto roce";
    QTest::newRow("yearly, monthly: deposits go in monthly")
        << yearly << false << 24
        << u"Vklad 1000,5 ročně, roční úrok 5\u00A0%, délka 2 roky, úroky připisovány měsíčně."_qs
        << "vklad ukládá na začátku každého měsíce, i když je zvolen roční vklad";
    QTest::newRow("monthly, yearly: twelve at the start of the year")
        << monthly << true << 24
        << u"Vklad 1000,5 měsíčně, roční úrok 5\u00A0%, délka 2 roky, úroky připisovány ročně."_qs
        << "Dvanáct měsíčních vkladů roku se uloží najednou na začátku roku";
    QTest::newRow("monthly, monthly")
        << monthly << false << 24
        << u"Vklad 1000,5 měsíčně, roční úrok 5\u00A0%, délka 2 roky, úroky připisovány měsíčně."_qs
        << "Vklad se ukládá na začátku každého měsíce a úročí se už v tomto měsíci";
}

void TestCoreBalanceTable::describesInputsAndWhenMoneyMoves()
{
    QFETCH(int, deposits);
    QFETCH(bool, yearlyCrediting);
    QFETCH(int, months);
    QFETCH(QString, inputs);
    QFETCH(QString, timing);
    // 1000.5 with a comma as separator makes the amount show the press's format; it must read
    // 1000,5.
    const BalanceTable table({DepositPeriod(deposits), yearlyCrediting, 1000.5, 5, months}, FormatSettings{u','});
    QCOMPARE(Q(table.InputsText()), inputs);
    QVERIFY2(Q(table.TimingText()).contains(timing), qPrintable(Q(table.TimingText())));
}

// The decimal separator also decides the CSV field separator: a semicolon beside a decimal comma,
// a comma beside a point. CSV lines end in CR LF, tab-separated ones in LF alone.
void TestCoreBalanceTable::textFollowsTheSeparatorOfThePress_data()
{
    QTest::addColumn<QChar>("decimalSeparator");
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("tabSeparated");
    QTest::newRow("comma")
        << QChar(',')
        << "Doba od začátku;Vloženo za období;Úroky za období;Vloženo celkem;Úroky celkem;Zůstatek\r\n"
           "Začátek;0;0;0;0;0\r\n"
           "1 rok;10;1;10;1;11\r\n"
           "2 roky;10;2,1;20;3,1;23,1\r\n"
        << "Doba od začátku\tVloženo za období\tÚroky za období\tVloženo celkem\tÚroky celkem\tZůstatek\n"
           "Začátek\t0\t0\t0\t0\t0\n"
           "1 rok\t10\t1\t10\t1\t11\n"
           "2 roky\t10\t2,1\t20\t3,1\t23,1\n";
    QTest::newRow("point")
        << QChar('.')
        << "Doba od začátku,Vloženo za období,Úroky za období,Vloženo celkem,Úroky celkem,Zůstatek\r\n"
           "Začátek,0,0,0,0,0\r\n"
           "1 rok,10,1,10,1,11\r\n"
           "2 roky,10,2.1,20,3.1,23.1\r\n"
        << "Doba od začátku\tVloženo za období\tÚroky za období\tVloženo celkem\tÚroky celkem\tZůstatek\n"
           "Začátek\t0\t0\t0\t0\t0\n"
           "1 rok\t10\t1\t10\t1\t11\n"
           "2 roky\t10\t2.1\t20\t3.1\t23.1\n";
}

void TestCoreBalanceTable::textFollowsTheSeparatorOfThePress()
{
    QFETCH(QChar, decimalSeparator);
    QFETCH(QString, csv);
    QFETCH(QString, tabSeparated);
    const FormatSettings settings{decimalSeparator.unicode()};
    // Small enough to follow by hand: (0 + 10) x 1.1 = 11, then (11 + 10) x 1.1 = 23.1, so the
    // second year's interest is 2.1 and the total 3.1.
    BalanceTable table({DepositPeriod::Yearly, true, 10, 10, 24}, settings);
    std::u16string csvText = CsvLine(BalanceTable::Header(), CsvFieldSeparator(settings));
    std::u16string tabText = TabSeparatedLine(BalanceTable::Header());
    for (const BalanceTable::RowText& row : table.Texts(0, table.RowCount())) {
        csvText += CsvLine(row, CsvFieldSeparator(settings));
        tabText += TabSeparatedLine(row);
    }
    QCOMPARE(QString::fromStdU16String(csvText), csv);
    QCOMPARE(QString::fromStdU16String(tabText), tabSeparated);
}

void TestCoreBalanceTable::csvQuotesOnlyWhatNeedsIt()
{
    // With a semicolon between fields, the field containing one is quoted, and so are those with a
    // quote, which is doubled, or a line break. The decimal comma needs nothing, and an empty
    // field stays empty.
    QCOMPARE(CsvLine({u"a;b", u"say \"hi\"", u"1,5", u"x\ny", u"", u"z"}, u';'),
             std::u16string(u"\"a;b\";\"say \"\"hi\"\"\";1,5;\"x\ny\";;z\r\n"));
    // With a comma between fields the roles swap: "1,5" is quoted and "a;b" is not.
    QCOMPARE(CsvLine({u"a;b", u"", u"1,5", u"2", u"3", u"4"}, u','), std::u16string(u"a;b,,\"1,5\",2,3,4\r\n"));
    // Tab-separated text has no quoting; a tab, CR or LF within a field each becomes one space, so
    // "d\r\n" ends in two and the row keeps its six fields.
    QCOMPARE(TabSeparatedLine({u"a\tb", u"c", u"d\r\n", u"", u"e", u"f"}), std::u16string(u"a b\tc\td  \t\te\tf\n"));
}

// Runs the tests without an application object. The include after it brings in the moc output,
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestCoreBalanceTable)
#include "tst_core_balance_table.moc"
