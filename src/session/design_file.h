#pragma once
// A solution file read for the input it is a design of: members by number or by name and, for a
// routing, machines named as copies of the routing's machines ("CNC-Lathe-2 (2)", as the duplication
// advice writes its design). The copies become machines of the input again, numbered after the
// routing's own in the order the file first names them, each taking over the operations of its
// cell's parts on its original, as the advice built them; the measures, pictures and files of the
// design then treat them as any other machine.
#include <string>

#include "io/solution_file.h"
#include "session/matrix_input.h"

namespace cellform::session {

// Reads the file for the input, which then holds the routing and the matrix with the copies the
// file names (unchanged when it names none). A file that cannot be read or is malformed is an
// InputError naming the file and the line.
SolutionFile ReadDesignFile(const std::string& path, ShopInput& input);

}  // namespace cellform::session
