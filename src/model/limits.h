#pragma once
// Bounds of a problem: the smallest and largest machine or part count a matrix may have, whether it
// is typed into New matrix or read from a matrix file; the largest shop a routing sheet may describe;
// and the most a search run's log may hold.
#include <cstddef>

namespace cellform {

// A matrix, and any problem the Start runs on: its parts x parts similarity table bounds the parts.
inline constexpr int kMinCount = 2;
inline constexpr int kMaxCount = 2000;

// A routing sheet's shop: everything that needs no parts x parts table (the optimiser with every
// objective and constraint, the evaluation, the duplication advice, the pictures, solution files)
// takes shops this large, a planning system's export of a whole plant.
inline constexpr int kMaxShopMachines = 5000;
inline constexpr int kMaxShopParts = 100000;
// The operations (rows of a routing sheet in the one-row-per-operation form) a sheet may hold.
inline constexpr int kMaxShopOperations = 2000000;

// The bytes of a run's log lines plus a string's own size for each line. Far above what a run with
// sensible parameters writes, far below what would exhaust memory.
inline constexpr std::size_t kMaxLogBytes = std::size_t{1} << 30;

}  // namespace cellform
