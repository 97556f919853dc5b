#pragma once
// Python arguments read as the command line reads its options: numbers as their decimal texts for
// the option readers of the session layer, pairs and keyword constraints as the options' texts.
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "model/bit_matrix.h"
#include "model/grouping.h"
#include "session/constraint_options.h"

namespace cellform::python {

// A number argument as its decimal text: a Python int (or any integer type numpy has), or for a
// decimal (whole == false) also a float. True and False are no numbers here; other types raise
// TypeError naming the argument.
std::string NumberText(const char* name, const pybind11::handle& value, bool whole);

// The option readers with the argument's name in their messages (session::InputError, raised as
// ValueError).
std::uint64_t WholeArgument(const char* name, const pybind11::handle& value, std::uint64_t min,
                            std::uint64_t max);

// A threshold or parameter as it would be typed into its field.
std::string TypedText(const pybind11::handle& value);

// The constraint keyword arguments of optimize as the command line's constraint options.
session::ConstraintOptions ConstraintArguments(const pybind11::kwargs& kwargs);

// The matrix an array argument holds, as bits.
BitMatrix BitsFromPython(const pybind11::handle& matrix);
// The grouping a solution argument gives, which must be a partition of the matrix (ValueError).
Grouping ValidGrouping(const BitMatrix& bits, const pybind11::handle& solution);

}  // namespace cellform::python
