/*
 * Tests a cell against the pair decisions of a search node, turns those decisions into rules, and
 * repairs a cell that breaks them. The repair uses the same test as the check: it finds the first
 * broken decision, makes two edited copies of the cell and puts both back in a queue to be tested
 * again. All lookups and edits are binary searches, so a cell's machine and part lists must be in
 * ascending order, and the edits keep them so.
 */
#include "proof_engine/pair_decision.h"

#include <algorithm>

namespace cellform::proof_engine {

namespace {

bool Holds(const std::vector<int>& sorted, int index) {
    return std::binary_search(sorted.begin(), sorted.end(), index);
}

}  // namespace

bool KeepsDecisions(const CellColumn& cell, const std::vector<PairDecision>& decisions) {
    for (const PairDecision& d : decisions) {
        bool a = false;
        bool b = false;
        switch (d.kind) {
            case PairDecision::Kind::MachinePart:
                a = Holds(cell.machines, d.first);
                b = Holds(cell.parts, d.second);
                break;
            case PairDecision::Kind::Machines:
                a = Holds(cell.machines, d.first);
                b = Holds(cell.machines, d.second);
                break;
            case PairDecision::Kind::Parts:
                a = Holds(cell.parts, d.first);
                b = Holds(cell.parts, d.second);
                break;
        }
        // Together fails when exactly one member is in the cell, apart only when both are. With
        // machines {0, 2}, the pair 0 and 1 breaks together but keeps apart.
        if (d.together ? a != b : a && b) return false;
    }
    return true;
}

proof::ProofRules WithDecisions(proof::ProofRules rules, const std::vector<PairDecision>& decisions) {
    for (const PairDecision& d : decisions) {
        // Decisions count members from 0 and the rules from 1, so machine 0 with part 3 becomes
        // the pair (1, 4).
        const proof::MemberPair pair{d.first + 1, d.second + 1};
        switch (d.kind) {
            case PairDecision::Kind::MachinePart:
                (d.together ? rules.machinePartTogether : rules.machinePartApart).push_back(pair);
                break;
            case PairDecision::Kind::Machines:
                (d.together ? rules.machinesTogether : rules.machinesApart).push_back(pair);
                break;
            case PairDecision::Kind::Parts:
                (d.together ? rules.partsTogether : rules.partsApart).push_back(pair);
                break;
        }
    }
    return rules;
}

namespace {

void Insert(std::vector<int>& sorted, int index) {
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), index);
    // A member already present is left alone, so the list never gains a duplicate.
    if (at == sorted.end() || *at != index) sorted.insert(at, index);
}

void Erase(std::vector<int>& sorted, int index) {
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), index);
    if (at != sorted.end() && *at == index) sorted.erase(at);
}

// The side of the cell that holds a decision's first and second member.
std::vector<int>& FirstSide(CellColumn& cell, const PairDecision& d) {
    return d.kind == PairDecision::Kind::Parts ? cell.parts : cell.machines;
}
std::vector<int>& SecondSide(CellColumn& cell, const PairDecision& d) {
    return d.kind == PairDecision::Kind::Machines ? cell.machines : cell.parts;
}

}  // namespace

std::vector<CellColumn> MendedToDecisions(const CellColumn& cell, const std::vector<PairDecision>& decisions,
                                          int limit) {
    std::vector<CellColumn> mended;
    std::vector<CellColumn> pending{cell};
    // Each broken decision doubles the cells to look at: the work is capped with the output.
    for (std::size_t next = 0; next < pending.size() && static_cast<int>(mended.size()) < limit &&
                               next < static_cast<std::size_t>(8 * limit);
         ++next) {
        // A copy, not a reference: the push_back calls below may reallocate pending.
        const CellColumn current = pending[next];
        // Every decision is tested again for each cell, since mending one can break another that
        // held before.
        const auto broken = std::find_if(decisions.begin(), decisions.end(), [&](const PairDecision& d) {
            return !KeepsDecisions(current, {d});
        });
        if (broken == decisions.end()) {
            // Dropping members can empty a side, and different orders of mending can reach the
            // same cell; neither result is returned.
            if (!current.machines.empty() && !current.parts.empty() &&
                std::find(mended.begin(), mended.end(), current) == mended.end())
                mended.push_back(current);
            continue;
        }
        const PairDecision& d = *broken;
        CellColumn first = current;   // mended on the first member's side
        CellColumn second = current;  // mended on the second member's side
        if (d.together) {
            // One member is in, the other not: add the missing one, or drop the present one.
            const bool firstIn =
                std::binary_search(FirstSide(first, d).begin(), FirstSide(first, d).end(), d.first);
            // The decision is broken, so exactly one member is present and this flag settles both.
            // For machines 0 and 1 together in a cell with machines {0, 2}, first becomes {0, 1,
            // 2} and second {2}.
            if (firstIn) {
                Insert(SecondSide(first, d), d.second);
                Erase(FirstSide(second, d), d.first);
            } else {
                Insert(FirstSide(first, d), d.first);
                Erase(SecondSide(second, d), d.second);
            }
        } else {
            Erase(FirstSide(first, d), d.first);
            Erase(SecondSide(second, d), d.second);
        }
        // Queued at the back, so cells with fewer edits are looked at first and fill the limit
        // first. Decisions that undo each other could go on forever; the cap on next ends the
        // loop, after 32 cells for a limit of 4.
        pending.push_back(std::move(first));
        pending.push_back(std::move(second));
    }
    return mended;
}

}  // namespace cellform::proof_engine
