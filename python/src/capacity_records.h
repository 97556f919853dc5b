#pragma once
// A design's capacity rows as Python records, one dict a row, as `capacity` and `evaluate` return them.
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "model/capacity.h"

namespace cellform::python {

// One {cell, machine, machine_name, load, machines_needed, utilisation} a row, machines numbered from 1
// and named from machineNames.
pybind11::list CapacityRecords(const Capacity& capacity, const std::vector<std::string>& machineNames);

}  // namespace cellform::python
