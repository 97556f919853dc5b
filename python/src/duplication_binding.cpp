// Machine duplication advice.
#include <atomic>
#include <optional>

#include "arguments.h"
#include "bindings.h"
#include "interruptible_run.h"
#include "json_object.h"
#include "routing_object.h"
#include "session/duplication_report.h"
#include "solution_object.h"

namespace cellform::python {

namespace py = pybind11;

namespace {

py::object DuplicationAdvice(const py::handle& routing, const py::handle& solution, const py::object& budget,
                             const py::object& maxCopies, const py::object& timeLimit) {
    const Routing* shop = RoutingOf(routing);
    if (shop == nullptr) throw py::type_error("routing must be a cellform.Routing");
    session::DuplicationRequestTexts texts;
    if (!budget.is_none()) texts.budget = NumberText("budget", budget, false);
    if (!maxCopies.is_none()) texts.maxCopies = NumberText("max_copies", maxCopies, true);
    if (!timeLimit.is_none()) texts.timeLimit = NumberText("time_limit", timeLimit, false);
    advice::DuplicationOptions options = session::DuplicationOptionsFrom(texts, session::OptionNames::Python);
    const Grouping design = GroupingFromPython(solution);
    std::optional<advice::DuplicationAdvice> advice;
    // The routing is the caller's object: it stays alive while the call holds it, and nothing
    // changes it without the GIL.
    RunInterruptibly([&](const std::atomic<bool>& cancel) {
        options.cancel = &cancel;
        advice = session::AdviseDuplicationFor(*shop, design, options);
    });
    return ToPython(session::DuplicationJson(*advice, *shop, options));
}

}  // namespace

void AddDuplicationFunction(py::module_& m) {
    m.def("duplication_advice", &DuplicationAdvice, py::arg("routing"), py::arg("solution"),
          py::arg("budget") = py::none(), py::arg("max_copies") = py::none(),
          py::arg("time_limit") = py::none(), R"doc(
Which machines to buy twice for a design of a Routing, as cellform-cli duplicate --json reports it.

Every machine that parts of another cell use is a candidate copy in that cell, valued alone by the
volume-weighted intercell moves it saves, the exceptional elements it removes and the efficacy after
it, at its cost from the machine sheet (1 each without one), ranked by moves saved per cost
('candidates'). The copies to buy ('chosen') are the set that saves the most moves within budget=
(the most the copies may cost together) and max_copies= (the most copies), and within the copies
each machine allows: chosen exactly among all sets when there are at most 24 candidates, else by a
greedy heuristic ('set_choice' says which). The dict also holds the design with the copies, each a
machine of its own named 'NAME (2)' in its new cell ('cells', 'families', 'machine_names').

time_limit: seconds the choice of the set may take, 0 to 86400 (None or 0: no limit); at the limit
the dict holds the best set found so far and 'status' is 'time_limit' ('complete' otherwise).

solution: a Solution or (cells, families) that is a partition of the routing's machines and parts
(ValueError otherwise). A budget, max_copies or time_limit that cannot be read raises ValueError
(TypeError for a wrong type).

The GIL is released while the advice is computed; Ctrl-C stops it and raises KeyboardInterrupt.
)doc");
}

}  // namespace cellform::python
