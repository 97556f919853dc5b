#pragma once
// Similarity thresholds in strictly descending order between the sentinels 1.0 (head) and 0.0 (last).
#include <cstddef>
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
// Returns the new value's index in `values` (1 for the first after the head), or 0 when ignored.
std::size_t InsertThreshold(ThresholdList& list, float value);
bool ContainsThreshold(const ThresholdList& list, float value);
bool ThresholdsEmpty(const ThresholdList& list);
// The memo line: "{NULL}" when empty, otherwise " {" then each value as "0.00" separated by " ,"
// and closed by " }".
std::string ThresholdDisplayLine(const ThresholdList& list);
// The memo line after InsertThreshold put a value at index `at`, made from the line before: the
// value's text goes in at its place (every value shows as four characters, "0.50"), so that adding
// many thresholds one by one does not format every value again each time. A line that is not the
// list's line from before the insertion is made again whole.
void UpdateThresholdDisplayLine(const ThresholdList& list, std::size_t at, std::string& line);

}  // namespace cellform
