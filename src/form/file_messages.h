#pragma once
// Faults of the files the window reads, in the window's words: a file that cannot be read, a
// solution file's first fault with its line, and a solution that does not fit the matrix.
#include <exception>
#include <string>
#include <vector>

#include "model/grouping.h"

namespace cellform {

// "FILE:LINE: reason" in the window's words for the faults the readers give as values (a file that
// cannot be read, a malformed solution file); any other error's own text.
std::string FileProblem(const std::exception& error);

// A fault of a solution against the matrix; a cell is named by the line it was read on where
// `cellLines` gives one ("第3行"), else by its place ("第2個Cell").
std::string GroupingFaultText(const GroupingFault& fault, int machines, int parts,
                              const std::vector<int>& cellLines = {});

}  // namespace cellform
