#pragma once
// Weighted amounts (volumes, moves, costs) compared as sums of them are: equal within the rounding
// the sums gather.
#include <algorithm>
#include <cmath>

namespace cellform {

// Two weighted amounts differ when they are apart by more than the rounding their sums gather.
// The amounts are finite, so a plain maximum does (std::fmax is a library call that the local search
// would pay on every gain it compares).
inline bool Differ(double a, double b) {
    const double scale = std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
    return std::fabs(a - b) > 1e-9 * scale;
}

}  // namespace cellform
