/*
 * Turns a proof's rules into limits on one column and tests cells against them. The constructor
 * works out the range of sizes for both sides first, then derives from it how many columns a
 * grouping can have, so the sizes must be set before the counts. Admits checks a cell against
 * those sizes and then against the pair lists.
 */
#include "proof_engine/cell_rules.h"

#include <algorithm>

namespace cellform::proof_engine {

namespace {

// Binary search, so a cell's machines and parts must be in ascending order or members are missed.
bool Has(const std::vector<int>& sorted, int member) {
    return std::binary_search(sorted.begin(), sorted.end(), member);
}

// Both or neither (together), or not both (apart), of each pair; numbers from 1.
bool PairsKept(const std::vector<proof::MemberPair>& pairs, const std::vector<int>& first,
               const std::vector<int>& second, bool together) {
    for (const proof::MemberPair& p : pairs) {
        const bool a = Has(first, p.first - 1);
        const bool b = Has(second, p.second - 1);
        if (together ? a != b : a && b) return false;
    }
    return true;
}

int CeilDiv(int a, int b) {
    return (a + b - 1) / b;
}

}  // namespace

CellRules::CellRules(int machines, int parts, bool residual)
    : CellRules(proof::ProofRules{}, machines, parts, residual) {}

CellRules::CellRules(const proof::ProofRules& rules, int machines, int parts, bool residual)
    : rules_(rules), residual_(residual), any_(rules.Any()) {
    fewestMachines_ = std::max(1, rules.minMachines);
    // A maximum of 0 means no limit. A minimum above the side's count leaves an empty range, and
    // Admits then refuses every cell.
    mostMachines_ = rules.maxMachines > 0 ? std::min(machines, rules.maxMachines) : machines;
    fewestParts_ = std::max(1, rules.minParts);
    mostParts_ = rules.maxParts > 0 ? std::min(parts, rules.maxParts) : parts;
    // Columns are disjoint, hold machines and parts, and without residual cells cover every member.
    mostColumns_ = std::min(machines / fewestMachines_, parts / fewestParts_);
    if (rules.maxCells > 0) mostColumns_ = std::min(mostColumns_, rules.maxCells);
    if (residual) {
        fewestColumns_ = 0;
    } else {
        // With 10 machines and at most 4 in a column, covering them takes CeilDiv(10, 4) = 13 / 4
        // = 3 columns. The tests for 0 avoid dividing by zero on an empty side.
        fewestColumns_ =
            std::max({1, rules.minCells, mostMachines_ > 0 ? CeilDiv(machines, mostMachines_) : 1,
                      mostParts_ > 0 ? CeilDiv(parts, mostParts_) : 1});
    }
}

bool CellRules::Admits(const CellColumn& cell) const {
    const int machines = static_cast<int>(cell.machines.size());
    const int parts = static_cast<int>(cell.parts.size());
    if (machines < fewestMachines_ || machines > mostMachines_ || parts < fewestParts_ || parts > mostParts_)
        return false;
    if (!any_) return true;
    return PairsKept(rules_.machinesTogether, cell.machines, cell.machines, true) &&
           PairsKept(rules_.machinesApart, cell.machines, cell.machines, false) &&
           PairsKept(rules_.partsTogether, cell.parts, cell.parts, true) &&
           PairsKept(rules_.partsApart, cell.parts, cell.parts, false) &&
           PairsKept(rules_.machinePartTogether, cell.machines, cell.parts, true) &&
           PairsKept(rules_.machinePartApart, cell.machines, cell.parts, false);
}

}  // namespace cellform::proof_engine
