// Efficacy and the evaluate report.
#include "arguments.h"
#include "bindings.h"
#include "io/routing_matrix.h"
#include "json_object.h"
#include "model/grouping_measures.h"
#include "python_errors.h"
#include "routing_object.h"
#include "session/evaluate_report.h"
#include "session/flow_report.h"
#include "solution_object.h"

namespace cellform::python {

namespace py = pybind11;

namespace {

double Efficacy(const py::handle& matrix, const py::handle& solution) {
    const BitMatrix bits = BitsFromPython(matrix);
    return MeasureGrouping(bits, ValidGrouping(bits, solution)).efficacyPercent;
}

py::object Evaluate(const py::handle& matrix, const py::handle& solution, double q) {
    if (!(q >= 0.0 && q <= 1.0)) RaiseValueError("q must be a number from 0 to 1");
    const BitMatrix bits = BitsFromPython(matrix);
    const Routing* routing = RoutingOf(matrix);
    nlohmann::ordered_json out =
        session::EvaluateJson(session::EvaluateGrouping(bits, GroupingFromPython(solution), {}, q, routing));
    if (routing != nullptr) session::AddNamesJson(out, MatrixOfRouting(*routing));
    return ToPython(out);
}

}  // namespace

void AddMeasureFunctions(py::module_& m) {
    m.def("efficacy", &Efficacy, py::arg("matrix"), py::arg("solution"), R"doc(
Grouping efficacy in percent, exact: (ones - exceptional elements) / (ones + voids) * 100.

The solution (a Solution or a pair (cells, families)) must hold every machine and part of the matrix
exactly once; residual cells (one side empty) are allowed. Otherwise ValueError names the first fault.
)doc");
    m.def("evaluate", &Evaluate, py::arg("matrix"), py::arg("solution"),
          py::arg("q") = kDefaultEfficiencyWeight, R"doc(
The report of ``cellform-cli evaluate --json`` as a dict: valid, variant ('no_residual' or
'residual'), efficacy (text), efficacy_exact, grouping_efficiency (weight q), group_capability_index,
machine_utilisation, bond_energy, ones_inside, exceptional, voids, cells, fault_count and faults (one
text each). For a solution that
does not fit the matrix, valid is False, fault_count counts every fault, faults lists the first 100 and
the measures are None. For a Routing (read_routing) the flow keys of cellform.flow and the
machine_names and part_names are added.
)doc");
}

}  // namespace cellform::python
