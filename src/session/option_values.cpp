/*
 * Turns option values into checked numbers and refuses the rest with an InputError that quotes the
 * value as given. A GivenValue holds either a typed text or a number; the readers bring each form
 * to one plain value, which then meets the same range test. Refusals are thrown by Refuse, which
 * shortens long texts through Abbreviated. SplitList stands apart: it cuts and trims a text and
 * refuses nothing.
 */
#include "session/option_values.h"

#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

#include "session/input_error.h"

namespace cellform::session {

namespace {

// Does not return, so the code after a call may take the value as accepted.
[[noreturn]] void Refuse(const std::string& option, const std::string& text, const std::string& reason) {
    throw InputError(option + " '" + Abbreviated(text) + "': " + reason);
}

// The classic locale keeps the point as decimal sign under any global locale. The stream's default
// of six significant digits applies: 0.85 stays 0.85, while 1000000 is shown as 1e+06.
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

namespace {

// Whole numbers.

std::uint64_t CheckedWhole(const std::string& option, const std::string& shown, std::uint64_t value,
                           bool beyond, std::uint64_t min, std::uint64_t max) {
    // With `beyond` set, `value` is not the number given and may even lie within the range (a
    // failed parse leaves it at 0), so the flag has to refuse by itself.
    if (beyond || value < min || value > max)
        Refuse(option, shown, "out of range; expected " + RangeText(min, max));
    return value;
}

std::uint64_t WholeText(const std::string& option, const std::string& text, std::uint64_t min,
                        std::uint64_t max) {
    if (text.empty()) Refuse(option, text, "no value; expected " + RangeText(min, max));
    // This test is what refuses trailing characters: from_chars would stop at the first non-digit
    // and read "12x" as 12.
    if (text.find_first_not_of("0123456789") != std::string::npos)
        Refuse(option, text, "not " + RangeText(min, max));
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 64 bits passes here, so that CheckedWhole reports it as out of range
    // and not as malformed.
    if (ec != std::errc() && ec != std::errc::result_out_of_range)
        Refuse(option, text, "not " + RangeText(min, max));
    return CheckedWhole(option, text, value, ec == std::errc::result_out_of_range, min, max);
}

}  // namespace

std::uint64_t WholeOption(const std::string& option, const GivenValue& given, std::uint64_t min,
                          std::uint64_t max) {
    if (const auto* text = std::get_if<std::string>(&given)) return WholeText(option, *text, min, max);
    // The kind decides, not the value: 3.0 is refused although it is whole, just as the text "3.0"
    // is for its point.
    if (const auto* decimal = std::get_if<GivenDecimal>(&given))
        Refuse(option, decimal->shown, "not " + RangeText(min, max));
    const GivenWhole& whole = std::get<GivenWhole>(given);
    // A sign is no digit: a negative number is refused as its text is.
    if (whole.negative) Refuse(option, whole.shown, "not " + RangeText(min, max));
    return CheckedWhole(option, whole.shown, whole.value, whole.beyond, min, max);
}

std::vector<std::uint64_t> WholeListOption(const std::string& option, const std::string& text,
                                           std::uint64_t min, std::uint64_t max) {
    std::vector<std::uint64_t> values;
    std::size_t start = 0;
    // Each round takes the text up to the next comma. In "1,2," the last comma leaves `start` at
    // the end of the text, so the final item is empty and refused; an empty text fails the same
    // way in the first round. A malformed item is quoted alone, an empty one with the whole list.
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
double FiniteDecimal(const std::string& option, const GivenValue& given, const std::string& expected) {
    std::string shown;
    double value = 0;
    if (const auto* text = std::get_if<std::string>(&given)) {
        shown = *text;
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
        if (ec == std::errc::result_out_of_range) Refuse(option, shown, "out of range; expected " + expected);
        // The parse must reach the end of the text: "0.5s" stops at the "s" and is refused.
        if (text->empty() || ec != std::errc() || end != text->data() + text->size())
            Refuse(option, shown, "not " + expected);
    } else if (const auto* decimal = std::get_if<GivenDecimal>(&given)) {
        shown = decimal->shown;
        value = decimal->value;
    } else {
        const GivenWhole& whole = std::get<GivenWhole>(given);
        shown = whole.shown;
        if (whole.beyond) Refuse(option, shown, "out of range; expected " + expected);
        // Converted before the sign is applied, because negating the unsigned value would wrap
        // around: 5 would become 2^64 - 5. Beyond 2^53 the conversion may round to the nearest
        // double.
        value = whole.negative ? -static_cast<double>(whole.value) : static_cast<double>(whole.value);
    }
    // from_chars reads "inf" and "nan" as numbers. A NaN let through would pass the callers' range
    // tests, since its comparisons with `min` and `max` are false.
    if (!std::isfinite(value)) Refuse(option, shown, "not a finite number; expected " + expected);
    return value;
}

std::string ShownOf(const GivenValue& given) {
    if (const auto* text = std::get_if<std::string>(&given)) return *text;
    if (const auto* decimal = std::get_if<GivenDecimal>(&given)) return decimal->shown;
    return std::get<GivenWhole>(given).shown;
}

}  // namespace

double DecimalOption(const std::string& option, const GivenValue& given, double min, double max) {
    const std::string expected = "a number from " + DecimalText(min) + " to " + DecimalText(max);
    const double value = FiniteDecimal(option, given, expected);
    if (value < min || value > max) Refuse(option, ShownOf(given), "out of range; expected " + expected);
    return value;
}

double PositiveDecimalOption(const std::string& option, const GivenValue& given, double max) {
    const std::string expected = "a number above 0 and at most " + DecimalText(max);
    const double value = FiniteDecimal(option, given, expected);
    // Zero gets its own message, as it is the excluded end of the range; -0.0 compares equal to 0
    // and is refused here too.
    if (value == 0) Refuse(option, ShownOf(given), "must be above 0 (" + expected + ")");
    if (value < 0 || value > max) Refuse(option, ShownOf(given), "out of range; expected " + expected);
    return value;
}

std::string Abbreviated(const std::string& text) {
    constexpr std::size_t kShown = 60;
    if (text.size() <= kShown) return text;
    // The byte at `cut` is the first one dropped. If a two-byte character fills bytes 59 and 60,
    // byte 60 is a continuation byte, so `cut` steps back to 59 and the character is left out
    // whole. The length shown is that of the full text.
    std::size_t cut = kShown;
    // Not inside a UTF-8 sequence: back to the byte that starts it.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

// The result has at least one item: an empty text gives one "". "a, b,," gives "a", "b", "" and
// "". Only spaces and tabs are trimmed.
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
