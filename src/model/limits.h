#pragma once
// Bounds of a problem: the smallest and largest machine or part count a matrix may have, whether it
// is typed into New matrix or read from a file; and the most a search run's log may hold.
#include <cstddef>

namespace cellform {

inline constexpr int kMinCount = 2;
inline constexpr int kMaxCount = 2000;

// The bytes of a run's log lines plus a string's own size for each line. Far above what a run with
// sensible parameters writes, far below what would exhaust memory.
inline constexpr std::size_t kMaxLogBytes = std::size_t{1} << 30;

}  // namespace cellform
