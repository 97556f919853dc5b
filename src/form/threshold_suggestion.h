#pragma once
// Threshold suggestions: which of the threshold sets a sweep tried are offered to the user, best
// first, and how the chooser lists them.
#include <cstddef>
#include <string>
#include <vector>

namespace cellform {

// How many completing sets the chooser offers at most.
inline constexpr std::size_t kThresholdSuggestions = 5;

// One threshold set a sweep tried: its thresholds as typed into ADD, whether any of its Starts
// completed, and the highest final efficacy text of those that did.
struct ThresholdSetResult {
    std::vector<std::string> thresholds;
    bool completed = false;
    std::string efficacy;
};

// The completing sets with the highest efficacy, at most `count`, highest first; equal efficacies
// keep the order the sweep tried them in (fewer thresholds first).
std::vector<ThresholdSetResult> BestThresholdSets(const std::vector<ThresholdSetResult>& results,
                                                  std::size_t count = kThresholdSuggestions);

// The chooser's line for a set: its thresholds from the highest down, as the threshold list keeps
// them, and the efficacy, e.g. "0.90, 0.55　Efficacy:22.35%".
std::string SuggestionLine(const ThresholdSetResult& set);

}  // namespace cellform
