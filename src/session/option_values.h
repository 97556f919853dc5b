#pragma once
// Checks of option values given on the command line or as Python arguments, one function per kind
// of value. Each takes the option's name and its text as given and returns the value, or throws
// InputError with one line: "--option 'text': reason". Nothing is rounded, wrapped or clamped: a text out of
// range is refused.
#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "optimize/optimize.h"

namespace cellform::session {

// Most worker threads --threads may ask for, and the longest --time-limit: the optimiser's bounds.
using optimize::kMaxThreads;
using optimize::kMaxTimeLimitSeconds;
// Largest seed of a Start: its generator takes a 32-bit unsigned seed.
constexpr std::uint64_t kMaxStartSeed = std::numeric_limits<std::uint32_t>::max();

// A number given as a number rather than typed (a Python argument), with the text a message quotes it
// by (Python's str of it). A whole number beyond 64 bits is given by its sign and `beyond`.
struct GivenWhole {
    std::uint64_t value = 0;
    bool negative = false;  // below 0: refused as a signed text is
    bool beyond = false;    // magnitude of 2^64 or more
    std::string shown;
};
struct GivenDecimal {
    double value = 0;
    std::string shown;
};
// An option's value as given: the text typed on the command line, or a number. The readers below
// check both with the same messages: a text is read into its number first, then the number is
// checked; a decimal number given for a whole one is refused as its text would be.
using GivenValue = std::variant<std::string, GivenWhole, GivenDecimal>;

// A whole number in decimal digits only (no sign, point, exponent or blank) within [min, max].
std::uint64_t WholeOption(const std::string& option, const GivenValue& value, std::uint64_t min,
                          std::uint64_t max);
// Whole numbers separated by commas, each within [min, max]; an empty list or item is refused.
std::vector<std::uint64_t> WholeListOption(const std::string& option, const std::string& text,
                                           std::uint64_t min, std::uint64_t max);
// A finite decimal number ("2", "0.5", "1e3"; "." as the point in any locale) within [min, max].
double DecimalOption(const std::string& option, const GivenValue& value, double min, double max);
// The same within (0, max]: 0 itself is refused, and the messages say so.
double PositiveDecimalOption(const std::string& option, const GivenValue& value, double max);

// A text as a message quotes it: whole up to 60 bytes, else its start, "..." and its length, so that
// a message stays short whatever it was given.
std::string Abbreviated(const std::string& text);

// Comma-separated values, each trimmed of blanks; empty items are kept as "".
std::vector<std::string> SplitList(const std::string& text, char separator);

}  // namespace cellform::session
