#pragma once
// The gain of a Dinkelbach step, den * (ones inside) - num * (ones + voids), is a whole number for
// every grouping: a bound on it below this proves that no grouping gains anything.
namespace cellform::proof_engine {

inline constexpr double kNoGain = 0.5;

}  // namespace cellform::proof_engine
