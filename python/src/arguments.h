#pragma once
// Python arguments read as the command line reads its options: numbers as numbers for the option
// readers of the session layer (the same checks and messages as for the typed texts), pairs and
// keyword constraints as the options' texts.
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "model/bit_matrix.h"
#include "model/grouping.h"
#include "session/constraint_options.h"
#include "session/option_values.h"

namespace cellform::python {

// A number argument for the option readers: a Python int (or any integer type numpy has), or for a
// decimal (whole == false) also a float or anything with __float__. True and False are no numbers
// here; other types raise TypeError naming the argument.
session::GivenValue GivenNumber(const char* name, const pybind11::handle& value, bool whole);

// The option readers with the argument's name in their messages (session::InputError, raised as
// ValueError).
std::uint64_t WholeArgument(const char* name, const pybind11::handle& value, std::uint64_t min,
                            std::uint64_t max);
double ProofTimeLimitArgument(const char* name, const pybind11::handle& value);

// A threshold or parameter as it would be typed into its field.
std::string TypedText(const pybind11::handle& value);

// The constraint keyword arguments of optimize as the command line's constraint options.
session::ConstraintOptions ConstraintArguments(const pybind11::kwargs& kwargs);

// The matrix an array argument holds, as bits.
BitMatrix BitsFromPython(const pybind11::handle& matrix);
// The grouping a solution argument gives, which must be a partition of the matrix (ValueError).
Grouping ValidGrouping(const BitMatrix& bits, const pybind11::handle& solution);

}  // namespace cellform::python
