#pragma once
// Bounds of a problem: the smallest and largest machine or part count a matrix may have, whether it
// is typed into New matrix or read from a file.
namespace cellform {

inline constexpr int kMinCount = 2;
inline constexpr int kMaxCount = 2000;

}  // namespace cellform
