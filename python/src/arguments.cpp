/*
 * Turns Python arguments into the values and option texts that the session layer reads. A number
 * becomes a GivenValue with its magnitude, sign and shown text, and the session readers then apply
 * the range and word the message. Keyword constraints become ConstraintOptions, with pairs as
 * texts such as 'M1,M7'. A matrix goes through the array reader into bits, and a solution is
 * checked against those bits before it is handed on.
 */
#include "arguments.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

#include "array_matrix.h"
#include "session/option_values.h"
#include "session/prove_run.h"
#include "solution_object.h"

namespace cellform::python {

namespace py = pybind11;

namespace {

const char* const kPairsTaken = " takes pairs such as 'M1,M7' or ('M1', 'M7'), or a list of them";

// A pair of the together= or apart= arguments: "M1,M7" or a pair of names ("M1", "M7").
std::string PairArgument(const std::string& key, const py::handle& item) {
    // A str is a sequence too, so it must be taken first: below, 'M1' would pass as two one-letter
    // names and become 'M,1'. The text goes on unchanged, without a check that it names two
    // machines.
    if (py::isinstance<py::str>(item)) return py::cast<std::string>(item);
    if (py::isinstance<py::sequence>(item) && py::len(item) == 2) {
        const py::sequence names = py::reinterpret_borrow<py::sequence>(item);
        if (py::isinstance<py::str>(names[0]) && py::isinstance<py::str>(names[1]))
            return py::cast<std::string>(names[0]) + "," + py::cast<std::string>(names[1]);
    }
    throw py::type_error(key + kPairsTaken);
}

}  // namespace

session::GivenValue GivenNumber(const char* name, const py::handle& value, bool whole) {
    // bool is a subclass of int in Python, so without this test True would be read as 1.
    if (!py::isinstance<py::bool_>(value)) {
        if (PyIndex_Check(value.ptr()) != 0) {
            const py::int_ index = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
            if (!index) throw py::error_already_set();
            session::GivenWhole given;
            given.shown = py::repr(index).cast<std::string>();
            given.negative = PyObject_RichCompareBool(index.ptr(), py::int_(0).ptr(), Py_LT) == 1;
            // Sign and magnitude are kept apart so that the whole unsigned 64-bit range fits: -5
            // gives negative and value 5.
            const py::int_ magnitude = py::reinterpret_steal<py::int_>(PyNumber_Absolute(index.ptr()));
            if (!magnitude) throw py::error_already_set();
            given.value = PyLong_AsUnsignedLongLong(magnitude.ptr());
            // A magnitude of 2**64 or more leaves a Python error set. It must be cleared, or it
            // would surface in some later Python call; beyond records the case, and shown still
            // holds the digits.
            if (PyErr_Occurred() != nullptr) {
                PyErr_Clear();
                given.beyond = true;
                given.value = 0;
            }
            return given;
        }
        // Integers have returned above, so 3 stays whole even where decimals are allowed. A numpy
        // float32 enters through __float__, while a str has none and ends in the TypeError.
        if (!whole && (PyFloat_Check(value.ptr()) != 0 || py::hasattr(value, "__float__"))) {
            const py::float_ number(py::reinterpret_borrow<py::object>(value));
            return session::GivenDecimal{number.cast<double>(), py::repr(number).cast<std::string>()};
        }
    }
    throw py::type_error(std::string(name) + (whole ? " must be a whole number" : " must be a number"));
}

std::uint64_t WholeArgument(const char* name, const py::handle& value, std::uint64_t min, std::uint64_t max) {
    return session::WholeOption(name, GivenNumber(name, value, true), min, max);
}

double ProofTimeLimitArgument(const char* name, const py::handle& value) {
    return session::ProofTimeLimit(name, GivenNumber(name, value, false));
}

std::string TypedText(const py::handle& value) {
    return py::str(value);
}

session::ConstraintOptions ConstraintArguments(const py::kwargs& kwargs) {
    session::ConstraintOptions options;
    // Keywords are handled in the order given; the first faulty one raises and the options built
    // so far are dropped.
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
            // ('M1', 'M7') is one pair, while ['M1,M7', 'M2,M3'] is a list of two. A tuple of
            // tuples is a list as well, since its first item is no str.
            if (onePair) {
                pairs.push_back(PairArgument(key, value));
            } else if (py::isinstance<py::iterable>(value)) {
                for (const py::handle& item : value)
                    pairs.push_back(PairArgument(key, item));
            } else {
                throw py::type_error(key + kPairsTaken);
            }
            continue;
        }
        const auto bound = std::find_if(std::begin(session::kBoundOptions), std::end(session::kBoundOptions),
                                        [&](const session::BoundOption& b) { return key == b.key; });
        if (bound == std::end(session::kBoundOptions))
            throw py::type_error("optimize() got an unexpected keyword argument '" + key + "'");
        // None leaves the bound as if it were not given. The key was looked up first, so a
        // misspelt keyword raises TypeError even with None.
        if (value.is_none()) continue;
        if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value))
            throw py::type_error(key + " must be a whole number");
        int overflow = 0;
        // The call sets overflow to 1 or -1 instead of raising, so no Python error is left to
        // clear.
        const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
        // A number beyond long long is out of range as much as any above the largest matrix.
        options.*bound->field = overflow != 0 ? std::numeric_limits<long long>::max() : number;
    }
    return options;
}

BitMatrix BitsFromPython(const py::handle& matrix) {
    return BitsOf(MatrixFromArray(matrix));
}

Grouping ValidGrouping(const BitMatrix& bits, const py::handle& solution) {
    Grouping grouping = GroupingFromPython(solution);
    // Throws when the grouping does not fit the matrix, so callers get a grouping they can measure
    // without checking it again.
    RequireSolutionOf(bits, grouping);
    return grouping;
}

}  // namespace cellform::python
