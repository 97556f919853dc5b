// The cellform Python module: matrix and solution files, efficacy and the other measures, the
// optimiser, the Start method and block pictures, on numpy arrays with one row per part and one
// column per machine.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "array_matrix.h"
#include "cellform_version.h"
#include "cli/cli_common.h"
#include "cli/constraint_options.h"
#include "cli/evaluate_report.h"
#include "cli/option_values.h"
#include "cli/prove_run.h"
#include "cli/result_files.h"
#include "interruptible_run.h"
#include "io/solution_file.h"
#include "json_object.h"
#include "model/grouping_measures.h"
#include "optimize/optimize.h"
#include "python_errors.h"
#include "render/picture_format.h"
#include "solution_object.h"
#include "temporary_folder.h"
#include "ui/form/clocks.h"

namespace cellform::python {

namespace py = pybind11;
namespace fs = std::filesystem;

namespace {

constexpr double kDefaultTimeLimitSeconds = 1.0;

// A file that cannot be read, or one that is malformed: FileNotFoundError for a missing file (as
// open() raises it), ValueError with the message cellform-cli prints for every other fault.
template <class Read>
auto ReadInput(const fs::path& path, Read read) {
    std::error_code ec;
    if (!fs::exists(path, ec) && !ec) RaiseFileNotFound(path.string());
    try {
        return read(path.string());
    } catch (const FileError& e) {
        RaiseValueError(e.what());
    }
}

// Writes through the function; a file that cannot be written raises OSError with its reason.
template <class Write>
void WriteOutput(Write write) {
    try {
        write();
    } catch (const std::runtime_error& e) {
        RaiseOSError(e.what());
    }
}

BitMatrix BitsFromPython(const py::handle& matrix) {
    return BitsOf(MatrixFromArray(matrix));
}

Grouping ValidGrouping(const BitMatrix& bits, const py::handle& solution) {
    Grouping grouping = GroupingFromPython(solution);
    RequireSolutionOf(bits, grouping);
    return grouping;
}

py::array_t<std::uint8_t> ReadMatrix(const fs::path& path, const std::string& format) {
    if (format != "auto" && format != "list" && format != "grid")
        RaiseValueError("format must be 'auto', 'list' or 'grid', not '" + cli::Abbreviated(format) + "'");
    const MatrixFormat chosen = cli::FormatFromName(format);
    return ArrayFromMatrix(
        ReadInput(path, [chosen](const std::string& p) { return ReadMatrixFile(p, chosen); }));
}

void WriteMatrix(const fs::path& path, const py::handle& matrix, const std::string& comment) {
    const MatrixData data = MatrixFromArray(matrix);
    WriteOutput([&] { WriteMatrixFile(path.string(), data, comment); });
}

SolutionObject ReadSolution(const fs::path& path) {
    SolutionObject solution;
    solution.grouping = ReadInput(path, [](const std::string& p) { return ReadSolutionFile(p); }).grouping;
    return solution;
}

void WriteSolution(const fs::path& path, const py::handle& solution, const std::string& comment) {
    const Grouping grouping = GroupingFromPython(solution);
    const SolutionObject* made =
        py::isinstance<SolutionObject>(solution) ? &solution.cast<const SolutionObject&>() : nullptr;
    if (made != nullptr && made->matrix != nullptr)
        RequireSolutionOf(*made->matrix, grouping);
    else
        RequireSolutionOfSomeMatrix(grouping);
    WriteOutput([&] { WriteSolutionFile(path.string(), grouping, comment); });
}

double Efficacy(const py::handle& matrix, const py::handle& solution) {
    const BitMatrix bits = BitsFromPython(matrix);
    return MeasureGrouping(bits, ValidGrouping(bits, solution)).efficacyPercent;
}

py::object Evaluate(const py::handle& matrix, const py::handle& solution, double q) {
    if (!(q >= 0.0 && q <= 1.0)) RaiseValueError("q must be a number from 0 to 1");
    const BitMatrix bits = BitsFromPython(matrix);
    return ToPython(cli::EvaluateJson(cli::EvaluateGrouping(bits, GroupingFromPython(solution), {}, q)));
}

void Picture(const py::handle& matrix, const py::handle& solution, const fs::path& path) {
    const BitMatrix bits = BitsFromPython(matrix);
    const Grouping grouping = ValidGrouping(bits, solution);
    const std::optional<render::PictureFormat> format = render::PictureFormatOf(path.string());
    if (!format) RaiseValueError("picture '" + path.string() + "': the name must end in .svg or .png");
#if !CELLFORM_PNG_PICTURES
    if (*format == render::PictureFormat::Png)
        RaiseValueError("picture '" + path.string() + "': this build writes SVG pictures only");
#endif
    WriteOutput([&] { cli::WritePicture(path.string(), bits, grouping); });
}

// A pair of the together= or apart= arguments: "M1,M7" or a pair of names ("M1", "M7").
std::string PairArgument(const std::string& key, const py::handle& item) {
    if (py::isinstance<py::str>(item)) return py::cast<std::string>(item);
    if (py::isinstance<py::sequence>(item) && py::len(item) == 2) {
        const py::sequence names = py::reinterpret_borrow<py::sequence>(item);
        if (py::isinstance<py::str>(names[0]) && py::isinstance<py::str>(names[1]))
            return py::cast<std::string>(names[0]) + "," + py::cast<std::string>(names[1]);
    }
    throw py::type_error(key + " takes pairs such as 'M1,M7' or ('M1', 'M7'), or a list of them");
}

// The constraint keyword arguments of optimize, read by the command line's reader of its options.
cli::ConstraintOptions ConstraintArguments(const py::kwargs& kwargs) {
    cli::ConstraintOptions options;
    for (const auto& [keyObject, value] : kwargs) {
        const std::string key = py::str(keyObject);
        if (key == "residual") {
            if (!py::isinstance<py::bool_>(value)) throw py::type_error("residual must be True or False");
            options.residual = value.cast<bool>();
            continue;
        }
        if (key == "together" || key == "apart") {
            std::vector<std::string>& pairs = key == "together" ? options.together : options.apart;
            // One pair given alone, or a list of pairs.
            const bool onePair = py::isinstance<py::str>(value) ||
                                 (py::isinstance<py::tuple>(value) && py::len(value) == 2 &&
                                  py::isinstance<py::str>(py::reinterpret_borrow<py::tuple>(value)[0]));
            if (onePair) {
                pairs.push_back(PairArgument(key, value));
            } else if (py::isinstance<py::iterable>(value)) {
                for (const py::handle& item : value)
                    pairs.push_back(PairArgument(key, item));
            } else {
                throw py::type_error(key + " takes pairs such as 'M1,M7' or ('M1', 'M7'), or a list of them");
            }
            continue;
        }
        const auto bound = std::find_if(std::begin(cli::kBoundOptions), std::end(cli::kBoundOptions),
                                        [&](const cli::BoundOption& b) { return key == b.key; });
        if (bound == std::end(cli::kBoundOptions))
            throw py::type_error("optimize() got an unexpected keyword argument '" + key + "'");
        if (value.is_none()) continue;
        if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value))
            throw py::type_error(key + " must be a whole number");
        int overflow = 0;
        const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
        // A number beyond long long is out of range as much as any above the largest matrix.
        options.*bound->field = overflow != 0 ? std::numeric_limits<long long>::max() : number;
    }
    return options;
}

// A number argument as its decimal text, for the command line's reader of the same option: a
// Python int (or any integer type numpy has), or for a decimal also a float. True and False are no
// numbers here; other types raise TypeError.
std::string NumberText(const char* name, const py::handle& value, bool whole) {
    if (!py::isinstance<py::bool_>(value)) {
        if (PyIndex_Check(value.ptr()) != 0) {
            const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
            if (!index) throw py::error_already_set();
            return py::str(index);
        }
        if (!whole && (PyFloat_Check(value.ptr()) != 0 || py::hasattr(value, "__float__")))
            return py::str(py::float_(py::reinterpret_borrow<py::object>(value)));
    }
    throw py::type_error(std::string(name) + (whole ? " must be a whole number" : " must be a number"));
}

// The option readers of the command line, with the argument's name in their messages.
std::uint64_t WholeArgument(const char* name, const py::handle& value, std::uint64_t min, std::uint64_t max) {
    const std::string text = NumberText(name, value, true);
    try {
        return cli::WholeOption(name, text, min, max);
    } catch (const cli::InputError& e) {
        RaiseValueError(e.what());
    }
}

double DecimalArgument(const char* name, const py::handle& value, double min, double max) {
    const std::string text = NumberText(name, value, false);
    try {
        return cli::DecimalOption(name, text, min, max);
    } catch (const cli::InputError& e) {
        RaiseValueError(e.what());
    }
}

SolutionObject Optimize(const py::handle& matrix, const py::object& timeLimit, const py::object& seed,
                        const py::object& threads, const py::object& maxIterations,
                        const py::kwargs& kwargs) {
    optimize::Constraints constraints;
    try {
        constraints = cli::ConstraintsFrom(ConstraintArguments(kwargs), cli::OptionNames::Python);
    } catch (const cli::InputError& e) {
        RaiseValueError(e.what());
    }
    // The values cellform-cli optimize accepts for --max-iterations, --time-limit, --seed and
    // --threads, refused with its reasons.
    const auto iterations =
        maxIterations.is_none()
            ? 0LL
            : static_cast<long long>(
                  WholeArgument("max_iterations", maxIterations, 0, std::numeric_limits<long long>::max()));
    // As cellform-cli: max_iterations alone runs without a time limit, so that the result depends on
    // nothing but the seed and the thread count; a time limit of 0 means none.
    const double seconds = !timeLimit.is_none()
                               ? DecimalArgument("time_limit", timeLimit, 0.0, optimize::kMaxTimeLimitSeconds)
                           : iterations > 0 ? 0.0
                                            : kDefaultTimeLimitSeconds;
    if (seconds <= 0.0 && iterations == 0) RaiseValueError("time_limit 0 (no limit) needs max_iterations");
    const std::uint64_t seedValue = WholeArgument("seed", seed, 0, std::numeric_limits<std::uint64_t>::max());
    const auto threadCount = static_cast<int>(WholeArgument("threads", threads, 0, optimize::kMaxThreads));

    auto bits = std::make_shared<const BitMatrix>(BitsFromPython(matrix));
    optimize::OptimizeOptions options;
    options.timeLimitSeconds = seconds;
    options.maxIterations = iterations;
    options.seed = seedValue;
    options.threads = threadCount;
    options.constraints = constraints;
    optimize::OptimizeResult result;
    RunInterruptibly([&](const std::atomic<bool>& cancel) {
        options.cancel = &cancel;
        result = optimize::Optimize(*bits, options);
    });
    // Constraints no grouping of this matrix can keep are refused before the search, with the
    // optimiser's message naming the constraint; a set the search could not decide in time is no
    // fault of the input.
    if (result.feasibility.Impossible()) RaiseValueError(result.feasibility.message);
    if (!result.feasibility.Ok()) RaiseRuntimeError(result.feasibility.message);

    SolutionObject solution;
    solution.grouping = Grouping{std::move(result.best.cells), std::move(result.best.families)};
    solution.efficacy = result.efficacy;
    solution.efficacyText = EfficacyText(result.ratio.num, result.ratio.den);
    solution.timeToBestSeconds = result.timeToBestMs / 1000.0;
    solution.elapsedSeconds = result.elapsedMs / 1000.0;
    solution.iterations = result.iterations;
    solution.seed = result.seed;
    solution.threads = result.threads;
    solution.constraints = constraints;
    solution.matrix = std::move(bits);
    return solution;
}

// The proof as a dict with the keys of cellform-cli prove --json, and the final grouping as a Solution
// under "solution".
py::object Prove(const py::handle& matrix, const py::object& solution, bool residual, const py::object& timeLimit,
                 const py::object& threads) {
    cli::ProveRequest request;
    request.residual = residual;
    request.threads = static_cast<int>(WholeArgument("threads", threads, 1, optimize::kMaxThreads));
    try {
        request.timeLimitSeconds = cli::ProofTimeLimit("time_limit", NumberText("time_limit", timeLimit, false));
    } catch (const cli::InputError& e) {
        RaiseValueError(e.what());
    }
    auto bits = std::make_shared<const BitMatrix>(BitsFromPython(matrix));
    std::optional<Grouping> start;
    if (!solution.is_none()) start = GroupingFromPython(solution);
    try {
        cli::CheckProofSize(*bits);
        if (start) cli::CheckProofStart(*bits, *start, {}, "solution", residual, "residual=True");
    } catch (const cli::InputError& e) {
        throw py::value_error(e.what());
    }
    cli::ProveReport report;
    RunInterruptibly([&](const std::atomic<bool>& cancel) { report = cli::RunProve(*bits, start, request, &cancel); });
    py::dict result = ToPython(cli::ProveJson(report, residual)).cast<py::dict>();
    SolutionObject best;
    best.grouping = report.result.best;
    best.efficacy = report.result.efficacy;
    best.efficacyText = report.efficacyText;
    best.matrix = std::move(bits);
    result["solution"] = py::cast(std::move(best));
    return result;
}

// A threshold or parameter as it would be typed into its field.
std::string TypedText(const py::handle& value) {
    return py::str(value);
}

py::object Solve(const py::handle& matrix, const py::object& thresholds, const py::object& capacity,
                 const py::object& tenure, const py::object& iterations, const py::object& seed,
                 const std::optional<fs::path>& logFile) {
    const MatrixData data = MatrixFromArray(matrix);
    cli::SolveSettings settings;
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
                        ? SystemClocks().calendarSeconds()
                        : static_cast<std::int64_t>(WholeArgument("seed", seed, 0, cli::kMaxStartSeed));
    // Without a log file the log is saved in a folder of its own that is removed afterwards; its
    // lines are in the result either way.
    std::optional<TemporaryFolder> scratch;
    if (logFile) {
        settings.logFilePath = logFile->string();
    } else {
        scratch.emplace();
        settings.logFilePath = (scratch->Path() / "log.txt").string();
    }
    std::unique_ptr<cli::Session> session;
    try {
        session = std::make_unique<cli::Session>(data, settings);
    } catch (const cli::InputError& e) {
        RaiseValueError(e.what());
    }
    for (const std::string& warning : session->Warnings())
        if (PyErr_WarnEx(PyExc_UserWarning, warning.c_str(), 1) != 0) throw py::error_already_set();
    RunOutcome outcome;
    {
        py::gil_scoped_release release;
        outcome = cli::RunStart(*session);
    }
    // The command line's JSON text, read back: the same keys and values by the same code.
    std::ostringstream json;
    cli::WriteSolveJson(json, *session, outcome);
    return ToPython(nlohmann::ordered_json::parse(json.str()));
}

}  // namespace

}  // namespace cellform::python

PYBIND11_MODULE(cellform, m) {
    using namespace cellform;
    using namespace cellform::python;
    namespace py = pybind11;

    m.doc() = R"doc(
Cell formation for group technology: group the machines of a shop into cells and the parts into
families so that each family is made in its own cell, measured by grouping efficacy.

Matrices are numpy arrays of 0 and 1 with one row per part and one column per machine (2 to 2000 of
each); machine and part numbers in solutions start at 1 (machine m is column m - 1). Bad input raises
ValueError with the message cellform-cli prints for it.
)doc";
    m.attr("__version__") = kVersion;

    AddSolutionClass(m);

    m.def("read_matrix", &ReadMatrix, py::arg("path"), py::arg("format") = "auto", R"doc(
Reads a matrix file (list or grid format, recognised from the first data line unless format is
'list' or 'grid') into a uint8 array of 0 and 1: one row per part, one column per machine.

Raises FileNotFoundError for a missing file and ValueError naming the file and line of the first fault.
)doc");
    m.def("write_matrix", &WriteMatrix, py::arg("path"), py::arg("matrix"), py::arg("comment") = "",
          R"doc(
Saves a matrix (array of 0 and 1, parts as rows, machines as columns) in the list format with one
'#' comment line. The file is written whole through a temporary file or not at all (OSError).
)doc");
    m.def("read_solution", &ReadSolution, py::arg("path"), R"doc(
Reads a solution file (one cell per line: machine numbers, ' - ', part numbers) into a Solution.
Whether it fits a matrix is checked by the functions that take both.
)doc");
    m.def("write_solution", &WriteSolution, py::arg("path"), py::arg("solution"), py::arg("comment") = "",
          R"doc(
Saves a Solution or a pair (cells, families) as a solution file, whole or not at all. The solution
must be a partition of its matrix (for one made by optimize) or of machines and parts 1 to the largest
numbers it names; otherwise ValueError names the first fault.
)doc");
    m.def("efficacy", &Efficacy, py::arg("matrix"), py::arg("solution"), R"doc(
Grouping efficacy in percent, exact: (ones - exceptional elements) / (ones + voids) * 100.

The solution (a Solution or a pair (cells, families)) must hold every machine and part of the matrix
exactly once; residual cells (one side empty) are allowed. Otherwise ValueError names the first fault.
)doc");
    m.def("evaluate", &Evaluate, py::arg("matrix"), py::arg("solution"),
          py::arg("q") = kDefaultEfficiencyWeight, R"doc(
The report of ``cellform-cli evaluate --json`` as a dict: valid, variant ('no_residual' or
'residual'), efficacy (text), efficacy_exact, grouping_efficiency (weight q), group_capability_index,
ones_inside, exceptional, voids, cells, fault_count and faults (one text each). For a solution that
does not fit the matrix, valid is False, fault_count counts every fault, faults lists the first 100 and
the measures are None.
)doc");
    m.def("optimize", &Optimize, py::arg("matrix"), py::arg("time_limit") = py::none(), py::arg("seed") = 1,
          py::arg("threads") = 0, py::arg("max_iterations") = py::none(), R"doc(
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

The GIL is released while the search runs; Ctrl-C stops it and raises KeyboardInterrupt.
)doc");
    m.def("prove", &Prove, py::arg("matrix"), py::arg("solution") = py::none(), py::arg("residual") = false,
          py::arg("time_limit") = py::float_(cli::kDefaultProveTimeLimitSeconds), py::arg("threads") = 1, R"doc(
Proves a grouping optimal, or bounds the highest efficacy any grouping can have (a mixed-integer
program on COIN-OR CBC). Without a solution it first runs the optimiser for a short time. residual
allows cells with machines only or parts only. Returns a dict with the keys of `cellform-cli prove
--json` ("status" is "optimal" or "bounded", "upper_bound" and "gap" in percent and points) and the
final grouping as a Solution under "solution". Ctrl-C stops the proof and raises KeyboardInterrupt.
)doc");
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
    m.def("picture", &Picture, py::arg("matrix"), py::arg("solution"), py::arg("path"), R"doc(
Writes the block-diagonal picture of a solution of the matrix, as SVG or PNG by the file name's
extension, whole or not at all.
)doc");
}
