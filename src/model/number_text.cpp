/*
 * Tests typed text, converts it to numbers, and prints a measure as short decimal text. The yes/no
 * tests trim control characters as well as blanks while the conversions skip blanks alone, so a
 * text that passes a test can still fail to convert. The conversions report failure by throwing
 * ConversionError, which quotes the text as it was passed in, before trimming.
 */
#include "model/number_text.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <system_error>

namespace cellform {
namespace {

std::string_view TrimControl(std::string_view t) {
    // The cast matters where char is signed: bytes of 128 and up would be negative there, pass the
    // <= 32 test and be trimmed away.
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= 32)
        t.remove_prefix(1);
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= 32)
        t.remove_suffix(1);
    return t;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool DigitsWithPointAt(std::string_view text, bool allowPoint) {
    std::string_view t = TrimControl(text);
    if (t.empty()) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // The index counts from the trimmed start, so "1.5" and "5." pass, while "12.5" and ".5"
        // do not.
        if (allowPoint && i == 1 && t[i] == '.') continue;
        if (!IsDigit(t[i])) return false;
    }
    return true;
}

[[noreturn]] void FailInteger(std::string_view text) {
    throw ConversionError("'" + std::string(text) + "' is not a valid integer value");
}

[[noreturn]] void FailFloat(std::string_view text) {
    throw ConversionError("'" + std::string(text) + "' is not a valid floating point value");
}

// Checks the shape [sign] digits [. digits] [e [sign] digits] with at least one digit in the mantissa.
bool IsFloatShape(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < t.size() && IsDigit(t[i]))
        ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i]))
            ++i, ++digits;
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, a lone "." does not.
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < t.size() && IsDigit(t[i]))
            ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == t.size();
}

std::string_view TrimBlanks(std::string_view t) {
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    return t;
}

}  // namespace

bool IsIntegerText(std::string_view text) {
    return DigitsWithPointAt(text, false);
}

bool IsDecimalText(std::string_view text) {
    return DigitsWithPointAt(text, true);
}

int StrToInt(std::string_view text) {
    std::string_view t = text;
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) FailInteger(text);
    long long value = 0;
    for (char c : t) {
        if (!IsDigit(c)) FailInteger(text);
        value = value * 10 + (c - '0');
        // Checking after each digit keeps the long long from overflowing however long the text is.
        // The + 1 lets 2147483648 through, which is valid only with a minus sign; the range check
        // after the loop refuses it without one.
        if (value > static_cast<long long>(INT_MAX) + 1) FailInteger(text);
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) FailInteger(text);
    return static_cast<int>(value);
}

long double StrToFloat(std::string_view text) {
    std::string_view t = TrimBlanks(text);
    // The shape test comes first because from_chars would also take "inf" and "nan". It also
    // guarantees a non-empty text for the front() calls below.
    if (!IsFloatShape(t)) FailFloat(text);
    // from_chars reads "." as the decimal point whatever the process locale says.
    const bool negative = t.front() == '-';
    // from_chars accepts no leading "+", so the sign is taken off here and a minus is put back on
    // return.
    if (t.front() == '+' || t.front() == '-') t.remove_prefix(1);
    long double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) FailFloat(text);
    return negative ? -v : v;
}

float StrToSingle(std::string_view text) {
    const long double v = StrToFloat(text);
    if (std::isinf(static_cast<float>(v))) FailFloat(text);
    return static_cast<float>(v);
}

std::string ShortDecimalText(double value) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(4) << value;
    std::string text = out.str();
    // The fixed four decimals guarantee a point, which stops the stripping before it reaches the
    // integer part: 100 goes "100.0000", "100.", "100".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace cellform
