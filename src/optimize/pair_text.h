#pragma once
// Machine and part pairs as people type them: "M1,M7" on the command line, "M1-M7, M3-M9" in the
// window. Machines are M<number>, parts P<number> (either letter case); a pair is two machines or
// two parts. Whether the numbers exist in the matrix is for CheckFeasible to say.
#include <string>
#include <string_view>
#include <vector>

#include "optimize/constraints.h"

namespace cellform::optimize {

struct NamedPair {
    bool machines = true;  // false: parts
    ElementPair pair;
};

struct ParsedPairs {
    std::vector<NamedPair> pairs;
    std::string error;  // "" when every pair was read
    bool Ok() const { return error.empty(); }
};

// One pair: two names separated by `separator`, blanks around them allowed.
ParsedPairs ParsePair(std::string_view text, char separator);
// Pairs separated by commas, each two names joined by '-'; blank text is no pair.
ParsedPairs ParsePairList(std::string_view text);

// Adds the pair to the machine or part pairs that must share a cell (together) or must not.
void AddPair(Constraints& constraints, const NamedPair& pair, bool together);

}  // namespace cellform::optimize
