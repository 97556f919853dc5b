/*
 * Converts between numpy arrays and MatrixData, with parts as rows and machines as columns.
 * Reading checks the shape and the counts first, then picks an element type by the array's dtype
 * kind and copies the entries, stopping at the first one that is neither 0 nor 1. A Routing skips
 * all this and gives its own matrix. Array indices start at 0 and the matrix's numbers at 1, so
 * both directions shift by one.
 */
#include "array_matrix.h"

#include "io/routing_matrix.h"
#include "routing_object.h"

#include <charconv>
#include <string>
#include <type_traits>

#include "python_errors.h"

namespace cellform::python {

namespace py = pybind11;

namespace {

[[noreturn]] void Refuse(const std::string& where, const std::string& reason) {
    RaiseValueError(where + ": " + reason);
}

// An entry as a fault quotes it: whole numbers without a point, others in their shortest form.
template <class T>
std::string EntryToken(T value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "1" : "0";
    } else if constexpr (std::is_floating_point_v<T>) {
        char text[64];
        // The shortest form of a double takes far fewer than 64 characters, so the buffer
        // suffices: 2.0 gives '2' and 0.5 gives '0.5'.
        const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
        return std::string(text, end.ptr);
    } else {
        return std::to_string(value);
    }
}

// Reads the entries part by part through the array's strides (any memory layout); an array of
// this element type is not copied.
template <class T>
void CopyEntries(const py::array& array, MatrixData& matrix) {
    // forcecast converts narrower types, such as int8 to int64 or float32 to double, so one
    // instantiation serves a whole dtype kind.
    const auto typed = py::array_t<T, py::array::forcecast>::ensure(array);
    if (!typed) throw py::error_already_set();
    const auto view = typed.template unchecked<2>();
    for (py::ssize_t row = 0; row < view.shape(0); ++row)
        for (py::ssize_t column = 0; column < view.shape(1); ++column) {
            const T value = view(row, column);
            // The comparison is exact: 0.5 is refused, and so is NaN, which equals neither 1 nor
            // 0.
            if (value == T(1)) {
                // Set takes the machine first, so row 0, column 2 becomes machine 3, part 1.
                matrix.bits.Set(static_cast<int>(column) + 1, static_cast<int>(row) + 1, true);
            } else if (!(value == T(0))) {
                Refuse("matrix[" + std::to_string(row) + ", " + std::to_string(column) + "] (part " +
                           std::to_string(row + 1) + ", machine " + std::to_string(column + 1) + ")",
                       EntryNotBinaryReason(EntryToken(value)));
            }
        }
}

}  // namespace

MatrixData MatrixFromArray(const py::handle& object) {
    if (const Routing* routing = RoutingOf(object)) return MatrixOfRouting(*routing);
    const py::array array = py::module_::import("numpy").attr("asarray")(object);
    if (array.ndim() != 2)
        Refuse("matrix", "the array must have two dimensions (parts as rows, machines as columns), not " +
                             std::to_string(array.ndim()));
    const long long parts = array.shape(0);
    const long long machines = array.shape(1);
    // Both counts are checked as long long before they are narrowed to int and before the matrix
    // is sized from them.
    if (!CountInRange(machines)) Refuse("matrix", CountOutOfRangeReason("machine", machines));
    if (!CountInRange(parts)) Refuse("matrix", CountOutOfRangeReason("part", parts));

    MatrixData matrix;
    matrix.machines = static_cast<int>(machines);
    matrix.parts = static_cast<int>(parts);
    matrix.bits.Reset(matrix.machines, matrix.parts);
    // The kind ignores the width and byte order of the type. Object, text and complex arrays fall
    // to the default and are refused without looking at their entries.
    switch (array.dtype().kind()) {
        case 'b':
            CopyEntries<bool>(array, matrix);
            break;
        case 'i':
            CopyEntries<std::int64_t>(array, matrix);
            break;
        case 'u':
            CopyEntries<std::uint64_t>(array, matrix);
            break;
        case 'f':
            CopyEntries<double>(array, matrix);
            break;
        default:
            Refuse("matrix", "the entries must be the numbers 0 and 1, not values of type '" +
                                 std::string(py::str(array.dtype())) + "'");
    }
    return matrix;
}

py::array_t<std::uint8_t> ArrayFromMatrix(const MatrixData& matrix) {
    py::array_t<std::uint8_t> array({matrix.parts, matrix.machines});
    auto out = array.mutable_unchecked<2>();
    // Fills row by row, so the entry of machine 3, part 1 lands at row 0, column 2, where
    // MatrixFromArray reads it back.
    for (int p = 1; p <= matrix.parts; ++p)
        for (int m = 1; m <= matrix.machines; ++m)
            out(p - 1, m - 1) = matrix.At(m, p) ? 1 : 0;
    return array;
}

}  // namespace cellform::python
