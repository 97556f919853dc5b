/*
 * Holds a division of machines and parts into cells and keeps the sums behind its score up to date
 * while elements move one at a time. MakeIncidence turns the bit matrix into two adjacency lists,
 * which the state only points to, so the incidence must outlive it. The constructor counts
 * everything once; MovePart and MoveMachine then correct the totals and the use tables from the
 * moved element's list alone. With active weights a second, volume-weighted set of sums runs
 * alongside, and MoveGain reads from it what a move would change without making it.
 */
#include "optimize/cell_state.h"

#include <algorithm>
#include <bit>

namespace cellform::optimize {

// Part p's machines lie in partMachines from partStart[p] up to, not including, partStart[p + 1];
// machineStart and machineParts mirror this. For three machines and two parts using {0, 2} and
// {2}, partStart is 0 2 3, partMachines 0 2 2, machineStart 0 1 1 3 and machineParts 0 0 1.
Incidence MakeIncidence(const BitMatrix& matrix) {
    Incidence inc;
    inc.machines = matrix.Machines();
    inc.parts = matrix.Parts();
    inc.partStart.assign(static_cast<std::size_t>(inc.parts) + 1, 0);
    std::vector<int> perMachine(static_cast<std::size_t>(inc.machines) + 1, 0);
    for (int p = 0; p < inc.parts; ++p) {
        const std::uint64_t* row = matrix.Row(p + 1);
        for (int w = 0; w < matrix.WordsPerPart(); ++w) {
            // Clearing the lowest set bit each time yields the machines in ascending order, so the
            // first bit past the last machine ends the word.
            for (std::uint64_t bits = row[w]; bits != 0; bits &= bits - 1) {
                const int m = w * 64 + std::countr_zero(bits);
                if (m >= inc.machines) break;
                inc.partMachines.push_back(m);
                ++perMachine[static_cast<std::size_t>(m) + 1];
            }
        }
        inc.partStart[static_cast<std::size_t>(p) + 1] = static_cast<int>(inc.partMachines.size());
    }
    inc.ones = static_cast<int>(inc.partMachines.size());
    inc.machineStart.assign(static_cast<std::size_t>(inc.machines) + 1, 0);
    for (int m = 0; m < inc.machines; ++m)
        inc.machineStart[static_cast<std::size_t>(m) + 1] =
            inc.machineStart[static_cast<std::size_t>(m)] + perMachine[static_cast<std::size_t>(m) + 1];
    inc.machineParts.resize(inc.partMachines.size());
    // The next free slot of each machine, in a copy because machineStart must keep the starts.
    // Parts are visited in ascending order, so each machine's list ascends too.
    std::vector<int> fill(inc.machineStart.begin(), inc.machineStart.end() - 1);
    for (int p = 0; p < inc.parts; ++p)
        for (int i = inc.partStart[static_cast<std::size_t>(p)];
             i < inc.partStart[static_cast<std::size_t>(p) + 1]; ++i)
            inc.machineParts[static_cast<std::size_t>(
                fill[static_cast<std::size_t>(inc.partMachines[i])]++)] = p;
    return inc;
}

CellState::CellState(const Incidence& incidence, int cellCount, std::vector<int> machineCell,
                     std::vector<int> partCell)
    : incidence_(&incidence),
      cells_(cellCount),
      ones_(incidence.ones),
      machineCell_(std::move(machineCell)),
      partCell_(std::move(partCell)),
      machineCount_(static_cast<std::size_t>(cellCount), 0),
      partCount_(static_cast<std::size_t>(cellCount), 0),
      partUse_(static_cast<std::size_t>(incidence.parts) * cellCount, 0),
      machineUse_(static_cast<std::size_t>(incidence.machines) * cellCount, 0) {
    // Cell numbers index the counts unchecked: each must lie in 0 .. cellCount - 1.
    for (int k : machineCell_)
        ++machineCount_[static_cast<std::size_t>(k)];
    for (int k : partCell_)
        ++partCount_[static_cast<std::size_t>(k)];
    // The area is the number of matrix entries inside the blocks, ones and voids alike: a cell of
    // 3 machines and 4 parts adds 12.
    for (int k = 0; k < cells_; ++k)
        area_ += static_cast<std::int64_t>(machineCount_[static_cast<std::size_t>(k)]) *
                 partCount_[static_cast<std::size_t>(k)];
    for (int p = 0; p < incidence.parts; ++p) {
        const int f = PartCell(p);
        for (int i = incidence.partStart[static_cast<std::size_t>(p)];
             i < incidence.partStart[static_cast<std::size_t>(p) + 1]; ++i) {
            const int m = incidence.partMachines[static_cast<std::size_t>(i)];
            const int c = MachineCell(m);
            // Each use table has one row per element and one column per cell: how many of the
            // part's machines lie in cell c, and how many of the machine's parts lie in family f.
            ++partUse_[static_cast<std::size_t>(p) * cells_ + c];
            ++machineUse_[static_cast<std::size_t>(m) * cells_ + f];
            if (c == f) ++inside_;
        }
    }
    // Comes last because the weighted sums read the machine counts and both cell lists.
    if (incidence.weights.Active()) StartWeighted();
}

void CellState::StartWeighted() {
    const Incidence& inc = *incidence_;
    weights_ = &inc.weights;
    const Weights& w = *weights_;
    const std::size_t cells = static_cast<std::size_t>(cells_);
    volumeIn_.assign(cells, 0.0);
    wPartUse_.assign(static_cast<std::size_t>(inc.parts) * cells, 0.0);
    wMachineUse_.assign(static_cast<std::size_t>(inc.machines) * cells, 0.0);
    for (int p = 0; p < inc.parts; ++p) {
        const int f = PartCell(p);
        volumeIn_[static_cast<std::size_t>(f)] += w.volume[static_cast<std::size_t>(p)];
        for (int i = inc.partStart[static_cast<std::size_t>(p)];
             i < inc.partStart[static_cast<std::size_t>(p) + 1]; ++i) {
            const int m = inc.partMachines[static_cast<std::size_t>(i)];
            // partEntry runs parallel to partMachines, so index i names the same matrix entry in
            // both.
            const double e = w.partEntry[static_cast<std::size_t>(i)];
            const int c = MachineCell(m);
            wPartUse_[static_cast<std::size_t>(p) * cells + static_cast<std::size_t>(c)] += e;
            wMachineUse_[static_cast<std::size_t>(m) * cells + static_cast<std::size_t>(f)] += e;
            if (c == f) wInside_ += e;
        }
    }
    // Here a part counts with its volume: 2 machines and parts of volume 10 and 5 make an area of
    // 30.
    for (std::size_t k = 0; k < cells; ++k)
        wArea_ += static_cast<double>(machineCount_[k]) * volumeIn_[k];
    // The link table is built for the Moves objective only; every later use of link_ or its
    // updates has to sit behind the same test.
    if (w.objective != Objective::Moves) return;
    link_.assign(static_cast<std::size_t>(inc.machines) * cells, 0.0);
    for (int m = 0; m < inc.machines; ++m)
        for (int i = w.linkStart[static_cast<std::size_t>(m)];
             i < w.linkStart[static_cast<std::size_t>(m) + 1]; ++i) {
            const int x = w.linkMachine[static_cast<std::size_t>(i)];
            const double flow = w.linkWeight[static_cast<std::size_t>(i)];
            // Row m of link_ holds, per cell, the flow between m and the machines now in that
            // cell.
            link_[static_cast<std::size_t>(m) * cells + static_cast<std::size_t>(MachineCell(x))] += flow;
            if (MachineCell(x) != MachineCell(m)) cut_ += flow;
        }
    cut_ /= 2.0;  // every link was counted from both ends
}

// The part's own use row stays valid, since its machines do not move; only the rows of those
// machines shift its entries from s to t. cut_ depends on machine cells alone and is left as it
// is.
void CellState::MovePartWeighted(int p, int s, int t) {
    const Incidence& inc = *incidence_;
    const std::size_t cells = static_cast<std::size_t>(cells_);
    const double v = weights_->volume[static_cast<std::size_t>(p)];
    const double* use = &wPartUse_[static_cast<std::size_t>(p) * cells];
    wInside_ += use[t] - use[s];
    wArea_ += v * (MachinesIn(t) - MachinesIn(s));
    volumeIn_[static_cast<std::size_t>(s)] -= v;
    volumeIn_[static_cast<std::size_t>(t)] += v;
    for (int i = inc.partStart[static_cast<std::size_t>(p)];
         i < inc.partStart[static_cast<std::size_t>(p) + 1]; ++i) {
        double* mUse =
            &wMachineUse_[static_cast<std::size_t>(inc.partMachines[static_cast<std::size_t>(i)]) * cells];
        const double e = weights_->partEntry[static_cast<std::size_t>(i)];
        mUse[s] -= e;
        mUse[t] += e;
    }
}

// The mirror of MovePartWeighted, with the link flows in addition. Volumes per cell do not change,
// because no part moves.
void CellState::MoveMachineWeighted(int m, int s, int t) {
    const Incidence& inc = *incidence_;
    const Weights& w = *weights_;
    const std::size_t cells = static_cast<std::size_t>(cells_);
    const double* use = &wMachineUse_[static_cast<std::size_t>(m) * cells];
    wInside_ += use[t] - use[s];
    wArea_ += volumeIn_[static_cast<std::size_t>(t)] - volumeIn_[static_cast<std::size_t>(s)];
    for (int i = inc.machineStart[static_cast<std::size_t>(m)];
         i < inc.machineStart[static_cast<std::size_t>(m) + 1]; ++i) {
        double* pUse =
            &wPartUse_[static_cast<std::size_t>(inc.machineParts[static_cast<std::size_t>(i)]) * cells];
        const double e = w.machineEntry[static_cast<std::size_t>(i)];
        pUse[s] -= e;
        pUse[t] += e;
    }
    if (w.objective != Objective::Moves) return;
    const double* own = &link_[static_cast<std::size_t>(m) * cells];
    // Links into the old cell become cut and links into the new one stop being cut: with own[s] =
    // 3 and own[t] = 8, cut_ falls by 5.
    cut_ += own[s] - own[t];
    for (int i = w.linkStart[static_cast<std::size_t>(m)]; i < w.linkStart[static_cast<std::size_t>(m) + 1];
         ++i) {
        // The machines at the other end now find m's flow under t, so their rows must follow or
        // their next gains would be wrong.
        double* other = &link_[static_cast<std::size_t>(w.linkMachine[static_cast<std::size_t>(i)]) * cells];
        const double flow = w.linkWeight[static_cast<std::size_t>(i)];
        other[s] -= flow;
        other[t] += flow;
    }
}

double CellState::WeightedEfficacy(double inside, double area) const {
    // Ones plus voids inside the blocks, the voids being area - inside. With 100 ones, area 90 and
    // 80 inside, the result is 80 / 110, about 0.73.
    const double den = weights_->ones + area - inside;
    return den > 0.0 ? inside / den : 0.0;
}

Score CellState::CurrentScore() const {
    Score score;
    score.ratio = Efficacy();
    if (weights_ == nullptr) return score;
    if (weights_->objective == Objective::Moves) {
        // The cut is negated so that a larger value is better under both objectives; the weighted
        // ones inside the blocks go into the tie field.
        score.value = -cut_;
        score.tie = wInside_;
    } else {
        score.value = WeightedEfficacy(wInside_, wArea_);
    }
    return score;
}

// Works from the weighted sums only: without weights, or when t is already the element's cell, the
// result is a default Gain.
Gain CellState::MoveGain(Element side, int e, int t) const {
    const int s = CellOf(side, e);
    if (s == t || weights_ == nullptr) return Gain{};
    const std::size_t cells = static_cast<std::size_t>(cells_);
    const bool machine = side == Element::Machine;
    const double* use = machine ? &wMachineUse_[static_cast<std::size_t>(e) * cells]
                                : &wPartUse_[static_cast<std::size_t>(e) * cells];
    const double dInside = use[t] - use[s];
    if (weights_->objective == Objective::Moves) {
        // Moving a part cannot change the cut, so just the tie part can differ.
        if (!machine) return Gain{0.0, dInside};
        const double* own = &link_[static_cast<std::size_t>(e) * cells];
        // The drop in cut_, which is the rise in the score's value, since that is -cut_.
        return Gain{own[t] - own[s], dInside};
    }
    const double dArea =
        machine ? volumeIn_[static_cast<std::size_t>(t)] - volumeIn_[static_cast<std::size_t>(s)]
                : weights_->volume[static_cast<std::size_t>(e)] * (MachinesIn(t) - MachinesIn(s));
    // The efficacy is a ratio, so the changes in inside and area cannot be scored apart; both full
    // values are computed and subtracted.
    return Gain{WeightedEfficacy(wInside_ + dInside, wArea_ + dArea) - WeightedEfficacy(wInside_, wArea_),
                0.0};
}

void CellState::MovePart(int p, int t) {
    const int s = PartCell(p);
    if (s == t) return;
    if (weights_ != nullptr) MovePartWeighted(p, s, t);
    // Only the two cells involved matter. A part with 1 machine in s (4 machines) and 3 in t (5
    // machines) adds 2 to inside_ and 1 to area_.
    inside_ += PartUse(p, t) - PartUse(p, s);
    area_ += MachinesIn(t) - MachinesIn(s);
    --partCount_[static_cast<std::size_t>(s)];
    ++partCount_[static_cast<std::size_t>(t)];
    partCell_[static_cast<std::size_t>(p)] = t;
    const Incidence& inc = *incidence_;
    for (int i = inc.partStart[static_cast<std::size_t>(p)];
         i < inc.partStart[static_cast<std::size_t>(p) + 1]; ++i) {
        int* use =
            &machineUse_[static_cast<std::size_t>(inc.partMachines[static_cast<std::size_t>(i)]) * cells_];
        --use[s];
        ++use[t];
    }
}

// Follows MovePart with the roles swapped: the use rows of the machine's parts change, its own row
// does not. The old cell may become empty and keeps its number.
void CellState::MoveMachine(int m, int t) {
    const int s = MachineCell(m);
    if (s == t) return;
    if (weights_ != nullptr) MoveMachineWeighted(m, s, t);
    inside_ += MachineUse(m, t) - MachineUse(m, s);
    area_ += PartsIn(t) - PartsIn(s);
    --machineCount_[static_cast<std::size_t>(s)];
    ++machineCount_[static_cast<std::size_t>(t)];
    machineCell_[static_cast<std::size_t>(m)] = t;
    const Incidence& inc = *incidence_;
    for (int i = inc.machineStart[static_cast<std::size_t>(m)];
         i < inc.machineStart[static_cast<std::size_t>(m) + 1]; ++i) {
        int* use =
            &partUse_[static_cast<std::size_t>(inc.machineParts[static_cast<std::size_t>(i)]) * cells_];
        --use[s];
        ++use[t];
    }
}

// Turns the 0-based numbers into 1-based member lists and puts the cells in an order that does not
// depend on how the search numbered them.
Solution CellState::ToSolution() const {
    Solution s;
    s.cells.resize(static_cast<std::size_t>(cells_));
    s.families.resize(static_cast<std::size_t>(cells_));
    for (std::size_t m = 0; m < machineCell_.size(); ++m)
        s.cells[static_cast<std::size_t>(machineCell_[m])].push_back(static_cast<int>(m) + 1);
    for (std::size_t p = 0; p < partCell_.size(); ++p)
        s.families[static_cast<std::size_t>(partCell_[p])].push_back(static_cast<int>(p) + 1);
    // Cells by their smallest machine (members are ascending already); families follow their cells.
    // Families without machines (residual) come last, by their smallest part.
    std::vector<int> order(static_cast<std::size_t>(cells_));
    for (int k = 0; k < cells_; ++k)
        order[static_cast<std::size_t>(k)] = k;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const auto& ca = s.cells[static_cast<std::size_t>(a)];
        const auto& cb = s.cells[static_cast<std::size_t>(b)];
        if (ca.empty() && cb.empty()) {
            const auto& fa = s.families[static_cast<std::size_t>(a)];
            const auto& fb = s.families[static_cast<std::size_t>(b)];
            // Pairs empty on both sides go last and compare as equal, which keeps this a valid
            // strict ordering for std::sort.
            if (fa.empty() || fb.empty()) return !fa.empty() && fb.empty();
            return fa.front() < fb.front();
        }
        if (ca.empty() || cb.empty()) return !ca.empty() && cb.empty();
        return ca.front() < cb.front();
    });
    Solution sorted;
    // A cell and its family move together, so equal positions still belong together; empty pairs
    // are kept, and the result has cells_ entries.
    for (int k : order) {
        sorted.cells.push_back(std::move(s.cells[static_cast<std::size_t>(k)]));
        sorted.families.push_back(std::move(s.families[static_cast<std::size_t>(k)]));
    }
    return sorted;
}

}  // namespace cellform::optimize
