#pragma once
// The rules a proof holds under: the optimiser's constraints (cell count, sizes, machines or parts
// that must share a cell or must not) and the decisions of a branch on pairs (a machine and a part
// together or apart). Plain numbers, so that they cross the proof module's C contract as they are.
// A bound proven under rules holds for every grouping that keeps them, and only for those.
#include <vector>

#include "model/grouping.h"

namespace cellform::proof {

// Two member numbers from 1: two machines, two parts, or a machine (first) and a part (second).
struct MemberPair {
    int first = 0;
    int second = 0;
    bool operator==(const MemberPair&) const = default;
};

struct ProofRules {
    int minCells = 0;  // 0: no bound
    int maxCells = 0;
    int minMachines = 0;  // per cell that holds machines; 0: no bound
    int maxMachines = 0;
    int minParts = 0;  // per family that holds parts; 0: no bound
    int maxParts = 0;
    std::vector<MemberPair> machinesTogether{}, machinesApart{};
    std::vector<MemberPair> partsTogether{}, partsApart{};
    std::vector<MemberPair> machinePartTogether{}, machinePartApart{};

    bool operator==(const ProofRules&) const = default;
    // Anything beyond the plain problem of the variant.
    bool Any() const;
};

// Whether the rules name only members of a matrix of that size, and their bounds are not reversed:
// the first fault in a few words, "" when none.
const char* RulesFault(const ProofRules& rules, int machines, int parts);

// Whether a valid grouping of the variant (every machine and part once) keeps every rule.
bool KeepsRules(const ProofRules& rules, const Grouping& grouping);

}  // namespace cellform::proof
