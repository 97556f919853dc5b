#pragma once
// A decision of branch and price: two members of a matrix kept in one cell ("together") or never in
// one cell ("apart"). A cell keeps a decision when it holds both members or neither (together), or
// not both (apart). Every grouping keeps one of the two decisions on any pair, so a node's two
// children together hold every grouping of the node.
#include <vector>

#include "proof_api/proof_rules.h"
#include "proof_engine/cell_column.h"

namespace cellform::proof_engine {

struct PairDecision {
    enum class Kind {
        MachinePart,  // machine `first` and part `second`
        Machines,     // machines `first` and `second`
        Parts,        // parts `first` and `second`
    };
    Kind kind = Kind::MachinePart;
    int first = 0;  // indices from 0
    int second = 0;
    bool together = true;

    friend bool operator==(const PairDecision&, const PairDecision&) = default;
};

// Whether the cell keeps every decision.
bool KeepsDecisions(const CellColumn& cell, const std::vector<PairDecision>& decisions);

// The rules with the decisions added as pairs of the same kinds: the rules of a node of branch and
// price, whose cells keep both.
proof::ProofRules WithDecisions(proof::ProofRules rules, const std::vector<PairDecision>& decisions);

// Cells near `cell` that keep every decision, at most `limit`: each broken decision mended by adding
// the missing member or dropping the present one (together), or by dropping either member (apart);
// only cells left with machines and parts. The cell itself when it keeps them all.
std::vector<CellColumn> MendedToDecisions(const CellColumn& cell, const std::vector<PairDecision>& decisions,
                                          int limit);

}  // namespace cellform::proof_engine
