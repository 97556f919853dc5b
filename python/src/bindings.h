#pragma once
// The module's functions, added by area; each file holds the functions and their docstrings.
#include <pybind11/pybind11.h>

namespace cellform::python {

void AddFileFunctions(pybind11::module_& module);  // read_matrix, write_matrix, read_solution, read_design, write_solution
void AddCapacityFunctions(pybind11::module_& module);  // capacity, export
void AddMeasureFunctions(pybind11::module_& module);     // efficacy, evaluate
void AddOptimizeFunction(pybind11::module_& module);     // optimize
void AddProveFunction(pybind11::module_& module);        // prove
void AddSolveFunction(pybind11::module_& module);        // solve
void AddPictureFunction(pybind11::module_& module);      // picture
void AddDuplicationFunction(pybind11::module_& module);  // duplication_advice
void AddMethodFunctions(pybind11::module_& module);      // cluster, machine_lines
void AddSweepFunction(pybind11::module_& module);        // sweep

}  // namespace cellform::python
