// The cellform Python module: matrix and solution files, efficacy and the other measures, the
// optimiser, the proof, the Start method and block pictures, on numpy arrays with one row per part
// and one column per machine. The functions are bound by area, each in its own file.
#include <pybind11/pybind11.h>

#include "bindings.h"
#include "cellform_version.h"
#include "python_errors.h"
#include "routing_object.h"
#include "solution_object.h"

PYBIND11_MODULE(cellform, m) {
    using namespace cellform::python;

    m.doc() = R"doc(
Cell formation for group technology: group the machines of a shop into cells and the parts into
families so that each family is made in its own cell, measured by grouping efficacy.

Matrices are numpy arrays of 0 and 1 with one row per part and one column per machine (2 to 2000 of
each); machine and part numbers in solutions start at 1 (machine m is column m - 1). Bad input raises
ValueError with the message cellform-cli prints for it.
)doc";
    m.attr("__version__") = cellform::kVersion;

    RegisterErrorTranslators();
    AddSolutionClass(m);
    AddRoutingClass(m);
    AddRoutingFunctions(m);
    AddFileFunctions(m);
    AddMeasureFunctions(m);
    AddCapacityFunctions(m);
    AddOptimizeFunction(m);
    AddProveFunction(m);
    AddSolveFunction(m);
    AddPictureFunction(m);
    AddDuplicationFunction(m);
    AddMethodFunctions(m);
    AddSweepFunction(m);
}
