#include "session/option_values.h"

#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

#include "session/input_error.h"

namespace cellform::session {

namespace {

[[noreturn]] void Refuse(const std::string& option, const std::string& text, const std::string& reason) {
    throw InputError(option + " '" + Abbreviated(text) + "': " + reason);
}

std::string DecimalText(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::string RangeText(std::uint64_t min, std::uint64_t max) {
    return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

}  // namespace

std::uint64_t WholeOption(const std::string& option, const std::string& text, std::uint64_t min,
                          std::uint64_t max) {
    if (text.empty()) Refuse(option, text, "no value; expected " + RangeText(min, max));
    if (text.find_first_not_of("0123456789") != std::string::npos)
        Refuse(option, text, "not " + RangeText(min, max));
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range || value < min || value > max)
        Refuse(option, text, "out of range; expected " + RangeText(min, max));
    if (ec != std::errc() || end != text.data() + text.size())
        Refuse(option, text, "not " + RangeText(min, max));
    return value;
}

std::vector<std::uint64_t> WholeListOption(const std::string& option, const std::string& text,
                                           std::uint64_t min, std::uint64_t max) {
    std::vector<std::uint64_t> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(',', start);
        const std::string item =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (item.empty())
            Refuse(option, text,
                   "an empty item; expected " + RangeText(min, max) + " in each item, as 1,2,3");
        values.push_back(WholeOption(option, item, min, max));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return values;
}

namespace {

// A finite decimal number, refused with `expected` (what the option takes) in the message.
double FiniteDecimal(const std::string& option, const std::string& text, const std::string& expected) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) Refuse(option, text, "out of range; expected " + expected);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        Refuse(option, text, "not " + expected);
    if (!std::isfinite(value)) Refuse(option, text, "not a finite number; expected " + expected);
    return value;
}

}  // namespace

double DecimalOption(const std::string& option, const std::string& text, double min, double max) {
    const std::string expected = "a number from " + DecimalText(min) + " to " + DecimalText(max);
    const double value = FiniteDecimal(option, text, expected);
    if (value < min || value > max) Refuse(option, text, "out of range; expected " + expected);
    return value;
}

double PositiveDecimalOption(const std::string& option, const std::string& text, double max) {
    const std::string expected = "a number above 0 and at most " + DecimalText(max);
    const double value = FiniteDecimal(option, text, expected);
    if (value == 0) Refuse(option, text, "must be above 0 (" + expected + ")");
    if (value < 0 || value > max) Refuse(option, text, "out of range; expected " + expected);
    return value;
}

std::string Abbreviated(const std::string& text) {
    constexpr std::size_t kShown = 60;
    if (text.size() <= kShown) return text;
    std::size_t cut = kShown;
    // Not inside a UTF-8 sequence: back to the byte that starts it.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::vector<std::string> SplitList(const std::string& text, char separator) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        std::string item = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::size_t first = item.find_first_not_of(" \t");
        const std::size_t last = item.find_last_not_of(" \t");
        items.push_back(first == std::string::npos ? std::string() : item.substr(first, last - first + 1));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return items;
}

}  // namespace cellform::session
