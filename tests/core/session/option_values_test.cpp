// The option readers take a value typed on the command line or given as a number (a Python
// argument), and refuse both with the same reason.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "session/input_error.h"
#include "session/option_values.h"

namespace {

using namespace cellform;
using session::GivenDecimal;
using session::GivenValue;
using session::GivenWhole;

// Selects the reader that Refusal calls, and with it the range: whole numbers 1 to 256, decimals 0
// to 10, or positive decimals up to 10.
enum class Kind { Whole, Decimal, Positive };

// Both forms of a value go through the same option name and bounds, so their messages can differ
// only through the value itself. An accepted value gives an empty string.
std::string Refusal(Kind kind, const GivenValue& value) {
    try {
        if (kind == Kind::Whole) session::WholeOption("n", value, 1, 256);
        if (kind == Kind::Decimal) session::DecimalOption("n", value, 0.0, 10.0);
        if (kind == Kind::Positive) session::PositiveDecimalOption("n", value, 10.0);
    } catch (const session::InputError& e) {
        return e.what();
    }
    return "";
}

// One refused value in two forms: as typed text and as a number that carries its own text for the
// message.
struct SameRefusal {
    const char* name;
    Kind kind;
    GivenValue text;
    GivenValue number;
};

class TypedAndTyped : public ::testing::TestWithParam<SameRefusal> {};

TEST_P(TypedAndTyped, NumbersAreRefusedAsTheirTextsAre) {
    const SameRefusal& c = GetParam();
    const std::string fromText = Refusal(c.kind, c.text);
    // Without this check, two accepted values would both give an empty string and compare as equal
    // refusals.
    ASSERT_FALSE(fromText.empty());
    EXPECT_EQ(Refusal(c.kind, c.number), fromText);
}

const double kInfinity = std::numeric_limits<double>::infinity();

// A GivenWhole holds the magnitude, a negative flag, a flag for values too large for 64 bits, and
// the text. So -3 is {3, true, false, "-3"}, while 18446744073709551616, one above the largest
// unsigned 64-bit value, has magnitude 0 with the third field set. Cases such as
// WholeGivenADecimal and DecimalNegativeWhole pass a number of the other type on purpose.
INSTANTIATE_TEST_SUITE_P(
    OptionValues, TypedAndTyped,
    ::testing::Values(
        SameRefusal{"WholeAboveTheRange", Kind::Whole, std::string("257"),
                    GivenWhole{257, false, false, "257"}},
        SameRefusal{"WholeBelowTheRange", Kind::Whole, std::string("0"), GivenWhole{0, false, false, "0"}},
        SameRefusal{"WholeNegative", Kind::Whole, std::string("-3"), GivenWhole{3, true, false, "-3"}},
        SameRefusal{"WholeBeyond64Bits", Kind::Whole, std::string("18446744073709551616"),
                    GivenWhole{0, false, true, "18446744073709551616"}},
        SameRefusal{"WholeGivenADecimal", Kind::Whole, std::string("2.5"), GivenDecimal{2.5, "2.5"}},
        SameRefusal{"DecimalAboveTheRange", Kind::Decimal, std::string("11"), GivenDecimal{11, "11"}},
        SameRefusal{"DecimalNegativeWhole", Kind::Decimal, std::string("-1"),
                    GivenWhole{1, true, false, "-1"}},
        SameRefusal{"DecimalInfinite", Kind::Decimal, std::string("inf"), GivenDecimal{kInfinity, "inf"}},
        SameRefusal{"DecimalNotANumber", Kind::Decimal, std::string("nan"),
                    GivenDecimal{std::nan(""), "nan"}},
        SameRefusal{"PositiveZero", Kind::Positive, std::string("0"), GivenWhole{0, false, false, "0"}}),
    [](const ::testing::TestParamInfo<SameRefusal>& info) { return std::string(info.param.name); });

// The upper bound itself is accepted: 256 passes where 257 is refused above. A decimal option also
// takes a whole number, turning 7 into 7.0, and typed text may use an exponent, so "1e-3" reads as
// 0.001.
TEST(OptionValues, NumbersInRangeAreTakenAsGiven) {
    EXPECT_EQ(session::WholeOption("n", GivenWhole{256, false, false, "256"}, 1, 256), 256u);
    EXPECT_EQ(session::DecimalOption("n", GivenDecimal{0.25, "0.25"}, 0.0, 10.0), 0.25);
    EXPECT_EQ(session::DecimalOption("n", GivenWhole{7, false, false, "7"}, 0.0, 10.0), 7.0);
    EXPECT_EQ(session::PositiveDecimalOption("n", std::string("1e-3"), 10.0), 0.001);
}

}  // namespace
