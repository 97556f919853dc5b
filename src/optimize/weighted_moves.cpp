/*
 * Runs one greedy pass that shifts elements or whole units between cells, changing the state in
 * place so that later ones are valued against earlier moves. The best allowed cell is tried first;
 * in unit mode, refused cells are remembered for an exchange. Changes of several elements start
 * from estimated gains, so the score decides whether they stay.
 */
#include "optimize/weighted_moves.h"

#include <algorithm>

#include "model/index.h"

namespace cellform::optimize {

namespace {

// The members of one element or one unit.
struct Members {
    const int* first;
    const int* last;
};

// The summed gains of moving every member to cell t, estimated on the state as it is.
Gain MembersGain(const CellState& state, Element side, Members members, int t) {
    Gain g;
    for (const int* e = members.first; e != members.last; ++e)
        g = g + state.MoveGain(side, *e, t);
    return g;
}

}  // namespace

bool ImproveWeighted(CellState& state, const Rules& rules, Element side, const std::vector<int>& order,
                     bool units) {
    const int cells = state.CellCount();
    if (cells < 2) return false;
    const bool residual = rules.Residual();
    bool moved = false;
    std::vector<Gain> gain(Ix(cells));
    std::vector<char> blocked(Ix(cells));
    for (int u : order) {
        Members members{&u, &u + 1};
        if (units) {
            const std::vector<int>& m = rules.Members(side, u);
            members = Members{m.data(), m.data() + m.size()};
        }
        const bool single = members.last - members.first == 1;
        const int s = state.CellOf(side, *members.first);
        // Taking the last member would empty the cell on this side, which residual mode accepts
        // while the other side still has members there. Units skip this test and rely on
        // CanMoveUnit.
        if (!units && state.CountIn(side, s) < 2 && !(residual && state.OtherCountIn(side, s) > 0)) continue;
        int target = -1;
        bool anyBlocked = false;
        std::fill(blocked.begin(), blocked.end(), 0);
        for (int t = 0; t < cells; ++t) {
            if (t == s) continue;
            const Gain g = MembersGain(state, side, members, t);
            gain[Ix(t)] = g;
            // The rules are asked only about gains that beat the present target, so a refused cell
            // is better than any target found before it.
            if (!g.Improves() || (target >= 0 && !g.Beats(gain[Ix(target)]))) continue;
            if (!units || rules.CanMoveUnit(state, side, u, t)) {
                target = t;
            } else {
                blocked[Ix(t)] = 1;
                anyBlocked = true;
            }
        }
        if (target >= 0) {
            if (single) {
                state.Move(side, *members.first, target);
                moved = true;
                continue;
            }
            // Members of a unit interact: the move stays only when the score improves.
            const Score before = state.CurrentScore();
            rules.MoveUnit(state, side, u, target);
            if (state.CurrentScore() > before) {
                moved = true;
                continue;
            }
            // Undoes the move; the exchange below may still follow if some cell was refused.
            rules.MoveUnit(state, side, u, s);
        }
        if (!units || !anyBlocked) continue;
        // No allowed move helps, but a refused one would: the best exchange with a unit of such a
        // cell, kept when the score improves.
        Gain bestGain;
        int partner = -1;
        for (int v = 0; v < rules.UnitCount(side); ++v) {
            const int t = rules.UnitCell(state, side, v);
            // The entry of s stays 0, so u itself and other units of its cell are never partners.
            if (!blocked[Ix(t)]) continue;
            const std::vector<int>& vm = rules.Members(side, v);
            const Gain g =
                gain[Ix(t)] + MembersGain(state, side, Members{vm.data(), vm.data() + vm.size()}, s);
            if (g.Improves() && (partner < 0 || g.Beats(bestGain)) && rules.CanSwapUnits(state, side, u, v)) {
                bestGain = g;
                partner = v;
            }
        }
        if (partner < 0) continue;
        const Score before = state.CurrentScore();
        // Read before the swap because the undo needs it: with u in cell 0 and its partner in cell
        // 2, they go back to 0 and 2.
        const int t = rules.UnitCell(state, side, partner);
        rules.SwapUnits(state, side, u, partner);
        if (state.CurrentScore() > before) {
            moved = true;
            continue;
        }
        rules.MoveUnit(state, side, u, s);
        rules.MoveUnit(state, side, partner, t);
    }
    return moved;
}

}  // namespace cellform::optimize
