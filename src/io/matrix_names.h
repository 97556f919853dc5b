#pragma once
// Machine and part names in a matrix file (list or grid): comment lines at the start of a line
//     #@machine 3 "CNC-Lathe-2"
//     #@part 1 "Bracket, left"
// one per machine or part, the name in double quotes (a quote inside doubled). A reader of the bare
// formats skips them as comments, so a file with names stays a matrix file for every program; a
// matrix without names writes none, so its file is the same as ever. A matrix gets the names of a
// side (machines or parts) only when every one of them is named.
#include <string>
#include <string_view>
#include <vector>

#include "io/matrix_file.h"

namespace cellform {

// What starts a name line; other comment lines starting with it are refused as unknown.
inline constexpr std::string_view kNameLineMark = "#@";

class MatrixNameLines {
  public:
    explicit MatrixNameLines(const std::string& file) : file_(file) {}

    // Reads one line starting with kNameLineMark (its 1-based number in the file); throws FileError
    // at a fault of the line itself: an unknown word, a number or a name that cannot be read, or more
    // name lines of a side than a matrix can have members.
    void Read(int lineNumber, std::string_view line);
    // Checks the names against the matrix's counts and gives them to it; throws FileError at the
    // first fault in the order of the file: a number out of range, a member or a name given twice, or
    // a side whose members are not all named.
    void GiveTo(MatrixData& matrix) const;

  private:
    struct Named {
        int line = 0;
        int number = 0;
        std::string name;
    };
    [[noreturn]] void Fail(int line, const std::string& reason) const;
    void GiveSide(const char* what, const std::vector<Named>& named, int count,
                  std::vector<std::string>& names) const;

    const std::string& file_;
    std::vector<Named> machines_;
    std::vector<Named> parts_;
};

// The name lines of a matrix with names ("" for one without): every machine's, then every part's.
std::string FormatMatrixNameLines(const MatrixData& matrix);

}  // namespace cellform
