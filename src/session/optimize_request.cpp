/*
 * Turns the texts of an optimize request into options and refuses combinations that cannot work.
 * This takes two steps: OptimizeRequestFrom checks what the texts alone can tell, and
 * AttachRouting then checks those options against the routing, or against its absence, once the
 * input has been read. Both word their messages with option names as the caller typed them, for
 * Python or for the command line.
 */
#include "session/optimize_request.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "session/input_error.h"
#include "session/option_values.h"

namespace cellform::session {

optimize::OptimizeOptions OptimizeRequestFrom(const OptimizeRequestTexts& texts, OptionNames names) {
    const bool python = names == OptionNames::Python;
    const std::string timeLimitName = python ? "time_limit" : "--time-limit";
    const std::string maxIterationsName = python ? "max_iterations" : "--max-iterations";
    optimize::OptimizeOptions options;
    // Read before the time limit, whose default depends on it. Here 0 stands for no iteration
    // limit, whether it was given or left out.
    options.maxIterations =
        texts.maxIterations ? static_cast<long long>(WholeOption(maxIterationsName, *texts.maxIterations, 0,
                                                                 std::numeric_limits<long long>::max()))
                            : 0;
    // A time limit that was given is used as it is. Without one, an iteration limit alone is
    // enough and time is left unlimited; only when neither limit is set does the default time
    // limit apply. So 5000 iterations and no time limit gives 0 seconds, meaning no limit.
    options.timeLimitSeconds = texts.timeLimit
                                   ? DecimalOption(timeLimitName, *texts.timeLimit, 0.0, kMaxTimeLimitSeconds)
                               : options.maxIterations > 0 ? 0.0
                                                           : kDefaultOptimizeTimeLimitSeconds;
    // Refuses a run that nothing would end: a time limit of 0 passes together with 500 iterations,
    // but not alone or with 0 iterations.
    if (options.timeLimitSeconds <= 0 && options.maxIterations == 0)
        throw InputError(timeLimitName + " 0 (no limit) needs " + maxIterationsName);
    options.seed =
        WholeOption(python ? "seed" : "--seed", texts.seed, 0, std::numeric_limits<std::uint64_t>::max());
    options.threads =
        static_cast<int>(WholeOption(python ? "threads" : "--threads", texts.threads, 0, kMaxThreads));
    // Replaces the constraints as a whole, so the purchase cost limit has to be set after this
    // line or it would be lost.
    options.constraints = ConstraintsFrom(texts.constraints, names);
    const std::string objectiveName = python ? "objective" : "--objective";
    const std::optional<optimize::Objective> objective = optimize::ObjectiveFromName(texts.objective);
    if (!objective)
        throw InputError(objectiveName + " '" + texts.objective +
                         "' is not one of efficacy, weighted-efficacy, moves, cost");
    options.objective = *objective;
    // Read whatever the objective is, so a bad move cost is refused even where the objective makes
    // no use of it.
    options.moveCost = DecimalOption(python ? "move_cost" : "--move-cost", texts.moveCost, 0.0, kMaxMoveCost);
    options.targetUtilisation =
        PositiveDecimalOption(python ? "target_utilisation" : "--target-utilisation", texts.targetUtilisation, 1.0);
    if (texts.maxPurchaseCost)
        options.constraints.maxPurchaseCost = DecimalOption(python ? "max_purchase_cost" : "--max-purchase-cost",
                                                            *texts.maxPurchaseCost, 0.0, kMaxPurchaseCostLimit);
    // Whether a limit is below the matrix's size is known with the matrix (AttachRouting).
    if (optimize::CountsMoves(options.objective) &&
        !optimize::BoundsCells(options.constraints, std::numeric_limits<int>::max(),
                               std::numeric_limits<int>::max()))
        throw InputError(objectiveName + " " + texts.objective + " needs a size limit or a cell count (" +
                         (python ? "max_machines=, max_parts=, cells= or min_cells= of 2 or more"
                                 : "--max-machines, --max-parts, --cells or --min-cells of 2 or more") +
                         "): in one cell there are no intercell moves");
    return options;
}

void AttachRouting(optimize::OptimizeOptions& options, const Routing* routing, OptionNames names) {
    const bool python = names == OptionNames::Python;
    if (routing != nullptr) {
        const optimize::Constraints& c = options.constraints;
        // Repeats the test of OptimizeRequestFrom with the real size in place of the largest int.
        // A limit of 50 machines and nothing else passes there, but is refused here for a routing
        // of 10 machines.
        if (optimize::CountsMoves(options.objective) &&
            !optimize::BoundsCells(c, routing->Machines(), routing->Parts())) {
            // A limit at or above the size lets one cell hold the whole shop, as no limit does.
            const bool machines = c.maxMachines > 0;
            // Quotes the limit that was given, where 0 stands for none: the machine limit if there
            // is one, otherwise the part limit. With both set, only the machine limit is named.
            const std::string given = OptionName(machines ? "max_machines" : "max_parts", names) +
                                      (python ? "=" : " ") +
                                      std::to_string(machines ? c.maxMachines : c.maxParts);
            const auto count = [](int n, const char* one, const char* many) {
                return std::to_string(n) + " " + (n == 1 ? one : many);
            };
            throw InputError(std::string(python ? "objective" : "--objective") + " " +
                             std::string(optimize::ObjectiveName(options.objective)) +
                             " needs a size limit below the routing's " +
                             count(routing->Machines(), "machine", "machines") + " or " +
                             count(routing->Parts(), "part", "parts") +
                             ", or a cell count of 2 or more: " + given +
                             " lets one cell hold the whole shop, where there are no intercell moves");
        }
        if (options.constraints.maxPurchaseCost && !routing->HasTimes())
            throw InputError(std::string(python ? "max_purchase_cost" : "--max-purchase-cost") +
                             " needs a routing sheet with operation times and machines' hours (columns "
                             "'time' and, in the machine sheet, 'hours')");
        // Reached only after both checks, so a refused request leaves the options without this
        // routing.
        options.routing = *routing;
        return;
    }
    // From here on there is only a matrix. The options are left unchanged, and whatever needs
    // operation sequences or times is refused.
    if (optimize::CountsMoves(options.objective))
        throw InputError(std::string(names == OptionNames::Python ? "objective" : "--objective") + " " +
                         std::string(optimize::ObjectiveName(options.objective)) +
                         " needs a routing sheet: a matrix has no operation sequences");
    if (options.constraints.maxPurchaseCost)
        throw InputError(std::string(python ? "max_purchase_cost" : "--max-purchase-cost") +
                         " needs a routing sheet with operation times and machines' hours: a matrix has none");
}

}  // namespace cellform::session
