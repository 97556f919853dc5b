// The Start method.
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arguments.h"
#include "array_matrix.h"
#include "bindings.h"
#include "session/option_values.h"
#include "start/solve_result.h"
#include "start/solve_session.h"
#include "temporary_folder.h"

namespace cellform::python {

namespace py = pybind11;
namespace fs = std::filesystem;

namespace {

// A text of the result as Python's str: bytes that are not UTF-8 (a file name's, in a message) become
// U+FFFD, as in the command line's JSON.
py::str Text(const std::string& text) {
    // Only the bytes' encoding is forgiven: with "replace" a malformed byte does not fail, so null
    // means another Python error, such as no memory. Passing the size keeps text after an embedded
    // zero byte.
    PyObject* decoded = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
    if (decoded == nullptr) throw py::error_already_set();
    // The decoder returns a new reference, which the str takes over; borrowing it instead would
    // leak one object per text.
    return py::reinterpret_steal<py::str>(decoded);
}

// Converts text by text through Text, because pybind11's own conversion of a std::string raises on
// bytes that are not UTF-8.
py::list Texts(const std::vector<std::string>& texts) {
    py::list list;
    for (const std::string& text : texts)
        list.append(Text(text));
    return list;
}

// Cells takes the column first and the row second, while the list is built row by row, so the two
// indices look swapped but are not.
py::list GridRows(const Table& grid) {
    py::list rows;
    for (int row = 0; row < grid.RowCount(); ++row) {
        py::list cells;
        for (int col = 0; col < grid.ColCount(); ++col)
            cells.append(Text(grid.Cells(col, row)));
        rows.append(std::move(cells));
    }
    return rows;
}

// The result as the dict of cellform-cli solve --json: the same keys, in the same order.
py::dict ResultDict(const start::SolveResult& r) {
    // A Python dict keeps insertion order, so moving an assignment below moves its key in the
    // result.
    py::dict d;
    d["status"] = Text(r.status);
    d["message"] = Text(r.message);
    d["cause"] = Text(r.cause);
    d["seed"] = r.seed;
    d["threshold_line"] = Text(r.thresholdLine);
    d["initial_families"] = Texts(r.initialFamilies);
    d["initial_cells"] = Texts(r.initialCells);
    d["initial_efficacy"] = Text(r.initialEfficacy);
    d["final_efficacy"] = Text(r.finalEfficacy);
    d["best_families"] = r.bestFamilies;
    d["best_cells"] = r.bestCells;
    // Either list being filled adds both keys, so one of them can hold an empty list.
    if (!r.machineNames.empty() || !r.partNames.empty()) {  // a Routing's names, as the JSON has them
        d["machine_names"] = Texts(r.machineNames);
        d["part_names"] = Texts(r.partNames);
    }
    d["final_part_lines"] = Texts(r.finalPartLines);
    d["final_cell_lines"] = Texts(r.finalCellLines);
    d["gridfinal"] = GridRows(r.gridFinal);
    d["cycles"] = r.cycles;
    d["evaluations"] = r.evaluations;
    d["elapsed_ms"] = r.elapsedMs;
    d["log"] = Texts(r.log);
    return d;
}

// Reads every Python argument into C++ values first, then builds the session, raises its warnings,
// runs it without the GIL and turns the outcome into a dict. Nothing between the release and its
// end may touch a Python object.
py::dict Solve(const py::handle& matrix, const py::object& thresholds, const py::object& capacity,
               const py::object& tenure, const py::object& iterations, const py::object& seed,
               const std::optional<fs::path>& logFile) {
    const MatrixData data = MatrixFromArray(matrix);
    start::SolveSettings settings;
    // A str is iterable too, so it is tested first: '0.5' stays one threshold instead of becoming
    // '0', '.' and '5'. A bare 0.5 is not iterable and takes the same branch.
    if (py::isinstance<py::str>(thresholds) || !py::isinstance<py::iterable>(thresholds)) {
        settings.thresholds.push_back(TypedText(thresholds));
    } else {
        for (const py::handle& threshold : thresholds)
            settings.thresholds.push_back(TypedText(threshold));
    }
    settings.capacity = TypedText(capacity);
    settings.tenure = TypedText(tenure);
    settings.iterations = TypedText(iterations);
    // As cellform-cli solve --seed: the generator's 32-bit seed.
    settings.seed = seed.is_none()
                        ? start::CalendarSeed()
                        : static_cast<std::int64_t>(WholeArgument("seed", seed, 0, session::kMaxStartSeed));
    // Without a log file the log is saved in a folder of its own that is removed afterwards; its
    // lines are in the result either way.
    std::optional<TemporaryFolder> scratch;
    // The scratch folder is declared ahead of the session and so destroyed after it, on an
    // exception as well: the log's path stays valid for as long as the session exists.
    if (logFile) {
        settings.logFilePath = logFile->string();
    } else {
        // Built in place, since a TemporaryFolder cannot be copied.
        scratch.emplace();
        settings.logFilePath = (scratch->Path() / "log.txt").string();
    }
    const auto session = std::make_unique<start::Session>(data, settings);
    // PyErr_WarnEx returns nonzero when the caller's warning filter turns the warning into an
    // exception. That exception is passed on here, before the run has started.
    for (const std::string& warning : session->Warnings())
        if (PyErr_WarnEx(PyExc_UserWarning, warning.c_str(), 1) != 0) throw py::error_already_set();
    RunOutcome outcome;
    {
        // The inner block ends the release, so the GIL is held again, even after an exception,
        // before ResultDict makes Python objects. The outcome is declared outside the block to
        // outlast it.
        py::gil_scoped_release release;
        outcome = start::RunStart(*session);
    }
    return ResultDict(start::SolveResultOf(*session, outcome));
}

}  // namespace

void AddSolveFunction(py::module_& m) {
    // The default numbers become Python objects when the function is defined and go through
    // TypedText like a caller's own, so defaults and arguments share one path.
    m.def("solve", &Solve, py::arg("matrix"), py::arg("thresholds"), py::arg("capacity") = 5,
          py::arg("tenure") = 3, py::arg("iterations") = 10, py::arg("seed") = py::none(),
          py::arg("log_file") = py::none(), R"doc(
Runs the Start method (initial families and cells from ranked part similarities, then the tabu search
of machine and part relocations) as the window and ``cellform-cli solve`` run it, and returns the dict
of ``cellform-cli solve --json``: status ('ok' or why the run stopped), message, seed, threshold_line,
initial_families, initial_cells, initial_efficacy, final_efficacy, best_families, best_cells,
final_part_lines, final_cell_lines, gridfinal, cycles, evaluations, elapsed_ms and log.

thresholds: one product threshold or a list of them, each as typed into ADD (such as 0.5 or '0.5').
capacity, tenure, iterations: the three search parameters, as typed into their fields.
seed: seed of the generator, 0 to 2**32 - 1 (default: the calendar time in seconds).
log_file: where the evolution log is saved (Big5 text); by default it is not kept.
Refused input raises ValueError with cellform-cli's message; each ignored threshold text gives one
UserWarning saying how often it was ignored.
)doc");
}

}  // namespace cellform::python
