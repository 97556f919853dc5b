#pragma once
// JSON values as Python objects: the reports that cellform-cli prints with --json become the dicts the
// module returns, key for key and in the same order.
#include <pybind11/pybind11.h>

#include <nlohmann/json.hpp>

namespace cellform::python {

pybind11::object ToPython(const nlohmann::ordered_json& value);

}  // namespace cellform::python
