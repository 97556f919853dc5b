/*
 * Runs the optimiser once and shapes what it found. RunOptimize takes the engine's result first
 * and, only when that result is feasible, derives the efficacy text and the measures from its best
 * grouping. OptimizeJson later turns such a report into JSON without measuring again, so the
 * optional members filled in the first step decide which keys appear.
 */
#include "session/optimize_run.h"

#include <cmath>

#include "model/grouping.h"
#include "model/grouping_measures.h"
#include "session/capacity_report.h"
#include "session/constraint_options.h"
#include "session/flow_report.h"
#include "session/measures_report.h"

namespace cellform::session {

namespace {

// Keeps three decimals, that is whole microseconds: 12.34567 ms becomes 12346 / 1000 = 12.346.
double Milliseconds(double ms) {
    return std::round(ms * 1000.0) / 1000.0;
}

}  // namespace

OptimizeReport RunOptimize(const BitMatrix& matrix, const optimize::OptimizeOptions& options,
                           const Routing* routing) {
    OptimizeReport report;
    report.result = optimize::Optimize(matrix, options);
    report.constraints = options.constraints;
    report.targetUtilisation = options.targetUtilisation;
    // Without a feasible result there is no best grouping to measure, so the text and the optional
    // members stay empty.
    if (!report.result.feasibility.Ok()) return report;
    report.efficacyText = EfficacyText(report.result.ratio.num, report.result.ratio.den);
    report.measures = MeasureGrouping(matrix, report.result.best);
    if (routing != nullptr)
        report.flow = MeasureFlow(*routing, Grouping{report.result.best.cells, report.result.best.families});
    // A routing without operation times still gets its flow above, but no capacity. The null test
    // must come first, as HasTimes is called through the pointer.
    if (routing != nullptr && routing->HasTimes())
        report.capacity = MeasureCapacity(*routing, Grouping{report.result.best.cells, report.result.best.families},
                                          options.targetUtilisation);
    return report;
}

nlohmann::ordered_json OptimizeJson(const OptimizeReport& report) {
    const optimize::OptimizeResult& result = report.result;
    nlohmann::ordered_json out{
        {"efficacy", report.efficacyText},
        {"efficacy_exact", result.efficacy},
        {"cells", result.best.cells},
        {"families", result.best.families},
        {"blocks", result.best.cells.size()},
        {"elapsed_ms", Milliseconds(result.elapsedMs)},
        {"time_to_best_ms", Milliseconds(result.timeToBestMs)},
        {"iterations", result.iterations},
        {"seed", result.seed},
        {"threads", result.threads},
        {"constraints", ConstraintsJson(report.constraints)},
        {"objective", optimize::ObjectiveName(result.objective)},
    };
    if (report.measures) AddMeasuresJson(out, &*report.measures);
    if (report.flow) AddFlowJson(out, &*report.flow);
    if (report.capacity) AddCapacityJson(out, &*report.capacity, report.targetUtilisation);
    // The key is present for the cost objective alone, so a reader has to look at "objective"
    // before expecting it.
    if (result.objective == optimize::Objective::Cost) out["cost"] = result.cost;
    return out;
}

}  // namespace cellform::session
