// The optimiser.
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include "arguments.h"
#include "array_matrix.h"
#include "bindings.h"
#include "interruptible_run.h"
#include "optimize/optimize.h"
#include "python_errors.h"
#include "routing_object.h"
#include "session/constraint_text.h"
#include "session/optimize_request.h"
#include "session/optimize_run.h"
#include "solution_object.h"

namespace cellform::python {

namespace py = pybind11;

namespace {

SolutionObject Optimize(const py::handle& matrix, const py::object& timeLimit, const py::object& seed,
                        const py::object& threads, const py::object& maxIterations,
                        const py::object& objective, const py::object& moveCost,
                        const py::object& maxPurchaseCost, const py::object& targetUtilisation,
                        const py::kwargs& kwargs) {
    // The arguments as the texts of cellform-cli optimize's options, checked by the same request
    // reader with the same reasons.
    session::OptimizeRequestTexts texts;
    texts.constraints = ConstraintArguments(kwargs);
    if (!maxIterations.is_none()) texts.maxIterations = GivenNumber("max_iterations", maxIterations, true);
    if (!timeLimit.is_none()) texts.timeLimit = GivenNumber("time_limit", timeLimit, false);
    texts.seed = GivenNumber("seed", seed, true);
    texts.threads = GivenNumber("threads", threads, true);
    if (!py::isinstance<py::str>(objective)) throw py::type_error("objective must be a str");
    texts.objective = objective.cast<std::string>();
    texts.moveCost = GivenNumber("move_cost", moveCost, false);
    if (!maxPurchaseCost.is_none()) texts.maxPurchaseCost = GivenNumber("max_purchase_cost", maxPurchaseCost, false);
    texts.targetUtilisation = GivenNumber("target_utilisation", targetUtilisation, false);
    optimize::OptimizeOptions options = session::OptimizeRequestFrom(texts, session::OptionNames::Python);
    const Routing* routing = RoutingOf(matrix);
    session::AttachRouting(options, routing, session::OptionNames::Python);

    MatrixData data = MatrixFromArray(matrix);
    auto bits = std::make_shared<const BitMatrix>(BitsOf(data));
    session::OptimizeReport report;
    RunInterruptibly([&](const std::atomic<bool>& cancel) {
        options.cancel = &cancel;
        report = session::RunOptimize(*bits, options, routing);
    });
    optimize::OptimizeResult& result = report.result;
    // Constraints no grouping of this matrix can keep are refused before the search, with the
    // optimiser's message naming the constraint; a set the search could not decide in time is no
    // fault of the input.
    if (result.feasibility.Impossible()) RaiseValueError(session::FeasibilityText(result.feasibility));
    if (!result.feasibility.Ok()) RaiseRuntimeError(session::FeasibilityText(result.feasibility));

    SolutionObject solution;
    solution.grouping = Grouping{std::move(result.best.cells), std::move(result.best.families)};
    solution.efficacy = result.efficacy;
    solution.efficacyText = report.efficacyText;
    solution.timeToBestSeconds = result.timeToBestMs / 1000.0;
    solution.elapsedSeconds = result.elapsedMs / 1000.0;
    solution.iterations = result.iterations;
    solution.seed = result.seed;
    solution.threads = result.threads;
    solution.constraints = options.constraints;
    solution.objective = std::string(optimize::ObjectiveName(result.objective));
    if (result.objective != optimize::Objective::Efficacy) {
        solution.intercellMoves = result.intercellMoves;
        solution.weightedEfficacy = result.weightedEfficacy;
    }
    solution.matrix = std::move(bits);
    solution.machineNames = std::move(data.machineNames);
    solution.partNames = std::move(data.partNames);
    return solution;
}

}  // namespace

void AddOptimizeFunction(py::module_& m) {
    m.def("optimize", &Optimize, py::arg("matrix"), py::arg("time_limit") = py::none(), py::arg("seed") = 1,
          py::arg("threads") = 0, py::arg("max_iterations") = py::none(), py::arg("objective") = "efficacy",
          py::arg("move_cost") = 1, py::arg("max_purchase_cost") = py::none(),
          py::arg("target_utilisation") = kDefaultTargetUtilisation, R"doc(
Searches for the grouping of highest efficacy (iterated local search over every cell count) and
returns it as a Solution with efficacy, efficacy_text, time_to_best, elapsed, iterations, seed and
threads.

time_limit: seconds, 0 to 86400; the default is 1, or no limit when max_iterations is given; 0 means
no limit. seed: seed of the search, 0 to 2**64 - 1. threads: worker threads, 0 (all cores) to 256.
max_iterations: iterations over all threads (None or 0 for no limit). These are read as cellform-cli
optimize reads --time-limit, --seed, --threads and --max-iterations: a value it refuses raises
ValueError with its reason, a value of another type (True included) TypeError. With max_iterations and no time
limit the same seed and thread count give the same solution every time, the same as cellform-cli
optimize --max-iterations with that seed and --threads.

Constraints (keyword arguments, all optional), kept by every solution the search considers:
cells=K, or min_cells= and max_cells=; max_machines=, min_machines= (per cell; 2 forbids singleton
cells); max_parts=, min_parts= (per family); together= and apart=: machines (M<number>) or parts
(P<number>) that must or must not share a cell, as 'M1,M7', ('M1', 'M7') or a list of them;
residual=True allows cells of machines only and families of parts only. A value that cannot be read
raises ValueError (TypeError for a wrong type) and so does a set no grouping can keep, with the
message cellform-cli prints; a set the search could not decide before the time limit (or within its
steps, without one) raises RuntimeError. Solution.constraints echoes what was kept.

objective: what the search maximises, as cellform-cli optimize --objective: 'efficacy' (the
default), 'weighted-efficacy' (every one weighted by its part's volume; the same as the efficacy
for a matrix, whose volumes are all 1) or 'moves' (the fewest volume-weighted intercell moves,
parts where most of their operations are; needs operation sequences, so a routing sheet, and a
size limit or a cell count: max_machines=, max_parts=, cells= or min_cells= of 2 or more). A name
it does not know, or moves without what they need, raises ValueError. Solution.objective,
intercell_moves and weighted_efficacy report it. 'cost' (needs what 'moves' needs): intercell moves
x move_cost + what the design costs to equip at target_utilisation (cellform.capacity gives the
purchase). max_purchase_cost= (a Routing with times and hours): the most a design may cost to equip;
a routing whose machines cost more raises ValueError, as constraints no grouping can keep do.

The GIL is released while the search runs; Ctrl-C stops it and raises KeyboardInterrupt.
)doc");
}

}  // namespace cellform::python
