#pragma once
// Checks of option values given on the command line or as Python arguments, one function per kind
// of value. Each takes the option's name and its text as given and returns the value, or throws
// InputError with one line: "--option 'text': reason". Nothing is rounded, wrapped or clamped: a text out of
// range is refused.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "optimize/optimize.h"

namespace cellform::session {

// Most worker threads --threads may ask for, and the longest --time-limit: the optimiser's bounds.
using optimize::kMaxThreads;
using optimize::kMaxTimeLimitSeconds;
// Largest seed of a Start: its generator takes a 32-bit unsigned seed.
constexpr std::uint64_t kMaxStartSeed = std::numeric_limits<std::uint32_t>::max();

// A whole number in decimal digits only (no sign, point, exponent or blank) within [min, max].
std::uint64_t WholeOption(const std::string& option, const std::string& text, std::uint64_t min,
                          std::uint64_t max);
// Whole numbers separated by commas, each within [min, max]; an empty list or item is refused.
std::vector<std::uint64_t> WholeListOption(const std::string& option, const std::string& text,
                                           std::uint64_t min, std::uint64_t max);
// A finite decimal number ("2", "0.5", "1e3"; "." as the point in any locale) within [min, max].
double DecimalOption(const std::string& option, const std::string& text, double min, double max);
// The same within (0, max]: 0 itself is refused, and the messages say so.
double PositiveDecimalOption(const std::string& option, const std::string& text, double max);

// A text as a message quotes it: whole up to 60 bytes, else its start, "..." and its length, so that
// a message stays short whatever it was given.
std::string Abbreviated(const std::string& text);

// Comma-separated values, each trimmed of blanks; empty items are kept as "".
std::vector<std::string> SplitList(const std::string& text, char separator);

}  // namespace cellform::session
