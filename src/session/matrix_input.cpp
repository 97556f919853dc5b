/*
 * Reads the file a request names into a matrix and, for a routing sheet, keeps the routing as
 * well. File errors are rethrown as InputError with their message unchanged, so callers have one
 * type to catch.
 */
#include "session/matrix_input.h"

#include "io/routing_file.h"
#include "io/routing_matrix.h"
#include "session/input_error.h"

namespace cellform::session {

const std::vector<std::string>& FormatNames() {
    static const std::vector<std::string> names{"auto", "list", "grid", "routing"};
    return names;
}

MatrixFormat FormatFromName(const std::string& name) {
    if (name == "list") return MatrixFormat::List;
    if (name == "grid") return MatrixFormat::Grid;
    if (name == "routing") return MatrixFormat::Routing;
    return MatrixFormat::Auto;
}

MatrixData ReadMatrixInput(const std::string& path, MatrixFormat format) {
    try {
        return ReadMatrixFile(path, format);
    } catch (const MatrixFileError& e) {
        throw InputError(e.what());
    }
}

ShopInput ReadShopInput(const std::string& path, MatrixFormat format) {
    // Anything but a routing sheet goes through ReadMatrixInput, which translates its own errors.
    if (!ReadsAsRouting(path, format)) return ShopInput{ReadMatrixInput(path, format), std::nullopt};
    try {
        Routing routing = ReadRoutingFile(path);
        // The matrix is made before the routing is moved into the result; afterwards there would
        // be nothing dependable to make it from.
        MatrixData matrix = MatrixOfRouting(routing);
        return ShopInput{std::move(matrix), std::move(routing)};
    } catch (const RoutingFileError& e) {
        throw InputError(e.what());
    }
}

}  // namespace cellform::session
