// Machine duplication advice.
#include "arguments.h"
#include "bindings.h"
#include "json_object.h"
#include "routing_object.h"
#include "session/duplication_report.h"
#include "solution_object.h"

namespace cellform::python {

namespace py = pybind11;

namespace {

py::object DuplicationAdvice(const py::handle& routing, const py::handle& solution, const py::object& budget,
                             const py::object& maxCopies) {
    const Routing* shop = RoutingOf(routing);
    if (shop == nullptr) throw py::type_error("routing must be a cellform.Routing");
    session::DuplicationRequestTexts texts;
    if (!budget.is_none()) texts.budget = NumberText("budget", budget, false);
    if (!maxCopies.is_none()) texts.maxCopies = NumberText("max_copies", maxCopies, true);
    const advice::DuplicationOptions options =
        session::DuplicationOptionsFrom(texts, session::OptionNames::Python);
    const advice::DuplicationAdvice advice =
        session::AdviseDuplicationFor(*shop, GroupingFromPython(solution), options);
    return ToPython(session::DuplicationJson(advice, *shop, options));
}

}  // namespace

void AddDuplicationFunction(py::module_& m) {
    m.def("duplication_advice", &DuplicationAdvice, py::arg("routing"), py::arg("solution"),
          py::arg("budget") = py::none(), py::arg("max_copies") = py::none(), R"doc(
Which machines to buy twice for a design of a Routing, as cellform-cli duplicate --json reports it.

Every machine that parts of another cell use is a candidate copy in that cell, valued alone by the
volume-weighted intercell moves it saves, the exceptional elements it removes and the efficacy after
it, at its cost from the machine sheet (1 each without one), ranked by moves saved per cost
('candidates'). The copies to buy ('chosen') are the set that saves the most moves within budget=
(the most the copies may cost together) and max_copies= (the most copies), and within the copies
each machine allows: chosen exactly among all sets when there are at most 24 candidates, else by a
greedy heuristic ('set_choice' says which). The dict also holds the design with the copies, each a
machine of its own named 'NAME (2)' in its new cell ('cells', 'families', 'machine_names').

solution: a Solution or (cells, families) that is a partition of the routing's machines and parts
(ValueError otherwise). A budget or max_copies that cannot be read raises ValueError (TypeError for
a wrong type).
)doc");
}

}  // namespace cellform::python
