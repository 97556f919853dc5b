#pragma once
// cellform.Routing: a shop's routing sheet (machine and part names, volumes, operation sequences,
// machine costs) as a Python object. Every function that takes a matrix takes a Routing too, as its
// 0/1 matrix.
#include <pybind11/pybind11.h>

#include "model/routing.h"

namespace cellform::python {

struct RoutingObject {
    Routing routing;
};

void AddRoutingClass(pybind11::module_& module);
// read_routing, write_routing, flow.
void AddRoutingFunctions(pybind11::module_& module);
// The routing an argument holds, or nullptr when it is not a Routing.
const Routing* RoutingOf(const pybind11::handle& object);

}  // namespace cellform::python
