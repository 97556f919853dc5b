#pragma once
// Tests of typed number texts and the conversions that follow them, and the short decimal text of a
// measure.
#include <stdexcept>
#include <string>
#include <string_view>

namespace cellform {

// A conversion failure; what() is the message the error box shows.
class ConversionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// True when the text, with characters of code <= 32 removed from both ends, is one or more digits.
bool IsIntegerText(std::string_view text);
// As IsIntegerText, but a "." is also accepted as the second character.
bool IsDecimalText(std::string_view text);

// Integer conversion: skips leading blanks (code 32 only), reads an optional sign and digits, and
// fails on anything after them (a trailing blank included) or outside the 32-bit range. Throws
// ConversionError "'text' is not a valid integer value".
int StrToInt(std::string_view text);
// Decimal conversion: skips blanks (code 32 only) at both ends, reads an optional sign, digits with
// "." as decimal point (in any locale) and an optional exponent. Throws ConversionError
// "'text' is not a valid floating point value", also for a value outside the range.
long double StrToFloat(std::string_view text);
// The decimal conversion narrowed to the nearest single-precision value; a value too large for
// single precision fails like the conversion.
float StrToSingle(std::string_view text);

// A measure (volume-weighted moves, a percentage) as text for a person: at most four decimals,
// trailing zeros dropped ("238", "12.5", "73.2884").
std::string ShortDecimalText(double value);

}  // namespace cellform
