/*
 * Changes a cell state by whole units, asking the rules before each change. ImproveUnits takes the
 * units of one side in the caller's order and tries a move first, then an exchange. PerturbUnits
 * draws units of both sides at random and ignores the efficacy. Both work in place, so a unit is
 * judged against the cells its predecessors left behind.
 */
#include "optimize/constraints/unit_moves.h"

#include <cstdint>

#include "model/index.h"

namespace cellform::optimize {

namespace {

// Ones of a unit's members towards cell k.
std::int64_t UnitUse(const CellState& state, const Rules& rules, Element side, int unit, int k) {
    std::int64_t use = 0;
    for (int e : rules.Members(side, unit))
        use += state.Use(side, e, k);
    return use;
}

}  // namespace

bool ImproveUnits(CellState& state, const Rules& rules, Element side, const std::vector<int>& order) {
    const int cells = state.CellCount();
    if (cells < 2) return false;
    const int units = rules.UnitCount(side);
    bool moved = false;
    std::vector<std::int64_t> use(Ix(cells));
    std::vector<char> blocked(Ix(cells));  // cells a refused move to would have improved
    for (int u : order) {
        const std::vector<int>& members = rules.Members(side, u);
        const std::int64_t size = static_cast<std::int64_t>(members.size());
        const int s = rules.UnitCell(state, side, u);
        std::fill(use.begin(), use.end(), 0);
        for (int e : members)
            for (int k = 0; k < cells; ++k)
                use[Ix(k)] += state.Use(side, e, k);
        // A change that adds dIn ones to the blocks and dArea entries raises the efficacy N / D
        // exactly when (N + D) * dIn - N * dArea > 0 (see BestTarget).
        const Ratio now = state.Efficacy();
        // Only differences count: score(t) - score(s) is the test value above for a move from s to
        // t. With N = 10 and D = 20, a dIn of 1 and a dArea of 2 give 30 * 1 - 10 * 2 = 10 > 0,
        // and 11 / 21 is indeed more than 10 / 20.
        const std::int64_t weight = now.num + now.den;
        auto score = [&](int t) {
            return weight * use[Ix(t)] - now.num * size * state.OtherCountIn(side, t);
        };
        const std::int64_t stay = score(s);
        std::int64_t best = stay;
        int target = -1;
        bool anyBlocked = false;
        std::fill(blocked.begin(), blocked.end(), 0);
        for (int t = 0; t < cells; ++t) {
            if (t == s) continue;
            const std::int64_t v = score(t);
            // A tie with staying is no reason to move. While no target is found, best equals stay,
            // so blocked then marks each refused cell that beats staying.
            if (v <= best) continue;
            if (rules.CanMoveUnit(state, side, u, t)) {
                best = v;
                target = t;
            } else {
                blocked[Ix(t)] = 1;
                anyBlocked = true;
            }
        }
        if (target >= 0) {
            rules.MoveUnit(state, side, u, target);
            moved = true;
            continue;
        }
        // No move helps, but a move that the rules refused would: the best exchange with a unit of
        // such a cell.
        if (!anyBlocked) continue;
        std::int64_t bestGain = 0;
        int partner = -1;
        for (int v = 0; v < units; ++v) {
            const int t = rules.UnitCell(state, side, v);
            // Cell s is never marked, so u itself and its cell mates are passed over.
            if (!blocked[Ix(t)]) continue;
            const std::int64_t vSize = static_cast<std::int64_t>(rules.Members(side, v).size());
            const std::int64_t dIn = use[Ix(t)] - use[Ix(s)] + UnitUse(state, rules, side, v, s) -
                                     UnitUse(state, rules, side, v, t);
            // Cell t gains size - vSize members and cell s loses as many: sizes 3 and 1, with 5
            // and 2 elements opposite in t and s, add 2 * (5 - 2) = 6 entries.
            const std::int64_t dArea =
                (size - vSize) * (state.OtherCountIn(side, t) - state.OtherCountIn(side, s));
            const std::int64_t gain = weight * dIn - now.num * dArea;
            if (gain > bestGain && rules.CanSwapUnits(state, side, u, v)) {
                bestGain = gain;
                partner = v;
            }
        }
        if (partner >= 0) {
            rules.SwapUnits(state, side, u, partner);
            moved = true;
        }
    }
    return moved;
}

void PerturbUnits(CellState& state, const Rules& rules, int moves, Rng& rng) {
    const int cells = state.CellCount();
    if (cells < 2) return;
    const int machineUnits = rules.UnitCount(Element::Machine);
    const int partUnits = rules.UnitCount(Element::Part);
    for (int i = 0; i < moves; ++i) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            // Machine units come first in the joint numbering: with 5 of them, a draw of 7 is part
            // unit 2.
            int u = rng.Below(machineUnits + partUnits);
            const Element side = u < machineUnits ? Element::Machine : Element::Part;
            if (side == Element::Part) u -= machineUnits;
            const int s = rules.UnitCell(state, side, u);
            const int t = rng.Below(cells - 1);
            // Skips s without a second draw: with 4 cells and s = 1, draws 0, 1, 2 become cells 0,
            // 2, 3.
            const int target = t >= s ? t + 1 : t;
            if (rules.CanMoveUnit(state, side, u, target)) {
                rules.MoveUnit(state, side, u, target);
                break;
            }
            const int v = rng.Below(rules.UnitCount(side));
            if (rules.CanSwapUnits(state, side, u, v)) {
                rules.SwapUnits(state, side, u, v);
                break;
            }
        }
    }
}

}  // namespace cellform::optimize
