#include "model/format.h"

#include <cmath>

namespace cellform {

// long double holds 64 mantissa bits: value * 100 of any double is exact there, and so is the added
// half for the magnitudes that matter, so the floor below rounds the exact expansion half up.
std::int64_t RoundHundredths(long double value) {
    if (value < 0) return -RoundHundredths(-value);
    return static_cast<std::int64_t>(std::floor(value * 100.0L + 0.5L));
}

std::string HundredthsText(std::int64_t hundredths) {
    std::string sign;
    if (hundredths < 0) {
        sign = "-";
        hundredths = -hundredths;
    }
    const std::int64_t frac = hundredths % 100;
    return sign + std::to_string(hundredths / 100) + (frac < 10 ? ".0" : ".") + std::to_string(frac);
}

std::string FormatFloat2(long double value) { return HundredthsText(RoundHundredths(value)); }

std::string FormatMilliseconds(std::uint32_t ms) {
    const std::uint32_t frac = ms % 1000;
    std::string f = std::to_string(frac);
    return std::to_string(ms / 1000) + "." + std::string(3 - f.size(), '0') + f;
}

}  // namespace cellform
