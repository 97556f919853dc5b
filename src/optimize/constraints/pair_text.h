#pragma once
// Machine and part pairs as people type them: "M1,M7" on the command line, "M1-M7, M3-M9" in the
// window. Machines are M<number>, parts P<number> (either letter case); a pair is two machines or
// two parts. Whether the numbers exist in the matrix is for CheckFeasible to say.
#include <string>
#include <string_view>
#include <vector>

#include "optimize/constraints/constraints.h"

namespace cellform::optimize {

struct NamedPair {
    bool machines = true;  // false: parts
    ElementPair pair;
};

// Why a pair's text cannot be read, with the texts concerned (for the front ends' words).
struct PairFault {
    enum class Kind {
        None,
        NotTwoNames,  // `text` is not two names joined by `separator`
        NotAName,     // `name` (in `text`) is not M<number> or P<number>
        MixedSides,   // `text` pairs a machine with a part
    };
    Kind kind = Kind::None;
    std::string text{};
    std::string name{};
    char separator = '-';
    bool operator==(const PairFault&) const = default;
};

struct ParsedPairs {
    std::vector<NamedPair> pairs;
    PairFault fault{};  // kind None when every pair was read
    bool Ok() const { return fault.kind == PairFault::Kind::None; }
};

// One pair: two names separated by `separator`, blanks around them allowed.
ParsedPairs ParsePair(std::string_view text, char separator);
// Pairs separated by commas, each two names joined by '-'; blank text is no pair.
ParsedPairs ParsePairList(std::string_view text);

// Adds the pair to the machine or part pairs that must share a cell (together) or must not.
void AddPair(Constraints& constraints, const NamedPair& pair, bool together);

}  // namespace cellform::optimize
