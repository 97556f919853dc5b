// The textbook methods and the machine lines inside cells.
#include "advice/machine_lines.h"
#include "arguments.h"
#include "bindings.h"
#include "io/routing_matrix.h"
#include "json_object.h"
#include "routing_object.h"
#include "session/cluster_run.h"
#include "session/flow_report.h"
#include "session/line_report.h"
#include "solution_object.h"

namespace cellform::python {

namespace py = pybind11;

namespace {

// The arguments are gathered as option texts, and ClusterRequestFrom turns them into a request
// with the matrix at hand. Checks on the method, the cell count or the threshold therefore belong
// there and not in this function.
py::object Cluster(const py::handle& matrix, const std::string& method, const py::object& cells,
                   const py::object& threshold) {
    const BitMatrix bits = BitsFromPython(matrix);
    session::ClusterRequestTexts texts;
    texts.method = method;
    // None leaves the text as it was constructed, which keeps "not given" distinct from any number
    // the caller could pass. The same holds for the threshold.
    if (!cells.is_none()) texts.cells = GivenNumber("cells", cells, true);
    if (!threshold.is_none()) texts.threshold = GivenNumber("threshold", threshold, false);
    const session::ClusterRequest request =
        session::ClusterRequestFrom(texts, bits, session::OptionNames::Python);
    nlohmann::ordered_json out = session::ClusterJson(session::RunCluster(bits, request));
    // Names come only from a Routing, and are added after the run, so they have no influence on
    // the grouping. For other matrices the dict holds numbers alone.
    if (const Routing* routing = RoutingOf(matrix)) session::AddNamesJson(out, MatrixOfRouting(*routing));
    return ToPython(out);
}

// A plain matrix is refused because the order along a line is weighed by moves between operations,
// which a 0/1 matrix does not record.
py::object MachineLines(const py::handle& routing, const py::handle& solution) {
    const Routing* shop = RoutingOf(routing);
    if (shop == nullptr) throw py::type_error("routing must be a cellform.Routing");
    // The matrix is taken from the same routing object, so the partition check and the line search
    // agree on the numbers of machines and parts.
    const BitMatrix bits = BitsFromPython(routing);
    // ValidGrouping is an argument of MachineLines and so runs first: a solution that is no
    // partition raises before any order is weighed.
    return ToPython(session::LinesJson(advice::MachineLines(*shop, ValidGrouping(bits, solution))));
}

}  // namespace

// Both functions return plain dicts made by ToPython, so no record class has to be registered
// here.
void AddMethodFunctions(py::module_& m) {
    m.def("cluster", &Cluster, py::arg("matrix"), py::arg("method"), py::arg("cells") = py::none(),
          py::arg("threshold") = py::none(), R"doc(
A textbook method's grouping of the matrix, as cellform-cli cluster --json reports it.

method: 'roc' (rank order clustering, King 1980), 'dca' (direct clustering, Chan and Milner 1982),
'bea' (bond energy, McCormick, Schweitzer and White 1972), each order cut into the diagonal blocks
with the highest efficacy; 'slc', 'alc' or 'clc' (single, average or complete linkage of the
machines' Jaccard similarities), each part then going to the cell where most of its operations are.
cells: exactly this many cells (default: the count with the highest efficacy); threshold (linkage
methods only): merge clusters down to this similarity. The dict holds 'cells' and 'families' (lists
of machine and part numbers, as optimize gives them), the efficacy and the other measures of
evaluate, the method's row and column 'order', 'iterations' and 'elapsed_ms'. A method, cell count
or threshold that does not fit raises ValueError.
)doc");
    m.def("machine_lines", &MachineLines, py::arg("routing"), py::arg("solution"), R"doc(
The order of each cell's machines along a line, as cellform-cli layout --json reports it: a dict
with 'lines', one per cell: 'cell', 'order' (machine numbers first to last), the volume-weighted
'forward', 'backward' and 'bypass' moves, 'forward_share' (percent), 'distance', 'exact' (every order
weighed, up to 14 machines; else a heuristic from Hollier's order), 'hollier' (Hollier's order and
its moves) and 'from_to' (the cell's from-to chart in the line's order).

routing: a cellform.Routing; solution: a Solution or (cells, families) that is a partition of its
machines and parts (ValueError otherwise).
)doc");
}

}  // namespace cellform::python
