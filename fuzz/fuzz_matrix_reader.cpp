// Fuzzes the matrix reader: any text is either refused with a MatrixFileError naming the file, or
// read as a matrix within the count bounds that writes back to a list text reading as the same matrix.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "io/matrix_file.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void ReadOne(std::string_view text, cellform::MatrixFormat format) {
    try {
        const cellform::MatrixData m = cellform::ParseMatrixText(text, "fuzz.txt", format);
        Check(m.machines >= cellform::kMinMatrixCount && m.machines <= cellform::kMaxMatrixCount);
        Check(m.parts >= cellform::kMinMatrixCount && m.parts <= cellform::kMaxMatrixCount);
        Check(m.bits.Machines() == m.machines && m.bits.Parts() == m.parts);
        const std::string list = cellform::FormatMatrixList(m, "fuzz");
        Check(cellform::ParseMatrixText(list, "again.txt", cellform::MatrixFormat::List) == m);
    } catch (const cellform::MatrixFileError& e) {
        Check(e.file == "fuzz.txt" && e.line >= 0 && !e.reason.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadOne(text, cellform::MatrixFormat::Auto);
    ReadOne(text, cellform::MatrixFormat::List);
    ReadOne(text, cellform::MatrixFormat::Grid);
    return 0;
}
