#include "python_errors.h"

#include <pybind11/pybind11.h>

#include <cerrno>

namespace cellform::python {

namespace py = pybind11;

void RaiseOSError(const std::string& message) {
    PyErr_SetString(PyExc_OSError, message.c_str());
    throw py::error_already_set();
}

void RaiseFileNotFound(const std::string& path) {
    errno = ENOENT;
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
    throw py::error_already_set();
}

}  // namespace cellform::python
