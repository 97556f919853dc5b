#pragma once
// What evaluate finds out about a grouping of a matrix: every fault that keeps it from being a
// partition of the matrix's machines and parts, or, when there is none, its measures. Shared by
// cellform-cli evaluate and the Python module, which report it as the same JSON object.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/bit_matrix.h"
#include "model/capacity.h"
#include "model/flow_measures.h"
#include "model/grouping.h"
#include "model/grouping_measures.h"
#include "model/routing.h"

namespace cellform::session {

// Most faults a report lists; a solution file can hold far more (every number misplaced), and the
// count says how many there are in all.
inline constexpr std::size_t kMaxListedFaults = 100;

struct EvaluateReport {
    std::vector<std::string> faults;  // the first kMaxListedFaults, one line each; empty when valid
    std::size_t faultCount = 0;       // every fault, listed or not
    GroupingVariant variant = GroupingVariant::NoResidual;
    GroupingMeasures measures;         // all zero for an invalid grouping
    bool routed = false;               // the matrix is a routing's: the flow is measured
    std::optional<FlowMeasures> flow;  // a routing's flow under a valid grouping
    bool timed = false;                // the routing gives operation times and hours: capacity is planned
    double targetUtilisation = kDefaultTargetUtilisation;
    std::optional<Capacity> capacity;  // a timed routing's capacity under a valid grouping
    bool Valid() const { return faultCount == 0; }
};

// Checks and measures the grouping; cellLines (the line of each cell in its file) names the cells in
// the fault texts, otherwise they are named by their number. q is the efficiency weight in [0, 1].
// With the routing the matrix is made from, the flow is measured too, and the capacity at the
// target utilisation where the routing has times.
EvaluateReport EvaluateGrouping(const BitMatrix& matrix, const Grouping& grouping,
                                const std::vector<int>& cellLines = {}, double q = kDefaultEfficiencyWeight,
                                const Routing* routing = nullptr,
                                double targetUtilisation = kDefaultTargetUtilisation);

// The report as one JSON object: every key present, the measures null for an invalid grouping,
// "fault_count" every fault and "faults" the ones listed; for a routing the flow keys too.
nlohmann::ordered_json EvaluateJson(const EvaluateReport& report);

}  // namespace cellform::session
