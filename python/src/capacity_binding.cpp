// Machine capacity of a design, and a design out to a spreadsheet.
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <memory>
#include <string>

#include "arguments.h"
#include "array_matrix.h"
#include "bindings.h"
#include "capacity_records.h"
#include "io/routing_matrix.h"
#include "model/capacity.h"
#include "model/grouping_measures.h"
#include "python_errors.h"
#include "render/design_sheets.h"
#include "result_record.h"
#include "routing_object.h"
#include "session/evaluate_report.h"
#include "solution_object.h"

namespace cellform::python {

namespace py = pybind11;
namespace fs = std::filesystem;

namespace {

// A type of its own, with nothing added, lets the report be bound as a separate Python class while
// it shares the storage of ResultRecord.
struct CapacityObject : ResultRecord {};

// The field names here must match the keys CapacityOf stores, which it has checked against this
// shape before it returns.
const RecordShape kCapacityShape{
    "CapacityReport",
    {
        {"rows",
         "One record per machine: cell (from 1), machine (from 1), machine_name, load (hours per period), "
         "machines_needed and utilisation (a fraction of the needed machines' hours)."},
        {"machines_needed_total", "Machines every cell needs, in all."},
        {"machines_to_buy", "Machines needed beyond those the shop owns, over every kind."},
        {"machines_freed", "Machines the shop owns beyond those needed, over every kind."},
        {"purchase_cost", "The machines to buy at their cost from the machine sheet."},
        {"target_utilisation", "The utilisation the machines are planned for."},
    },
    {"machines_needed_total", "machines_to_buy", "machines_freed", "purchase_cost"}};

// Returns the target unchanged, so the check can stand inside an argument list.
double TargetOf(double target) {
    if (!ValidTargetUtilisation(target)) RaiseValueError("target_utilisation must be above 0 and at most 1");
    return target;
}

// A wrong type raises TypeError, while a Routing that lacks times raises ValueError; function puts
// the caller's name into both messages. The reference points into the caller's Python object, so
// that object must outlive its use.
const Routing& TimedRouting(const py::handle& routing, const char* function) {
    const Routing* r = RoutingOf(routing);
    if (r == nullptr) throw py::type_error(std::string(function) + " needs a Routing (read_routing)");
    if (!r->HasTimes())
        RaiseValueError(
            std::string(function) +
            " needs a routing sheet with operation times and machines' hours (columns 'time' and, "
            "in the machine sheet, 'hours')");
    return *r;
}

// The solution is checked against the 0/1 matrix derived from the routing, so a grouping that is
// no partition of its machines and parts fails before anything is measured.
CapacityObject CapacityOf(const py::handle& routing, const py::handle& solution, double target) {
    const Routing& r = TimedRouting(routing, "capacity");
    const BitMatrix bits = BitsOf(MatrixOfRouting(r));
    const Capacity c = MeasureCapacity(r, ValidGrouping(bits, solution), TargetOf(target));
    CapacityObject result;
    py::dict& v = result.values;
    v["rows"] = CapacityRecords(c, r.machineNames);
    v["machines_needed_total"] = c.machinesNeededTotal;
    v["machines_to_buy"] = c.machinesToBuy;
    v["machines_freed"] = c.machinesFreed;
    v["purchase_cost"] = c.purchaseCost;
    v["target_utilisation"] = target;
    RequireFields(result, kCapacityShape);
    return result;
}

py::object CapacityFrame(const CapacityObject& c) {
    // The rows are a list of dicts, so pandas takes the column names from their keys.
    return Pandas().attr("DataFrame")(c.values["rows"]);
}

// Checks the numbers and the file name first, then the matrix and the solution, and writes last,
// so a faulty argument raises before any output begins.
void Export(const py::handle& matrix, const py::handle& solution, const fs::path& path, double target,
            double q) {
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(q >= 0.0 && q <= 1.0)) RaiseValueError("q must be a number from 0 to 1");
    // Called for its check alone; the returned value is not needed.
    TargetOf(target);
    if (!ExportFormatOf(path.string()))
        RaiseValueError("the name must end in .xlsx or .csv: " + path.string());
    const MatrixData data = MatrixFromArray(matrix);
    const BitMatrix bits = BitsOf(data);
    // Null for a plain array; the design is then evaluated and exported without a routing.
    const Routing* routing = RoutingOf(matrix);
    const Grouping grouping = ValidGrouping(bits, solution);
    const session::EvaluateReport report = session::EvaluateGrouping(bits, grouping, {}, q, routing, target);
    render::DesignExport design;
    // The design holds plain pointers to bits, the routing and parts of report. These must stay
    // alive and unmoved until WriteOutput returns, so the writing happens within this scope.
    design.matrix = &bits;
    design.grouping = grouping;
    design.machineNames = data.machineNames;
    design.partNames = data.partNames;
    design.measures = report.measures;
    design.q = q;
    design.routing = routing;
    // An absent flow or capacity becomes a null pointer; a present one is borrowed from report,
    // not copied.
    design.flow = report.flow ? &*report.flow : nullptr;
    design.capacity = report.capacity ? &*report.capacity : nullptr;
    design.targetUtilisation = target;
    // The lambda captures by reference, which holds because it is used up within this call.
    WriteOutput([&] { render::WriteDesignExport(path.string(), design); });
}

}  // namespace

// The record class is bound before the function that returns it, so that pybind11 can name the
// type in the function's generated signature.
void AddCapacityFunctions(py::module_& m) {
    BindRecord<CapacityObject>(m, kCapacityShape, R"doc(
What :func:`capacity` finds: the machines each cell needs for its load, their utilisation, and what
the shop must buy or can free against the machines it owns.
)doc")
        .def("to_frame", &CapacityFrame, "A pandas DataFrame of the rows, one per machine.");
    m.def("capacity", &CapacityOf, py::arg("routing"), py::arg("solution"),
          py::arg("target_utilisation") = kDefaultTargetUtilisation, R"doc(
The machine capacity of a design of a Routing with operation times and machines' hours, as a
CapacityReport: each machine's load (volume x time + setup over the operations on it, in the cell
where it stands), the machines it needs (load / (hours x target_utilisation), rounded up), their
utilisation, and the totals as cellform-cli evaluate --json gives them (machines_needed_total,
machines_to_buy, machines_freed, purchase_cost). ValueError for a routing without times, a solution
that does not fit or a target outside (0, 1].
)doc");
    // A path argument accepts a str or a pathlib.Path through the filesystem caster included
    // above.
    m.def("export", &Export, py::arg("matrix"), py::arg("solution"), py::arg("path"),
          py::arg("target_utilisation") = kDefaultTargetUtilisation, py::arg("q") = kDefaultEfficiencyWeight,
          R"doc(
Writes a design to a spreadsheet as cellform-cli evaluate --export does: path ending in .xlsx (sheets
machines, parts, block matrix, flow, capacity, summary; flow and capacity where a Routing has them) or
.csv (every table in one file: table,row,column,value). Whole through a temporary file or not at all
(OSError).
)doc");
}

}  // namespace cellform::python
