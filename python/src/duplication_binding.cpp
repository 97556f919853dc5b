// Machine duplication advice.
#include <pybind11/stl.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "arguments.h"
#include "bindings.h"
#include "interruptible_run.h"
#include "io/routing_matrix.h"
#include "json_object.h"
#include "result_record.h"
#include "routing_object.h"
#include "session/duplication_report.h"
#include "solution_object.h"

namespace cellform::python {

namespace py = pybind11;

namespace {

// Adds nothing to ResultRecord; the separate type gives the advice its own Python class and its
// own to_frame.
struct DuplicationAdviceObject : ResultRecord {};

// These names are the keys that DuplicationAdvice stores in values, so a field added or renamed
// here needs the same change there.
const RecordShape kAdviceShape{
    "DuplicationAdvice",
    {
        {"status",
         "'complete', or 'time_limit' / 'cancelled': the choice stopped early with the best set so far."},
        {"set_choice", "'exact' (every set weighed) or 'heuristic'."},
        {"costs", "'machine sheet', or '1 per copy' without one."},
        {"budget", "The budget asked for (None: no bound)."},
        {"max_copies", "The most copies asked for (None: no bound)."},
        {"time_limit", "Seconds the choice of the set could take (None: no limit)."},
        {"target_utilisation", "The utilisation a copy's machines are planned for (with operation times)."},
        {"candidates",
         "Every candidate copy, by moves saved per cost: machine, machine_name, cell, cost, "
         "moves_saved, exceptional_removed, efficacy_after, saving_per_cost (None for a free copy)."},
        {"chosen",
         "The copies to buy: machine, machine_name, cell, copy (its name), copy_machine (its number)."},
        {"cost", "What the chosen copies cost together."},
        {"moves_before", "Volume-weighted intercell moves of the design."},
        {"moves_after", "The same with the chosen copies."},
        {"exceptional_before", "Exceptional elements of the design."},
        {"exceptional_after", "The same with the chosen copies."},
        {"efficacy_before", "Efficacy of the design in percent."},
        {"efficacy_after", "Efficacy with the chosen copies in percent."},
        {"design", "The design with the copies, a Solution of `routing`."},
        {"routing", "The Routing with the copies, each a machine of its own named 'NAME (2)'."},
    },
    {"status", "set_choice", "cost", "moves_before", "moves_after", "efficacy_after"}};

// The machine number starts at 1 and is not checked, so it must belong to the routing passed: a
// copy's number is valid in the advice's routing but beyond the end of the shop's.
const std::string& NameOf(const Routing& routing, int machine) {
    return routing.machineNames[static_cast<std::size_t>(machine - 1)];
}

// Keeps the order of advice.candidates. The machine is the one to be copied, so its number and
// name come from the shop's routing.
py::list Candidates(const advice::DuplicationAdvice& advice, const Routing& routing) {
    py::list list;
    for (const advice::CopyValue& c : advice.candidates) {
        py::dict item;
        item["machine"] = c.copy.machine;
        item["machine_name"] = NameOf(routing, c.copy.machine);
        // Cells count from 0 in the advice and from 1 in Python, so cell 0 is shown as 1.
        item["cell"] = c.copy.cell + 1;
        item["cost"] = c.cost;
        item["moves_saved"] = c.movesSaved;
        item["exceptional_removed"] = c.exceptionalRemoved;
        item["efficacy_after"] = c.efficacyAfter;
        // A free copy has no finite saving per cost and becomes None. The cast to py::object gives
        // both branches of the conditional one type.
        item["saving_per_cost"] =
            std::isfinite(c.savingPerCost) ? py::object(py::float_(c.savingPerCost)) : py::none();
        list.append(item);
    }
    return list;
}

// Names two machines per item: the original, looked up in the shop's routing, and the copy, looked
// up in the routing of the advised design.
py::list Chosen(const advice::DuplicationAdvice& advice, const Routing& routing) {
    py::list list;
    for (std::size_t i = 0; i < advice.chosen.size(); ++i) {
        const advice::MachineCopy& c = advice.chosen[i];
        // Copies are numbered after the shop's own machines in the order chosen: with 10 machines,
        // the first copy is 11 and the second 12. This must agree with the order in which the
        // design's routing lists them.
        const int number = routing.Machines() + static_cast<int>(i) + 1;
        py::dict item;
        item["machine"] = c.machine;
        item["machine_name"] = NameOf(routing, c.machine);
        item["cell"] = c.cell + 1;
        item["copy"] = NameOf(advice.design.routing, number);
        item["copy_machine"] = number;
        list.append(item);
    }
    return list;
}

// An empty optional becomes None, so a bound that was not set differs from a bound of 0.
template <class T>
py::object Maybe(const std::optional<T>& value) {
    return value ? py::cast(*value) : py::none();
}

// Works in three stages: the Python arguments are read into C++ values, the advice is computed
// from those alone, and the result is turned back into Python objects. Python objects may be
// touched in the first and last stage but not inside the lambda, which runs without the GIL.
DuplicationAdviceObject DuplicationAdvice(const py::handle& routing, const py::handle& solution,
                                          const py::object& budget, const py::object& maxCopies,
                                          const py::object& timeLimit, const py::object& targetUtilisation) {
    const Routing* shop = RoutingOf(routing);
    if (shop == nullptr) throw py::type_error("routing must be a cellform.Routing");
    session::DuplicationRequestTexts texts;
    // None leaves the text unset, so the options reader sees the argument as not given. Budget and
    // time limit may be decimals, while the number of copies must be whole.
    if (!budget.is_none()) texts.budget = GivenNumber("budget", budget, false);
    if (!maxCopies.is_none()) texts.maxCopies = GivenNumber("max_copies", maxCopies, true);
    if (!timeLimit.is_none()) texts.timeLimit = GivenNumber("time_limit", timeLimit, false);
    // Has no None case: the binding supplies a number as default, and an explicit None raises
    // TypeError.
    texts.targetUtilisation = GivenNumber("target_utilisation", targetUtilisation, false);
    // Reads and checks the options before the solution is looked at, so with faults in both, the
    // option's error is the one raised. OptionNames::Python selects the names used for the
    // options.
    advice::DuplicationOptions options = session::DuplicationOptionsFrom(texts, session::OptionNames::Python);
    // Must happen before the run, since it reads Python objects and so needs the GIL.
    const Grouping design = GroupingFromPython(solution);
    // Optional because the lambda returns nothing and fills it from outside; it is empty until the
    // run assigns it.
    std::optional<advice::DuplicationAdvice> advice;
    // The routing is the caller's object: it stays alive while the call holds it, and nothing
    // changes it without the GIL.
    RunInterruptibly([&](const std::atomic<bool>& cancel) {
        // The flag belongs to RunInterruptibly and is known only once the lambda is called, so it
        // is attached here rather than with the other options.
        options.cancel = &cancel;
        advice = session::AdviseDuplicationFor(*shop, design, options);
    });
    const advice::DuplicationAdvice& a = *advice;

    // The design with copies covers more machines than the shop, so its matrix and names are taken
    // from the advised routing and not from *shop. Mixing the two would leave the copies without a
    // column or a name.
    SolutionObject withCopies;
    withCopies.grouping = a.design.solution;
    const MatrixData copied = MatrixOfRouting(a.design.routing);
    // The matrix is held through a shared pointer to const, so it can outlive this call together
    // with the Solution.
    withCopies.matrix = std::make_shared<const BitMatrix>(BitsOf(copied));
    withCopies.machineNames = copied.machineNames;
    withCopies.partNames = copied.partNames;

    DuplicationAdviceObject result;
    py::dict& v = result.values;
    v["status"] = session::ChoiceEndName(a.end);
    v["set_choice"] = session::SetChoiceName(a.choice);
    v["costs"] = a.costsGiven ? "machine sheet" : "1 per copy";
    // Shows the options as read, not the Python arguments, so the result reports the values the
    // choice worked with.
    v["budget"] = Maybe(options.budget);
    v["max_copies"] = Maybe(options.maxCopies);
    // A limit of 0 means no limit, so both 0 and None are reported as None.
    v["time_limit"] =
        options.timeLimitSeconds > 0 ? py::object(py::float_(options.timeLimitSeconds)) : py::none();
    v["target_utilisation"] = options.targetUtilisation;
    v["candidates"] = Candidates(a, *shop);
    v["chosen"] = Chosen(a, *shop);
    v["cost"] = a.cost;
    v["moves_before"] = a.movesBefore;
    v["moves_after"] = a.movesAfter;
    v["exceptional_before"] = a.exceptionalBefore;
    v["exceptional_after"] = a.exceptionalAfter;
    v["efficacy_before"] = a.efficacyBefore;
    v["efficacy_after"] = a.efficacyAfter;
    // withCopies is given up here and must not be read afterwards.
    v["design"] = py::cast(std::move(withCopies));
    // Copies the routing into the new object, because the advice is still needed for the JSON
    // below.
    v["routing"] = py::cast(RoutingObject{a.design.routing});
    // Built by the session layer's own JSON writer and kept beside the fields in values. The cast
    // requires the top level of that JSON to be an object.
    result.legacy = ToPython(session::DuplicationJson(a, *shop, options)).cast<py::dict>();
    return result;
}

// The candidates, one row each.
py::object AdviceFrame(const DuplicationAdviceObject& d) {
    py::module_ pandas = Pandas();
    py::list rows = d.values["candidates"];
    // The columns are named explicitly so that a frame without candidates still has them, in this
    // fixed order; an empty list of rows gives pandas no keys to go by.
    py::list columns;
    for (const char* key : {"machine", "machine_name", "cell", "cost", "moves_saved", "exceptional_removed",
                            "efficacy_after", "saving_per_cost"})
        columns.append(key);
    return pandas.attr("DataFrame").attr("from_records")(rows, py::arg("columns") = columns);
}

}  // namespace

// Binds the result class first, so that the signature generated for duplication_advice can name it
// as its return type.
void AddDuplicationFunction(py::module_& m) {
    BindRecord<DuplicationAdviceObject>(m, kAdviceShape, R"doc(
What :func:`duplication_advice` advises: the candidate copies with their value alone, the set to
buy and what it changes, and the design with the copies.
)doc")
        .def("to_frame", &AdviceFrame, R"doc(
A pandas DataFrame of the candidates, one row each, by moves saved per cost: machine, machine_name,
cell, cost, moves_saved, exceptional_removed, efficacy_after, saving_per_cost.
)doc");
    // The three limits default to None, which leaves them unset, while the target has a real
    // default and is passed through the same number check as a value given by the caller.
    m.def("duplication_advice", &DuplicationAdvice, py::arg("routing"), py::arg("solution"),
          py::arg("budget") = py::none(), py::arg("max_copies") = py::none(),
          py::arg("time_limit") = py::none(), py::arg("target_utilisation") = kDefaultTargetUtilisation,
          R"doc(
Which machines to buy twice for a design of a Routing, as DuplicationAdvice.

Every machine that parts of another cell use is a candidate copy in that cell, valued alone by the
volume-weighted intercell moves it saves, the exceptional elements it removes and the efficacy after
it, at its cost from the machine sheet (1 each without one), ranked by moves saved per cost
(candidates). The copies to buy (chosen) are the set that saves the most moves within budget= (the
most the copies may cost together) and max_copies= (the most copies), and within the copies each
machine allows: chosen exactly among all sets when there are at most 24 candidates, else by a
greedy heuristic (set_choice says which). The result also holds the design with the copies, each a
machine of its own named 'NAME (2)' in its new cell (design, routing). Its to_dict() gives the dict
duplication_advice returned before, with the keys of `cellform-cli duplicate --json`.

time_limit: seconds the choice of the set may take, 0 to 86400 (None or 0: no limit); at the limit
the result holds the best set found so far and status is 'time_limit' ('complete' otherwise).

target_utilisation: where the routing has operation times and machines' hours, a copy is as many
machines as the load it takes over needs at this utilisation (ceil(load / (hours x target)), at
least one), and costs that many; above 0 and at most 1, default 0.85, as evaluate's.

solution: a Solution or (cells, families) that is a partition of the routing's machines and parts
(ValueError otherwise). A budget, max_copies, time_limit or target_utilisation that cannot be read
raises ValueError
(TypeError for a wrong type).

The GIL is released while the advice is computed; Ctrl-C stops it and raises KeyboardInterrupt.
)doc");
}

}  // namespace cellform::python
