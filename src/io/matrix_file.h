#pragma once
// Matrix files. List format: '#' comment lines, a first data line "machines parts", then one line
// per machine: its number followed by the numbers of the parts it processes (1-based). Grid format:
// '#' comment lines, then one line per part with one 0/1 entry per machine, separated by blanks,
// tabs or commas. Either may name its machines and parts in comment lines (io/matrix_names.h).
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_error.h"
#include "model/bit_matrix.h"
#include "model/limits.h"

namespace cellform {

struct MatrixData {
    int machines = 0;
    int parts = 0;
    // The entries as bits (bits.Get(machine, part)), sized machines x parts: a routing of 100,000
    // parts and 5,000 machines takes 62.5 MB this way, eight times less than a byte an entry.
    BitMatrix bits{};
    // The machines' and parts' names where the matrix came with them (a routing sheet):
    // machineNames[k - 1] names machine k. Each list is empty or holds one name per machine or part.
    std::vector<std::string> machineNames{};
    std::vector<std::string> partNames{};

    bool HasNames() const { return !machineNames.empty() || !partNames.empty(); }
    bool At(int machine, int part) const { return bits.Get(machine, part); }
    bool operator==(const MatrixData&) const = default;
};

// Auto reads a path ending in ".csv" as a routing sheet and any other text as a list or a grid,
// whichever its first data line shows; Routing reads a routing sheet (io/routing_file.h) as the 0/1
// matrix of its machines and parts, with their names.
enum class MatrixFormat { Auto, List, Grid, Routing };

// A matrix file that cannot be read or is malformed: "FILE:LINE: reason" or "FILE: reason".
using MatrixFileError = FileError;

// Smallest and largest machine or part count a matrix file may give: those of any matrix.
inline constexpr int kMinMatrixCount = kMinCount;
inline constexpr int kMaxMatrixCount = kMaxCount;

// The reasons a matrix is refused for, shared by every reader of matrices (files, arrays):
// "machine count 1 is out of range 2..2000" for what = "machine" or "part", and
// "entry '2' is not 0 or 1" for the token as written.
std::string CountOutOfRangeReason(const char* what, long long count);
std::string EntryNotBinaryReason(std::string_view token);
// True when a machine or part count lies within kMinMatrixCount..kMaxMatrixCount.
constexpr bool CountInRange(long long count) {
    return count >= kMinMatrixCount && count <= kMaxMatrixCount;
}

// The largest matrix file read: more than a 2000 x 2000 matrix takes in either format.
inline constexpr std::size_t kMaxMatrixFileBytes = std::size_t{64} << 20;

// Reads the matrix from a text, refusing it at its first bad line. Auto reads a list or a grid.
MatrixData ParseMatrixText(std::string_view text, const std::string& fileName,
                           MatrixFormat format = MatrixFormat::Auto);
// Reads a regular file, a pipe or FIFO, or a character device, at most kMaxMatrixFileBytes of it:
// anything longer is refused, as are folders and other kinds of file. A FIFO that no program writes
// to reads as empty (never waits for a writer to appear). A routing sheet (MatrixFormat::Routing, or
// Auto and a path ending in ".csv") is read as its matrix with names. Throws MatrixFileError.
MatrixData ReadMatrixFile(const std::string& path, MatrixFormat format = MatrixFormat::Auto);
// True when ReadMatrixFile reads the path in this format as a routing sheet.
bool ReadsAsRouting(const std::string& path, MatrixFormat format);
// The matrix as bits (a copy of matrix.bits).
BitMatrix BitsOf(const MatrixData& matrix);
// The list format, starting with one '#' comment line; a matrix with names ends with its name lines
// (io/matrix_names.h), one without names has none.
std::string FormatMatrixList(const MatrixData& matrix, const std::string& comment);
// Writes to a temporary file in the same folder, then renames it over `path`, so a failed save
// never leaves a partial file in place of a good one. Throws std::runtime_error on failure.
void WriteMatrixFile(const std::string& path, const MatrixData& matrix, const std::string& comment);

}  // namespace cellform
