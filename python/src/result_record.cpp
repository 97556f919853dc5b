/*
 * Gives result classes their shared behaviour: attribute values, repr, HTML table, the older item
 * access and a check of restored records. A record holds its data in a values dict, and a
 * RecordShape says which names exist and which of them the repr shows. Item access reads a
 * separate legacy dict, so old keys may differ from the attributes.
 */
#include "result_record.h"

#include <cmath>

#include "python_errors.h"
#include "render/xml_escape.h"

namespace cellform::python {

namespace py = pybind11;

namespace {

// A value as an HTML table cell shows it: numbers with at most four decimals, long lists shortened.
std::string CellText(const py::handle& value) {
    if (py::isinstance<py::float_>(value)) {
        const double number = value.cast<double>();
        // Keeps four significant digits: 82.3529 shows as 82.35 and 1234.56 as 1235. Infinities
        // and NaN fall through to repr.
        if (std::isfinite(number)) return py::str("{:.4g}").format(number);
    }
    std::string text =
        py::isinstance<py::str>(value) ? value.cast<std::string>() : std::string(py::repr(value));
    constexpr std::size_t kShown = 80;
    if (text.size() > kShown) text = text.substr(0, kShown) + "…";
    return text;
}

// Scalars only: a table cell of a list would be its repr, which the picture or to_frame shows better.
bool IsScalar(const py::handle& value) {
    return value.is_none() || py::isinstance<py::bool_>(value) || py::isinstance<py::int_>(value) ||
           py::isinstance<py::float_>(value) || py::isinstance<py::str>(value);
}

}  // namespace

py::object RecordValue(const ResultRecord& record, const char* name) {
    // Lists and dicts are copied deeply, so a caller who changes one does not change the record.
    // Other values, a Solution among them, are returned as they are.
    py::object value = record.values[name];
    if (py::isinstance<py::list>(value) || py::isinstance<py::dict>(value))
        return py::module_::import("copy").attr("deepcopy")(value);
    return value;
}

std::string RecordRepr(const ResultRecord& record, const RecordShape& shape) {
    std::string text = std::string(shape.className) + "(";
    bool first = true;
    for (const std::string& name : shape.reprFields) {
        const py::object value = record.values[name.c_str()];
        // Fields that do not apply are left out, such as upper_bound in a proof about moves.
        if (value.is_none()) continue;
        text += (first ? "" : ", ") + name + "=" + std::string(py::repr(value));
        first = false;
    }
    return text + ")";
}

std::string RecordHtml(const ResultRecord& record, const RecordShape& shape) {
    std::string html = "<table><caption>" + std::string(shape.className) + "</caption>";
    for (const RecordField& field : shape.fields) {
        const py::object value = record.values[field.name];
        if (!IsScalar(value) || value.is_none()) continue;
        html += "<tr><th style=\"text-align:left\">" + render::XmlEscaped(field.name) + "</th><td>" +
                render::XmlEscaped(CellText(value)) + "</td></tr>";
    }
    return html + "</table>";
}

py::object LegacyItem(const ResultRecord& record, const RecordShape& shape, const std::string& key) {
    // An unknown key raises KeyError before any deprecation warning is given.
    if (!record.legacy.contains(key)) throw py::key_error(key);
    const std::string message = std::string(shape.className) + "['" + key +
                                "'] is deprecated and goes in the next release: use the attribute or "
                                "to_dict()['" +
                                key + "']";
    // A nonzero return means the warnings filter has turned the warning into an exception, which
    // must then be passed on.
    if (PyErr_WarnEx(PyExc_DeprecationWarning, message.c_str(), 1) != 0) throw py::error_already_set();
    return record.legacy[key.c_str()];
}

// Checks that the names are present, not the types of their values, so that later lookups by the
// shape find each field.
void RequireFields(const ResultRecord& record, const RecordShape& shape) {
    for (const RecordField& field : shape.fields)
        if (!record.values.contains(field.name))
            throw py::value_error(std::string("not a pickled ") + shape.className + ": no '" + field.name +
                                  "'");
}

}  // namespace cellform::python
