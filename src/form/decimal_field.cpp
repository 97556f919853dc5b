#include "form/decimal_field.h"

#include <charconv>
#include <cmath>

namespace cellform {

std::string_view TrimField(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::optional<double> ReadDecimalField(std::string_view text) {
    text = TrimField(text);
    // Long enough for any number a person types; longer texts are refused rather than read in part.
    constexpr std::size_t kLongest = 40;
    if (text.empty() || text.size() > kLongest) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool FieldGiven(std::string_view text) {
    return !TrimField(text).empty();
}

}  // namespace cellform
