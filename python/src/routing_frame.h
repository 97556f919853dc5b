#pragma once
// Routing sheets from pandas DataFrames: the frame's columns are the sheet's columns (the same names
// and checks as a CSV file), one row per row of the sheet, and an optional second frame is the
// machine sheet. Faults are named by the frame's row label instead of a file's line.
#include <pybind11/pybind11.h>

#include "model/routing.h"

namespace cellform::python {

// True for an object that looks like a DataFrame (columns, index and itertuples).
bool IsDataFrame(const pybind11::handle& object);

// The routing the frames hold; ValueError "routing frame row LABEL: reason" ("machine sheet row
// LABEL: ...", "routing frame columns: ..." for the header) at the first fault.
Routing RoutingFromFrames(const pybind11::handle& frame, const pybind11::handle& machineSheet);

}  // namespace cellform::python
