/*
 * Checks a grouping against a matrix and measures it only when it has no fault, then writes the
 * findings as JSON. EvaluateGrouping fills the report that EvaluateJson reads: the routed and
 * timed flags decide which groups of keys appear, and the optional flow and capacity decide
 * whether those keys hold values or null.
 */
#include "session/evaluate_report.h"

#include "session/capacity_report.h"
#include "session/flow_report.h"
#include "session/measures_report.h"

namespace cellform::session {

EvaluateReport EvaluateGrouping(const BitMatrix& matrix, const Grouping& grouping,
                                const std::vector<int>& cellLines, double q, const Routing* routing,
                                double targetUtilisation) {
    EvaluateReport report;
    // Both flags are set before the faults are looked for, so an invalid grouping of a routing
    // still gets its flow keys, as null.
    report.routed = routing != nullptr;
    report.timed = routing != nullptr && routing->HasTimes();
    report.targetUtilisation = targetUtilisation;
    const int machines = matrix.Machines();
    const int parts = matrix.Parts();
    const std::vector<GroupingFault> faults = GroupingFaults(grouping, machines, parts);
    // Valid() reads this count, so it must be set before the test below. With 250 faults it is
    // 250, while only 100 texts are listed.
    report.faultCount = faults.size();
    for (std::size_t i = 0; i < faults.size() && i < kMaxListedFaults; ++i)
        report.faults.push_back(FaultText(faults[i], machines, parts, cellLines));
    if (!report.Valid()) return report;
    report.variant = VariantOf(grouping);
    report.measures = MeasureGrouping(matrix, grouping, q);
    if (routing != nullptr) report.flow = MeasureFlow(*routing, grouping);
    // timed is true only when there is a routing, so the pointer needs no second test.
    if (report.timed) report.capacity = MeasureCapacity(*routing, grouping, targetUtilisation);
    return report;
}

nlohmann::ordered_json EvaluateJson(const EvaluateReport& report) {
    nlohmann::ordered_json out;
    out["valid"] = report.Valid();
    if (report.Valid()) {
        const GroupingMeasures& m = report.measures;
        out["variant"] = VariantName(report.variant);
        out["efficacy"] = m.efficacyText;
        out["efficacy_exact"] = m.efficacyPercent;
        AddMeasuresJson(out, &m);
        out["cells"] = m.cells;
    } else {
        for (const char* key : {"variant", "efficacy", "efficacy_exact"})
            out[key] = nullptr;
        AddMeasuresJson(out, nullptr);
        out["cells"] = nullptr;
    }
    if (report.routed) AddFlowJson(out, report.flow ? &*report.flow : nullptr);
    if (report.timed)
        AddCapacityJson(out, report.capacity ? &*report.capacity : nullptr, report.targetUtilisation);
    out["fault_count"] = report.faultCount;
    out["faults"] = report.faults;
    return out;
}

}  // namespace cellform::session
