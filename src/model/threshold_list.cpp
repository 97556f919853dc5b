#include "model/threshold_list.h"

#include "model/format.h"

namespace cellform {

void ResetThresholds(ThresholdList& list) {
    list.values = {1.0f, 0.0f};
    list.count = 0;
}

bool ContainsThreshold(const ThresholdList& list, float value) {
    for (float v : list.values)
        if (v == value) return true;
    return false;
}

std::size_t InsertThreshold(ThresholdList& list, float value) {
    // The negated test also ignores a NaN, which no comparison would place.
    if (!(value >= 0.0f && value <= 1.0f) || ContainsThreshold(list, value)) return 0;
    // Append, then bubble towards the head past every smaller value; the head's 1.0 never moves.
    list.values.push_back(value);
    ++list.count;
    std::size_t n = list.values.size() - 1;
    for (; n > 1 && list.values[n] > list.values[n - 1]; --n) {
        std::swap(list.values[n], list.values[n - 1]);
    }
    return n;
}

bool ThresholdsEmpty(const ThresholdList& list) {
    return list.values.size() < 2 || list.values[1] == 0.0f;
}

std::string ThresholdDisplayLine(const ThresholdList& list) {
    if (ThresholdsEmpty(list)) return "{NULL}";
    std::string line = " {";
    for (std::size_t i = 0; i < list.values.size(); ++i) {
        const float v = list.values[i];
        if (v == 1.0f || v == 0.0f) continue;
        line += FormatFloat2(v);
        const bool lastValue = i + 1 >= list.values.size() || list.values[i + 1] == 0.0f;
        line += lastValue ? " }" : " ,";
    }
    return line;
}

void UpdateThresholdDisplayLine(const ThresholdList& list, std::size_t at, std::string& line) {
    constexpr std::size_t kShown = 6;  // "0.50 ," or, for the last value, "0.50 }"
    const std::string text = FormatFloat2(list.values[at]);
    const auto before = static_cast<std::size_t>(list.count - 1);
    const bool matches = text.size() + 2 == kShown && at >= 1 && at <= before + 1 &&
                         (before == 0 ? line == "{NULL}" : line.size() == 2 + kShown * before);
    if (!matches) {
        line = ThresholdDisplayLine(list);
    } else if (before == 0) {
        line = " {" + text + " }";
    } else if (at == before + 1) {
        line.back() = ',';  // the old last value is followed by the new one
        line += text + " }";
    } else {
        line.insert(2 + kShown * (at - 1), text + " ,");
    }
}

}  // namespace cellform
