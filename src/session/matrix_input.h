#pragma once
// The matrix a request names: its file read with the format asked for, every fault refused as input.
#include <string>

#include "io/matrix_file.h"

namespace cellform::session {

// "auto", "list" or "grid".
MatrixFormat FormatFromName(const std::string& name);
// Reads the matrix file; any fault becomes an InputError naming the file and the line.
MatrixData ReadMatrixInput(const std::string& path, MatrixFormat format);

}  // namespace cellform::session
