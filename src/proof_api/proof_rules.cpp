/*
 * Checks rules in two stages. RulesFault looks at the rules alone against the size of a matrix,
 * and KeepsRules then tests one grouping against them. For the pairs, KeepsRules first builds
 * tables from member number to group index, so that each pair costs two lookups.
 */
#include "proof_api/proof_rules.h"

#include <cstddef>

namespace cellform::proof {

namespace {

// The two limits differ for machine and part pairs, where first counts machines and second parts.
// An empty list passes.
bool PairsWithin(const std::vector<MemberPair>& pairs, int firstCount, int secondCount) {
    for (const MemberPair& p : pairs)
        if (p.first < 1 || p.first > firstCount || p.second < 1 || p.second > secondCount) return false;
    return true;
}

// The cell (0-based) of every number 1..count in the groups; -1 where none.
std::vector<int> GroupOf(const std::vector<std::vector<int>>& groups, int count) {
    // One slot more than count lets the numbers from 1 index directly, leaving slot 0 at -1.
    // Groups {{1, 3}, {2}} with count 3 give -1, 0, 1, 0.
    std::vector<int> groupOf(static_cast<std::size_t>(count) + 1, -1);
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (int n : groups[g])
            if (n >= 1 && n <= count) groupOf[static_cast<std::size_t>(n)] = static_cast<int>(g);
    return groupOf;
}

// Gives 0 when there are no members, and GroupOf then returns just the unused slot 0.
int Largest(const std::vector<std::vector<int>>& groups) {
    int largest = 0;
    for (const std::vector<int>& g : groups)
        for (int n : g)
            largest = n > largest ? n : largest;
    return largest;
}

bool SizeWithin(std::size_t size, int minSize, int maxSize) {
    if (size == 0) return true;  // a side the cell does not have: the variant decides
    // A bound of 0 is off: size 2 passes with bounds 0 and 3, and fails with 3 and 0.
    if (minSize > 0 && size < static_cast<std::size_t>(minSize)) return false;
    return maxSize <= 0 || size <= static_cast<std::size_t>(maxSize);
}

// One test serves both kinds of rule: together wants equal group indices, apart wants different
// ones. For a machine and a part the cell index is compared with the family index, which works
// because cell k and family k are the two sides of one cell.
bool Kept(const std::vector<MemberPair>& pairs, const std::vector<int>& firstOf,
          const std::vector<int>& secondOf, bool together) {
    for (const MemberPair& p : pairs) {
        const std::size_t a = static_cast<std::size_t>(p.first);
        const std::size_t b = static_cast<std::size_t>(p.second);
        // A number above the largest one placed has no slot, so the pair counts as broken, even
        // for an apart rule.
        if (a >= firstOf.size() || b >= secondOf.size()) return false;
        // With machines 1 and 3 in cell 0 and machine 2 in cell 1, the pair (1, 3) keeps a
        // together rule and breaks an apart rule.
        if ((firstOf[a] == secondOf[b]) != together) return false;
    }
    return true;
}

}  // namespace

bool ProofRules::Any() const {
    return minCells > 0 || maxCells > 0 || minMachines > 0 || maxMachines > 0 || minParts > 0 ||
           maxParts > 0 || !machinesTogether.empty() || !machinesApart.empty() || !partsTogether.empty() ||
           !partsApart.empty() || !machinePartTogether.empty() || !machinePartApart.empty();
}

const char* RulesFault(const ProofRules& r, int machines, int parts) {
    if (r.minCells < 0 || r.maxCells < 0 || r.minMachines < 0 || r.maxMachines < 0 || r.minParts < 0 ||
        r.maxParts < 0)
        return "a bound of the rules is below 0";
    // Only a set upper bound can be reversed: minimum 5 with maximum 0 is fine, as 0 means no
    // bound, while 5 with 3 is a fault.
    if ((r.maxCells > 0 && r.minCells > r.maxCells) || (r.maxMachines > 0 && r.minMachines > r.maxMachines) ||
        (r.maxParts > 0 && r.minParts > r.maxParts))
        return "a lower bound of the rules is above its upper bound";
    if (!PairsWithin(r.machinesTogether, machines, machines) ||
        !PairsWithin(r.machinesApart, machines, machines) || !PairsWithin(r.partsTogether, parts, parts) ||
        !PairsWithin(r.partsApart, parts, parts) || !PairsWithin(r.machinePartTogether, machines, parts) ||
        !PairsWithin(r.machinePartApart, machines, parts))
        return "a pair of the rules names a member outside the matrix";
    // Callers must test for an empty text, not for null: the pointer is never null.
    return "";
}

bool KeepsRules(const ProofRules& r, const Grouping& grouping) {
    // Cells are counted by their machine groups, and an empty one counts too.
    const std::size_t cells = grouping.cells.size();
    if (r.minCells > 0 && cells < static_cast<std::size_t>(r.minCells)) return false;
    if (r.maxCells > 0 && cells > static_cast<std::size_t>(r.maxCells)) return false;
    for (std::size_t k = 0; k < cells; ++k) {
        if (!SizeWithin(grouping.cells[k].size(), r.minMachines, r.maxMachines)) return false;
        // The index check keeps this in range when there are fewer families than cells; families
        // beyond the last cell are not measured.
        if (k < grouping.families.size() && !SizeWithin(grouping.families[k].size(), r.minParts, r.maxParts))
            return false;
    }
    // The tables are sized by the largest number found in the grouping, as the size of the matrix
    // is not passed in.
    const std::vector<int> cellOf = GroupOf(grouping.cells, Largest(grouping.cells));
    const std::vector<int> familyOf = GroupOf(grouping.families, Largest(grouping.families));
    return Kept(r.machinesTogether, cellOf, cellOf, true) && Kept(r.machinesApart, cellOf, cellOf, false) &&
           Kept(r.partsTogether, familyOf, familyOf, true) && Kept(r.partsApart, familyOf, familyOf, false) &&
           Kept(r.machinePartTogether, cellOf, familyOf, true) &&
           Kept(r.machinePartApart, cellOf, familyOf, false);
}

}  // namespace cellform::proof
