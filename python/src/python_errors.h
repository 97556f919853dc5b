#pragma once
// Raising Python's own exception types from the module's C++ code. Messages are C++ texts that may
// hold bytes that are not UTF-8 (a file name's): those are written as \xNN, so that no message is
// lost on its way to Python.
#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string>

namespace cellform::python {

// The text as a Python str, bytes that are not UTF-8 written as \xNN.
pybind11::str PythonText(const std::string& text);

// ValueError(message): input refused, with the message cellform-cli prints for it.
[[noreturn]] void RaiseValueError(const std::string& message);
// OSError(message): a file that could not be written.
[[noreturn]] void RaiseOSError(const std::string& message);
// RuntimeError(message): a run that ended without a result through no fault of its input.
[[noreturn]] void RaiseRuntimeError(const std::string& message);
// FileNotFoundError(ENOENT, strerror, path), as open() raises it.
[[noreturn]] void RaiseFileNotFound(const std::string& path);
// Raises FileNotFoundError for a path that is not there, before a reader would refuse it with its
// own message (a file that is there but cannot be read or is malformed is the reader's to refuse).
void RequireFile(const std::string& path);

// Registers, once for the module, how the core's errors reach Python: input refused
// (session::InputError) and a file that cannot be read or is malformed (FileError) as ValueError with
// their message.
void RegisterErrorTranslators();

// Runs a write; any failure of it raises OSError with its reason.
template <class Write>
void WriteOutput(Write write) {
    try {
        write();
    } catch (const std::runtime_error& e) {
        RaiseOSError(e.what());
    }
}

}  // namespace cellform::python
