// Typed number texts: the two text tests, both conversions, and the "0.00" / "0.000" texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "model/format.h"
#include "model/number_text.h"

namespace cellform {
namespace {

// The tests and the conversions have separate columns because a text can pass a test and still
// fail to convert: "12 " counts as an integer text, StrToInt refuses it, and StrToFloat gives 12.
struct TextCase {
    const char* text;
    bool isInteger;
    bool isDecimal;
    std::optional<long long> integer;  // integer conversion when isInteger; nullopt = it fails
    std::optional<double> decimal;     // decimal conversion when isDecimal; nullopt = it fails
};

// Leading blanks suit both conversions, trailing blanks suit StrToFloat alone. In these rows a
// point is accepted after a single digit, so "5.0" and "1." pass while "10.5" and ".5" do not.
// 2147483647 still fits the integer conversion; one more passes the integer test but converts only
// as a decimal.
const TextCase kTextCases[] = {
    {"", false, false, {}, {}},
    {"   ", false, false, {}, {}},
    {"\t \r\n", false, false, {}, {}},
    {"12", true, true, 12, 12},
    {" 12", true, true, 12, 12},
    {"12 ", true, true, {}, 12},
    {"  12  ", true, true, {}, 12},
    {"007", true, true, 7, 7},
    {"+5", false, false, {}, {}},
    {"-5", false, false, {}, {}},
    {"1 2", false, false, {}, {}},
    {"1\t2", false, false, {}, {}},
    {"12a", false, false, {}, {}},
    {"2147483647", true, true, 2147483647, 2147483647.0},
    {"2147483648", true, true, {}, 2147483648.0},
    {"99999999999999999999", true, true, {}, 1e20},
    {"0.5", false, true, {}, 0.5},
    {"1.", false, true, {}, 1},
    {"5.0", false, true, {}, 5},
    {"0.125", false, true, {}, 0.125},
    {".5", false, false, {}, {}},
    {"10.5", false, false, {}, {}},
    {"0.5.5", false, false, {}, {}},
    {"0,5", false, false, {}, {}},
    {"-0.5", false, false, {}, {}},
    {"1e5", false, false, {}, {}},
    {"\xEF\xBC\x91\xEF\xBC\x92", false, false, {}, {}},  // full-width 12
    // Control characters other than a blank pass the tests but not the conversions.
    {"\t12", true, true, {}, {}},
    {"12\n", true, true, {}, {}},
    {"0.5\t", false, true, {}, {}},
};

TEST(NumberText, TestsAndConversionsOfTypedTexts) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        EXPECT_EQ(IsIntegerText(c.text), c.isInteger);
        EXPECT_EQ(IsDecimalText(c.text), c.isDecimal);
        if (c.isInteger) {
            if (c.integer) {
                EXPECT_EQ(StrToInt(c.text), *c.integer);
            } else {
                // The exception is caught by hand, not with a throw macro, so that its text can be
                // compared as well. ADD_FAILURE is non-fatal: a conversion that wrongly passes is
                // recorded and the loop goes on to the next text.
                try {
                    StrToInt(c.text);
                    ADD_FAILURE() << "integer conversion passed";
                } catch (const ConversionError& e) {
                    EXPECT_EQ(std::string(e.what()),
                              std::string("'") + c.text + "' is not a valid integer value");
                }
            }
        }
        if (c.isDecimal) {
            if (c.decimal) {
                // The comparison is exact, without a tolerance. Twenty nines are one less than
                // 1e20, but doubles of that size lie 16384 apart, so the value becomes 1e20
                // itself.
                EXPECT_EQ(static_cast<double>(StrToFloat(c.text)), *c.decimal);
            } else {
                try {
                    StrToFloat(c.text);
                    ADD_FAILURE() << "decimal conversion passed";
                } catch (const ConversionError& e) {
                    EXPECT_EQ(std::string(e.what()),
                              std::string("'") + c.text + "' is not a valid floating point value");
                }
            }
        }
    }
}

TEST(NumberText, SingleConversionNarrowsTheDecimalValue) {
    EXPECT_EQ(StrToSingle("0.145"), 0.145f);
    // The float nearest to 0.145 lies just below it, which is why the format test further down
    // expects "0.14" for 0.145f and not "0.15".
    EXPECT_LT(static_cast<double>(StrToSingle("0.145")), 0.145);
    EXPECT_EQ(StrToSingle(" 0.501 "), 0.501f);
    // Values that both show as 0.50 with two decimals must still differ as floats.
    EXPECT_NE(StrToSingle("0.501"), StrToSingle("0.502"));
    EXPECT_EQ(StrToSingle("0.50"), StrToSingle("0.5"));
    EXPECT_THROW(StrToSingle("0.5\t"), ConversionError);
}

// The exact decimal expansion of the value rounded half up to two decimals, read off glibc's exact
// printing of every digit (the values tested have fewer than 100 binary fraction digits).
std::string ExactHalfUp(long double v) {
    char buf[256];
    // The magnitude is printed and rounded, and the sign comes back at the end, so a negative tie
    // moves away from zero: -0.125 gives "-0.13".
    std::snprintf(buf, sizeof buf, "%.100Lf", std::fabs(v));
    std::string s(buf);
    const std::size_t point = s.find('.');
    // The point is taken out so that a carry can run from the decimals into the whole part. For
    // 9.995 the kept digits are "999"; the carry turns them into "000", a leading 1 makes "1000",
    // and the result reads "10.00".
    std::string kept = s.substr(0, point) + s.substr(point + 1, 2);
    // Because the expansion is exact, the third decimal alone decides: 5 or more means at least
    // half a hundredth remains, 4 or less means under half.
    if (s[point + 3] >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9')
            kept[static_cast<std::size_t>(i--)] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[static_cast<std::size_t>(i)];
    }
    // A negative value whose kept digits are all zero loses its sign, so -0.001 gives "0.00" and
    // not "-0.00".
    const std::string sign = (v < 0 && kept.find_first_not_of('0') != std::string::npos) ? "-" : "";
    return sign + kept.substr(0, kept.size() - 2) + "." + kept.substr(kept.size() - 2);
}

TEST(Format, TwoDecimalsRoundTheExactExpansionHalfUp) {
    struct Case {
        long double value;
        const char* text;
    };
    // A long double holds each float or double exactly, so the expected text follows the stored
    // binary value and not the literal. 0.125 is a true tie and goes up to "0.13", while 0.015 is
    // stored just below its tie and stays at "0.01".
    const Case cases[] = {
        {0.145f, "0.14"},
        {0.125, "0.13"},
        {13.0f / 40.0f, "0.32"},
        {static_cast<float>(13.0 / 40.0), "0.32"},
        {static_cast<float>(7.0 / 40.0), "0.17"},
        {static_cast<float>(1.0 / 3.0), "0.33"},
        {static_cast<float>(2.0 / 3.0), "0.67"},
        {0.625f, "0.63"},
        {0, "0.00"},
        {1, "1.00"},
        {0.005, "0.01"},
        {0.015, "0.01"},
        {1.005, "1.00"},
        {2.675, "2.67"},
        {66.666666f, "66.67"},
        {8.333333f, "8.33"},
        {100, "100.00"},
        {0.004999, "0.00"},
        {-0.125, "-0.13"},
        {-0.001, "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        EXPECT_EQ(FormatFloat2(c.value), c.text);
    }
}

TEST(Format, TiesAndTheirNeighboursMatchTheExactExpansion) {
    // Every k/200 is a decimal tie x.xx5; its nearest float, double and long double and their
    // neighbours on both sides straddle the tie (every tie up to 10, then a sample up to 100).
    for (int k = 0; k <= 20000; k += k < 2000 ? 1 : 7) {
        const long double tie = k / 200.0L;
        const float f = static_cast<float>(tie);
        const double d = static_cast<double>(tie);
        // The neighbours are taken in the value's own type before widening, since one float step
        // is far larger than one long double step. The upper target of 1000 lies above the largest
        // tie, 100, so that step goes upward.
        const long double values[] = {f,   std::nextafter(f, 0.0f),   std::nextafter(f, 1000.0f),
                                      d,   std::nextafter(d, 0.0),    std::nextafter(d, 1000.0),
                                      tie, std::nextafter(tie, 0.0L), std::nextafter(tie, 1000.0L)};
        for (long double v : values) {
            ASSERT_EQ(FormatFloat2(v), ExactHalfUp(v)) << static_cast<double>(v) << " from k=" << k;
            // Rounding must be symmetric about zero, which covers the negative counterparts of
            // these values without a second expected text.
            ASSERT_EQ(RoundHundredths(-v), -RoundHundredths(v));
        }
    }
}

TEST(Format, HundredthsAndMilliseconds) {
    EXPECT_EQ(HundredthsText(6667), "66.67");
    EXPECT_EQ(HundredthsText(5), "0.05");
    EXPECT_EQ(HundredthsText(0), "0.00");
    EXPECT_EQ(HundredthsText(10000), "100.00");
    // The sign has to be kept apart from the whole part: -13 / 100 is 0 in integer division, and 0
    // carries no minus.
    EXPECT_EQ(HundredthsText(-13), "-0.13");
    // The extremes of 64 bits: the smallest has no positive counterpart to negate to.
    EXPECT_EQ(HundredthsText(std::numeric_limits<std::int64_t>::min()), "-92233720368547758.08");
    EXPECT_EQ(HundredthsText(std::numeric_limits<std::int64_t>::max()), "92233720368547758.07");
    EXPECT_EQ(FormatMilliseconds(1234), "1.234");
    EXPECT_EQ(FormatMilliseconds(5), "0.005");
    EXPECT_EQ(FormatMilliseconds(0), "0.000");
    // The largest 32-bit unsigned value does not fit a signed 32-bit integer, so it shows that the
    // count is not narrowed to one on the way.
    EXPECT_EQ(FormatMilliseconds(4294967295u), "4294967.295");
}

}  // namespace
}  // namespace cellform
