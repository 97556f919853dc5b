// Proofs of optimality.
#include <pybind11/stl.h>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include "arguments.h"
#include "array_matrix.h"
#include "bindings.h"
#include "interruptible_run.h"
#include "json_object.h"
#include "model/grouping_measures.h"
#include "optimize/optimize.h"
#include "result_record.h"
#include "routing_object.h"
#include "session/prove_run.h"
#include "solution_object.h"

namespace cellform::python {

namespace py = pybind11;

namespace {

// Adds nothing to ResultRecord, but pybind11 ties a Python class to a C++ type, so this result
// needs a type of its own.
struct ProofResultObject : ResultRecord {};

// The names here must match the keys Prove puts into values: the record functions look fields up
// by them, and RequireFields refuses a record that lacks one. A new field therefore needs an entry
// here and a line in Prove. The second list names the fields that the repr shows.
const RecordShape kProofShape{
    "ProofResult",
    {
        {"status", "'optimal' (no grouping has a higher efficacy) or 'bounded' (upper_bound bounds it)."},
        {"solution", "The final grouping, a Solution of the matrix."},
        {"efficacy", "Efficacy of the solution in percent, exact."},
        {"efficacy_text", "The efficacy as the window shows it, such as '82.35'."},
        {"upper_bound",
         "No grouping of the variant (under the constraints) has a higher efficacy, or weighted efficacy "
         "(percent); None for moves."},
        {"lower_bound",
         "Moves: no grouping under the constraints has fewer intercell moves; None otherwise."},
        {"gap", "upper_bound - efficacy in points; 0 when optimal."},
        {"improved", "The proof found a better grouping than it started from."},
        {"cancelled", "The proof was stopped before it ended."},
        {"variant", "'no_residual', or 'residual' when cells of machines only or parts only were allowed."},
        {"started_from_optimizer", "No solution was given: the optimiser's best was the start."},
        {"elapsed", "Seconds the proof took."},
        {"nodes", "Branch-and-bound nodes over all steps."},
        {"cuts", "Inequalities added."},
        {"steps", "Steps of the fractional program (Dinkelbach)."},
        {"objective", "What was proven: 'efficacy', 'weighted-efficacy' or 'moves'."},
        {"value", "The objective's value of the solution: percent, or the intercell moves."},
        {"method", "Which models bounded it: 'both', 'pairs' or 'columns'."},
        {"constraints", "The constraints the bound holds under, as cellform-cli prints them in its JSON."},
    },
    {"status", "efficacy_text", "upper_bound", "gap", "variant"}};

// Reads the options, then the matrix, then the optional start, and makes the cheap checks before
// the solver runs. The outcome is stored twice: in values for the attributes and in legacy for the
// older dict access.
ProofResultObject Prove(const py::handle& matrix, const py::object& solution, bool residual,
                        const py::object& timeLimit, const py::object& threads, const py::object& objective,
                        const py::object& method, const py::kwargs& kwargs) {
    // The arguments as cellform-cli prove's options, checked by the same request reader with the
    // same reasons; the constraints as optimize takes them.
    session::ProveRequestTexts texts;
    texts.constraints = ConstraintArguments(kwargs);
    // Set after the line above, which replaces the whole constraints member and would overwrite
    // it. residual is a named parameter here, so it does not arrive in kwargs as it does for
    // optimize.
    texts.constraints.residual = residual;
    texts.timeLimit = GivenNumber("time_limit", timeLimit, false);
    texts.threads = GivenNumber("threads", threads, true);
    if (!py::isinstance<py::str>(objective)) throw py::type_error("objective must be a str");
    texts.objective = objective.cast<std::string>();
    if (!py::isinstance<py::str>(method)) throw py::type_error("method must be a str");
    texts.method = method.cast<std::string>();
    session::ProveRequest request = session::ProveRequestFrom(texts, session::OptionNames::Python);
    session::AttachProofRouting(request, RoutingOf(matrix), session::OptionNames::Python);
    const MatrixData data = MatrixFromArray(matrix);
    auto bits = std::make_shared<const BitMatrix>(BitsOf(data));
    // Left empty when no solution is given, which is how RunProve learns that it has to find a
    // start with the optimiser.
    std::optional<Grouping> start;
    if (!solution.is_none()) start = GroupingFromPython(solution);
    // Size and start are checked ahead of the run, so a refusal comes at once and not after solver
    // time has been spent.
    session::CheckProofSize(*bits);
    if (start) session::CheckProofStart(*bits, *start, {}, "solution", request, "residual=True");
    session::ProveReport report;
    // As in Optimize, the lambda works on C++ data only and leaves its result in report; Python
    // objects are built after it returns.
    RunInterruptibly(
        [&](const std::atomic<bool>& cancel) { report = session::RunProve(*bits, start, request, &cancel); });
    const proof::ProveResult& r = report.result;

    SolutionObject best;
    best.grouping = r.best;
    best.efficacy = report.efficacy;
    best.efficacyText = report.efficacyText;
    best.constraints = report.constraints;
    // The Solution shares ownership of the matrix, so it stays usable after this function has
    // returned. The search statistics that Optimize fills in, such as iterations and seed, are not
    // set on this Solution.
    best.matrix = bits;
    best.machineNames = data.machineNames;
    best.partNames = data.partNames;

    ProofResultObject result;
    py::dict& v = result.values;
    v["status"] = proof::ProofStatusName(r.status);
    // The Solution is moved into a Python object here, so best must not be used below. Later uses
    // go through v["solution"].
    v["solution"] = py::cast(std::move(best));
    const bool moves = report.objective == optimize::Objective::Moves;
    v["efficacy"] = report.efficacy;
    v["efficacy_text"] = report.efficacyText;
    // There is one bound, and the objective's direction decides its side. Moves are minimised, so
    // a bound of 12 gives lower_bound 12 and upper_bound None; the efficacies are maximised, so a
    // bound of 85.0 gives upper_bound 85.0 and lower_bound None.
    v["upper_bound"] = moves ? py::none() : py::cast(r.bound);
    v["lower_bound"] = moves ? py::cast(r.bound) : py::none();
    v["gap"] = r.gap;
    v["improved"] = r.improved;
    v["cancelled"] = r.cancelled;
    // Derived from the caller's argument, the same flag that went into the constraints above.
    v["variant"] = VariantName(residual ? GroupingVariant::Residual : GroupingVariant::NoResidual);
    v["started_from_optimizer"] = report.startedFromOptimizer;
    v["elapsed"] = r.elapsedMs / 1000.0;
    v["nodes"] = r.nodes;
    v["cuts"] = r.cuts;
    v["steps"] = r.steps;
    v["objective"] = std::string(optimize::ObjectiveName(report.objective));
    v["value"] = r.value;
    v["method"] = proof::ProofMethodName(report.method);
    v["constraints"] = ToPython(session::ConstraintsJson(report.constraints));
    // The old dict: the keys of cellform-cli prove --json and the Solution under "solution".
    result.legacy = ToPython(session::ProveJson(report, residual)).cast<py::dict>();
    // Puts in the very object that values holds, so the attribute and the old key give the same
    // Solution.
    result.legacy["solution"] = v["solution"];
    return result;
}

}  // namespace

// The class is bound before the function so that pybind11 knows the type's Python name when it
// writes prove's signature.
void AddProveFunction(py::module_& m) {
    BindRecord<ProofResultObject>(m, kProofShape, R"doc(
The outcome of :func:`prove`: whether the solution is optimal, or how far from optimal it can be.
)doc");
    m.def("prove", &Prove, py::arg("matrix"), py::arg("solution") = py::none(), py::arg("residual") = false,
          py::arg("time_limit") = py::float_(session::kDefaultProveTimeLimitSeconds), py::arg("threads") = 1,
          py::arg("objective") = "efficacy", py::arg("method") = "both",
          R"doc(
Proves a grouping optimal, or bounds the highest efficacy any grouping can have (a mixed-integer
program on COIN-OR CBC). Without a solution it first runs the optimiser for a short time. residual
allows cells with machines only or parts only. time_limit: seconds, above 0; threads: 1 to 256.
Returns a ProofResult (status is 'optimal' or 'bounded'; upper_bound and gap in percent and points;
the final grouping as its solution). Its to_dict() gives the dict prove returned before, with the
keys of `cellform-cli prove --json`. Ctrl-C stops the proof and raises KeyboardInterrupt.

Constraints: the keyword arguments of optimize (cells=, min_cells=, max_cells=, min_machines=,
max_machines=, min_parts=, max_parts=, together=, apart=); the bound then holds for the groupings
that keep them (constraints echoes them), and without a solution the optimiser's start keeps them.
objective: as optimize takes it: 'efficacy', 'weighted-efficacy' (whole volumes from 1) or 'moves'
(a routing sheet and a size limit or cell count; then lower_bound holds the bound, otherwise
upper_bound); value is the objective's value of the solution. method: 'both' (default), 'pairs' or
'columns': which models bound the objective, so that a claim can be confirmed by one model alone.
)doc");
}

}  // namespace cellform::python
