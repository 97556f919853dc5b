/*
 * Ranks the completed threshold sets by efficacy and words a set for display; both functions sort
 * copies, so the caller's data keeps its order.
 */
#include "form/threshold_suggestion.h"

#include <algorithm>

#include "form/form_state.h"
#include "model/number_text.h"

namespace cellform {

std::vector<ThresholdSetResult> BestThresholdSets(const std::vector<ThresholdSetResult>& results,
                                                  std::size_t count) {
    std::vector<ThresholdSetResult> best;
    for (const ThresholdSetResult& r : results)
        if (r.completed) best.push_back(r);
    // Compares the texts as numbers: as plain text "9.50" would rank above "22.35".
    std::stable_sort(best.begin(), best.end(), [](const ThresholdSetResult& a, const ThresholdSetResult& b) {
        return StrToFloat(a.efficacy) > StrToFloat(b.efficacy);
    });
    // Only ever shortens the list, which is empty when no set completed.
    if (best.size() > count) best.resize(count);
    return best;
}

std::string SuggestionLine(const ThresholdSetResult& set) {
    std::vector<std::string> descending = set.thresholds;
    std::stable_sort(descending.begin(), descending.end(), [](const std::string& a, const std::string& b) {
        return StrToFloat(a) > StrToFloat(b);
    });
    std::string line;
    // Thresholds "0.55" and "0.90" come out as "0.90, 0.55".
    for (const std::string& t : descending)
        line += (line.empty() ? "" : ", ") + t;
    return line + "　" + EfficacyCaption(set.efficacy);
}

}  // namespace cellform
