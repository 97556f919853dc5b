// Fuzzes the number texts: the two text tests never fail, a text the integer test accepts is one the
// decimal test accepts too, and each conversion either gives a value or throws ConversionError.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/number_text.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool integer = cellform::IsIntegerText(text);
    const bool decimal = cellform::IsDecimalText(text);
    Check(!integer || decimal);
    try {
        const int value = cellform::StrToInt(text);
        if (integer) Check(value >= 0);
    } catch (const cellform::ConversionError&) {
    }
    try {
        const long double value = cellform::StrToFloat(text);
        Check(std::isfinite(value));
        if (decimal) Check(value >= 0);
    } catch (const cellform::ConversionError&) {
    }
    try {
        const float value = cellform::StrToSingle(text);
        Check(std::isfinite(value));
    } catch (const cellform::ConversionError&) {
    }
    return 0;
}
