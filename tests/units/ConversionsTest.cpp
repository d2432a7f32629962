/*
 * Tests TConversions' reading of text as numbers and writing of numbers as text under each decimal
 * separator. The fixture sets the process-wide separator from the parameter before each test and
 * puts the point back afterwards, so the next test starts from '.'. Sep turns an expected text
 * written with '.' into the current separator. Unreadable text reads as 0, and TryString2Number
 * then returns false. Text written under one separator must read back under either.
 */
#include "Conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace brisavent;

namespace {
// Every case runs with both decimal separators.
class ConversionsTest : public ::testing::TestWithParam<QChar> {
protected:
    void SetUp() override { TConversions::SetDecimalSeparator(GetParam()); }
    void TearDown() override { TConversions::SetDecimalSeparator(QLatin1Char('.')); }
    // With ',' set, Sep("12.5") gives "12,5", so each expected text is written once for both
    // instances.
    static QString Sep(const char* text) { return QString::fromLatin1(text).replace(QLatin1Char('.'), TConversions::DecimalSeparator()); }
};
}

TEST_P(ConversionsTest, ReadsOnlyPlainNumbers)
{
    struct Case { const char16_t* text; double expected; };
    const Case cases[]{
        {u"12,5", 12.5}, {u"12.5", 12.5}, {u" 7 ", 7}, {u"\t-3\n", -3}, {u"+5", 5}, {u"\u22122.5", -2.5},
        {u"1e3", 1000}, {u"1E3", 1000}, {u"2.5e-2", 0.025}, {u"1E+2", 100}, {u".5", 0.5}, {u"5.", 5},
        // Unreadable: 0, never a number of another magnitude.
        {u"", 0}, {u"-", 0}, {u"5 m", 0}, {u"20°C", 0}, {u"1,234.5", 0}, {u"1 000", 0}, {u"1e", 0},
        {u"--5", 0}, {u"+-5", 0}, {u"abc", 0}, {u"1e999", 0}, {u"0x10", 0}, {u"inf", 0}, {u"nan", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TConversions::String2Number(QString::fromUtf16(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();
    double v = 42;
    // On failure the target keeps its value, here 42, so a caller can keep a default.
    EXPECT_FALSE(TConversions::TryString2Number(u"5 m"_qs, v));
    EXPECT_EQ(v, 42);
    // CheckNumber trims and rewrites a readable text with the current separator, and gives an
    // empty string for unreadable text.
    EXPECT_EQ(TConversions::CheckNumber(u" 12,5 "_qs), Sep("12.5"));
    EXPECT_TRUE(TConversions::CheckNumber(u"5 m"_qs).isEmpty());
}

TEST_P(ConversionsTest, FixedPoint)
{
    struct Case { double value; int digits; const char* expected; };
    // Exact binary halves round to the even digit (2.5 gives 2, 3.5 gives 4, 0.125 gives 0.12),
    // and a value that rounds to zero loses its sign, as -0.001 at two digits shows.
    const Case cases[]{
        {0.1, 3, "0.100"}, {2.5, 0, "2"}, {3.5, 0, "4"}, {-2.5, 0, "-2"}, {12.345, 1, "12.3"},
        {0.125, 2, "0.12"}, {0.375, 2, "0.38"}, {211.888, 2, "211.89"}, {0, 2, "0.00"}, {-0.001, 2, "0.00"},
        {0.006, 2, "0.01"}, {0.004, 2, "0.00"}, {0.0004, 2, "0.00"}, {9.999, 2, "10.00"}, {99.96, 1, "100.0"},
        {138.88888888888889, 5, "138.88889"}, {0.1 + 0.2, 15, "0.300000000000000"}, {123456789, 0, "123456789"},
        {-7.25, 1, "-7.2"}, {1e-20, 3, "0.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TConversions::Number2String(c.value, c.digits), Sep(c.expected)) << c.value << " " << c.digits;
    // A value too large for fixed form is written with a mantissa and a three-digit exponent.
    EXPECT_EQ(TConversions::Number2String(1.5e20, 2), Sep("1.5E+020"));
}

TEST_P(ConversionsTest, GeneralForm)
{
    struct Case { double value; const char* expected; };
    // The general form keeps 15 significant digits, so 0.1 + 0.2 gives 0.3; it switches to an
    // exponent below 1e-5 and from 1e15 up.
    const Case cases[]{
        {40, "40"}, {0.5, "0.5"}, {0, "0"}, {-1.25, "-1.25"}, {138.88888888888889, "138.888888888889"},
        {0.1 + 0.2, "0.3"}, {1e14, "100000000000000"}, {0.00001, "0.00001"}, {0.000001, "1E-006"},
        {1e15, "1E+015"}, {-2.5e-7, "-2.5E-007"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TConversions::Number2String(c.value), Sep(c.expected)) << c.value;
    // NaN is compared without Sep because it has no separator to rewrite.
    EXPECT_EQ(TConversions::Number2String(std::numeric_limits<double>::quiet_NaN()), u"NAN");
}

TEST_P(ConversionsTest, WrittenTextReadsBackUnderEitherSeparator)
{
    for (double v : {7.125, -0.5, 138.88888, 1e-3, 12345.6789}) {
        const QString written = TConversions::Number2String(v, 5);
        for (QChar other : {QLatin1Char(','), QLatin1Char('.')}) {
            TConversions::SetDecimalSeparator(other);
            EXPECT_NEAR(TConversions::String2Number(written), v, 5e-6) << written.toStdString();
        }
        // Restores the parameter's separator, so the next value is written with it and not with
        // the one left by the inner loop.
        TConversions::SetDecimalSeparator(GetParam());
    }
}

// Names the two instances "Point" and "Comma" after their separator.
INSTANTIATE_TEST_SUITE_P(Separators, ConversionsTest, ::testing::Values(QLatin1Char('.'), QLatin1Char(',')),
                         [](const auto& info) { return info.param == QLatin1Char(',') ? "Comma" : "Point"; });
