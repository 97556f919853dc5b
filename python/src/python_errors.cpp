/*
 * Turns C++ failures into Python exceptions. The raising functions set Python's error indicator
 * and throw error_already_set, which carries the error through the C++ frames to pybind11. The
 * translator covers core exceptions that reach the binding uncaught. Message texts pass through
 * PythonText, so odd bytes cannot make the report itself fail.
 */
#include "python_errors.h"

#include <cerrno>
#include <exception>
#include <filesystem>
#include <system_error>

#include "io/file_error.h"
#include "session/input_error.h"

namespace cellform::python {

namespace py = pybind11;

namespace {

[[noreturn]] void Raise(PyObject* type, const std::string& message) {
    PyErr_SetObject(type, PythonText(message).ptr());
    throw py::error_already_set();
}

}  // namespace

py::str PythonText(const std::string& text) {
    PyObject* decoded =
        PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "backslashreplace");
    if (decoded == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(decoded);
}

void RaiseValueError(const std::string& message) {
    Raise(PyExc_ValueError, message);
}

void RaiseOSError(const std::string& message) {
    Raise(PyExc_OSError, message);
}

void RaiseRuntimeError(const std::string& message) {
    Raise(PyExc_RuntimeError, message);
}

void RaiseFileNotFound(const std::string& path) {
    // CPython picks the OSError subclass from errno, so ENOENT yields FileNotFoundError.
    errno = ENOENT;
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
    throw py::error_already_set();
}

void RequireFile(const std::string& path) {
    std::error_code ec;
    // If the lookup itself fails, ec is set and the path is left to the reader.
    if (!std::filesystem::exists(path, ec) && !ec) RaiseFileNotFound(path);
}

void RegisterErrorTranslators() {
    py::register_exception_translator([](std::exception_ptr error) {
        try {
            // Other exception types leave the lambda again, and pybind11 tries its remaining
            // translators.
            if (error) std::rethrow_exception(error);
        } catch (const session::InputError& e) {
            PyErr_SetObject(PyExc_ValueError, PythonText(e.what()).ptr());
        } catch (const FileError& e) {
            PyErr_SetObject(PyExc_ValueError, PythonText(e.what()).ptr());
        }
    });
}

}  // namespace cellform::python
