#pragma once
// The rules of a proof as they restrict one cell, a column of the partitioning relaxation: its
// sizes, the pairs of one side (both members or neither; not both), the machine-part pairs (the
// machine exactly when the part; not both), and the numbers of cells a grouping may have. The
// decisions of a branch on pairs are rules of the same kinds, so a node of a branch and price
// imposes them by building its CellRules with them added.
//
// Only the cells of a grouping that hold machines and parts are columns: with residual cells the
// machines and parts outside the columns form cells of one side, which the relaxation leaves free.
#include "proof_api/proof_rules.h"
#include "proof_engine/cell_column.h"

namespace cellform::proof_engine {

class CellRules {
  public:
    // No rules: every cell of the matrix.
    CellRules(int machines, int parts, bool residual);
    // `rules` must name members of the matrix only (proof::RulesFault).
    CellRules(const proof::ProofRules& rules, int machines, int parts, bool residual);

    const proof::ProofRules& Rules() const { return rules_; }
    bool Residual() const { return residual_; }
    // Anything beyond the plain problem.
    bool Any() const { return any_; }

    // Whether a cell keeps every rule that concerns one cell.
    bool Admits(const CellColumn& cell) const;

    // The sizes a column may have on a side: at least 1, at most the side's count.
    int FewestMachines() const { return fewestMachines_; }
    int MostMachines() const { return mostMachines_; }
    int FewestParts() const { return fewestParts_; }
    int MostParts() const { return mostParts_; }
    // Whether pairs of two machines (or two parts) restrict the cells.
    bool MachinePairs() const { return !rules_.machinesTogether.empty() || !rules_.machinesApart.empty(); }
    bool PartPairs() const { return !rules_.partsTogether.empty() || !rules_.partsApart.empty(); }

    // How many columns a grouping under the rules has, at fewest and at most.
    int FewestColumns() const { return fewestColumns_; }
    int MostColumns() const { return mostColumns_; }
    // The bounds of the relaxation's row on the number of columns, where the rules bound it beyond
    // what covering every row once implies: lower (0: none) and upper (0: none).
    int CountRowLower() const { return residual_ ? 0 : rules_.minCells; }
    int CountRowUpper() const { return rules_.maxCells; }

  private:
    proof::ProofRules rules_;
    bool residual_ = false;
    bool any_ = false;
    int fewestMachines_ = 1, mostMachines_ = 1, fewestParts_ = 1, mostParts_ = 1;
    int fewestColumns_ = 0, mostColumns_ = 0;
};

}  // namespace cellform::proof_engine
