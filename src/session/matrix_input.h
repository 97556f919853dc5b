#pragma once
// The matrix a request names: its file read with the format asked for, every fault refused as input.
// A routing sheet (a path ending in ".csv", or the format "routing") gives its 0/1 matrix with the
// machine and part names, and the routing itself for the measures of material flow.
#include <optional>
#include <string>
#include <vector>

#include "io/matrix_file.h"
#include "model/routing.h"

namespace cellform::session {

// The names of the formats: "auto", "list", "grid", "routing".
const std::vector<std::string>& FormatNames();
// The format of one of those names (Auto for any other).
MatrixFormat FormatFromName(const std::string& name);
// Reads the matrix file; any fault becomes an InputError naming the file and the line.
MatrixData ReadMatrixInput(const std::string& path, MatrixFormat format);

// A matrix and, when it was read from a routing sheet, the routing it came from.
struct ShopInput {
    MatrixData matrix;
    std::optional<Routing> routing;
};
// As ReadMatrixInput, keeping the routing of a routing sheet.
ShopInput ReadShopInput(const std::string& path, MatrixFormat format);

}  // namespace cellform::session
