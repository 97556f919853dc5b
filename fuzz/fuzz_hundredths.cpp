// Fuzzes the fixed-point texts: any 64-bit number of hundredths gives digits, a point and two digits
// (with a sign when negative) that read back as the same number; any value's "0.00" text is the text
// of its rounded hundredths.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/format.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// The hundredths a text of the shape [-]digits.dd stands for, computed in unsigned arithmetic.
void CheckText(const std::string& text, std::int64_t hundredths) {
    const bool negative = !text.empty() && text[0] == '-';
    Check(negative == (hundredths < 0));
    const std::string digits = text.substr(negative ? 1 : 0);
    Check(digits.size() >= 4 && digits[digits.size() - 3] == '.');
    std::uint64_t magnitude = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i == digits.size() - 3) continue;
        Check(digits[i] >= '0' && digits[i] <= '9');
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(digits[i] - '0');
    }
    const std::uint64_t expected = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(hundredths)
                                            : static_cast<std::uint64_t>(hundredths);
    Check(magnitude == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= sizeof(std::int64_t)) {
        std::int64_t hundredths = 0;
        std::memcpy(&hundredths, data, sizeof hundredths);
        CheckText(cellform::HundredthsText(hundredths), hundredths);
    }
    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data + size - sizeof(double), sizeof value);
        const std::int64_t rounded = cellform::RoundHundredths(value);
        const std::string text = cellform::FormatFloat2(value);
        Check(text == cellform::HundredthsText(rounded));
        CheckText(text, rounded);
    }
    return 0;
}
