/*
 * Feeds values written as raw bit patterns through arithmetic, conversion to and from double and
 * comparison, and checks what comes back. Qt Test runs a test method once for each row that the
 * method of the same name with _data has filled in, and the row's columns are fetched by name and
 * type. Each test then hands its body to ForEachExtendedType as a lambda templated on the type;
 * FromBits builds the operands and BitsOf takes results apart, so that -0, a NaN's payload and the
 * last bit all count. Comparisons need no table and use a few fixed values.
 */
#include "ExtendedBits.h"

#include "core/Extended.h"
#include "core/PortableExtended.h"

#include <QtTest>

#include <bit>
#include <cmath>
#include <limits>

// The extended type's operations bit for bit against results the x87 gives,
// for the program's type and for the portable one on every processor. The
// cases sit where rounding is decided: ties, a sticky bit far below the round
// bit, carries, the edges of the double's and the extended format's ranges.
class TestCoreExtended : public QObject {
    Q_OBJECT
private slots:
    void arithmetic_data();
    void arithmetic();
    void toDouble_data();
    void toDouble();
    void fromDouble_data();
    void fromDouble();
    void comparisons();
};

void TestCoreExtended::arithmetic_data()
{
    QTest::addColumn<char>("operation");
    // The first number holds the sign in its top bit and below it the exponent, biased by 0x3FFF;
    // the second is the significand with its leading 1 written out in bit 63. So {0x3FFF,
    // 0x8000000000000000} is 1, and one unit of the second number is worth 2^-63 there.
    QTest::addColumn<Bits>("a");
    QTest::addColumn<Bits>("b");
    QTest::addColumn<Bits>("result");
    // 0x3FBF is 64 below 0x3FFF, so this adds 2^-64, exactly half a unit of 1's last place; the
    // even significand stays.
    QTest::newRow("tie between even and odd goes down")
        << '+' << Bits{0x3FFF, 0x8000000000000000ull} << Bits{0x3FBF, 0x8000000000000000ull}
        << Bits{0x3FFF, 0x8000000000000000ull};
    QTest::newRow("tie between odd and even goes up")
        << '+' << Bits{0x3FFF, 0x8000000000000001ull} << Bits{0x3FBF, 0x8000000000000000ull}
        << Bits{0x3FFF, 0x8000000000000002ull};
    // The operand is 2^-64 + 2^-127. Dropping its lowest bit while aligning would leave a tie,
    // which goes down to 1.
    QTest::newRow("sticky bit past the guard bits breaks a tie")
        << '+' << Bits{0x3FFF, 0x8000000000000000ull} << Bits{0x3FBF, 0x8000000000000001ull}
        << Bits{0x3FFF, 0x8000000000000001ull};
    QTest::newRow("a far smaller operand subtracted leaves 1")
        << '-' << Bits{0x3FFF, 0x8000000000000000ull} << Bits{0x3F80, 0x8000000000000000ull}
        << Bits{0x3FFF, 0x8000000000000000ull};
    // Two units less a little over half a unit leaves just under 1.5 units, hence ...01. With the
    // 2^-127 lost it would be a tie and go to the even ...02.
    QTest::newRow("sticky bit decides a subtraction's tie")
        << '-' << Bits{0x3FFF, 0x8000000000000002ull} << Bits{0x3FBF, 0x8000000000000001ull}
        << Bits{0x3FFF, 0x8000000000000001ull};
    // Rounding up an all-ones significand overflows 64 bits, so it becomes 0x8000000000000000 and
    // the exponent goes up by one.
    QTest::newRow("carry into the next power of two")
        << '+' << Bits{0x3FFF, 0xFFFFFFFFFFFFFFFFull} << Bits{0x3FBF, 0x8000000000000000ull}
        << Bits{0x4000, 0x8000000000000000ull};
    QTest::newRow("cancellation is exact")
        << '-' << Bits{0x3FFF, 0x8000000000000001ull} << Bits{0x3FFF, 0x8000000000000000ull}
        << Bits{0x3FC0, 0x8000000000000000ull};
    QTest::newRow("x - x is +0") << '-' << Bits{0xBFFF, 0xC000000000000000ull} << Bits{0xBFFF, 0xC000000000000000ull}
                                 << Bits{0x0000, 0x0000000000000000ull};
    QTest::newRow("-0 + -0 is -0") << '+' << Bits{0x8000, 0x0000000000000000ull} << Bits{0x8000, 0x0000000000000000ull}
                                   << Bits{0x8000, 0x0000000000000000ull};
    QTest::newRow("sum overflows to infinity")
        << '+' << Bits{0x7FFE, 0xFFFFFFFFFFFFFFFFull} << Bits{0x7FFE, 0xFFFFFFFFFFFFFFFFull}
        << Bits{0x7FFF, 0x8000000000000000ull};
    // 1.5 less 1 times 2^-16382 is half the least normal. Exponent field 0 has the same scale as
    // field 1, so only the leading bit disappears: 0xC000... - 0x8000... = 0x4000...
    QTest::newRow("difference of least normals is subnormal")
        << '-' << Bits{0x0001, 0xC000000000000000ull} << Bits{0x0001, 0x8000000000000000ull}
        << Bits{0x0000, 0x4000000000000000ull};
    QTest::newRow("infinity - infinity is the default NaN")
        << '-' << Bits{0x7FFF, 0x8000000000000000ull} << Bits{0x7FFF, 0x8000000000000000ull}
        << Bits{0xFFFF, 0xC000000000000000ull};
    // 1.5 × (1 + 2^-63) is 1.5 units above 1.5, a tie between ...01 and ...02.
    QTest::newRow("product on a tie rounds to even")
        << '*' << Bits{0x3FFF, 0xC000000000000000ull} << Bits{0x3FFF, 0x8000000000000001ull}
        << Bits{0x3FFF, 0xC000000000000002ull};
    // The exact product lies 2.5 units and 2^-126 above 1.5. Only that last term, at the very
    // bottom of the 128-bit product, lifts the result from the even ...02 to ...03.
    QTest::newRow("product just above a tie")
        << '*' << Bits{0x3FFF, 0xC000000000000001ull} << Bits{0x3FFF, 0x8000000000000001ull}
        << Bits{0x3FFF, 0xC000000000000003ull};
    // Two significands near 2^63 multiply to about 2^126, so the product's top bit is one place
    // lower than in the rows above and has to be shifted up before rounding.
    QTest::newRow("product of significands below 2^127")
        << '*' << Bits{0x3FFF, 0x8000000000000001ull} << Bits{0x3FFF, 0x8000000000000003ull}
        << Bits{0x3FFF, 0x8000000000000004ull};
    // Halving 0xC000000000000001 leaves 0x6000000000000000 and a half; the tie goes to the even
    // value. Rounding must happen once, at the subnormal's last place.
    QTest::newRow("product into the subnormals")
        << '*' << Bits{0x0001, 0xC000000000000001ull} << Bits{0x3FFE, 0x8000000000000000ull}
        << Bits{0x0000, 0x6000000000000000ull};
    // 2^-16382 × 2^-65 = 2^-16447, a quarter of the least subnormal 2^-16445.
    QTest::newRow("product below the least subnormal's half is 0")
        << '*' << Bits{0x0001, 0x8000000000000000ull} << Bits{0x3FBE, 0x8000000000000000ull}
        << Bits{0x0000, 0x0000000000000000ull};
    // The exponents give 0x5FFF + 0x6000 - 0x3FFF = 0x8000, past 0x7FFE, the largest for a finite
    // value.
    QTest::newRow("product overflows to infinity")
        << '*' << Bits{0x5FFF, 0x8000000000000000ull} << Bits{0x6000, 0x8000000000000000ull}
        << Bits{0x7FFF, 0x8000000000000000ull};
    QTest::newRow("zero times infinity is the default NaN")
        << '*' << Bits{0x0000, 0x0000000000000000ull} << Bits{0xFFFF, 0x8000000000000000ull}
        << Bits{0xFFFF, 0xC000000000000000ull};
    // Bit 62 of the significand marks a quiet NaN. The first operand has it clear, so the second
    // is returned unchanged, sign included.
    QTest::newRow("quiet NaN wins over a signalling one")
        << '*' << Bits{0x7FFF, 0x8000000000000001ull} << Bits{0xFFFF, 0xC000000000000000ull}
        << Bits{0xFFFF, 0xC000000000000000ull};
    QTest::newRow("larger significand wins among quiet NaNs")
        << '+' << Bits{0xFFFF, 0xC000000000000002ull} << Bits{0x7FFF, 0xC000000000000001ull}
        << Bits{0xFFFF, 0xC000000000000002ull};
    QTest::newRow("positive wins among equal NaNs")
        << '+' << Bits{0xFFFF, 0xC000000000000000ull} << Bits{0x7FFF, 0xC000000000000000ull}
        << Bits{0x7FFF, 0xC000000000000000ull};
    QTest::newRow("one third") << '/' << Bits{0x3FFF, 0x8000000000000000ull} << Bits{0x4000, 0xC000000000000000ull}
                               << Bits{0x3FFD, 0xAAAAAAAAAAAAAAABull};
    QTest::newRow("a rate divided by 100")
        << '/' << Bits{0x4003, 0x84E147AE147AE000ull} << Bits{0x4005, 0xC800000000000000ull}
        << Bits{0x3FFC, 0xAA161E4F765FD70Aull};
    QTest::newRow("divided by 12") << '/' << Bits{0x3FFB, 0xAA3D70A3D70A4000ull} << Bits{0x4002, 0xC000000000000000ull}
                                   << Bits{0x3FF7, 0xE2FC962FC9630000ull};
    // The quotient is 0.5 × (1 + 1.5 × 2^-63 + a little), so its significand lies just above ...01
    // and a half. Cutting off the remainder would give ...01.
    QTest::newRow("quotient below 1 needs the remainder's bits")
        << '/' << Bits{0x3FFF, 0x8000000000000001ull} << Bits{0x3FFF, 0xFFFFFFFFFFFFFFFFull}
        << Bits{0x3FFE, 0x8000000000000002ull};
    // 2^63 / 3 is 0x2AAAAAAAAAAAAAAA and two thirds, so the last digit rounds up to B.
    QTest::newRow("quotient into the subnormals")
        << '/' << Bits{0x0001, 0x8000000000000000ull} << Bits{0x4000, 0xC000000000000000ull}
        << Bits{0x0000, 0x2AAAAAAAAAAAAAABull};
    QTest::newRow("division by zero gives infinity")
        << '/' << Bits{0xBFFF, 0x8000000000000000ull} << Bits{0x0000, 0x0000000000000000ull}
        << Bits{0xFFFF, 0x8000000000000000ull};
    QTest::newRow("zero by zero is the default NaN")
        << '/' << Bits{0x0000, 0x0000000000000000ull} << Bits{0x8000, 0x0000000000000000ull}
        << Bits{0xFFFF, 0xC000000000000000ull};
}

void TestCoreExtended::arithmetic()
{
    QFETCH(char, operation);
    QFETCH(Bits, a);
    QFETCH(Bits, b);
    QFETCH(Bits, result);
    ForEachExtendedType([&]<class X>() {
        const X x = FromBits<X>(a);
        const X y = FromBits<X>(b);
        // Any character other than '+', '-' and '*' divides, so a row for a new operation needs a
        // branch here.
        const X z = operation == '+' ? x + y : operation == '-' ? x - y : operation == '*' ? x * y : x / y;
        QVERIFY2(BitsOf(z) == result, TypeName<X>());
    });
}

void TestCoreExtended::toDouble_data()
{
    QTest::addColumn<Bits>("value");
    QTest::addColumn<quint64>("rounded");
    // A double keeps 53 of the 64 significand bits, so its last place is 0x800 here and 0x400 is
    // exactly half of it.
    QTest::newRow("tie at the double's last bit goes to even, down")
        << Bits{0x3FFF, 0x8000000000000400ull} << quint64(0x3FF0000000000000ull);
    QTest::newRow("tie at the double's last bit goes to even, up")
        << Bits{0x3FFF, 0x8000000000000C00ull} << quint64(0x3FF0000000000002ull);
    QTest::newRow("sticky bit above the tie") << Bits{0x3FFF, 0x8000000000000401ull} << quint64(0x3FF0000000000001ull);
    QTest::newRow("largest significand carries into the exponent")
        << Bits{0x3FFF, 0xFFFFFFFFFFFFFC00ull} << quint64(0x4000000000000000ull);
    QTest::newRow("half the least subnormal is 0")
        << Bits{0x3BCC, 0x8000000000000000ull} << quint64(0x0000000000000000ull);
    QTest::newRow("just above half the least subnormal")
        << Bits{0x3BCC, 0x8000000000000001ull} << quint64(0x0000000000000001ull);
    // 0x3BCD is the exponent of 2^-1074, the least subnormal double. 1.5 times that ties between 1
    // and 2 units, and 2 is even.
    QTest::newRow("subnormal tie goes to even")
        << Bits{0x3BCD, 0xC000000000000000ull} << quint64(0x0000000000000002ull);
    // The 53 one bits fit a normal double, but a subnormal at this exponent has room for 52. The
    // value is 2^52 - 0.5 units, a tie that carries into the exponent field.
    QTest::newRow("largest subnormal rounds up to the least normal")
        << Bits{0x3C00, 0xFFFFFFFFFFFFF800ull} << quint64(0x0010000000000000ull);
    QTest::newRow("midpoint above the largest double overflows")
        << Bits{0x43FE, 0xFFFFFFFFFFFFFC00ull} << quint64(0x7FF0000000000000ull);
    QTest::newRow("just below that midpoint") << Bits{0xC3FE, 0xFFFFFFFFFFFFFBFFull} << quint64(0xFFEFFFFFFFFFFFFFull);
    QTest::newRow("extended subnormal") << Bits{0x0000, 0x0000000000000001ull} << quint64(0x0000000000000000ull);
    QTest::newRow("far beyond the double range")
        << Bits{0x7FFE, 0x8000000000000000ull} << quint64(0x7FF0000000000000ull);
    // Dropping the low 11 bits turns payload 0x800 into 1; the sign and the quiet bit stay.
    QTest::newRow("quiet NaN keeps its payload's top")
        << Bits{0xFFFF, 0xC000000000000800ull} << quint64(0xFFF8000000000001ull);
}

void TestCoreExtended::toDouble()
{
    QFETCH(Bits, value);
    QFETCH(quint64, rounded);
    // Doubles are compared as integers because QCOMPARE on doubles allows a small relative
    // difference, which would let a wrong last bit pass.
    ForEachExtendedType(
        [&]<class X>() { QCOMPARE(std::bit_cast<quint64>(static_cast<double>(FromBits<X>(value))), rounded); });
}

void TestCoreExtended::fromDouble_data()
{
    QTest::addColumn<quint64>("value");
    QTest::addColumn<Bits>("extended");
    QTest::newRow("0.1") << quint64(0x3FB999999999999Aull) << Bits{0x3FFB, 0xCCCCCCCCCCCCD000ull};
    QTest::newRow("least subnormal") << quint64(0x0000000000000001ull) << Bits{0x3BCD, 0x8000000000000000ull};
    // Its top bit is worth 2^-1023, hence exponent 0x3C00. Every subnormal double becomes a normal
    // extended value, so the significand has to be shifted until bit 63 is set.
    QTest::newRow("largest subnormal") << quint64(0x000FFFFFFFFFFFFFull) << Bits{0x3C00, 0xFFFFFFFFFFFFF000ull};
    QTest::newRow("largest double") << quint64(0x7FEFFFFFFFFFFFFFull) << Bits{0x43FE, 0xFFFFFFFFFFFFF800ull};
    QTest::newRow("-0") << quint64(0x8000000000000000ull) << Bits{0x8000, 0x0000000000000000ull};
    QTest::newRow("-infinity") << quint64(0xFFF0000000000000ull) << Bits{0xFFFF, 0x8000000000000000ull};
    // Payload 1 moves up 11 bits to 0x800, and the quiet bit 62 is added.
    QTest::newRow("signalling NaN is quieted") << quint64(0x7FF0000000000001ull) << Bits{0x7FFF, 0xC000000000000800ull};
}

void TestCoreExtended::fromDouble()
{
    QFETCH(quint64, value);
    QFETCH(Bits, extended);
    ForEachExtendedType([&]<class X>() { QCOMPARE(BitsOf(X(std::bit_cast<double>(value))), extended); });
}

void TestCoreExtended::comparisons()
{
    ForEachExtendedType([&]<class X>() {
        using std::fabs;
        using std::isnan;
        const X one = 1;
        // The smallest value above 1, so a comparison that went through double would call the two
        // equal.
        const X justAboveOne = FromBits<X>({0x3FFF, 0x8000000000000001ull});
        const X leastSubnormal = FromBits<X>({0x0000, 0x0000000000000001ull});
        const X leastNormal = FromBits<X>({0x0001, 0x8000000000000000ull});
        const X nan = FromBits<X>({0x7FFF, 0xC000000000000000ull});
        QVERIFY(one < justAboveOne && !(justAboveOne < one) && one != justAboveOne);
        QVERIFY(-justAboveOne < -one);
        QVERIFY(leastSubnormal < leastNormal && X(0) < leastSubnormal && -leastSubnormal < X(0));
        QVERIFY(X(0) == -X(0));
        // A NaN is unordered: < and >= are both false, so neither may be written as the negation
        // of the other.
        QVERIFY(!(nan < one) && !(nan >= one) && !(nan == nan) && nan != nan);
        QVERIFY(isnan(nan) && !isnan(one));
        QCOMPARE(BitsOf(fabs(-justAboveOne)), (Bits{0x3FFF, 0x8000000000000001ull}));
        // The sign of zero has to be read from the bits, since 0 and -0 compare equal.
        QCOMPARE(BitsOf(-X(0)), (Bits{0x8000, 0}));
    });
}

QTEST_APPLESS_MAIN(TestCoreExtended)
#include "tst_core_extended.moc"
