// Proofs of optimality.
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include "arguments.h"
#include "bindings.h"
#include "interruptible_run.h"
#include "json_object.h"
#include "optimize/optimize.h"
#include "routing_object.h"
#include "session/prove_run.h"
#include "solution_object.h"

namespace cellform::python {

namespace py = pybind11;

namespace {

// The proof as a dict with the keys of cellform-cli prove --json, and the final grouping as a Solution
// under "solution".
py::object Prove(const py::handle& matrix, const py::object& solution, bool residual,
                 const py::object& timeLimit, const py::object& threads, const py::object& objective,
                 const py::object& method, const py::kwargs& kwargs) {
    // The arguments as the texts of cellform-cli prove's options, checked by the same request reader
    // with the same reasons; the constraints as optimize takes them.
    session::ProveRequestTexts texts;
    texts.constraints = ConstraintArguments(kwargs);
    texts.constraints.residual = residual;
    texts.timeLimit = NumberText("time_limit", timeLimit, false);
    texts.threads = NumberText("threads", threads, true);
    if (!py::isinstance<py::str>(objective)) throw py::type_error("objective must be a str");
    texts.objective = objective.cast<std::string>();
    if (!py::isinstance<py::str>(method)) throw py::type_error("method must be a str");
    texts.method = method.cast<std::string>();
    session::ProveRequest request = session::ProveRequestFrom(texts, session::OptionNames::Python);
    session::AttachProofRouting(request, RoutingOf(matrix), session::OptionNames::Python);
    auto bits = std::make_shared<const BitMatrix>(BitsFromPython(matrix));
    std::optional<Grouping> start;
    if (!solution.is_none()) start = GroupingFromPython(solution);
    session::CheckProofSize(*bits);
    if (start) session::CheckProofStart(*bits, *start, {}, "solution", request, "residual=True");
    session::ProveReport report;
    RunInterruptibly(
        [&](const std::atomic<bool>& cancel) { report = session::RunProve(*bits, start, request, &cancel); });
    py::dict result = ToPython(session::ProveJson(report, residual)).cast<py::dict>();
    SolutionObject best;
    best.grouping = report.result.best;
    best.efficacy = report.efficacy;
    best.efficacyText = report.efficacyText;
    best.constraints = report.constraints;
    best.matrix = std::move(bits);
    result["solution"] = py::cast(std::move(best));
    return result;
}

}  // namespace

void AddProveFunction(py::module_& m) {
    m.def("prove", &Prove, py::arg("matrix"), py::arg("solution") = py::none(), py::arg("residual") = false,
          py::arg("time_limit") = py::float_(session::kDefaultProveTimeLimitSeconds), py::arg("threads") = 1,
          py::arg("objective") = "efficacy", py::arg("method") = "both",
          R"doc(
Proves a grouping optimal, or bounds the highest efficacy any grouping can have (a mixed-integer
program on COIN-OR CBC). Without a solution it first runs the optimiser for a short time. residual
allows cells with machines only or parts only. Returns a dict with the keys of `cellform-cli prove
--json` ("status" is "optimal" or "bounded", "upper_bound" and "gap" in percent and points) and the
final grouping as a Solution under "solution". Ctrl-C stops the proof and raises KeyboardInterrupt.

Constraints: the keyword arguments of optimize (cells=, min_cells=, max_cells=, min_machines=,
max_machines=, min_parts=, max_parts=, together=, apart=); the bound then holds for the groupings
that keep them, "constraints" echoes them, and without a solution the optimiser's start keeps them.
objective: as optimize takes it: 'efficacy', 'weighted-efficacy' (whole volumes from 1) or 'moves'
(a routing sheet and a size limit or cell count; the result has "lower_bound" for it, the others
"upper_bound"); "value" is the objective's value of the final grouping. method: 'both' (default),
'pairs' or 'columns': which models bound the objective, so that a claim can be confirmed by one
model alone.
)doc");
}

}  // namespace cellform::python
