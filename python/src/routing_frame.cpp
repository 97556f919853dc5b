/*
 * Turns pandas DataFrames into a Routing by writing them out as CSV text and handing that text to
 * the routing sheet parser. AddFrame appends a frame's header and rows to one shared string, while
 * a running line number and a list of origins note where each record starts. When the parser
 * fails, RoutingFromFrames looks its line number up in that list and names the frame's row
 * instead. The lookup holds only while the line count stays in step with the text, so records are
 * added through AddRecord.
 */
#include "routing_frame.h"

#include <cmath>
#include <string>
#include <vector>

#include "io/file_error.h"
#include "io/routing_file.h"
#include "python_errors.h"

namespace cellform::python {

namespace py = pybind11;

namespace {

// Where each record of the sheet text came from, by the text's line it starts on.
struct RecordOrigin {
    int firstLine = 0;
    std::string where;  // "routing frame row 'S-100'", "machine sheet columns", ...
};

// A cell as a field of the sheet: text quoted (quotes doubled), None and NaN empty, numbers as
// Python writes them.
std::string Field(const py::handle& value) {
    if (value.is_none()) return "";
    if (PyFloat_Check(value.ptr()) != 0 && std::isnan(value.cast<double>())) return "";
    std::string text = py::str(value);
    // Numbers go out unquoted. A str skips this branch and is quoted below, so that a comma, quote
    // or line break in a name stays inside its field.
    if (!py::isinstance<py::str>(value) && py::hasattr(value, "__float__")) {
        // numpy's floats: NaN is a missing value too.
        const double number = py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>();
        if (std::isnan(number)) return "";
        return text;
    }
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

int LineBreaks(const std::string& text) {
    int count = 0;
    for (char c : text)
        count += c == '\n' ? 1 : 0;
    return count;
}

// Appends one record (fields separated by commas) and where it came from.
void AddRecord(std::string& sheet, int& line, std::vector<RecordOrigin>& origins,
               const std::vector<std::string>& fields, const std::string& where) {
    std::string record;
    for (std::size_t k = 0; k < fields.size(); ++k)
        record += (k == 0 ? "" : ",") + fields[k];
    origins.push_back({line, where});
    sheet += record + "\n";
    line += LineBreaks(record) + 1;
}

void AddFrame(std::string& sheet, int& line, std::vector<RecordOrigin>& origins, const py::handle& frame,
              const std::string& name) {
    if (!IsDataFrame(frame)) throw py::type_error(name + " must be a pandas DataFrame");
    std::vector<std::string> header;
    for (const py::handle& column : frame.attr("columns"))
        header.push_back(Field(py::str(column)));
    AddRecord(sheet, line, origins, header, name + " columns");
    const py::object labels = frame.attr("index");
    std::size_t row = 0;
    for (const py::handle& values :
         frame.attr("itertuples")(py::arg("index") = false, py::arg("name") = py::none())) {
        std::vector<std::string> fields;
        for (const py::handle& value : values)
            fields.push_back(Field(value));
        AddRecord(sheet, line, origins, fields,
                  name + " row " + std::string(py::repr(labels[py::int_(row)])));
        ++row;
        // Checked after each row, so an oversized frame stops early. Both frames count towards the
        // limit, since they share the text.
        if (sheet.size() > kMaxRoutingFileBytes)
            RaiseValueError(name + ": more than " + std::to_string(kMaxRoutingFileBytes >> 20) +
                            " MB as a routing sheet, the most read");
    }
}

}  // namespace

bool IsDataFrame(const py::handle& object) {
    return py::hasattr(object, "columns") && py::hasattr(object, "index") &&
           py::hasattr(object, "itertuples");
}

Routing RoutingFromFrames(const py::handle& frame, const py::handle& machineSheet) {
    std::string sheet;
    int line = 1;
    std::vector<RecordOrigin> origins;
    AddFrame(sheet, line, origins, frame, "routing frame");
    if (!machineSheet.is_none()) AddFrame(sheet, line, origins, machineSheet, "machine sheet");
    try {
        return ParseRoutingText(sheet, "routing frame");
    } catch (const FileError& e) {
        std::string where = "routing frame";
        for (const RecordOrigin& origin : origins)
            if (e.line >= origin.firstLine) where = origin.where;
        RaiseValueError(where + ": " + e.reason);
    }
}

}  // namespace cellform::python
