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
#include "session/prove_run.h"
#include "solution_object.h"

namespace cellform::python {

namespace py = pybind11;

namespace {

// The proof as a dict with the keys of cellform-cli prove --json, and the final grouping as a Solution
// under "solution".
py::object Prove(const py::handle& matrix, const py::object& solution, bool residual,
                 const py::object& timeLimit, const py::object& threads) {
    session::ProveRequest request;
    request.residual = residual;
    request.threads = static_cast<int>(WholeArgument("threads", threads, 1, optimize::kMaxThreads));
    request.timeLimitSeconds =
        session::ProofTimeLimit("time_limit", NumberText("time_limit", timeLimit, false));
    auto bits = std::make_shared<const BitMatrix>(BitsFromPython(matrix));
    std::optional<Grouping> start;
    if (!solution.is_none()) start = GroupingFromPython(solution);
    session::CheckProofSize(*bits);
    if (start) session::CheckProofStart(*bits, *start, {}, "solution", residual, "residual=True");
    session::ProveReport report;
    RunInterruptibly(
        [&](const std::atomic<bool>& cancel) { report = session::RunProve(*bits, start, request, &cancel); });
    py::dict result = ToPython(session::ProveJson(report, residual)).cast<py::dict>();
    SolutionObject best;
    best.grouping = report.result.best;
    best.efficacy = report.result.efficacy;
    best.efficacyText = report.efficacyText;
    best.matrix = std::move(bits);
    result["solution"] = py::cast(std::move(best));
    return result;
}

}  // namespace

void AddProveFunction(py::module_& m) {
    m.def("prove", &Prove, py::arg("matrix"), py::arg("solution") = py::none(), py::arg("residual") = false,
          py::arg("time_limit") = py::float_(session::kDefaultProveTimeLimitSeconds), py::arg("threads") = 1,
          R"doc(
Proves a grouping optimal, or bounds the highest efficacy any grouping can have (a mixed-integer
program on COIN-OR CBC). Without a solution it first runs the optimiser for a short time. residual
allows cells with machines only or parts only. Returns a dict with the keys of `cellform-cli prove
--json` ("status" is "optimal" or "bounded", "upper_bound" and "gap" in percent and points) and the
final grouping as a Solution under "solution". Ctrl-C stops the proof and raises KeyboardInterrupt.
)doc");
}

}  // namespace cellform::python
