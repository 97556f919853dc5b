// The optimiser.
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include "arguments.h"
#include "array_matrix.h"
#include "bindings.h"
#include "interruptible_run.h"
#include "optimize/optimize.h"
#include "python_errors.h"
#include "routing_object.h"
#include "session/constraint_text.h"
#include "session/optimize_request.h"
#include "session/optimize_run.h"
#include "solution_object.h"

namespace cellform::python {

namespace py = pybind11;

namespace {

// All options are turned into texts and read before MatrixFromArray converts the matrix, so a bad
// option is reported ahead of bad matrix contents. The search then runs on a shared bit matrix and
// its report is taken apart into a SolutionObject. RunOptimizer comes here too, by way of the
// module's Python name.
SolutionObject Optimize(const py::handle& matrix, const py::object& timeLimit, const py::object& seed,
                        const py::object& threads, const py::object& maxIterations,
                        const py::object& objective, const py::object& moveCost,
                        const py::object& maxPurchaseCost, const py::object& targetUtilisation,
                        const py::kwargs& kwargs) {
    // The arguments as the texts of cellform-cli optimize's options, checked by the same request
    // reader with the same reasons.
    session::OptimizeRequestTexts texts;
    // Keywords that match no named parameter land in kwargs, so cells=, together= and the other
    // constraints arrive by this call.
    texts.constraints = ConstraintArguments(kwargs);
    // None leaves the text unset, which lets the request reader tell an option not given from one
    // given as 0. The default time limit depends on it: 1 second, or no limit once max_iterations
    // is given.
    if (!maxIterations.is_none()) texts.maxIterations = GivenNumber("max_iterations", maxIterations, true);
    if (!timeLimit.is_none()) texts.timeLimit = GivenNumber("time_limit", timeLimit, false);
    texts.seed = GivenNumber("seed", seed, true);
    texts.threads = GivenNumber("threads", threads, true);
    // Tested by hand because a failed cast would reach Python as pybind11's cast_error, a
    // RuntimeError, and because the cast to std::string also takes bytes.
    if (!py::isinstance<py::str>(objective)) throw py::type_error("objective must be a str");
    texts.objective = objective.cast<std::string>();
    texts.moveCost = GivenNumber("move_cost", moveCost, false);
    if (!maxPurchaseCost.is_none()) texts.maxPurchaseCost = GivenNumber("max_purchase_cost", maxPurchaseCost, false);
    texts.targetUtilisation = GivenNumber("target_utilisation", targetUtilisation, false);
    optimize::OptimizeOptions options = session::OptimizeRequestFrom(texts, session::OptionNames::Python);
    // A raw pointer that is not owned here. It is used again inside the run, so what it points to
    // must outlive the search.
    const Routing* routing = RoutingOf(matrix);
    session::AttachRouting(options, routing, session::OptionNames::Python);

    MatrixData data = MatrixFromArray(matrix);
    // Shared and const because the search reads this matrix and the returned Solution then keeps
    // the same one, without a copy.
    auto bits = std::make_shared<const BitMatrix>(BitsOf(data));
    session::OptimizeReport report;
    // The GIL is released during the search, so the lambda may touch C++ data only; it leaves its
    // result in report, captured by reference. options.cancel points at a flag that belongs to
    // RunInterruptibly, and after the call nothing but options.constraints is read from options.
    RunInterruptibly([&](const std::atomic<bool>& cancel) {
        options.cancel = &cancel;
        report = session::RunOptimize(*bits, options, routing);
    });
    // A reference, so the moves below empty the grouping inside report itself.
    optimize::OptimizeResult& result = report.result;
    // Constraints no grouping of this matrix can keep are refused before the search, with the
    // optimiser's message naming the constraint; a set the search could not decide in time is no
    // fault of the input.
    if (result.feasibility.Impossible()) RaiseValueError(session::FeasibilityText(result.feasibility));
    // What remains here is neither shown impossible nor Ok, and the different exception type lets
    // a caller retry with more time instead of changing the constraints. Both tests must stand
    // before result.best is read, as there may be no usable grouping in it.
    if (!result.feasibility.Ok()) RaiseRuntimeError(session::FeasibilityText(result.feasibility));

    SolutionObject solution;
    // Cells and families are moved out, so result.best must not be read below this line.
    solution.grouping = Grouping{std::move(result.best.cells), std::move(result.best.families)};
    solution.efficacy = result.efficacy;
    solution.efficacyText = report.efficacyText;
    // The result counts milliseconds and Python gets seconds: 1500 becomes 1.5. The divisor is a
    // double, so the fraction is kept.
    solution.timeToBestSeconds = result.timeToBestMs / 1000.0;
    solution.elapsedSeconds = result.elapsedMs / 1000.0;
    solution.iterations = result.iterations;
    // Seed and threads come from the result and not from the arguments, so the Solution reports
    // what the run itself recorded.
    solution.seed = result.seed;
    solution.threads = result.threads;
    solution.constraints = options.constraints;
    solution.objective = std::string(optimize::ObjectiveName(result.objective));
    // For plain efficacy the two fields keep their initial state, so a reader of the Solution must
    // not count on them being filled.
    if (result.objective != optimize::Objective::Efficacy) {
        solution.intercellMoves = result.intercellMoves;
        solution.weightedEfficacy = result.weightedEfficacy;
    }
    solution.matrix = std::move(bits);
    solution.machineNames = std::move(data.machineNames);
    solution.partNames = std::move(data.partNames);
    return solution;
}

// optimize with its keyword arguments bound: a callable that pickles (the module's functions do not),
// so that it can go to worker processes or a cluster's workers.
struct OptimizerObject {
    // Kept as the Python dict the caller gave. Apart from the names MakeOptimizer refuses, nothing
    // in it is looked at until optimize runs.
    py::dict arguments;
};

// Calls optimize through the imported module, not the C++ function, so that pybind11 fills in the
// defaults and sorts the keywords into named parameters and constraints. With {seed: 2} bound this
// is optimize(matrix, seed=2).
py::object RunOptimizer(const OptimizerObject& o, const py::handle& matrix) {
    return py::module_::import("cellform").attr("optimize")(matrix, **o.arguments);
}

// A bound matrix would collide with the positional one that RunOptimizer passes, and processes
// belongs to optimize_many. Both are refused at once; other wrong names or values come to light
// when the Optimizer is called.
OptimizerObject MakeOptimizer(const py::kwargs& kwargs) {
    static const char* const kNotBound[] = {"matrix", "processes"};
    for (const char* name : kNotBound)
        if (kwargs.contains(name))
            throw py::type_error(std::string("Optimizer() got an unexpected keyword argument '") + name +
                                 "'");
    return OptimizerObject{py::dict(kwargs)};
}

// The optimiser over many matrices: in this process one after the other, or over a pool of worker
// processes, each run as optimize runs it (the same arguments, so the same seed gives the same
// solution as a run alone).
py::list OptimizeMany(const py::iterable& matrices, const py::object& processes, const py::kwargs& kwargs) {
    // Made into a Python object because both paths below call it as one and the pool has to pickle
    // it. Doing it first also refuses a wrong keyword before the iterable is consumed.
    const py::object optimizer = py::cast(MakeOptimizer(kwargs));
    // The batch is collected into a list because a generator can be walked only once and has no
    // length, and both the test below and the runs need it.
    py::list items;
    for (const py::handle& matrix : matrices)
        items.append(matrix);
    const int workers =
        processes.is_none()
            ? 1
            : static_cast<int>(WholeArgument("processes", processes, 1, optimize::kMaxThreads));
    py::list solutions;
    // A pool for a single matrix would cost a process start and gain nothing, so processes=8 with
    // one matrix runs here. An empty batch gives an empty list.
    if (workers == 1 || py::len(items) <= 1) {
        for (const py::handle& matrix : items)
            solutions.append(optimizer(matrix));
        return solutions;
    }
    // Opened without a with block, so each way out below has to call shutdown itself.
    const py::object pool = py::module_::import("concurrent.futures").attr("ProcessPoolExecutor")(workers);
    try {
        // The executor's map yields results in input order, whichever run ends first, which keeps
        // solutions in step with the batch. A worker's exception is raised when its result's turn
        // comes.
        for (const py::handle& solution : pool.attr("map")(optimizer, items))
            solutions.append(solution);
    } catch (py::error_already_set&) {
        // The first run that failed (or Ctrl-C): the runs not started yet are dropped.
        pool.attr("shutdown")(py::arg("wait") = true, py::arg("cancel_futures") = true);
        // The caught object already holds the Python error, so the shutdown call ran with none
        // pending and the original error goes on unchanged. Runs already started were waited for.
        throw;
    }
    pool.attr("shutdown")(py::arg("wait") = true);
    return solutions;
}

}  // namespace

// The defaults are Python objects passed to Optimize like a caller's own, so the default seed of 1
// goes through the same reader as a given one.
void AddOptimizeFunction(py::module_& m) {
    py::class_<OptimizerObject>(m, "Optimizer", R"doc(
optimize with its keyword arguments bound, as a callable that pickles: ``Optimizer(seed=2,
max_iterations=500, threads=1)(matrix)`` is ``optimize(matrix, seed=2, max_iterations=500,
threads=1)``. The module's functions do not pickle; an Optimizer goes to worker processes
(optimize_many) or to the workers of a Dask cluster (``client.map(Optimizer(...), matrices)``).
)doc")
        .def(py::init(&MakeOptimizer), "Binds optimize's keyword arguments; they are checked when it runs.")
        .def("__call__", &RunOptimizer, py::arg("matrix"), "optimize(matrix, **the bound arguments).")
        .def_property_readonly(
            "arguments", [](const OptimizerObject& o) { return py::dict(o.arguments.attr("copy")()); },
            "The bound keyword arguments.")
        .def("__repr__",
             [](const OptimizerObject& o) {
                 std::string text = "Optimizer(";
                 bool first = true;
                 // Entries follow the dict's insertion order and values use repr, which gives text
                 // such as Optimizer(seed=2, objective='moves').
                 for (const auto& [key, value] : o.arguments) {
                     text +=
                         (first ? "" : ", ") + std::string(py::str(key)) + "=" + std::string(py::repr(value));
                     first = false;
                 }
                 return text + ")";
             })
        .def(py::pickle([](const OptimizerObject& o) { return py::make_tuple(o.arguments); },
                        [](const py::tuple& state) {
                            // The state must be the one-element tuple made above; another shape
                            // raises ValueError before the cast. The bound values are checked when
                            // optimize runs, as for a new Optimizer.
                            if (state.size() != 1 || !py::isinstance<py::dict>(state[0]))
                                throw py::value_error("not a pickled Optimizer");
                            return OptimizerObject{state[0].cast<py::dict>()};
                        }));
    m.def("optimize_many", &OptimizeMany, py::arg("matrices"), py::kw_only(),
          py::arg("processes") = py::none(),
          R"doc(
optimize on each matrix of a batch, with the same keyword arguments (time_limit, seed, threads,
max_iterations, objective, constraints), and the list of the Solutions in the batch's order.

processes: worker processes (1 to 256; None or 1: one after the other in this process). Every matrix
(an array, a DataFrame or a Routing) and every Solution pickles, so the runs go to a
concurrent.futures.ProcessPoolExecutor; with max_iterations and no time limit a run gives the same
solution as optimize with the same seed and threads, wherever it runs. Give threads=1 to each run
when processes share the cores. The first run that fails raises its error; the runs not started yet
are dropped. For more than one machine, the same runs go to a Dask cluster (see the examples).
)doc");
    m.def("optimize", &Optimize, py::arg("matrix"), py::arg("time_limit") = py::none(), py::arg("seed") = 1,
          py::arg("threads") = 0, py::arg("max_iterations") = py::none(), py::arg("objective") = "efficacy",
          py::arg("move_cost") = 1, py::arg("max_purchase_cost") = py::none(),
          py::arg("target_utilisation") = kDefaultTargetUtilisation, R"doc(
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

objective: what the search maximises, as cellform-cli optimize --objective: 'efficacy' (the
default), 'weighted-efficacy' (every one weighted by its part's volume; the same as the efficacy
for a matrix, whose volumes are all 1) or 'moves' (the fewest volume-weighted intercell moves,
parts where most of their operations are; needs operation sequences, so a routing sheet, and a
size limit or a cell count: max_machines=, max_parts=, cells= or min_cells= of 2 or more). A name
it does not know, or moves without what they need, raises ValueError. Solution.objective,
intercell_moves and weighted_efficacy report it. 'cost' (needs what 'moves' needs): intercell moves
x move_cost + what the design costs to equip at target_utilisation (cellform.capacity gives the
purchase). max_purchase_cost= (a Routing with times and hours): the most a design may cost to equip;
a routing whose machines cost more raises ValueError, as constraints no grouping can keep do.

The GIL is released while the search runs; Ctrl-C stops it and raises KeyboardInterrupt.
)doc");
}

}  // namespace cellform::python
