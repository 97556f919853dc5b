#include "optimize/local_search.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "model/index.h"
#include "optimize/constraints/unit_moves.h"
#include "optimize/weighted_moves.h"

namespace cellform::optimize {

namespace {

// The two cells with the fewest elements on one side (counts given by `countOf`).
template <class CountOf>
std::pair<int, int> TwoSmallest(int cells, CountOf countOf) {
    int first = 0, second = cells > 1 ? 1 : 0;
    if (cells > 1 && countOf(second) < countOf(first)) std::swap(first, second);
    for (int k = 2; k < cells; ++k) {
        if (countOf(k) < countOf(first)) {
            second = first;
            first = k;
        } else if (countOf(k) < countOf(second)) {
            second = k;
        }
    }
    return {first, second};
}

// Moves an element to the cell that gives the highest efficacy, if that beats the current one.
// With the efficacy N / D now, a move that adds dIn ones inside the blocks and dArea entries to
// them raises the efficacy exactly when (N + D) * dIn - N * dArea > 0 (clear the denominators of
// (N + dIn) / (D + dArea - dIn) > N / D), so each target t is scored by (N + D) * use_t - N * size_t
// and the best score wins over staying.
// That score rises with the ones the element has in the target and falls with the target's size
// on the other side, so the only targets worth a look are the cells of the element's neighbours
// and the smallest cell other than its own: any cell without a neighbour is matched or beaten by
// that smallest one. Returns the target, or -1 to stay.
template <class UseOf, class SizeOf>
int BestTarget(const CellState& state, int own, const int* first, const int* last,
               const std::vector<int>& cellOf, std::pair<int, int> smallest, UseOf useOf, SizeOf sizeOf) {
    const Ratio now = state.Efficacy();
    const std::int64_t weight = now.num + now.den;
    auto score = [&](int t) { return weight * useOf(t) - now.num * sizeOf(t); };
    std::int64_t best = score(own);
    int target = -1;
    auto consider = [&](int t) {
        if (t == own) return;
        const std::int64_t v = score(t);
        if (v > best) {
            best = v;
            target = t;
        }
    };
    if (last - first < state.CellCount()) {
        for (const int* i = first; i != last; ++i)
            consider(cellOf[static_cast<std::size_t>(*i)]);
        consider(smallest.first == own ? smallest.second : smallest.first);
    } else {
        for (int t = 0; t < state.CellCount(); ++t)
            consider(t);
    }
    return target;
}

// One pass over the elements of side kSide in the given order (see ImproveParts).
template <Element kSide>
bool ImproveSide(CellState& state, const std::vector<int>& order, const Incidence& inc, bool residual) {
    constexpr Element kOther = kSide == Element::Machine ? Element::Part : Element::Machine;
    if (state.CellCount() < 2) return false;
    // The other side stays where it is during this pass, so its smallest cells stay the smallest.
    const auto smallest = TwoSmallest(state.CellCount(), [&](int k) { return state.CountIn(kOther, k); });
    const std::vector<int>& start = kSide == Element::Machine ? inc.machineStart : inc.partStart;
    const std::vector<int>& neighbours = kSide == Element::Machine ? inc.machineParts : inc.partMachines;
    const std::vector<int>& otherCell = kSide == Element::Machine ? state.PartCells() : state.MachineCells();
    bool moved = false;
    for (int e : order) {
        const int s = state.CellOf(kSide, e);
        if (state.CountIn(kSide, s) < 2 && !(residual && state.CountIn(kOther, s) > 0)) continue;
        const int* first = neighbours.data() + start[static_cast<std::size_t>(e)];
        const int* last = neighbours.data() + start[static_cast<std::size_t>(e) + 1];
        const int t = BestTarget(
            state, s, first, last, otherCell, smallest, [&](int k) { return state.Use(kSide, e, k); },
            [&](int k) { return state.CountIn(kOther, k); });
        if (t >= 0) {
            state.Move(kSide, e, t);
            moved = true;
        }
    }
    return moved;
}

}  // namespace

bool ImproveParts(CellState& state, const std::vector<int>& order, const Incidence& inc, bool residual) {
    return ImproveSide<Element::Part>(state, order, inc, residual);
}

bool ImproveMachines(CellState& state, const std::vector<int>& order, const Incidence& inc, bool residual) {
    return ImproveSide<Element::Machine>(state, order, inc, residual);
}

void LocalSearch(const Incidence& inc, CellState& state, const Rules& rules, Rng& rng,
                 const StopCheck& stop) {
    // Under limits the passes go over units, else over single elements.
    const bool units = rules.Limited();
    std::vector<int> parts(units ? Ix(rules.UnitCount(Element::Part)) : state.PartCells().size());
    std::vector<int> machines(units ? Ix(rules.UnitCount(Element::Machine)) : state.MachineCells().size());
    std::iota(parts.begin(), parts.end(), 0);
    std::iota(machines.begin(), machines.end(), 0);
    const bool residual = rules.Residual();
    const bool weighted = inc.weights.Active();
    auto pass = [&](bool partSide, const std::vector<int>& order) {
        if (weighted)
            return ImproveWeighted(state, rules, partSide ? Element::Part : Element::Machine, order, units);
        if (units) return ImproveUnits(state, rules, partSide ? Element::Part : Element::Machine, order);
        return partSide ? ImproveParts(state, order, inc, residual)
                        : ImproveMachines(state, order, inc, residual);
    };
    // Passes over one side until it settles; true when anything moved.
    auto settle = [&](bool partSide) {
        bool any = false;
        while (!stop()) {
            std::vector<int>& order = partSide ? parts : machines;
            rng.Shuffle(order);
            if (!pass(partSide, order)) break;
            any = true;
        }
        return any;
    };
    bool partSide = true;
    for (int idleSides = 0; idleSides < 2 && !stop(); partSide = !partSide)
        idleSides = settle(partSide) ? 1 : idleSides + 1;
}

}  // namespace cellform::optimize
