#pragma once
// Solution files: '#' comment lines, then one line per cell: its machine numbers, " - ", its part
// numbers, for example "3 1 - 2 5 7". A side written "EMPTY" has no member (a residual cell). Numbers
// are separated by blanks, tabs or commas; a '#' starts a comment that runs to the end of the line.
// Whether the cells are a partition of a matrix's machines and parts is checked against the matrix
// (GroupingFaults), not here.
#include <string>
#include <string_view>
#include <vector>

#include "io/file_error.h"
#include "model/grouping.h"

namespace cellform {

struct SolutionFile {
    Grouping grouping;
    std::vector<int> lines;  // the line of each cell in the file, 1-based
};

// The word of an empty side.
inline constexpr std::string_view kEmptySide = "EMPTY";

// Why a machine or part number (its text, as read) cannot be in a solution: "machine number '0' is
// out of range 1..2000". `what` is "machine" or "part".
std::string NumberOutOfRangeReason(const char* what, std::string_view number);

// Refuses the text at its first fault with a FileError naming the file and the line.
SolutionFile ParseSolutionText(std::string_view text, const std::string& fileName);
SolutionFile ReadSolutionFile(const std::string& path);
// One '#' line per comment line (line breaks inside a comment start new '#' lines), then the cells.
std::string FormatSolution(const Grouping& grouping, const std::string& comment);
// Saved through a temporary file renamed over `path`; throws std::runtime_error on failure.
void WriteSolutionFile(const std::string& path, const Grouping& grouping, const std::string& comment);

}  // namespace cellform
