// Sweeps of the Start method over threshold sets and seeds.
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "arguments.h"
#include "array_matrix.h"
#include "bindings.h"
#include "interruptible_run.h"
#include "json_object.h"
#include "python_errors.h"
#include "result_record.h"
#include "session/input_error.h"
#include "session/option_values.h"
#include "solution_object.h"
#include "start/run_status.h"
#include "start/solve_result.h"
#include "start/sweep_report.h"
#include "start/sweep_run.h"

namespace cellform::python {

namespace py = pybind11;

namespace {

// Every run's result is kept until the result is made, so a sweep is bounded as the command line's.
constexpr std::size_t kMaxSweepRuns = 1000000;

// Adds no fields to ResultRecord; being a type of its own lets pybind11 register it as a Python
// class of its own.
struct SweepResultObject : ResultRecord {};

// The names must match the keys Sweep writes into result.values. The closing list repeats some of
// them, leaving out seeds, runs, sets and solution, so a renamed field may need changing in both
// lists and in Sweep.
const RecordShape kSweepShape{
    "SweepResult",
    {
        {"machines", "Machines of the matrix."},
        {"parts", "Parts of the matrix."},
        {"seeds", "The seeds each threshold set ran with."},
        {"completed", "Runs that completed."},
        {"stopped", "Runs that stopped at one of Start's checks."},
        {"runs",
         "Every run: thresholds, seed, status, final_efficacy (the run's final efficacy text), cycles, "
         "evaluations."},
        {"sets",
         "Per threshold set: thresholds, runs, completed, stopped (by status), best_efficacy and best_seed."},
        {"best_thresholds", "Thresholds of the best completed run (None if none completed)."},
        {"best_seed", "Seed of the best completed run."},
        {"best_efficacy_text", "Final efficacy of the best completed run, such as '82.35'."},
        {"solution", "The best completed run's grouping, a Solution of the matrix (None if none completed)."},
    },
    {"machines", "parts", "completed", "stopped", "best_thresholds", "best_seed", "best_efficacy_text"}};

// Each element of a list is a set of its own: [0.3, 0.7] gives two sets of one threshold, while
// [[0.3, 0.7]] gives one set of two. None takes the default sets, and a str is parsed whole as the
// command line's text.
std::vector<std::vector<std::string>> ThresholdSets(const py::object& thresholds) {
    if (thresholds.is_none()) return start::DefaultThresholdSets();
    if (py::isinstance<py::str>(thresholds)) return start::ParseThresholdSets(thresholds.cast<std::string>());
    std::vector<std::vector<std::string>> sets;
    for (const py::handle& set : thresholds) {
        // The reference stays valid because nothing else is added to sets until the next turn of
        // the loop.
        std::vector<std::string>& texts = sets.emplace_back();
        // As a str is iterable, it is tested first, so that '0.5' is one threshold and not three
        // characters.
        if (py::isinstance<py::str>(set) || !py::isinstance<py::iterable>(set)) {
            texts.push_back(TypedText(set));
        } else {
            for (const py::handle& threshold : set)
                texts.push_back(TypedText(threshold));
        }
        // The set is already in the list, so the size is its number counted from 1.
        if (texts.empty()) RaiseValueError("thresholds: set " + std::to_string(sets.size()) + " is empty");
    }
    if (sets.empty()) RaiseValueError("thresholds: no threshold set");
    return sets;
}

// A number is a count and a list holds the seeds themselves: 3 gives seeds 1, 2 and 3, but [3]
// gives seed 3 alone. Listed seeds keep their order and duplicates, and may be 0, which a count
// may not.
std::vector<std::int64_t> Seeds(const py::object& seeds) {
    std::vector<std::int64_t> list;
    if (py::isinstance<py::iterable>(seeds)) {
        for (const py::handle& seed : seeds)
            list.push_back(
                static_cast<std::int64_t>(WholeArgument("seeds", seed, 0, session::kMaxStartSeed)));
        if (list.empty()) RaiseValueError("seeds: no seed");
        return list;
    }
    // The count is bounded before the loop, so a huge number is refused instead of filling memory.
    const std::uint64_t count = WholeArgument("seeds", seeds, 1, kMaxSweepRuns);
    for (std::uint64_t s = 1; s <= count; ++s)
        list.push_back(static_cast<std::int64_t>(s));
    return list;
}

// Collects the plan from the Python arguments, checks it, runs it on worker threads and then
// builds two views of the outcome: the legacy dict and the record's values. Every refusal of an
// argument comes before the first run.
SweepResultObject Sweep(const py::handle& matrix, const py::object& thresholds, const py::object& seeds,
                        const py::object& capacity, const py::object& tenure, const py::object& iterations,
                        const py::object& threads) {
    start::SweepPlan plan;
    plan.matrix = MatrixFromArray(matrix);
    plan.sets = ThresholdSets(thresholds);
    plan.seeds = Seeds(seeds);
    plan.settings.capacity = TypedText(capacity);
    plan.settings.tenure = TypedText(tenure);
    plan.settings.iterations = TypedText(iterations);
    // Nothing below reads a log, and the results of up to a million runs are held at once.
    plan.settings.keepLog = false;
    plan.settings.keepLogLines = false;
    // Each list can be within bounds while the product is not: 2 sets with 500000 seeds are just
    // allowed, with 500001 they are refused.
    if (plan.sets.size() * plan.seeds.size() > kMaxSweepRuns)
        RaiseValueError(std::to_string(plan.sets.size()) + " threshold sets x " +
                        std::to_string(plan.seeds.size()) + " seeds is more than " +
                        std::to_string(kMaxSweepRuns) + " runs");
    int workers = threads.is_none()
                      ? start::DefaultSweepThreads()
                      : static_cast<int>(WholeArgument("threads", threads, 1, session::kMaxThreads));
    // Where the caller's filter makes warnings errors, the sweep ends here, before any run.
    for (const std::string& warning : start::CheckSweep(plan))
        if (PyErr_WarnEx(PyExc_UserWarning, warning.c_str(), 1) != 0) throw py::error_already_set();
    const std::size_t total = plan.sets.size() * plan.seeds.size();
    // No more workers than runs: 8 threads for 2 sets and 3 seeds become 6. The minimum is taken
    // as size_t, so the total is narrowed only once it is small enough for an int.
    workers = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(workers), total));

    std::vector<start::SweepRun> runs;
    // The work runs without the GIL, so the lambda must use C++ values only. It stores into a
    // variable declared outside, where the results remain for the summaries.
    RunInterruptibly(
        [&](const std::atomic<bool>& cancel) { runs = start::RunSweep(plan, workers, {}, &cancel); });
    const std::vector<start::SetSummary> sets = start::SummariseSets(plan, runs);
    const std::size_t best = start::BestRun(runs);

    SweepResultObject result;
    result.legacy = ToPython(start::SweepJson(plan, runs, sets, best)).cast<py::dict>();
    py::dict& v = result.values;
    v["machines"] = plan.matrix.machines;
    v["parts"] = plan.matrix.parts;
    v["seeds"] = py::cast(plan.seeds);
    py::list runList;
    int completed = 0;
    for (const start::SweepRun& run : runs) {
        // Entries that did not run are left out of the list and of both counts.
        if (!run.ran) continue;
        if (run.status == RunStatus::Completed) ++completed;
        py::dict item;
        item["thresholds"] = start::SetText(plan.sets[run.set]);
        item["seed"] = run.seed;
        item["status"] = start::StatusName(run.status);
        item["final_efficacy"] = run.finalEfficacy;
        item["cycles"] = run.stats.cycles;
        item["evaluations"] = run.stats.evaluations;
        runList.append(item);
    }
    v["completed"] = completed;
    // The list holds just the runs that ran, so completed and stopped add up to its length: 6
    // listed with 4 completed leaves 2 stopped.
    v["stopped"] = static_cast<int>(py::len(runList)) - completed;
    v["runs"] = runList;
    // This is the same Python list as in the legacy dict, not a copy, so a change through one
    // shows in the other.
    v["sets"] = result.legacy["sets"];
    // kNoRun is not an index, so this must return before runs[best] is read. The four keys are
    // still set, to None, so that each field of the shape has a value.
    if (best == start::SetSummary::kNoRun) {
        for (const char* key : {"best_thresholds", "best_seed", "best_efficacy_text", "solution"})
            v[key] = py::none();
        return result;
    }
    // The index is into runs, not runList, whose positions shift when entries are left out.
    const start::SweepRun& run = runs[best];
    v["best_thresholds"] = start::SetText(plan.sets[run.set]);
    v["best_seed"] = run.seed;
    v["best_efficacy_text"] = run.finalEfficacy;
    SolutionObject solution;
    // Cells come first, then families; both come from GroupArrays, so swapping them could go
    // unnoticed by the compiler.
    solution.grouping = Grouping{start::GroupArrays(run.cells), start::GroupArrays(run.families)};
    solution.efficacyText = run.finalEfficacy;
    solution.seed = static_cast<std::uint64_t>(run.seed);
    // The solution gets a matrix of its own, since the plan is gone once this function returns.
    solution.matrix = std::make_shared<const BitMatrix>(BitsOf(plan.matrix));
    solution.machineNames = plan.matrix.machineNames;
    solution.partNames = plan.matrix.partNames;
    v["solution"] = py::cast(std::move(solution));
    return result;
}

// The column names must match the keys Sweep gives each run; listing them fixes their order.
// pandas is needed only when this is called.
py::object SweepFrame(const SweepResultObject& r) {
    py::list columns;
    for (const char* key : {"thresholds", "seed", "status", "final_efficacy", "cycles", "evaluations"})
        columns.append(key);
    return Pandas().attr("DataFrame").attr("from_records")(r.values["runs"], py::arg("columns") = columns);
}

}  // namespace

void AddSweepFunction(py::module_& m) {
    // Without this registration pybind11 could not hand Sweep's result to Python.
    BindRecord<SweepResultObject>(m, kSweepShape, R"doc(
What :func:`sweep` found: every run over the threshold sets and seeds, per set how many completed
and the best, and the best completed run's grouping.
)doc")
        .def("to_frame", &SweepFrame, R"doc(
A pandas DataFrame of the runs, one row each in set order then seed order: thresholds, seed, status,
final_efficacy (the run's final efficacy text), cycles, evaluations.
)doc");
    m.def("sweep", &Sweep, py::arg("matrix"), py::arg("thresholds") = py::none(), py::arg("seeds") = 3,
          py::arg("capacity") = 5, py::arg("tenure") = 3, py::arg("iterations") = 10,
          py::arg("threads") = py::none(), R"doc(
Runs the Start method over threshold sets and seeds, as cellform-cli sweep does, on worker threads,
and returns a SweepResult (its to_dict() gives the keys of `cellform-cli sweep --json`).

thresholds: the sets, each a threshold or a list of thresholds as typed into ADD (such as
[[0.5], [0.3, 0.7]]), or the command line's text '0.5;0.3,0.7'; by default every single threshold
0.05 to 0.95 in steps of 0.05 and every pair of them. seeds: a count N (the seeds 1 to N, default 3)
or a list of seeds, each 0 to 2**32 - 1. capacity, tenure, iterations: the search parameters, as typed
into their fields. threads: worker threads, 1 to 256 (default: all cores); the results do not depend
on it. Refused input raises ValueError with cellform-cli's message; each ignored threshold text gives
one UserWarning. The GIL is released while the runs go; Ctrl-C stops them and raises
KeyboardInterrupt.
)doc");
}

}  // namespace cellform::python
