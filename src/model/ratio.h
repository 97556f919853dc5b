#pragma once
// An efficacy as the exact fraction inside / (ones + voids) = e_in / (e + area - e_in): what the
// optimiser compares and the proof certifies, without rounding.
#include <cstdint>

namespace cellform {

// A zero denominator (no ones and no block) is stored as 0 / 1, the value the efficacy text gives it.
struct Ratio {
    std::int64_t num = 0;
    std::int64_t den = 1;

    static Ratio Of(std::int64_t inside, std::int64_t denominator) {
        return denominator > 0 ? Ratio{inside, denominator} : Ratio{0, 1};
    }
    double Percent() const { return 100.0 * static_cast<double>(num) / static_cast<double>(den); }
    friend bool operator<(const Ratio& a, const Ratio& b) { return a.num * b.den < b.num * a.den; }
    friend bool operator>(const Ratio& a, const Ratio& b) { return b < a; }
    friend bool operator==(const Ratio& a, const Ratio& b) { return a.num * b.den == b.num * a.den; }
};

}  // namespace cellform
