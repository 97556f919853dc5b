#pragma once
// Similarity thresholds in strictly descending order between the sentinels 1.0 (head) and 0.0 (last).
#include <string>
#include <vector>

namespace cellform {

struct ThresholdList {
    // Walking from the head: 1.0, the inserted values in descending order, then 0.0.
    std::vector<float> values{1.0f, 0.0f};
    int count = 0;  // values inserted since the last reset
};

void ResetThresholds(ThresholdList& list);
// Inserts in order; values above 1, below 0 or already present (sentinels included) are ignored.
void InsertThreshold(ThresholdList& list, float value);
bool ContainsThreshold(const ThresholdList& list, float value);
bool ThresholdsEmpty(const ThresholdList& list);
// The memo line: "{NULL}" when empty, otherwise " {" then each value as "0.00" separated by " ,"
// and closed by " }".
std::string ThresholdDisplayLine(const ThresholdList& list);

}  // namespace cellform
