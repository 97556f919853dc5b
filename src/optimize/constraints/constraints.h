#pragma once
// What a shop can build, as limits on the optimiser's solutions. Every field is optional: the default
// value is the plain problem (any number of cells, each with at least one machine and one part).
//
//  - cell count: minCells..maxCells (equal for exactly K cells);
//  - machines per cell and parts per family: minMachines..maxMachines, minParts..maxParts (a
//    minimum of 2 forbids singleton cells); with the residual variant a cell may hold no machine
//    (or a family no part) at all, and the minimum applies to the cells that hold any;
//  - machine pairs (and part pairs) that must share a cell, and pairs that must not;
//  - residual: cells with machines only and families with parts only are allowed; every cell still
//    holds at least one machine or one part. The efficacy formula is the same;
//  - the most a design may cost to equip (a routing's purchases, see purchase_limit.h).
#include <optional>
#include <string>
#include <vector>

namespace cellform::optimize {

// Two machine numbers or two part numbers (from 1).
struct ElementPair {
    int first = 0;
    int second = 0;
    bool operator==(const ElementPair&) const = default;
};

struct Constraints {
    int minCells = 0;  // 0: no bound
    int maxCells = 0;
    int minMachines = 0;  // per cell; 0: no bound
    int maxMachines = 0;
    int minParts = 0;  // per family; 0: no bound
    int maxParts = 0;
    std::vector<ElementPair> machinesTogether{}, machinesApart{};
    std::vector<ElementPair> partsTogether{}, partsApart{};
    bool residual = false;
    std::optional<double> maxPurchaseCost{};  // none: no bound

    bool operator==(const Constraints&) const = default;

    // True when anything beyond the plain problem (or its residual variant) is asked for.
    bool AnyLimit() const {
        return minCells > 0 || maxCells > 0 || minMachines > 0 || maxMachines > 0 || minParts > 0 ||
               maxParts > 0 || !machinesTogether.empty() || !machinesApart.empty() ||
               !partsTogether.empty() || !partsApart.empty();
    }
};

// A pair as the user names it: "M1-M7" or "P2-P9".
std::string PairText(char prefix, const ElementPair& pair);

}  // namespace cellform::optimize
