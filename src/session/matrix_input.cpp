#include "session/matrix_input.h"

#include "session/input_error.h"

namespace cellform::session {

MatrixFormat FormatFromName(const std::string& name) {
    if (name == "list") return MatrixFormat::List;
    if (name == "grid") return MatrixFormat::Grid;
    return MatrixFormat::Auto;
}

MatrixData ReadMatrixInput(const std::string& path, MatrixFormat format) {
    try {
        return ReadMatrixFile(path, format);
    } catch (const MatrixFileError& e) {
        throw InputError(e.what());
    }
}

}  // namespace cellform::session
