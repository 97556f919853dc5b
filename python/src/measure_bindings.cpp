// Efficacy, and the design measures of evaluate.
#include <pybind11/stl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "arguments.h"
#include "array_matrix.h"
#include "bindings.h"
#include "capacity_records.h"
#include "io/routing_matrix.h"
#include "json_object.h"
#include "model/capacity.h"
#include "model/grouping_measures.h"
#include "python_errors.h"
#include "result_record.h"
#include "routing_object.h"
#include "session/evaluate_report.h"
#include "session/flow_report.h"
#include "solution_object.h"

namespace cellform::python {

namespace py = pybind11;

namespace {

// Adds no members of its own: Evaluate fills the values and legacy dicts of the base, and the
// separate type gives BindRecord a distinct class to bind and DesignFrame a distinct argument
// type.
struct DesignMeasuresObject : ResultRecord {};

// The field names are the keys that Evaluate and AddFlowValues set in the values dict, so a
// measure that is added or renamed has to change in both places.
const RecordShape kDesignShape{
    "DesignMeasures",
    {
        {"valid",
         "The solution is a partition of the matrix's machines and parts (else the measures are None)."},
        {"solution", "The Solution measured, with its matrix (its picture shows in a notebook)."},
        {"variant", "'no_residual', or 'residual' when a cell has machines only or parts only."},
        {"efficacy", "Grouping efficacy in percent, exact."},
        {"efficacy_text", "The efficacy as the window shows it, such as '82.35'."},
        {"grouping_efficiency", "Grouping efficiency in percent, with the weight q."},
        {"group_capability_index", "Group capability index in percent."},
        {"machine_utilisation", "Machine utilisation inside the blocks in percent."},
        {"bond_energy", "Bond energy of the matrix in the solution's order."},
        {"ones", "Ones of the matrix."},
        {"ones_inside", "Ones inside the blocks."},
        {"exceptional", "Exceptional elements: ones outside the blocks."},
        {"voids", "Voids: zeros inside the blocks."},
        {"cell_count", "Cells of the solution."},
        {"fault_count", "Faults that keep the solution from being a partition of the matrix."},
        {"faults", "The first 100 faults, one text each."},
        {"intercell_moves", "Volume-weighted moves between cells (a Routing's; None for a matrix)."},
        {"moves", "Every volume-weighted move (a Routing's; None for a matrix)."},
        {"inside_moves_share", "Share of the moves inside cells in percent (a Routing's)."},
        {"weighted_efficacy", "Volume-weighted efficacy in percent (a Routing's)."},
        {"weighted_exceptional", "Volume-weighted exceptional elements (a Routing's)."},
        {"weighted_voids", "Volume-weighted voids (a Routing's)."},
        {"cell_flow", "Per cell: machines, parts, internal_moves, moves_in, moves_out (a Routing's)."},
        {"flow", "flow[a][b]: volume-weighted moves from cell a + 1 to cell b + 1 (a Routing's)."},
        {"machine_names", "Machine names of a Routing or a DataFrame (None without names)."},
        {"part_names", "Part names of a Routing or a DataFrame (None without names)."},
        {"capacity",
         "Machine capacity, one record per machine (cell, machine, machine_name, load, machines_needed, "
         "utilisation), where a Routing gives operation times and machines' hours (else None)."},
        {"machines_needed_total", "Machines every cell needs, in all (a Routing with times; else None)."},
        {"machines_to_buy", "Machines needed beyond those owned (a Routing with times; else None)."},
        {"machines_freed", "Machines owned beyond those needed (a Routing with times; else None)."},
        {"purchase_cost", "The machines to buy at their cost (a Routing with times; else None)."},
    },
    {"valid", "efficacy_text", "cell_count", "exceptional", "voids", "intercell_moves", "fault_count"}};

// ValidGrouping stands between the raw argument and the measuring, so a solution that is no
// partition raises here, whereas Evaluate reports it as faults. With 20 ones, 3 of them outside
// the blocks, and 2 voids, the result is 17 / 22 * 100, about 77.27.
double Efficacy(const py::handle& matrix, const py::handle& solution) {
    const BitMatrix bits = BitsFromPython(matrix);
    return MeasureGrouping(bits, ValidGrouping(bits, solution)).efficacyPercent;
}

// The value is an ordinary argument and is built before present is looked at. Callers whose value
// sits behind a pointer must therefore guard the access themselves, as the conditional expressions
// with a 0 fallback do below; that 0 is dropped and None is stored.
py::object Optional(bool present, const py::object& value) {
    return present ? value : py::none();
}

// Sets every flow key whether or not the report has a flow, so the record has the same keys for a
// plain matrix as for a Routing.
void AddFlowValues(py::dict& v, const session::EvaluateReport& report) {
    const FlowMeasures* flow = report.flow ? &*report.flow : nullptr;
    v["intercell_moves"] = Optional(flow != nullptr, py::float_(flow ? flow->intercellMoves : 0));
    v["moves"] = Optional(flow != nullptr, py::float_(flow ? flow->moves : 0));
    v["inside_moves_share"] = Optional(flow != nullptr, py::float_(flow ? flow->insideMovesSharePercent : 0));
    v["weighted_efficacy"] = Optional(flow != nullptr, py::float_(flow ? flow->weightedEfficacyPercent : 0));
    v["weighted_exceptional"] = Optional(flow != nullptr, py::float_(flow ? flow->weightedExceptional : 0));
    v["weighted_voids"] = Optional(flow != nullptr, py::float_(flow ? flow->weightedVoids : 0));
    // The two nested values are set to None here and the function ends, since the loops below read
    // through flow.
    if (flow == nullptr) {
        v["cell_flow"] = py::none();
        v["flow"] = py::none();
        return;
    }
    py::list cells;
    for (std::size_t c = 0; c < flow->cells.size(); ++c) {
        // Moves in are the cell's column of the flow table and moves out are its row, both without
        // the diagonal, which holds moves that stay in the cell. For flow {{5, 2}, {1, 4}} the
        // first cell gets in = flow[1][0] = 1 and out = flow[0][1] = 2.
        double in = 0, out = 0;
        for (std::size_t other = 0; other < flow->cells.size(); ++other) {
            if (other == c) continue;
            in += flow->flow[other][c];
            out += flow->flow[c][other];
        }
        py::dict cell;
        cell["machines"] = flow->cells[c].machines;
        cell["parts"] = flow->cells[c].parts;
        cell["internal_moves"] = flow->cells[c].internalMoves;
        cell["moves_in"] = in;
        cell["moves_out"] = out;
        cells.append(cell);
    }
    v["cell_flow"] = cells;
    // The whole table is stored, diagonal included. DesignFrame uses its length for both the row
    // and the column labels, so it has to stay square.
    v["flow"] = py::cast(flow->flow);
}

// Collects one report and spreads it over three results: a Solution that can be drawn or saved,
// the values dict with None for what does not apply, and the legacy dict. A solution that does not
// fit the matrix is a result here, not an error; only unusable arguments raise.
DesignMeasuresObject Evaluate(const py::handle& matrix, const py::handle& solution, double q, double target) {
    // Written as a negated range so that NaN is refused too: both comparisons are false for NaN,
    // whereas testing q < 0 or q > 1 would let it through.
    if (!(q >= 0.0 && q <= 1.0)) RaiseValueError("q must be a number from 0 to 1");
    if (!ValidTargetUtilisation(target)) RaiseValueError("target_utilisation must be above 0 and at most 1");
    const MatrixData data = MatrixFromArray(matrix);
    // Held by a shared pointer because the measured Solution keeps the same matrix after this
    // function returns.
    auto bits = std::make_shared<const BitMatrix>(BitsOf(data));
    // Null for a plain matrix. The pointer is handed to EvaluateGrouping and also decides below
    // whether names go into the legacy dict.
    const Routing* routing = RoutingOf(matrix);
    // GroupingFromPython is used rather than ValidGrouping so that a grouping that is no partition
    // still reaches EvaluateGrouping and comes back with its faults listed.
    const Grouping grouping = GroupingFromPython(solution);
    const session::EvaluateReport report = session::EvaluateGrouping(*bits, grouping, {}, q, routing, target);
    const GroupingMeasures& m = report.measures;
    const bool valid = report.Valid();

    SolutionObject measured;
    measured.grouping = grouping;
    // For a solution with faults the Solution keeps just its grouping. Attaching the matrix would
    // claim a fit that does not exist, and code such as WriteSolution takes a matrix pointer as
    // the size to check against.
    if (valid) {
        measured.efficacy = m.efficacyPercent;
        measured.efficacyText = m.efficacyText;
        measured.matrix = bits;
        measured.machineNames = data.machineNames;
        measured.partNames = data.partNames;
    }

    DesignMeasuresObject result;
    py::dict& v = result.values;
    v["valid"] = valid;
    // The Solution is moved into the Python object, so measured must not be read after this line.
    // DesignFrame gets it back from the values dict.
    v["solution"] = py::cast(std::move(measured));
    // From here to cell_count, each measure is present only for a valid partition. The members of
    // m are read either way, which is fine because m is part of the report and not behind a
    // pointer; Optional then discards them.
    v["variant"] = Optional(valid, py::str(VariantName(report.variant)));
    v["efficacy"] = Optional(valid, py::float_(m.efficacyPercent));
    v["efficacy_text"] = Optional(valid, py::str(m.efficacyText));
    v["grouping_efficiency"] = Optional(valid, py::float_(m.groupingEfficiencyPercent));
    v["group_capability_index"] = Optional(valid, py::float_(m.groupCapabilityPercent));
    v["machine_utilisation"] = Optional(valid, py::float_(m.machineUtilisationPercent));
    v["bond_energy"] = Optional(valid, py::int_(m.bondEnergy));
    v["ones"] = Optional(valid, py::int_(m.ones));
    v["ones_inside"] = Optional(valid, py::int_(m.onesInside));
    v["exceptional"] = Optional(valid, py::int_(m.exceptional));
    v["voids"] = Optional(valid, py::int_(m.voids));
    v["cell_count"] = Optional(valid, py::int_(m.cells));
    // The fault count and texts are set without Optional, since they are what explains an invalid
    // result.
    v["fault_count"] = report.faultCount;
    v["faults"] = py::cast(report.faults);
    AddFlowValues(v, report);
    // Emptiness of the name lists decides here, not the type of the argument, so a DataFrame's
    // names appear as well as a Routing's.
    v["machine_names"] = Optional(!data.machineNames.empty(), py::cast(data.machineNames));
    v["part_names"] = Optional(!data.partNames.empty(), py::cast(data.partNames));
    const Capacity* capacity = report.capacity ? &*report.capacity : nullptr;
    // A conditional expression rather than Optional, because CapacityRecords takes the capacity by
    // dereferencing it and must not run when there is none. The py::object cast gives both
    // branches a common type.
    v["capacity"] =
        capacity != nullptr ? py::object(CapacityRecords(*capacity, data.machineNames)) : py::none();
    v["machines_needed_total"] =
        Optional(capacity != nullptr, py::int_(capacity ? capacity->machinesNeededTotal : 0));
    v["machines_to_buy"] = Optional(capacity != nullptr, py::int_(capacity ? capacity->machinesToBuy : 0));
    v["machines_freed"] = Optional(capacity != nullptr, py::int_(capacity ? capacity->machinesFreed : 0));
    v["purchase_cost"] = Optional(capacity != nullptr, py::float_(capacity ? capacity->purchaseCost : 0));

    // The legacy dict is built from the JSON report and not from the values above, so a change to
    // one does not carry over to the other.
    nlohmann::ordered_json legacy = session::EvaluateJson(report);
    // Names are added for a Routing only; names from a DataFrame show up in machine_names and
    // part_names but not in the legacy dict.
    if (routing != nullptr) session::AddNamesJson(legacy, MatrixOfRouting(*routing));
    result.legacy = ToPython(legacy).cast<py::dict>();
    return result;
}

// One row per cell: its machines and parts, and where there are, its flow and capacity.
py::object DesignFrame(const DesignMeasuresObject& d, const std::string& what) {
    // Pandas is fetched before what is examined, so if that fails, its error comes ahead of the
    // one for an unknown what.
    py::module_ pandas = Pandas();
    if (what == "flow") {
        const py::object flow = d.values["flow"];
        if (flow.is_none()) RaiseValueError("to_frame('flow') needs a Routing's flow; this design has none");
        // Cells are labelled from 1 on both axes while the table counts from 0: flow[0][2] is
        // found at from_cell 1, to_cell 3.
        const std::size_t cells = py::len(flow);
        std::vector<int> labels;
        for (std::size_t c = 1; c <= cells; ++c)
            labels.push_back(static_cast<int>(c));
        return pandas.attr("DataFrame")(
            flow, py::arg("index") = pandas.attr("Index")(labels, py::arg("name") = "from_cell"),
            py::arg("columns") = pandas.attr("Index")(labels, py::arg("name") = "to_cell"));
    }
    if (what == "capacity") {
        // The value is already a list of records, one per machine, so pandas takes the rows and
        // column names from it directly.
        const py::object capacity = d.values["capacity"];
        if (capacity.is_none())
            RaiseValueError("to_frame('capacity') needs a Routing with operation times and machines' hours");
        return pandas.attr("DataFrame")(capacity);
    }
    // The flow and capacity branches have returned by now, so anything other than 'cells' is
    // unknown.
    if (what != "cells")
        throw py::value_error("what must be 'cells', 'flow' or 'capacity', not '" + what + "'");
    const SolutionObject& s = d.values["solution"].cast<const SolutionObject&>();
    // Cells and families can differ in number, for example in a solution with faults, so the
    // longer list sets the rows and the missing side counts as 0. With 3 cells and 2 families, row
    // 3 shows its machines and 0 parts.
    const std::size_t count = std::max(s.grouping.cells.size(), s.grouping.families.size());
    py::dict columns;
    std::vector<int> labels, machines, parts;
    for (std::size_t k = 0; k < count; ++k) {
        labels.push_back(static_cast<int>(k + 1));
        machines.push_back(k < s.grouping.cells.size() ? static_cast<int>(s.grouping.cells[k].size()) : 0);
        parts.push_back(k < s.grouping.families.size() ? static_cast<int>(s.grouping.families[k].size()) : 0);
    }
    columns["machines"] = machines;
    columns["parts"] = parts;
    const py::object cellFlow = d.values["cell_flow"];
    // For a plain matrix cell_flow is None and these columns are left out rather than filled with
    // blanks. When present, it needs one entry per row counted above, because pandas refuses
    // columns of unequal length.
    if (!cellFlow.is_none())
        for (const char* key : {"internal_moves", "moves_in", "moves_out"}) {
            py::list values;
            for (const py::handle& cell : cellFlow)
                values.append(cell[key]);
            columns[key] = values;
        }
    return pandas.attr("DataFrame")(
        columns, py::arg("index") = pandas.attr("Index")(labels, py::arg("name") = "cell"));
}

}  // namespace

// BindRecord returns the bound class, so to_frame is chained onto it. The record class is
// registered before evaluate, whose signature returns it.
void AddMeasureFunctions(py::module_& m) {
    BindRecord<DesignMeasuresObject>(m, kDesignShape, R"doc(
What :func:`evaluate` measures of a design: whether the solution fits the matrix, its efficacy and
the other measures, and for a Routing the material flow between its cells and the names.
)doc")
        .def("to_frame", &DesignFrame, py::arg("what") = "cells", R"doc(
A pandas DataFrame: what='cells' (the default) one row per cell (index cell, from 1) with its
machines and parts and, for a Routing, internal_moves, moves_in and moves_out; what='flow' the
cell-to-cell flow of a Routing (index from_cell, columns to_cell); what='capacity' one row per machine
(a Routing with times).
)doc");
    m.def("efficacy", &Efficacy, py::arg("matrix"), py::arg("solution"), R"doc(
Grouping efficacy in percent, exact: (ones - exceptional elements) / (ones + voids) * 100.

The solution (a Solution or a pair (cells, families)) must hold every machine and part of the matrix
exactly once; residual cells (one side empty) are allowed. Otherwise ValueError names the first fault.
)doc");
    // The defaults are the shared constants; the limits on q and target_utilisation are enforced
    // in Evaluate at each call, not by the binding.
    m.def("evaluate", &Evaluate, py::arg("matrix"), py::arg("solution"),
          py::arg("q") = kDefaultEfficiencyWeight, py::arg("target_utilisation") = kDefaultTargetUtilisation,
          R"doc(
The measures of a design as DesignMeasures: valid, variant ('no_residual' or 'residual'), efficacy
(exact) and efficacy_text, grouping_efficiency (weight q), group_capability_index,
machine_utilisation, bond_energy, ones, ones_inside, exceptional, voids, cell_count, fault_count and
faults (one text each). For a solution that does not fit the matrix, valid is False, fault_count
counts every fault, faults lists the first 100 and the measures are None. For a Routing
(read_routing) the flow (as cellform.flow gives it) and the machine_names and part_names are set
too, and where it has operation times and machines' hours the capacity at target_utilisation
(capacity, machines_needed_total, machines_to_buy, machines_freed, purchase_cost; see
cellform.capacity). Its to_dict() gives the dict evaluate returned before, with the keys of
`cellform-cli evaluate --json`.
)doc");
}

}  // namespace cellform::python
