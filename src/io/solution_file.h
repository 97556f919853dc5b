#pragma once
// Solution files: '#' comment lines, then one line per cell: its machine numbers, " - ", its part
// numbers, for example "3 1 - 2 5 7". A side written "EMPTY" has no member (a residual cell). Numbers
// are separated by blanks, tabs or commas; a '#' starts a comment that runs to the end of the line.
// Of a matrix with machine and part names (a routing sheet), members are written by name in double
// quotes ("Saw" "CNC-Lathe-2" - "P-100"; a quote inside a name is doubled), and read back by name
// against the matrix's names; numbers and names may be mixed.
// Whether the cells are a partition of a matrix's machines and parts is checked against the matrix
// (GroupingFaults), not here.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_error.h"
#include "io/matrix_file.h"
#include "model/grouping.h"

namespace cellform {

struct SolutionFile {
    Grouping grouping;
    std::vector<int> lines;  // the line of each cell in the file, 1-based
};

// The most cells a solution file may hold (one part each at most, and residual cells of machines),
// and the largest machine or part number it may name: those of the largest shop.
inline constexpr int kMaxSolutionCells = kMaxShopParts + kMaxShopMachines;
constexpr int MaxSolutionNumber(bool machines) {
    return machines ? kMaxShopMachines : kMaxShopParts;
}

// The word of an empty side.
inline constexpr std::string_view kEmptySide = "EMPTY";

// Why a solution file's text is refused, for a front end that words it itself.
struct SolutionFault {
    enum class Kind {
        Utf16,           // the text is UTF-16
        NoCell,          // no line holds a cell (empty or comments only)
        NoSeparator,     // a line without ' - '
        TwoSeparators,   // more than one ' - ' on a line
        TooManyCells,    // more than kMaxSolutionCells cells
        QuoteNotClosed,  // a name in double quotes not closed on its line
        TextAfterQuote,  // text right after the closing quote of a name
        QuoteInside,     // a quote inside `token`
        NoMembers,       // a side without members (EMPTY not written)
        EmptyNotAlone,   // EMPTY beside members
        NotANumber,      // `token` is not a whole number
        OutOfRange,      // number `token` is outside 1..MaxSolutionNumber(machines)
        NoNames,         // `token` given by name, but the matrix has no names on this side
        UnknownName,     // no member of the matrix is named `token`
    };
    Kind kind = Kind::NoCell;
    bool machines = true;  // the side concerned: machines (before ' - ') or parts
    std::string token{};   // the text concerned, as read
};

// A solution file refused at its first fault: what() in English ("FILE:LINE: reason"), the fault
// as a value.
class SolutionFileError : public FileError {
  public:
    SolutionFileError(const std::string& file, int line, SolutionFault fault);
    SolutionFault fault;
};

// Why a machine or part number (its text, as read) cannot be in a solution: "machine number '0' is
// out of range 1..5000" (parts: 1..100000). `what` is "machine" or "part".
std::string NumberOutOfRangeReason(const char* what, std::string_view number);

// The number of a machine named in a file that the matrix's names do not hold, or 0 when there is
// none (the name is then refused).
using MachineNameLookup = std::function<int(const std::string& name)>;

// Refuses the text at its first fault with a SolutionFileError naming the file and the line. Names are
// looked up in `named` (a name in a file read without a matrix that has names is refused), machine
// names it does not hold in `moreMachines` when given.
SolutionFile ParseSolutionText(std::string_view text, const std::string& fileName,
                               const MatrixData* named = nullptr, const MachineNameLookup& moreMachines = {});
SolutionFile ReadSolutionFile(const std::string& path, const MatrixData* named = nullptr,
                              const MachineNameLookup& moreMachines = {});
// One '#' line per comment line (line breaks inside a comment start new '#' lines), then the cells:
// by number, or by name when `named` has names.
std::string FormatSolution(const Grouping& grouping, const std::string& comment,
                           const MatrixData* named = nullptr);
// Saved through a temporary file renamed over `path`; throws std::runtime_error on failure.
void WriteSolutionFile(const std::string& path, const Grouping& grouping, const std::string& comment,
                       const MatrixData* named = nullptr);

}  // namespace cellform
