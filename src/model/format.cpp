#include "model/format.h"

#include <cmath>
#include <limits>

namespace cellform {

namespace {
__extension__ typedef unsigned __int128 Wide;
}  // namespace

// Floors value * 100 + 1/2 without rounding on the way.
std::int64_t RoundHundredths(long double value) {
    static_assert(std::numeric_limits<long double>::digits <= 64, "the mantissa must fit 64 bits");
    if (!std::isfinite(value) || value == 0) return 0;
    if (value < 0) return -RoundHundredths(-value);
    if (value < 0x1p40L && static_cast<long double>(static_cast<double>(value)) == value &&
        std::numeric_limits<long double>::digits >= 60) {
        // A double has 53 significant bits: times 100 it needs at most 60, and adding 1/2 to a value
        // from 1/4 up needs no more than 64, so both steps are exact in a 64-bit mantissa; below 1/4
        // any rounding of the sum stays below 1 and the floor is 0 either way.
        return static_cast<std::int64_t>(std::floor(value * 100.0L + 0.5L));
    }
    // General case: the value is m * 2^(e - 64) with a 64-bit integer m, so value * 100 + 1/2 is
    // (200m + 2^(64-e)) / 2^(65-e), floored exactly in 128-bit integer arithmetic.
    int e = 0;
    const long double fraction = std::frexp(value, &e);  // value = fraction * 2^e, fraction in [0.5, 1)
    const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    const Wide twice = Wide{m} * 200u;  // below 2^72
    const int shift = 65 - e;
    if (shift <= 0) {
        // value >= 2^64: beyond every count this program formats; saturate.
        return std::numeric_limits<std::int64_t>::max();
    }
    if (shift >= 74) return 0;  // value * 100 < 1/4
    const Wide result = (twice + (Wide{1} << (shift - 1))) >> shift;
    if (result > static_cast<Wide>(std::numeric_limits<std::int64_t>::max())) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(result);
}

std::string HundredthsText(std::int64_t hundredths) {
    // The magnitude in unsigned arithmetic: negating the smallest 64-bit value has no signed result.
    const bool negative = hundredths < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(hundredths)
                                             : static_cast<std::uint64_t>(hundredths);
    const std::uint64_t frac = magnitude % 100;
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + (frac < 10 ? ".0" : ".") +
           std::to_string(frac);
}

std::string FormatFloat2(long double value) {
    return HundredthsText(RoundHundredths(value));
}

std::string FormatMilliseconds(std::uint32_t ms) {
    const std::uint32_t frac = ms % 1000;
    std::string f = std::to_string(frac);
    return std::to_string(ms / 1000) + "." + std::string(3 - f.size(), '0') + f;
}

}  // namespace cellform
