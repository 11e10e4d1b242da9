/*
 * Checks FindTarget against Press, a plain forward run of the savings calculation that works from
 * the same field texts. A row supplies those texts, QuestionOf turns them into a TargetQuestion,
 * and With puts the answer's text back into the sought field so that Press can confirm it reaches
 * the target. GridUnits then shows that the value reported as falling short lies exactly one grid
 * unit below. Further tests cover questions without an answer, answers of zero, the number of
 * steps spent as counted in SearchControl, and its stop flag. The last two tests leave the search
 * aside and check how hundredths are written and how a typed target is read.
 */
#include "core/ChartScale.h"
#include "core/Exceptions.h"
#include "core/SavingsLength.h"
#include "core/SavingsMode.h"
#include "core/SavingsStep.h"
#include "core/StrToFloat.h"
#include "core/StrToInt.h"
#include "core/TargetSearch.h"

#include <QtTest>

#include <cmath>
#include <optional>

// The test tables keep their cells as QVariant, so an enum used in addColumn or QFETCH must be
// declared as a metatype before its first use there.
Q_DECLARE_METATYPE(SavingsMode)
Q_DECLARE_METATYPE(SoughtInput)
Q_DECLARE_METATYPE(TargetOutcome)

// The search for the deposit, the rate or the length that reaches a target,
// checked against the calculation a press runs: the answer reaches, one unit
// of the grid less does not.
class TestCoreTargetSearch : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs a slot once for each row of the slot with the same name plus _data, so the two
    // names must change together. A slot without such a partner runs once.
    void answerReachesAndOneUnitLessFallsShort_data();
    void answerReachesAndOneUnitLessFallsShort();
    void longCalculationsCostFewRuns_data();
    void longCalculationsCostFewRuns();
    void noAnswer_data();
    void noAnswer();
    void answerOfZero_data();
    void answerOfZero();
    void lengthNeedsNoGrowingBalance();
    void stopEndsTheSearch();
    void hundredthsAsTheFieldHoldsThem_data();
    void hundredthsAsTheFieldHoldsThem();
    void targetAsASaverTypesIt_data();
    void targetAsASaverTypesIt();
};

namespace {

// The press's calculation from the texts of its fields, written step by step
// the way a run takes them: every stored balance checked against the double
// range and the chart's scale. None where the calculation fails.
std::optional<double> Press(SavingsMode mode, const std::u16string& deposit, const std::u16string& rate,
                            const std::u16string& length, bool inYears, const FormatSettings& settings)
{
    // The texts are parsed outside the try block below, so a field that cannot be read is not
    // reported as a failed calculation.
    const double d = StrToFloat(deposit, settings);
    const double r = StrToFloat(rate, settings);
    std::int32_t months = StrToInt(length);
    if (inYears)
        months = MonthsOfYears(months);
    // The mode decides how many months make a step, so 11 months under yearly crediting give no
    // step and the loop below leaves the starting balance as it is.
    const std::int32_t steps = StepCountOf(mode, months);
    // With a single deposit the deposit is the starting balance. In the other modes the run starts
    // from 0 and the deposit comes in through the step, which is built from it.
    double balance = DepositsOnce(mode) ? d : 0;
    try {
        // The lambda is generic because the type of the step may depend on the mode. The growth
        // that comes with it is of no use to a plain forward run and stays unnamed.
        WithStep(mode, d, r, [&](const auto& step, StepGrowth) {
            for (std::int32_t k = 0; k < steps; ++k) {
                balance = StoreToDouble(step(balance));
                // Called for its check alone: the rows are dropped, but a balance beyond the
                // chart's scale raises the error caught below. Without this call Press would
                // accept balances that the search reports as BeyondCalculation.
                ChartScaleRows(balance);
            }
        });
    } catch (const EMathError&) {
        return std::nullopt;
    }
    return balance;
}

std::u16string U16(const QString& text)
{
    return text.toStdU16String();
}

QString Q(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

struct Fields {
    std::u16string deposit;
    std::u16string rate;
    std::u16string length;
};

// The fields with the sought one holding `value`.
Fields With(SoughtInput sought, Fields fields, const std::u16string& value)
{
    (sought == SoughtInput::Deposit    ? fields.deposit
         : sought == SoughtInput::Rate ? fields.rate
                                       : fields.length) = value;
    // The conditional above yields the member itself, not a copy, so the assignment changes the
    // by-value parameter. The caller's fields keep their typed texts.
    return fields;
}

// The text in units of the grid, read digit by digit: hundredths beyond
// 2^53 have no double of their own. A length is a whole number.
__int128 GridUnits(SoughtInput sought, const std::u16string& text, const FormatSettings& settings)
{
    __int128 units = 0;
    // -1 means that no separator has been seen, which is different from a separator with no digit
    // after it yet.
    int fractionDigits = -1;
    for (char16_t c : text) {
        if (c == settings.DecimalSeparator) {
            fractionDigits = 0;
        } else if (c >= u'0' && c <= u'9') {
            // "12,5" goes 1, 12, then 125 with one fraction digit counted, and the padding below
            // makes it 1250 hundredths. A minus sign matches neither branch and is skipped here.
            units = units * 10 + (c - u'0');
            if (fractionDigits >= 0)
                ++fractionDigits;
        }
    }
    // Padding stops at two digits and cuts nothing, so a deposit or rate text must have at most
    // two fraction digits to be counted in hundredths. "4" becomes 400, "0.01" stays 1.
    if (sought != SoughtInput::Length)
        for (int d = std::max(fractionDigits, 0); d < 2; ++d)
            units *= 10;
    // The sign is taken from the text and not from the whole part, because "-0,5" has a whole part
    // of 0 and must still give -50.
    return text.starts_with(u'-') ? -units : units;
}

// Parses with the same functions and settings as Press, so that the search and the check start
// from the same numbers. The sought field is filled in with its typed value as well.
TargetQuestion QuestionOf(SavingsMode mode, const Fields& f, bool inYears, double target,
                          const FormatSettings& settings)
{
    TargetQuestion q;
    q.mode = mode;
    q.deposit = StrToFloat(f.deposit, settings);
    q.ratePercent = StrToFloat(f.rate, settings);
    q.length = StrToInt(f.length);
    q.lengthInYears = inYears;
    q.target = target;
    q.settings = settings;
    return q;
}

// The period is used as an index, so DepositPeriod must count once, yearly, monthly from 0 for the
// names to match.
const char* ModeName(DepositPeriod period, bool yearlyCrediting)
{
    static const char* const names[3][2] = {
        {"once, monthly crediting", "once, yearly crediting"},
        {"yearly deposit, monthly crediting", "yearly deposit, yearly crediting"},
        {"monthly deposit, monthly crediting", "monthly deposit, yearly crediting"}};
    return names[static_cast<int>(period)][yearlyCrediting ? 1 : 0];
}

const char* SoughtName(SoughtInput sought)
{
    return sought == SoughtInput::Deposit ? "deposit" : sought == SoughtInput::Rate ? "rate" : "length";
}

} // namespace

void TestCoreTargetSearch::answerReachesAndOneUnitLessFallsShort_data()
{
    QTest::addColumn<SavingsMode>("mode");
    QTest::addColumn<QString>("deposit");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("length");
    QTest::addColumn<bool>("inYears");
    QTest::addColumn<SoughtInput>("sought");
    // The target as a multiple of what the fields give as they are.
    QTest::addColumn<double>("times");
    QTest::addColumn<QChar>("separator");

    // Every deposit and crediting period, the length in years and in months
    // (13 and 130 months leave part of a year where interest is credited
    // yearly), each of the three values sought, with either separator.
    int row = 0;
    // The loops give 3 * 2 * 2 * 3 = 36 rows, one for each combination.
    for (DepositPeriod period : {DepositPeriod::Once, DepositPeriod::Yearly, DepositPeriod::Monthly}) {
        for (bool yearly : {true, false}) {
            for (bool inYears : {true, false}) {
                for (SoughtInput sought : {SoughtInput::Deposit, SoughtInput::Rate, SoughtInput::Length}) {
                    // The innermost loop has three values, an odd number, so a sought value meets
                    // the other separator in the next group: the deposit has a point in row 0 and
                    // a comma in row 3.
                    const QChar separator = row % 2 ? u',' : u'.';
                    const QString rate = QStringLiteral("4%15").arg(separator);
                    QTest::addRow("%s, %s, %s, '%c'", ModeName(period, yearly), inYears ? "years" : "months",
                                  SoughtName(sought), separator.toLatin1())
                        << ModeOf(period, yearly) << QStringLiteral("1250%150").arg(separator) << rate
                        << (inYears ? QStringLiteral("12") : QStringLiteral("130")) << inYears << sought
                        << (sought == SoughtInput::Deposit ? 7.3 : 2.9) << separator;
                    ++row;
                }
            }
        }
    }
    // Targets whose answers lie where the grid is finer than a double's
    // steps, or where one unit changes a great deal.
    QTest::newRow("deposit of trillions") << SavingsMode::DepositMonthlyCrediting << "1" << "3" << "40" << true
                                          << SoughtInput::Deposit << 3.3e14 << QChar(u'.');
    QTest::newRow("rate of thousands of per cent")
        << SavingsMode::OnceYearlyCrediting << "2" << "1" << "30" << true << SoughtInput::Rate << 1e15 << QChar(u',');
    QTest::newRow("length of a few hundred thousand months")
        << SavingsMode::OnceMonthlyCrediting << "1" << "0.01" << "12" << false << SoughtInput::Length << 1e9
        << QChar(u'.');
}

void TestCoreTargetSearch::answerReachesAndOneUnitLessFallsShort()
{
    QFETCH(SavingsMode, mode);
    QFETCH(QString, deposit);
    QFETCH(QString, rate);
    QFETCH(QString, length);
    QFETCH(bool, inYears);
    QFETCH(SoughtInput, sought);
    QFETCH(double, times);
    QFETCH(QChar, separator);
    const FormatSettings settings{separator.unicode()};
    const Fields fields{U16(deposit), U16(rate), U16(length)};
    const std::optional<double> asTyped = Press(mode, fields.deposit, fields.rate, fields.length, inYears, settings);
    QVERIFY(asTyped);
    // The factors in the table are above 1, so the fields as typed fall short of the target and
    // the search has to move away from them.
    const double target = std::round(*asTyped * times);

    SearchControl control;
    const TargetAnswer answer = FindTarget(sought, QuestionOf(mode, fields, inYears, target, settings), control);
    QCOMPARE(answer.outcome, TargetOutcome::Found);

    const Fields reaching = With(sought, fields, answer.reached.text);
    const std::optional<double> reached =
        Press(mode, reaching.deposit, reaching.rate, reaching.length, inYears, settings);
    QVERIFY(reached);
    QVERIFY2(*reached >= target, qPrintable(Q(answer.reached.text)));
    // QCOMPARE lets doubles differ by a relative 1e-12 or so. The exact statements are the plain
    // comparisons with the target, here and below.
    QCOMPARE(answer.reached.result, *reached);

    QVERIFY(answer.shortOf);
    // The row of trillions asks for a deposit near 3.3e14, or 3.3e16 hundredths. That is past
    // 2^53, about 9.0e15, where neighbouring hundredths can share one double, so the texts are
    // compared as integers.
    QVERIFY(GridUnits(sought, answer.shortOf->text, settings) == GridUnits(sought, answer.reached.text, settings) - 1);
    const Fields falling = With(sought, fields, answer.shortOf->text);
    const std::optional<double> fell = Press(mode, falling.deposit, falling.rate, falling.length, inYears, settings);
    QVERIFY(fell);
    QVERIFY2(*fell < target, qPrintable(Q(answer.shortOf->text)));
    QCOMPARE(answer.shortOf->result, *fell);

    // The text is what the field would hold: the separator of the press,
    // never the other one.
    const QChar other = separator == u'.' ? u',' : u'.';
    QVERIFY(!Q(answer.reached.text).contains(other));
}

void TestCoreTargetSearch::longCalculationsCostFewRuns_data()
{
    QTest::addColumn<SavingsMode>("mode");
    QTest::addColumn<QString>("deposit");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("length");
    QTest::addColumn<SoughtInput>("sought");
    QTest::addColumn<double>("target");

    QTest::newRow("deposit, 3 million months") << SavingsMode::DepositMonthlyCrediting << "1" << "0.0001"
                                               << "3000000" << SoughtInput::Deposit << 5e9;
    // Growing 100 to 1e20 in 3 million months takes about 0.0166 % a year, so 0.02 reaches and
    // 0.01 falls short: neighbouring rates give results many powers of ten apart.
    QTest::newRow("rate, 3 million months")
        << SavingsMode::OnceMonthlyCrediting << "100" << "1" << "3000000" << SoughtInput::Rate << 1e20;
    // 123456789 / 1200000 is about 102.881, so 102.89 reaches, while 102.88 gives 123456000 and
    // falls short.
    QTest::newRow("deposit, 1.2 million months at 0 %")
        << SavingsMode::DepositMonthlyCrediting << "1" << "0" << "1200000" << SoughtInput::Deposit << 123456789.0;
    // At 0 % a deposit of 5 a month reaches 1e7 after exactly 2000000 months, and one month less
    // is 5 short. The length of 1 in the row is only the typed value that the answer replaces.
    QTest::newRow("length of 2 million months")
        << SavingsMode::DepositMonthlyCrediting << "5" << "0" << "1" << SoughtInput::Length << 1e7;
}

// Beyond a million steps each run counts: the closed form's estimate,
// corrected once by an exact run, leaves a few runs to check it.
void TestCoreTargetSearch::longCalculationsCostFewRuns()
{
    QFETCH(SavingsMode, mode);
    QFETCH(QString, deposit);
    QFETCH(QString, rate);
    QFETCH(QString, length);
    QFETCH(SoughtInput, sought);
    QFETCH(double, target);
    const FormatSettings settings{u'.'};
    const Fields fields{U16(deposit), U16(rate), U16(length)};
    SearchControl control;
    const TargetAnswer answer = FindTarget(sought, QuestionOf(mode, fields, false, target, settings), control);
    QCOMPARE(answer.outcome, TargetOutcome::Found);
    const Fields reaching = With(sought, fields, answer.reached.text);
    // Counted from the fields with the answer in them, because where the length is sought the
    // typed length says nothing about the size of a run.
    const std::int64_t steps = StepCountOf(mode, StrToInt(reaching.length));
    QVERIFY(steps > 1'000'000);
    // The budget is ten full runs: 3 million steps allow 30 million. The message on failure gives
    // the number of runs spent.
    QVERIFY2(control.stepsDone <= 10 * steps, qPrintable(QString::number(control.stepsDone / double(steps))));
    QVERIFY(*Press(mode, reaching.deposit, reaching.rate, reaching.length, false, settings) >= target);
    const Fields falling = With(sought, fields, answer.shortOf->text);
    QVERIFY(*Press(mode, falling.deposit, falling.rate, falling.length, false, settings) < target);
}

void TestCoreTargetSearch::noAnswer_data()
{
    QTest::addColumn<SavingsMode>("mode");
    QTest::addColumn<double>("deposit");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("inYears");
    QTest::addColumn<SoughtInput>("sought");
    QTest::addColumn<double>("target");
    QTest::addColumn<TargetOutcome>("outcome");

    QTest::newRow("length, one-time deposit at 0 %") << SavingsMode::OnceMonthlyCrediting << 1000.0 << 0.0 << 0 << false
                                                     << SoughtInput::Length << 1001.0 << TargetOutcome::NotReached;
    // A factor of 1 - 100 / 100 = 0 wipes out whatever has been paid in, so the balance stays at 0
    // and never gets to 1.
    QTest::newRow("length, yearly deposits losing at -100 %")
        << SavingsMode::DepositYearlyCrediting << 1000.0 << -100.0 << 0 << true << SoughtInput::Length << 1.0
        << TargetOutcome::NotReached;
    // Eleven months hold no whole year, so no deposit is ever made and its size cannot matter.
    QTest::newRow("deposit, no step") << SavingsMode::DepositYearlyCrediting << 0.0 << 5.0 << 11 << false
                                      << SoughtInput::Deposit << 1.0 << TargetOutcome::NotReached;
    QTest::newRow("rate, no deposit") << SavingsMode::DepositMonthlyCrediting << 0.0 << 0.0 << 10 << true
                                      << SoughtInput::Rate << 1.0 << TargetOutcome::NotReached;
    // The targets of this row and the two after it are far inside the double range, so it is the
    // chart's scale that ends these searches.
    QTest::newRow("deposit, beyond the chart's scale")
        << SavingsMode::OnceYearlyCrediting << 0.0 << 10.0 << 10 << true << SoughtInput::Deposit << 1e24
        << TargetOutcome::BeyondCalculation;
    QTest::newRow("rate, beyond the chart's scale")
        << SavingsMode::DepositMonthlyCrediting << 100.0 << 0.0 << 10 << true << SoughtInput::Rate << 9.3e23
        << TargetOutcome::BeyondCalculation;
    QTest::newRow("length, beyond the chart's scale")
        << SavingsMode::OnceYearlyCrediting << 10.0 << 100.0 << 0 << true << SoughtInput::Length << 1e24
        << TargetOutcome::BeyondCalculation;
    // With a debt of 10 a higher rate makes the result more negative, so the result does not rise
    // with the rate and there is no lowest rate to look for.
    QTest::newRow("rate, negative deposit") << SavingsMode::OnceYearlyCrediting << -10.0 << 0.0 << 10 << true
                                            << SoughtInput::Rate << 0.0 << TargetOutcome::NotGrowing;
    // The monthly factor is 1 - 1300 / 1200, about -0.083, and three months make it negative
    // again. A larger deposit then gives a smaller result.
    QTest::newRow("deposit, growth factor below 0") << SavingsMode::OnceMonthlyCrediting << 0.0 << -1300.0 << 3 << false
                                                    << SoughtInput::Deposit << 5.0 << TargetOutcome::NotGrowing;
}

void TestCoreTargetSearch::noAnswer()
{
    QFETCH(SavingsMode, mode);
    QFETCH(double, deposit);
    QFETCH(double, rate);
    QFETCH(int, length);
    QFETCH(bool, inYears);
    QFETCH(SoughtInput, sought);
    QFETCH(double, target);
    QFETCH(TargetOutcome, outcome);
    // The values are given in the order of the members of TargetQuestion, so reordering them there
    // would shift the numbers here.
    TargetQuestion q{mode, deposit, rate, length, inYears, target, FormatSettings{}};
    SearchControl control;
    const TargetAnswer answer = FindTarget(sought, q, control);
    QCOMPARE(answer.outcome, outcome);
    // A balance that stays as it is gives up at once, not after 2^31 steps.
    QVERIFY(control.stepsDone < 1'000'000);
}

void TestCoreTargetSearch::answerOfZero_data()
{
    QTest::addColumn<SavingsMode>("mode");
    QTest::addColumn<SoughtInput>("sought");
    QTest::addColumn<double>("target");

    QTest::newRow("length, the deposit is already there")
        << SavingsMode::OnceYearlyCrediting << SoughtInput::Length << 500.0;
    QTest::newRow("deposit, a target of 0")
        << SavingsMode::TwelveDepositsYearlyCrediting << SoughtInput::Deposit << 0.0;
    // 1000 a month for 10 years is 120000 without interest, exactly the target, so this row also
    // shows that equality counts as reaching.
    QTest::newRow("rate, the deposits alone reach")
        << SavingsMode::DepositMonthlyCrediting << SoughtInput::Rate << 120000.0;
}

void TestCoreTargetSearch::answerOfZero()
{
    QFETCH(SavingsMode, mode);
    QFETCH(SoughtInput, sought);
    QFETCH(double, target);
    TargetQuestion q{mode, 1000, 3, 10, true, target, FormatSettings{}};
    SearchControl control;
    const TargetAnswer answer = FindTarget(sought, q, control);
    QCOMPARE(answer.outcome, TargetOutcome::Found);
    QCOMPARE(Q(answer.reached.text), QStringLiteral("0"));
    QVERIFY(answer.reached.result >= target);
    // Nothing lies below an answer of 0, so there is no value that falls short to report.
    QVERIFY(!answer.shortOf);
}

// A debt that a negative rate shrinks toward 0, and a negative target: the
// length is found by running the steps from the start, whichever way the
// balance goes.
void TestCoreTargetSearch::lengthNeedsNoGrowingBalance()
{
    const FormatSettings settings{u','};
    const Fields fields{u"-1000", u"-5", u"0"};
    // The monthly factor is 1 - 5 / 1200, and 1000 * factor^n drops to 600 between n = 122 and n =
    // 123, so the debt first passes -600 after 123 months.
    TargetQuestion q = QuestionOf(SavingsMode::OnceMonthlyCrediting, fields, false, -600, settings);
    SearchControl control;
    const TargetAnswer answer = FindTarget(SoughtInput::Length, q, control);
    QCOMPARE(answer.outcome, TargetOutcome::Found);
    const std::int32_t months = StrToInt(answer.reached.text);
    // Every shorter length is tried, not just the one before, since the claim is that the answer
    // is the first length to reach.
    for (std::int32_t m = 0; m < months; ++m)
        QVERIFY(*Press(q.mode, fields.deposit, fields.rate, U16(QString::number(m)), false, settings) < -600);
    QVERIFY(*Press(q.mode, fields.deposit, fields.rate, answer.reached.text, false, settings) >= -600);
}

void TestCoreTargetSearch::stopEndsTheSearch()
{
    TargetQuestion q{SavingsMode::DepositMonthlyCrediting, 1, 0, 0, false, 1e12, FormatSettings{}};
    SearchControl control;
    // Set before the search starts, so the test needs no second thread and no timing. At 1 a month
    // the target of 1e12 is far too many steps away to be found before the flag is looked at.
    control.stop = true;
    QCOMPARE(FindTarget(SoughtInput::Length, q, control).outcome, TargetOutcome::Stopped);
    QVERIFY(control.stepsDone < 1'000'000);
}

void TestCoreTargetSearch::hundredthsAsTheFieldHoldsThem_data()
{
    QTest::addColumn<qlonglong>("hundredths");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0LL << "0";
    QTest::newRow("whole") << 100LL << "1";
    // A trailing zero is dropped, so 250 hundredths are "2,5", while the zero between separator
    // and digit in "12345,07" and "0,05" has to stay.
    QTest::newRow("tenths") << 250LL << "2,5";
    QTest::newRow("hundredths") << 1234507LL << "12345,07";
    QTest::newRow("below one") << 5LL << "0,05";
    QTest::newRow("negative") << -1999LL << "-19,99";
    // The whole part is 0 and carries no sign, so the minus has to come from the amount itself.
    QTest::newRow("negative below one") << -50LL << "-0,5";
}

void TestCoreTargetSearch::hundredthsAsTheFieldHoldsThem()
{
    QFETCH(qlonglong, hundredths);
    QFETCH(QString, text);
    QCOMPARE(Q(HundredthsText(hundredths, FormatSettings{u','})), text);
    // The expected text is written once with a comma. QString(text) makes a copy for replace to
    // change, and the point version must differ in nothing else.
    QCOMPARE(Q(HundredthsText(hundredths, FormatSettings{u'.'})), QString(text).replace(u',', u'.'));
}

void TestCoreTargetSearch::targetAsASaverTypesIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");

    QTest::newRow("groups of digits") << "1 000 000" << true << 1e6;
    // The escapes take exactly four hex digits, so the zeros after them are digits of the amount:
    // U+00A0 and U+202F stand between the groups.
    QTest::newRow("no-break spaces") << "1\u00A0000\u202F000,5" << true << 1000000.5;
    QTest::newRow("comma") << "2,5" << true << 2.5;
    QTest::newRow("point") << "2.5" << true << 2.5;
    QTest::newRow("spaces around") << "  12 " << true << 12.0;
    QTest::newRow("exponent") << "1E6" << true << 1e6;
    QTest::newRow("negative") << "-5" << true << -5.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("spaces alone") << "   " << false << 0.0;
    QTest::newRow("both separators") << "1.000,5" << false << 0.0;
    // A comma can only be the decimal separator, so two of them are refused instead of being taken
    // for groups of thousands.
    QTest::newRow("two commas") << "1,000,000" << false << 0.0;
    QTest::newRow("space in the fraction") << "2,5 0" << false << 0.0;
    QTest::newRow("space before the separator") << "2 ,5" << false << 0.0;
    QTest::newRow("letters") << "milion" << false << 0.0;
    // The largest double is about 1.8e308, so this well-formed number has no finite value to
    // return.
    QTest::newRow("beyond the double range") << "1E400" << false << 0.0;
}

void TestCoreTargetSearch::targetAsASaverTypesIt()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    const std::optional<double> read = ReadTargetAmount(U16(text));
    // The value column of an invalid row is a filler and is not compared.
    QCOMPARE(read.has_value(), valid);
    if (valid)
        QCOMPARE(*read, value);
}

QTEST_APPLESS_MAIN(TestCoreTargetSearch)
#include "tst_core_target_search.moc"
