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
        if (d.together ? a != b : a && b) return false;
    }
    return true;
}

}  // namespace cellform::proof_engine
