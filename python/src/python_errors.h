#pragma once
// Raising Python's own exception types from the module's C++ code.
#include <string>

namespace cellform::python {

// OSError(message): a file that could not be written.
[[noreturn]] void RaiseOSError(const std::string& message);
// FileNotFoundError(ENOENT, strerror, path), as open() raises it.
[[noreturn]] void RaiseFileNotFound(const std::string& path);

}  // namespace cellform::python
