#pragma once
// The module's typed results (ProofResult, DesignMeasures, DuplicationAdvice, SweepResult): each a
// class with read-only attributes set once from the session layer's values, a readable repr, a small
// HTML table for notebooks, equality, pickling, and to_dict() with the keys the function's dict had
// before the result was typed (kept for one release; result["key"] still reads them, with a
// DeprecationWarning).
#include <pybind11/pybind11.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace cellform::python {

// The values of one result: attribute name -> Python value, in the order the class lists them, and
// the dict of the keys the result had as a dict (empty for a result that never was one).
struct ResultRecord {
    pybind11::dict values;
    pybind11::dict legacy;
};

// One attribute: its name and its docstring.
struct RecordField {
    const char* name;
    const char* doc;
};

// What a class shows: the attributes its repr names (scalars) and those its HTML table lists.
struct RecordShape {
    const char* className;
    std::vector<RecordField> fields;
    std::vector<std::string> reprFields;
};

// The value of an attribute as a caller gets it: lists and dicts copied, so that a result cannot be
// changed through what it hands out.
pybind11::object RecordValue(const ResultRecord& record, const char* name);
std::string RecordRepr(const ResultRecord& record, const RecordShape& shape);
std::string RecordHtml(const ResultRecord& record, const RecordShape& shape);
// result[key]: the old dict's key, with a DeprecationWarning; KeyError for a key it did not have.
pybind11::object LegacyItem(const ResultRecord& record, const RecordShape& shape, const std::string& key);
// Every attribute is set: a class's result is built with all of its fields (None where absent).
void RequireFields(const ResultRecord& record, const RecordShape& shape);

// Binds a result class over T (a type derived from ResultRecord, one per class). The shape must
// outlive the module (a static).
template <class T>
pybind11::class_<T> BindRecord(pybind11::module_& module, const RecordShape& shape, const char* doc) {
    namespace py = pybind11;
    py::class_<T> cls(module, shape.className, doc);
    for (const RecordField& field : shape.fields) {
        const char* name = field.name;
        cls.def_property_readonly(
            name, [name](const T& r) { return RecordValue(r, name); }, field.doc);
    }
    const RecordShape* s = &shape;
    cls.def("__repr__", [s](const T& r) { return RecordRepr(r, *s); })
        .def(
            "_repr_html_", [s](const T& r) { return RecordHtml(r, *s); },
            "A small HTML table of the result, for notebooks.")
        .def(
            "to_dict", [](const T& r) { return r.legacy.attr("copy")(); },
            "The result as the dict this function returned before its result was typed, with the same "
            "keys (kept for one release).")
        .def(
            "__getitem__", [s](const T& r, const std::string& key) { return LegacyItem(r, *s, key); },
            py::arg("key"), "Deprecated: the old dict's key; use the attribute, or to_dict().")
        .def(
            "__eq__",
            [](const T& a, const py::object& b) -> py::object {
                if (!py::isinstance<T>(b)) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                return py::bool_(a.values.equal(b.cast<const T&>().values));
            },
            py::is_operator(), "Results are equal when every attribute is.")
        .def(py::pickle([](const T& r) { return py::make_tuple(r.values, r.legacy); },
                        [s](const py::tuple& state) {
                            if (state.size() != 2 || !py::isinstance<py::dict>(state[0]) ||
                                !py::isinstance<py::dict>(state[1]))
                                throw py::value_error(std::string("not a pickled ") + s->className);
                            T r;
                            r.values = state[0].cast<py::dict>();
                            r.legacy = state[1].cast<py::dict>();
                            RequireFields(r, *s);
                            return r;
                        }));
    cls.attr("__hash__") = py::none();
    return cls;
}

}  // namespace cellform::python
