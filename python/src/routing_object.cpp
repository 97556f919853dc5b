/*
 * Exposes a routing sheet to Python as the class Routing, with functions to read it, write it and
 * measure the flow of a solution. A source is either a DataFrame, which goes through
 * RoutingFromFrames, or a path, which goes to the file reader; both end in a RoutingObject that
 * the properties read from. Pickling reuses the sheet text as its format and adds only the copy
 * relation. Flow goes through the 0/1 matrix first, because the solution is validated against that
 * matrix before anything is measured.
 */
#include "routing_object.h"

#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <algorithm>
#include <filesystem>

#include "arguments.h"
#include "array_matrix.h"
#include "io/atomic_file.h"
#include "io/routing_file.h"
#include "io/routing_matrix.h"
#include "json_object.h"
#include "model/flow_measures.h"
#include "python_errors.h"
#include "routing_frame.h"
#include "session/flow_report.h"

namespace cellform::python {

namespace py = pybind11;
namespace fs = std::filesystem;

namespace {

// The DataFrame test comes first because machineSheet is accepted only there. Given with a path it
// raises TypeError rather than being ignored, even when it is valid itself.
RoutingObject ReadRouting(const py::object& source, const py::object& machineSheet) {
    if (IsDataFrame(source)) return RoutingObject{RoutingFromFrames(source, machineSheet)};
    if (!machineSheet.is_none())
        throw py::type_error("machine_sheet goes with a DataFrame; a routing file holds its machine sheet");
    // Tested before the cast so that a wrong argument gets this message instead of pybind11's own
    // cast error. A bytes path is refused too: it is not a str and has no __fspath__.
    if (!py::isinstance<py::str>(source) && !py::hasattr(source, "__fspath__"))
        throw py::type_error("read_routing takes a path or a pandas DataFrame");
    const fs::path path = source.cast<fs::path>();
    RequireFile(path.string());
    return RoutingObject{ReadRoutingFile(path.string())};
}

void WriteRouting(const fs::path& path, const RoutingObject& routing) {
    // Formatted before the output step starts, so a failure while formatting leaves the target
    // file untouched and does not pass through WriteOutput.
    const std::string text = FormatRoutingSheet(routing.routing);
    WriteOutput([&] { WriteFileAtomically(path.string(), text); });
}

py::object Flow(const RoutingObject& routing, const py::handle& solution) {
    const BitMatrix bits = BitsOf(MatrixOfRouting(routing.routing));
    // ValidGrouping takes the Python solution together with the routing's own bits, so the
    // grouping is checked against this routing's machines and parts before MeasureFlow uses its
    // numbers. The measures then pass through ordered JSON, which keeps the keys in the order they
    // were added.
    const FlowMeasures flow = MeasureFlow(routing.routing, ValidGrouping(bits, solution));
    nlohmann::ordered_json out;
    session::AddFlowJson(out, &flow);
    return ToPython(out);
}

// Pickled as the routing sheet it writes, which reads back as the same routing, and which machines
// are copies of which (a design with copies), which a sheet does not hold.
py::tuple RoutingState(const RoutingObject& r) {
    return py::make_tuple(FormatRoutingSheet(r.routing), r.routing.copyOf);
}

RoutingObject RoutingFromState(const py::tuple& state) {
    if (state.size() != 2 || !py::isinstance<py::str>(state[0]))
        throw py::value_error("not a pickled Routing");
    // The sheet text is parsed first, since the checks on copyOf below need the machine count that
    // only the parsed routing gives.
    RoutingObject r{ParseRoutingText(state[0].cast<std::string>(), "pickled Routing")};
    r.routing.copyOf = state[1].cast<std::vector<int>>();
    // copyOf is either empty (no copies recorded) or has one entry per machine, each from 0 to the
    // machine count. With 3 machines, {0, 0, 1} is accepted, while {0, 1} fails on its size and
    // {0, 0, 4} on its last entry.
    const bool fits =
        r.routing.copyOf.empty() || static_cast<int>(r.routing.copyOf.size()) == r.routing.Machines();
    if (!fits || std::any_of(r.routing.copyOf.begin(), r.routing.copyOf.end(),
                             [&](int m) { return m < 0 || m > r.routing.Machines(); }))
        throw py::value_error("not a pickled Routing");
    return r;
}

// With 5 machines, 7 parts and costs this reads "cellform.Routing(5 machines, 7 parts, machine
// costs)"; without costs the bracket closes after "parts".
std::string Repr(const RoutingObject& r) {
    return "cellform.Routing(" + std::to_string(r.routing.Machines()) + " machines, " +
           std::to_string(r.routing.Parts()) + " parts" + (r.routing.HasCosts() ? ", machine costs)" : ")");
}

}  // namespace

// The pointer leads into the Python object and is not a copy, so it is valid only while the caller
// keeps that object alive.
const Routing* RoutingOf(const py::handle& object) {
    return py::isinstance<RoutingObject>(object) ? &object.cast<const RoutingObject&>().routing : nullptr;
}

// Should run before AddRoutingFunctions: pybind11 writes argument types into each function's
// signature text, and a class not yet registered appears there under its C++ name. The properties
// hand out fresh Python lists, so changing one does not change the Routing.
void AddRoutingClass(py::module_& module) {
    py::class_<RoutingObject>(module, "Routing", R"doc(
A shop's routing sheet, read by :func:`read_routing`: machines and parts by name, each part's volume
(parts per period) and the machines its operations visit in order, and what a second machine costs.

Machines and parts are numbered from 1 in the order they first appear in the sheet:
``machine_names[k - 1]`` names machine ``k``. Every function that takes a matrix takes a Routing as
its 0/1 matrix (``matrix``); :func:`evaluate` then adds the flow measures and the names.
)doc")
        .def_property_readonly(
            "machine_names", [](const RoutingObject& r) { return r.routing.machineNames; },
            "Machine names; machine k is machine_names[k - 1].")
        .def_property_readonly(
            "part_names", [](const RoutingObject& r) { return r.routing.partNames; },
            "Part names; part k is part_names[k - 1].")
        .def_property_readonly(
            "volumes", [](const RoutingObject& r) { return r.routing.volumes; }, "Each part's volume.")
        .def_property_readonly(
            "sequences", [](const RoutingObject& r) { return r.routing.sequences; },
            "Each part's machine numbers (from 1) in operation order.")
        .def_property_readonly(
            "machine_costs",
            [](const RoutingObject& r) -> py::object {
                // Costs and copy limits share the HasCosts test, so a caller sees both or neither.
                // None keeps "no machine sheet" apart from a real list.
                if (!r.routing.HasCosts()) return py::none();
                return py::cast(r.routing.machineCosts);
            },
            "What a second machine of each kind costs (None without a machine sheet).")
        .def_property_readonly(
            "max_copies",
            [](const RoutingObject& r) -> py::object {
                if (!r.routing.HasCosts()) return py::none();
                return py::cast(r.routing.maxCopies);
            },
            "The most machines of each kind a design may hold, 0 for no bound (None without a machine "
            "sheet).")
        .def_property_readonly(
            "times",
            [](const RoutingObject& r) -> py::object {
                // The optional columns are told apart by emptiness: an empty vector means the
                // sheet had no such data and becomes None, not an empty list.
                if (r.routing.times.empty()) return py::none();
                return py::cast(r.routing.times);
            },
            "Hours one unit takes in each operation, aligned with sequences (None without a time column).")
        .def_property_readonly(
            "setups",
            [](const RoutingObject& r) -> py::object {
                if (r.routing.setups.empty()) return py::none();
                return py::cast(r.routing.setups);
            },
            "Set-up hours per period of each operation, aligned with sequences (None without times).")
        .def_property_readonly(
            "machine_hours",
            [](const RoutingObject& r) -> py::object {
                if (r.routing.machineHours.empty()) return py::none();
                return py::cast(r.routing.machineHours);
            },
            "Available hours per period of one machine of each kind (None without an hours column).")
        .def_property_readonly(
            "machines_owned",
            [](const RoutingObject& r) -> py::object {
                if (r.routing.owned.empty()) return py::none();
                return py::cast(r.routing.owned);
            },
            "Machines of each kind the shop owns (the machine sheet's copies; None without that column, "
            "which means 1 each).")
        .def_property_readonly(
            "matrix", [](const RoutingObject& r) { return ArrayFromMatrix(MatrixOfRouting(r.routing)); },
            "The 0/1 matrix: one row per part, one column per machine.")
        .def("__repr__", &Repr)
        .def(
            "__eq__",
            [](const RoutingObject& a, const py::object& b) -> py::object {
                // NotImplemented, rather than False, lets Python try the other operand's __eq__
                // before it falls back to identity.
                if (!py::isinstance<RoutingObject>(b))
                    return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                return py::bool_(a.routing == b.cast<const RoutingObject&>().routing);
            },
            py::is_operator(), "Routings are equal when every name, volume, sequence and cost is.")
        .def(py::pickle(&RoutingState, &RoutingFromState));
}

// The source is bound as a plain object, since one argument takes either a path or a DataFrame;
// ReadRouting does the sorting out and raises the TypeErrors itself.
void AddRoutingFunctions(py::module_& m) {
    m.def("read_routing", &ReadRouting, py::arg("source"), py::arg("machine_sheet") = py::none(), R"doc(
Reads a routing sheet (CSV: part,machine[,operation][,volume] rows or part,volume,route rows, an
optional operation columns time and setup, an optional machine sheet
machine,cost[,max_copies][,copies][,hours]) into a Routing.

source: the sheet's file, or a pandas DataFrame with the same columns (the same names and checks;
missing values as empty fields), with the machine sheet as a second DataFrame (machine_sheet=).
Raises FileNotFoundError for a missing file and ValueError naming the file, line and column of the
first fault, or for a DataFrame its row label ("routing frame row 3: ...").
)doc");
    m.def("write_routing", &WriteRouting, py::arg("path"), py::arg("routing"), R"doc(
Saves a Routing as a routing sheet (part,machine,operation,volume rows and its machine sheet) that
read_routing reads back as the same Routing; whole through a temporary file or not at all (OSError).
)doc");
    m.def("flow", &Flow, py::arg("routing"), py::arg("solution"), R"doc(
The material flow of a solution of the routing as a dict (the keys cellform-cli evaluate adds for a
routing): intercell_moves and moves (weighted by volume), inside_moves_share and weighted_efficacy
(percent), cell_flow (per cell its machines, parts, internal_moves, moves_in, moves_out) and flow
(flow[a][b]: moves from cell a + 1 to cell b + 1).
)doc");
}

}  // namespace cellform::python
