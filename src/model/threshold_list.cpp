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

void InsertThreshold(ThresholdList& list, float value) {
    // The negated test also ignores a NaN, which no comparison would place.
    if (!(value >= 0.0f && value <= 1.0f) || ContainsThreshold(list, value)) return;
    // Append, then bubble towards the head past every smaller value; the head's 1.0 never moves.
    list.values.push_back(value);
    ++list.count;
    for (std::size_t n = list.values.size() - 1; n > 1 && list.values[n] > list.values[n - 1]; --n) {
        std::swap(list.values[n], list.values[n - 1]);
    }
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

}  // namespace cellform
