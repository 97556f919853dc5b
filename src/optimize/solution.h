#pragma once
// A solution of the optimiser as plain data: K machine cells and K part families, cell i serving
// family i, with machine and part numbers from 1. Plus the checks and the full efficacy computation
// that every other representation is measured against.
#include <cstdint>
#include <vector>

#include "model/bit_matrix.h"
#include "model/group_list.h"

namespace cellform::optimize {

struct Solution {
    std::vector<std::vector<int>> cells;     // machine numbers of cell i
    std::vector<std::vector<int>> families;  // part numbers of family i
    bool operator==(const Solution&) const = default;
};

// An efficacy as the exact fraction inside / (ones + voids) = e_in / (e + area - e_in). A zero
// denominator (no ones and no block) is stored as 0 / 1, the value the efficacy text gives it.
struct Ratio {
    std::int64_t num = 0;
    std::int64_t den = 1;

    static Ratio Of(std::int64_t inside, std::int64_t denominator) {
        return denominator > 0 ? Ratio{inside, denominator} : Ratio{0, 1};
    }
    double Percent() const { return 100.0 * static_cast<double>(num) / static_cast<double>(den); }
    friend bool operator<(const Ratio& a, const Ratio& b) { return a.num * b.den < b.num * a.den; }
    friend bool operator>(const Ratio& a, const Ratio& b) { return b < a; }
    friend bool operator==(const Ratio& a, const Ratio& b) { return a.num * b.den == b.num * a.den; }
};

// True when every machine 1..Machines() and every part 1..Parts() appears exactly once, cells and
// families are equally many, and every cell and every family has at least one member.
bool IsValidSolution(const BitMatrix& matrix, const Solution& solution);

// Efficacy of a valid solution counted entry by entry over the whole matrix.
Ratio FullEfficacy(const BitMatrix& matrix, const Solution& solution);

// The solution as the group lists the window holds: ids 1..K in order, members as given.
GroupList CellsAsGroupList(const Solution& solution);
GroupList FamiliesAsGroupList(const Solution& solution);

// A solution from group lists (the group at position i becomes cell or family i).
Solution SolutionFromGroupLists(const GroupList& cells, const GroupList& families);

}  // namespace cellform::optimize
