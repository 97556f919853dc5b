/*
 * Takes a clustering request from option texts to a JSON report in three steps. The texts are
 * first checked against the matrix and turned into a typed request, with an InputError for a bad
 * combination. The request is then run and timed, and its grouping measured unless the method
 * stopped. The JSON is built from that run alone, without the matrix.
 */
#include "session/cluster_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "session/input_error.h"
#include "session/measures_report.h"
#include "session/option_values.h"

namespace cellform::session {

std::string MethodNamesText() {
    std::string text;
    for (methods::Method m : methods::kMethods) {
        if (!text.empty()) text += ", ";
        text += methods::MethodName(m);
    }
    return text;
}

ClusterRequest ClusterRequestFrom(const ClusterRequestTexts& texts, const BitMatrix& matrix,
                                  OptionNames names) {
    ClusterRequest request;
    const std::optional<methods::Method> method = methods::MethodFromName(texts.method);
    if (!method)
        throw InputError(OptionName("method", names) + " '" + Abbreviated(texts.method) + "': not one of " +
                         MethodNamesText());
    request.method = *method;
    // Checked before the cell count is read, because the upper limit there comes from these sides
    // and must be at least 1.
    if (matrix.Machines() < 1 || matrix.Parts() < 1 || matrix.Machines() > methods::kMaxMethodSide ||
        matrix.Parts() > methods::kMaxMethodSide)
        throw InputError("the textbook methods take 1 to " + std::to_string(methods::kMaxMethodSide) +
                         " machines and parts; the matrix has " + std::to_string(matrix.Machines()) +
                         " machines and " + std::to_string(matrix.Parts()) + " parts");
    const bool blocks = methods::CutsBlocks(*method);
    if (texts.cells) {
        // A method that cuts blocks is limited by the shorter side too: with 5 machines and 3
        // parts it takes at most 3 cells, another method up to 5.
        const int most = blocks ? std::min(matrix.Machines(), matrix.Parts()) : matrix.Machines();
        request.options.cells = static_cast<int>(
            WholeOption(OptionName("cells", names), *texts.cells, 1, static_cast<std::uint64_t>(most)));
    }
    if (texts.threshold) {
        // Tested before the clash with the cell count, so a block method given both options is
        // told that the threshold does not apply to it.
        if (blocks)
            throw InputError(OptionName("threshold", names) +
                             " applies to the linkage methods (slc, alc, clc) only");
        if (texts.cells)
            throw InputError(OptionName("threshold", names) + " and " + OptionName("cells", names) +
                             " cannot both be given");
        request.options.threshold = DecimalOption(OptionName("threshold", names), *texts.threshold, 0.0, 1.0);
    }
    return request;
}

ClusterRun RunCluster(const BitMatrix& matrix, const ClusterRequest& request) {
    ClusterRun run;
    run.method = request.method;
    // Only the method itself is timed, on a clock that never goes backwards; measuring the
    // grouping comes after the reading.
    const auto start = std::chrono::steady_clock::now();
    run.result = methods::RunMethod(matrix, request.method, request.options);
    run.elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // A stopped result keeps the default measures, so check the stopped flag before using them.
    if (!run.result.stopped) run.measures = MeasureGrouping(matrix, run.result.grouping);
    return run;
}

nlohmann::ordered_json ClusterJson(const ClusterRun& run) {
    const GroupingMeasures& m = run.measures;
    nlohmann::ordered_json out{
        {"method", methods::MethodName(run.method)},
        {"title", methods::MethodTitle(run.method)},
        {"efficacy", m.efficacyText},
        {"efficacy_exact", m.efficacyPercent},
        {"cells", run.result.grouping.cells},
        {"families", run.result.grouping.families},
        {"blocks", run.result.grouping.cells.size()},
        {"variant", VariantName(VariantOf(run.result.grouping))},
    };
    AddMeasuresJson(out, &m);
    out["order"] = {{"machines", run.result.order.machines}, {"parts", run.result.order.parts}};
    out["iterations"] = run.result.iterations;
    out["every_cut"] = run.result.everyCut;
    // Rounded to three decimals: 1.23456 ms becomes 1235 / 1000 = 1.235.
    out["elapsed_ms"] = std::round(run.elapsedMs * 1000.0) / 1000.0;
    return out;
}

}  // namespace cellform::session
