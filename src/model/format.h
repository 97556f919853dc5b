#pragma once
// Fixed-point texts: "0.00" for similarities, thresholds and efficacies, "0.000" for seconds.
#include <cstdint>
#include <string>

namespace cellform {

// The value with two decimals, at least one digit before the point, the exact decimal expansion of
// the value rounded half up (away from zero): 0.145f -> "0.14", 0.125 -> "0.13".
std::string FormatFloat2(long double value);
// Hundredths of the value, rounded as FormatFloat2 rounds (for a float value this is exact).
std::int64_t RoundHundredths(long double value);
// The text of a number of hundredths: 6667 -> "66.67".
std::string HundredthsText(std::int64_t hundredths);
// Milliseconds as seconds with three decimals: 1234 -> "1.234".
std::string FormatMilliseconds(std::uint32_t ms);

}  // namespace cellform
