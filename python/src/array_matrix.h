#pragma once
// Matrices as numpy arrays: one row per part and one column per machine, entries 0 or 1, as the
// window shows the matrix.
#include <pybind11/numpy.h>

#include <cstdint>

#include "io/matrix_file.h"

namespace cellform::python {

// The matrix that an array (or anything numpy.asarray accepts) holds. Raises ValueError at the first
// fault: not two-dimensional, a machine or part count outside 2..2000 (the reason a matrix file gets),
// entries that are not numbers, or an entry other than 0 or 1 ("matrix[ROW, COLUMN] (part P, machine
// M): entry '2' is not 0 or 1"). A Routing gives its 0/1 matrix with the names, and so does a pandas
// DataFrame of 0/1 (parts as rows) whose index and columns name the parts and machines (none for
// the default 0, 1, ...; names must be distinct).
MatrixData MatrixFromArray(const pybind11::handle& object);

// A new uint8 array of the matrix's entries.
pybind11::array_t<std::uint8_t> ArrayFromMatrix(const MatrixData& matrix);

}  // namespace cellform::python
