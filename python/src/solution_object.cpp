/*
 * Holds the Python class Solution and the conversions around it: Python sequences to a Grouping, a
 * Grouping checked against a matrix, and a solution to a repr, an SVG picture, a DataFrame or a
 * pickle. Input from Python goes through GroupsFromPython, which checks types and number ranges;
 * whether the groups fit a matrix is a separate step in the RequireSolution functions. Pickling
 * turns a solution into a flat tuple whose positions are its format, so the State functions and
 * their FromState partners must change together. Loading raises ValueError for a tuple of the
 * wrong size or a matrix that breaks the layout.
 */
#include "solution_object.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "io/matrix_file.h"
#include "io/solution_file.h"
#include "json_object.h"
#include "model/limits.h"
#include "python_errors.h"
#include "render/block_picture.h"
#include "render/svg_writer.h"
#include "session/constraint_options.h"

namespace cellform::python {

namespace py = pybind11;

namespace {

using Groups = std::vector<std::vector<int>>;

// Each pair becomes a plain tuple (first, second), so the pickle does not depend on a bound C++
// type for pairs. PairsFromState reads them back in the same order.
py::tuple PairsState(const std::vector<optimize::ElementPair>& pairs) {
    py::list list;
    for (const optimize::ElementPair& p : pairs)
        list.append(py::make_tuple(p.first, p.second));
    return py::tuple(list);
}

std::vector<optimize::ElementPair> PairsFromState(const py::handle& state) {
    std::vector<optimize::ElementPair> pairs;
    for (const py::handle& item : state) {
        const auto pair = item.cast<std::pair<int, int>>();
        pairs.push_back({pair.first, pair.second});
    }
    return pairs;
}

// Constraints as plain values for pickling, and back: the size bounds, the pairs and the residual
// flag (eleven values), then the purchase limit (None: none). A Solution pickled before the purchase
// limit was kept holds the first eleven only, and loads without one.
py::object ConstraintsState(const std::optional<optimize::Constraints>& c) {
    if (!c) return py::none();
    // The order here is the pickle format: ConstraintsFromState reads by position, so a new value
    // belongs at the end, with a new accepted length there.
    return py::make_tuple(c->minCells, c->maxCells, c->minMachines, c->maxMachines, c->minParts, c->maxParts,
                          PairsState(c->machinesTogether), PairsState(c->machinesApart),
                          PairsState(c->partsTogether), PairsState(c->partsApart), c->residual,
                          c->maxPurchaseCost ? py::object(py::float_(*c->maxPurchaseCost)) : py::none());
}

std::optional<optimize::Constraints> ConstraintsFromState(const py::handle& state) {
    if (state.is_none()) return std::nullopt;
    const py::tuple t = state.cast<py::tuple>();
    // Both lengths are valid. Eleven values leave maxPurchaseCost unset, which means the same as a
    // None in the twelfth place.
    if (t.size() != 11 && t.size() != 12) throw py::value_error("not a pickled Solution");
    optimize::Constraints c;
    c.minCells = t[0].cast<int>();
    c.maxCells = t[1].cast<int>();
    c.minMachines = t[2].cast<int>();
    c.maxMachines = t[3].cast<int>();
    c.minParts = t[4].cast<int>();
    c.maxParts = t[5].cast<int>();
    c.machinesTogether = PairsFromState(t[6]);
    c.machinesApart = PairsFromState(t[7]);
    c.partsTogether = PairsFromState(t[8]);
    c.partsApart = PairsFromState(t[9]);
    c.residual = t[10].cast<bool>();
    if (t.size() == 12 && !t[11].is_none()) {
        const double limit = t[11].cast<double>();
        // A limit of 0 is accepted and differs from no limit at all. NaN and infinity are refused
        // by isfinite, which matters because NaN < 0 is false and would pass the second test.
        if (!std::isfinite(limit) || limit < 0) throw py::value_error("not a pickled Solution");
        c.maxPurchaseCost = limit;
    }
    return c;
}

// The layout tag of a bit-packed matrix in a pickle.
constexpr const char* kPackedRows = "bits";

// Rounds up to whole bytes: 8 machines take (8 + 7) / 8 = 1 byte, 9 machines take 16 / 8 = 2.
std::size_t PackedRowBytes(int machines) {
    return (static_cast<std::size_t>(machines) + 7) / 8;
}

// The matrix as (machines, parts, its bits, "bits"): a row of ceil(machines / 8) bytes per part,
// machine m in bit (m - 1) % 8 of byte (m - 1) / 8, so that a 100,000 x 5,000 design pickles to
// about 62 MB rather than a byte per entry. And back, also from the layout pickled before it:
// (machines, parts, one byte per entry, parts by rows).
py::object MatrixState(const std::shared_ptr<const BitMatrix>& matrix) {
    if (matrix == nullptr) return py::none();
    const std::size_t rowBytes = PackedRowBytes(matrix->Machines());
    // Rows are padded to whole bytes, so each part starts at a byte offset of (part - 1) *
    // rowBytes and can be written without regard to the row before it.
    std::string packed(rowBytes * static_cast<std::size_t>(matrix->Parts()), '\0');
    for (int part = 1; part <= matrix->Parts(); ++part) {
        // The matrix keeps a row in 64-bit words, and byte b is cut from word b / 8 at bit 8 * (b
        // % 8). Byte 9, for example, is word 1 shifted by 8 and holds machines 73 to 80. Shifting
        // instead of copying memory makes the bytes the same on machines of either byte order.
        const std::uint64_t* row = matrix->Row(part);
        char* out = packed.data() + static_cast<std::size_t>(part - 1) * rowBytes;
        for (std::size_t b = 0; b < rowBytes; ++b)
            out[b] = static_cast<char>((row[b / 8] >> (8 * (b % 8))) & 0xFFu);
    }
    return py::make_tuple(matrix->Machines(), matrix->Parts(), py::bytes(packed), kPackedRows);
}

// Undoes MatrixState and also reads the older layout. The length of the tuple tells them apart:
// four values are the packed form and must carry its tag, three are the form with a byte per
// entry. A None gives a null pointer, which is a solution without a matrix.
std::shared_ptr<const BitMatrix> MatrixFromState(const py::handle& state) {
    if (state.is_none()) return nullptr;
    const py::tuple t = state.cast<py::tuple>();
    const bool packed = t.size() == 4;
    if (t.size() != 3 && !packed) throw py::value_error("not a pickled Solution");
    if (packed && t[3].cast<std::string>() != kPackedRows) throw py::value_error("not a pickled Solution");
    const int machines = t[0].cast<int>();
    const int parts = t[1].cast<int>();
    // The counts are checked before the matrix is allocated and before they enter the size
    // products below, so a damaged pickle cannot ask for a negative or huge matrix.
    if (machines < kMinCount || machines > kMaxShopMachines || parts < kMinCount || parts > kMaxShopParts)
        throw py::value_error("not a pickled Solution");
    // Viewed in place: a pickled matrix of the largest shop is tens of megabytes.
    char* buffer = nullptr;
    Py_ssize_t length = 0;
    // The buffer points into the bytes object held by t, so it may be read only while t lives;
    // nothing keeps it after this function. The type test comes first so that another type gives
    // this ValueError instead of a Python TypeError.
    if (!py::isinstance<py::bytes>(t[2]) || PyBytes_AsStringAndSize(t[2].ptr(), &buffer, &length) != 0)
        throw py::value_error("not a pickled Solution");
    const auto size = static_cast<std::size_t>(length);
    const auto rows = static_cast<std::size_t>(parts);
    auto matrix = std::make_shared<BitMatrix>(machines, parts);
    if (packed) {
        const std::size_t rowBytes = PackedRowBytes(machines);
        // The length must match exactly, as the loops below index the buffer from the counts alone
        // without looking at its end.
        if (size != rowBytes * rows) throw py::value_error("not a pickled Solution");
        // No bit beyond the last machine.
        const unsigned spare = static_cast<unsigned>(rowBytes * 8 - static_cast<std::size_t>(machines));
        // With 10 machines a row takes 2 bytes and spare is 6, so the mask is 0xFF << 2, cut to
        // 0xFC: bits 0 and 1 of the last byte are machines 9 and 10, the rest must be zero. With 8
        // machines spare is 0 and nothing is tested.
        const auto beyond = static_cast<unsigned char>(0xFFu << (8 - spare));
        for (int part = 1; part <= parts; ++part) {
            const auto* in = reinterpret_cast<const unsigned char*>(buffer) +
                             static_cast<std::size_t>(part - 1) * rowBytes;
            // A set bit here would be copied into the row's word below and stand for a machine the
            // matrix does not have.
            if (spare > 0 && (in[rowBytes - 1] & beyond) != 0)
                throw py::value_error("not a pickled Solution");
            std::uint64_t* row = matrix->Row(part);
            // The inverse of the packing loop: byte 9 goes into word 1 at bit 8. Or-ing the bytes
            // in relies on the new matrix starting with all bits clear.
            for (std::size_t b = 0; b < rowBytes; ++b)
                row[b / 8] |= static_cast<std::uint64_t>(in[b]) << (8 * (b % 8));
        }
        return matrix;
    }
    // The older layout has one byte per entry, part by part, so 3 machines and 2 parts need 6
    // bytes, and machine 2 of part 2 is at index 1 * 3 + 1 = 4. Any byte other than zero counts as
    // a 1.
    if (size != static_cast<std::size_t>(machines) * rows) throw py::value_error("not a pickled Solution");
    for (int part = 1; part <= parts; ++part)
        for (int machine = 1; machine <= machines; ++machine)
            if (buffer[static_cast<std::size_t>(part - 1) * static_cast<std::size_t>(machines) +
                       static_cast<std::size_t>(machine - 1)] != 0)
                matrix->Set(machine, part, true);
    return matrix;
}

// The sixteen positions are the pickle format that SolutionFromState reads back by index. Empty
// optionals are stored as None.
py::tuple SolutionState(const SolutionObject& s) {
    return py::make_tuple(s.grouping.cells, s.grouping.families, s.efficacy, s.efficacyText,
                          s.timeToBestSeconds, s.elapsedSeconds, s.iterations, s.seed, s.threads,
                          ConstraintsState(s.constraints), s.objective, s.intercellMoves, s.weightedEfficacy,
                          MatrixState(s.matrix), s.machineNames, s.partNames);
}

SolutionObject SolutionFromState(const py::tuple& t) {
    // Checked first because the reads below go by fixed positions up to 15.
    if (t.size() != 16) throw py::value_error("not a pickled Solution");
    SolutionObject s;
    s.grouping = Grouping{t[0].cast<Groups>(), t[1].cast<Groups>()};
    s.efficacy = t[2].cast<std::optional<double>>();
    s.efficacyText = t[3].cast<std::optional<std::string>>();
    s.timeToBestSeconds = t[4].cast<std::optional<double>>();
    s.elapsedSeconds = t[5].cast<std::optional<double>>();
    s.iterations = t[6].cast<std::optional<long long>>();
    s.seed = t[7].cast<std::optional<std::uint64_t>>();
    s.threads = t[8].cast<std::optional<int>>();
    s.constraints = ConstraintsFromState(t[9]);
    s.objective = t[10].cast<std::optional<std::string>>();
    s.intercellMoves = t[11].cast<std::optional<double>>();
    s.weightedEfficacy = t[12].cast<std::optional<double>>();
    s.matrix = MatrixFromState(t[13]);
    s.machineNames = t[14].cast<std::vector<std::string>>();
    s.partNames = t[15].cast<std::vector<std::string>>();
    // The matrix and the grouping are stored separately, so their agreement is checked again here;
    // a pickle whose groups do not fit its matrix raises ValueError instead of giving a Solution.
    if (s.matrix != nullptr) RequireSolutionOf(*s.matrix, s.grouping);
    return s;
}

// Machines with their cell, or parts with their family (numbers from 1), by number; a DataFrame
// whose index holds their names.
py::object SolutionFrame(const SolutionObject& s, const std::string& side) {
    // Works from one flag: the side picks the groups, the count, the names, the label letter and
    // the column titles together.
    const bool machines = side == "machines";
    if (!machines && side != "parts")
        throw py::value_error("side must be 'machines' or 'parts', not '" + side + "'");
    const Groups& groups = machines ? s.grouping.cells : s.grouping.families;
    int count = 0;
    for (const std::vector<int>& group : groups)
        for (int number : group)
            count = std::max(count, number);
    // Without a matrix the highest number in the groups sets the row count. A matrix knows its
    // real size, so its count takes over and covers numbers above the highest grouped one.
    if (s.matrix != nullptr) count = machines ? s.matrix->Machines() : s.matrix->Parts();
    // Starts at 0, which stays for a number that is in no group. Cells {1, 3} and {2} give 1, 2,
    // 1; a single cell {1, 4} without a matrix gives 1, 0, 0, 1.
    std::vector<int> groupOf(static_cast<std::size_t>(count), 0);
    for (std::size_t k = 0; k < groups.size(); ++k)
        for (int number : groups[k])
            groupOf[static_cast<std::size_t>(number - 1)] = static_cast<int>(k + 1);
    const std::vector<std::string> labels =
        AxisLabels(machines ? s.machineNames : s.partNames, count, machines ? 'M' : 'P');
    py::module_ pandas = Pandas();
    py::dict columns;
    std::vector<int> numbers(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        numbers[static_cast<std::size_t>(k)] = k + 1;
    // The number column is added first because pandas keeps the order of the dict for its columns.
    columns[machines ? "machine" : "part"] = numbers;
    columns[machines ? "cell" : "family"] = groupOf;
    py::object index =
        pandas.attr("Index")(labels, py::arg("name") = machines ? "machine_name" : "part_name");
    return pandas.attr("DataFrame")(columns, py::arg("index") = index);
}

// Python counts str and bytes as sequences, but a string such as "12" is never meant as a list of
// numbers, so both are left out. Sets and generators fail too, as they are not sequences.
bool IsSequence(const py::handle& object) {
    return py::isinstance<py::sequence>(object) && !py::isinstance<py::str>(object) &&
           !py::isinstance<py::bytes>(object);
}

// The groups of one side ("cells" of machines or "families" of parts): sequences of whole numbers
// (True and False are not numbers here), each from 1 to the largest number a solution file holds.
Groups GroupsFromPython(const py::handle& object, const char* side, const char* element) {
    const std::string wrongType =
        std::string("solution: the ") + side + " must be a sequence of sequences of whole numbers";
    if (!IsSequence(object)) throw py::type_error(wrongType);
    Groups groups;
    for (const py::handle& group : object) {
        if (!IsSequence(group)) throw py::type_error(wrongType);
        // The group is added before its items are read, so groups.size() in the message below is
        // already this group's number counted from 1.
        std::vector<int>& members = groups.emplace_back();
        for (const py::handle& item : group) {
            // bool is a subclass of int and would pass the index test, so it is refused by name.
            // The index test admits numpy's integers but not floats, so 2.0 is a type error and
            // not a 2.
            if (py::isinstance<py::bool_>(item) || PyIndex_Check(item.ptr()) == 0)
                throw py::type_error(wrongType);
            // PyNumber_Index returns a new reference, hence the steal. A null result means the
            // object's own __index__ raised, and that Python error is passed on.
            const py::object number = py::reinterpret_steal<py::object>(PyNumber_Index(item.ptr()));
            if (!number) throw py::error_already_set();
            int overflow = 0;
            const long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
            // A Python integer can exceed long long; the overflow flag catches 2**70, say, and
            // reports it as out of range with its full digits, because the message prints the
            // Python number and not value. The lower bound refuses 0, as numbers start from 1.
            if (overflow != 0 || value < 1 ||
                value > MaxSolutionNumber(std::string_view(element) == "machine"))
                RaiseValueError("solution: cell " + std::to_string(groups.size()) + ": " +
                                NumberOutOfRangeReason(element, std::string(py::str(number))));
            members.push_back(static_cast<int>(value));
        }
    }
    return groups;
}

void RequireNoFault(const Grouping& grouping, int machines, int parts, const char* what) {
    // All faults are collected but only the first is reported, worded for the given counts.
    const std::vector<GroupingFault> faults = GroupingFaults(grouping, machines, parts);
    if (!faults.empty())
        RaiseValueError(std::string(what) + ": " + FaultText(faults.front(), machines, parts));
}

int LargestNumber(const Groups& groups, bool machines) {
    int largest = 0;
    for (const std::vector<int>& group : groups)
        for (int number : group)
            largest = std::max(largest, number);
    // Groups {2, 5} and {1} give 5. With no numbers at all largest is 0, and the clamp lifts it to
    // the smallest count a matrix may have; the upper bound keeps it within what a solution file
    // can number.
    return std::clamp(largest, kMinCount, MaxSolutionNumber(machines));
}

std::string Members(const std::vector<int>& members) {
    std::string text;
    for (int number : members)
        text += (text.empty() ? "" : ", ") + std::to_string(number);
    return "[" + text + "]";
}

std::string SolutionRepr(const SolutionObject& s) {
    // The two sides may differ in length, so the longer one sets the count and the loop prints
    // "[]" for a missing partner. Cells {1, 3}, {2} with families {2}, {1} and efficacy text 84.03
    // read "Solution(2 cells, efficacy 84.03%: [1, 3] - [2]; [2] - [1])".
    const std::size_t count = std::max(s.grouping.cells.size(), s.grouping.families.size());
    std::string text = "Solution(" + std::to_string(count) + (count == 1 ? " cell" : " cells");
    if (s.efficacyText) text += ", efficacy " + *s.efficacyText + "%";
    text += ": ";
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) text += "; ";
        text += k < s.grouping.cells.size() ? Members(s.grouping.cells[k]) : "[]";
        text += " - ";
        text += k < s.grouping.families.size() ? Members(s.grouping.families[k]) : "[]";
    }
    return text + ")";
}

}  // namespace

// A Solution's grouping is copied as it stands; a pair is converted and range-checked. Neither
// path tests the result against a matrix, so a caller that has one follows with RequireSolutionOf.
Grouping GroupingFromPython(const py::handle& object) {
    if (py::isinstance<SolutionObject>(object)) return object.cast<const SolutionObject&>().grouping;
    if (IsSequence(object) && py::len(object) == 2) {
        const py::sequence pair = py::reinterpret_borrow<py::sequence>(object);
        return Grouping{GroupsFromPython(pair[0], "cells", "machine"),
                        GroupsFromPython(pair[1], "families", "part")};
    }
    throw py::type_error("solution: a Solution or a pair (cells, families) is needed");
}

void RequireSolutionOf(const BitMatrix& matrix, const Grouping& grouping) {
    RequireNoFault(grouping, matrix.Machines(), matrix.Parts(), "not a solution of this matrix");
}

// With no matrix at hand, the grouping is tested against the smallest one it could belong to: its
// highest machine and part numbers serve as the counts.
void RequireSolutionOfSomeMatrix(const Grouping& grouping) {
    RequireNoFault(grouping, LargestNumber(grouping.cells, true), LargestNumber(grouping.families, false),
                   "not a solution of any matrix");
}

std::string SvgPicture(const BitMatrix& matrix, const Grouping& grouping,
                       const std::vector<std::string>& machineNames,
                       const std::vector<std::string>& partNames) {
    return render::WriteSvg(
        render::LayOutBlockPicture(matrix, grouping, render::AxisNames{machineNames, partNames}));
}

py::module_ Pandas() {
    try {
        return py::module_::import("pandas");
    } catch (py::error_already_set& e) {
        // Only a failed import gets the hint below. ModuleNotFoundError matches as a subclass of
        // ImportError; another error raised while pandas loads goes on unchanged.
        if (!e.matches(PyExc_ImportError)) throw;
        throw py::import_error("to_frame needs pandas (Debian: python3-pandas; pip: pandas)");
    }
}

std::vector<std::string> AxisLabels(const std::vector<std::string>& names, int count, char prefix) {
    // The names are used only when there is exactly one per number; otherwise the whole list is
    // replaced, never padded. A count of 3 with prefix 'M' gives M1, M2, M3.
    if (static_cast<int>(names.size()) == count) return names;
    std::vector<std::string> labels;
    for (int k = 1; k <= count; ++k)
        labels.push_back(prefix + std::to_string(k));
    return labels;
}

// Optional fields reach Python through pybind11/stl.h, which turns an empty std::optional into
// None, so the properties need no test of their own. The lists they return are fresh copies, and
// editing one leaves the Solution as it was.
void AddSolutionClass(py::module_& module) {
    py::class_<SolutionObject>(module, "Solution", R"doc(
A grouping of the machines into cells and of the parts into families.

``cells[i]`` lists the machine numbers of cell ``i`` and ``families[i]`` the part numbers of the
family it makes (numbers from 1, as in matrix and solution files; machine ``m`` is column ``m - 1``
of the matrix array, part ``p`` its row ``p - 1``). A residual cell has an empty side.

Solutions returned by :func:`optimize` also carry ``efficacy`` (percent, exact), ``efficacy_text``
(rounded to two decimals as the window shows it), ``time_to_best`` and ``elapsed`` (seconds),
``iterations``, ``seed``, ``threads`` and ``constraints``, and show their block picture in a notebook; elsewhere these
are ``None``.
)doc")
        .def(py::init([](const py::object& cells, const py::object& families) {
                 // Only the grouping is filled in. The run's figures stay empty and there is no
                 // matrix, so such a Solution has no picture, and to_frame labels its rows M1, M2
                 // or P1, P2.
                 SolutionObject s;
                 s.grouping = Grouping{GroupsFromPython(cells, "cells", "machine"),
                                       GroupsFromPython(families, "families", "part")};
                 return s;
             }),
             py::arg("cells"), py::arg("families"),
             "A solution from its cells (machine numbers) and families (part numbers), paired by position.")
        .def_property_readonly(
            "cells", [](const SolutionObject& s) { return s.grouping.cells; },
            "Machine numbers of each cell.")
        .def_property_readonly(
            "families", [](const SolutionObject& s) { return s.grouping.families; },
            "Part numbers of each family.")
        .def_property_readonly(
            "efficacy", [](const SolutionObject& s) { return s.efficacy; },
            "Grouping efficacy in percent, exact (None unless optimize made the solution).")
        .def_property_readonly(
            "efficacy_text", [](const SolutionObject& s) { return s.efficacyText; },
            "The efficacy as the window shows it, such as '84.03' (None unless optimize made the solution).")
        .def_property_readonly(
            "time_to_best", [](const SolutionObject& s) { return s.timeToBestSeconds; },
            "Seconds until the run first reached this efficacy.")
        .def_property_readonly(
            "elapsed", [](const SolutionObject& s) { return s.elapsedSeconds; }, "Seconds the run took.")
        .def_property_readonly(
            "iterations", [](const SolutionObject& s) { return s.iterations; },
            "Iterations of the run over all threads.")
        .def_property_readonly(
            "seed", [](const SolutionObject& s) { return s.seed; }, "Seed of the run.")
        .def_property_readonly(
            "threads", [](const SolutionObject& s) { return s.threads; }, "Worker threads of the run.")
        .def_property_readonly(
            "constraints",
            [](const SolutionObject& s) -> py::object {
                if (!s.constraints) return py::none();
                // The dict is built anew on each access, so changes a caller makes to it do not
                // reach the stored constraints.
                return ToPython(session::ConstraintsJson(*s.constraints));
            },
            "The constraints the run kept, as the dict of cellform-cli optimize --json's 'constraints'.")
        .def_property_readonly(
            "objective", [](const SolutionObject& s) { return s.objective; },
            "What the run optimised: 'efficacy', 'weighted-efficacy' or 'moves'.")
        .def_property_readonly(
            "intercell_moves", [](const SolutionObject& s) { return s.intercellMoves; },
            "Volume-weighted intercell moves (None unless optimize ran a weighted objective).")
        .def_property_readonly(
            "weighted_efficacy", [](const SolutionObject& s) { return s.weightedEfficacy; },
            "Volume-weighted grouping efficacy in percent (None unless optimize ran a weighted objective).")
        .def("__repr__", &SolutionRepr)
        .def(
            "__eq__",
            [](const SolutionObject& a, const py::object& b) -> py::object {
                if (!py::isinstance<SolutionObject>(b))
                    return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                // Only the groupings are compared: two runs with different seeds or times are
                // equal when they end in the same grouping, and a Solution built by hand can equal
                // one from a run.
                return py::bool_(a.grouping == b.cast<const SolutionObject&>().grouping);
            },
            py::is_operator(), "Solutions are equal when their cells and families are.")
        .def(
            "_repr_svg_",
            [](const SolutionObject& s) -> py::object {
                // Returning None tells the notebook that there is no SVG form, and it falls back
                // to the plain repr.
                if (s.matrix == nullptr) return py::none();
                return py::str(SvgPicture(*s.matrix, s.grouping, s.machineNames, s.partNames));
            },
            "The block picture as SVG text, for notebooks; None when the solution has no matrix.")
        .def("to_frame", &SolutionFrame, py::arg("side") = "machines", R"doc(
A pandas DataFrame of the machines with their cell (side='machines': columns machine, cell) or of
the parts with their family (side='parts': columns part, family), one row per number, indexed by
the names the matrix had (a Routing or a DataFrame) or by M1, M2, ... and P1, P2, ....
)doc")
        .def(py::pickle(&SolutionState, &SolutionFromState));
}

}  // namespace cellform::python
