#pragma once
// With residual cells a point of the pair model fixes the cells with machines and parts, and leaves
// its idle machines and idle parts to cells of one side, split any way: every split has the same
// efficacy. Under rules (sizes, pairs, a cell count) some splits keep them and others do not; this
// looks for one that does.
#include <cstdint>
#include <optional>

#include "model/grouping.h"
#include "proof_api/proof_rules.h"

namespace cellform::proof_engine {

struct ResidualSplit {
    enum class Kind {
        Kept,     // `grouping` keeps every rule
        None,     // no split keeps them: the point can be excluded
        Unknown,  // the search gave up within its steps
    };
    Kind kind = Kind::Unknown;
    Grouping grouping;
};

// `grouping` as GroupingFromPairs gives it: the cells with machines and parts, then at most one
// cell of the idle machines and one family of the idle parts. Searches at most `steps` assignments.
ResidualSplit SplitResidual(const Grouping& grouping, const proof::ProofRules& rules,
                            std::int64_t steps = 200000);

}  // namespace cellform::proof_engine
