/*
 * Shakes a solution so that a search can continue from somewhere else. PerturbRandom moves single
 * elements inside the given CellState, while SplitCell, MergeCells and SpawnCell leave the state
 * alone and return a new Assignment with one cell more or less, or nothing when the step is not
 * possible. Only SpawnCell is given the Rules, and it uses them just to find units, so pair and
 * size limits are not checked here. The randomness comes from the caller's Rng, so adding or
 * reordering draws changes the run that a seed produces.
 */
#include "optimize/perturbation.h"

#include <algorithm>

#include "model/index.h"

namespace cellform::optimize {

void PerturbRandom(CellState& state, int moves, Rng& rng, bool residual) {
    const int cells = state.CellCount();
    if (cells < 2) return;
    const int machines = static_cast<int>(state.MachineCells().size());
    const int parts = static_cast<int>(state.PartCells().size());
    for (int i = 0; i < moves; ++i) {
        // A refused draw is replaced by a new one, up to 8 times, and then this move is dropped.
        // Fewer than `moves` elements may therefore move, but the loop ends even when nothing can.
        for (int attempt = 0; attempt < 8; ++attempt) {
            // Drawn from one cell fewer and shifted past the source s below, so the target differs
            // from s and the others are equally likely. With 4 cells and s = 1, the draws 0, 1, 2
            // become cells 0, 2, 3.
            int t = rng.Below(cells - 1);
            const int pick = rng.Below(machines + parts);
            if (pick < machines) {
                const int s = state.MachineCell(pick);
                // The last machine of a cell may leave only in the residual variant, and only if
                // parts stay behind, as the cell would otherwise be empty.
                if (state.MachinesIn(s) < 2 && !(residual && state.PartsIn(s) > 0)) continue;
                state.MoveMachine(pick, t >= s ? t + 1 : t);
            } else {
                const int p = pick - machines;
                const int s = state.PartCell(p);
                if (state.PartsIn(s) < 2 && !(residual && state.MachinesIn(s) > 0)) continue;
                state.MovePart(p, t >= s ? t + 1 : t);
            }
            break;
        }
    }
}

std::optional<Assignment> SplitCell(const Incidence& incidence, const CellState& state, Rng& rng,
                                    bool residual) {
    const int cells = state.CellCount();
    std::vector<int> eligible;
    for (int k = 0; k < cells; ++k)
        if (state.MachinesIn(k) >= 2 && state.PartsIn(k) >= 2) eligible.push_back(k);
    if (eligible.empty()) return std::nullopt;
    const int c = eligible[Ix(rng.Below(static_cast<int>(eligible.size())))];
    const int fresh = cells;
    Assignment a{cells + 1, state.MachineCells(), state.PartCells()};
    std::vector<int> members;
    for (int m = 0; m < incidence.machines; ++m)
        if (a.machineCell[Ix(m)] == c) members.push_back(m);
    rng.Shuffle(members);
    // Two seed machines; each other machine of the cell follows the seed it shares more parts of
    // the family with.
    const int keep = members[0], leave = members[1];
    std::vector<char> usesKeep(Ix(incidence.parts), 0), usesLeave(Ix(incidence.parts), 0);
    for (int i = incidence.machineStart[Ix(keep)]; i < incidence.machineStart[Ix(keep) + 1]; ++i)
        usesKeep[Ix(incidence.machineParts[Ix(i)])] = 1;
    for (int i = incidence.machineStart[Ix(leave)]; i < incidence.machineStart[Ix(leave) + 1]; ++i)
        usesLeave[Ix(incidence.machineParts[Ix(i)])] = 1;
    // One seed stays in c and the other opens the new cell, so both halves have a machine whatever
    // the loop below decides.
    a.machineCell[Ix(leave)] = fresh;
    for (std::size_t j = 2; j < members.size(); ++j) {
        const int m = members[j];
        int toKeep = 0, toLeave = 0;
        for (int i = incidence.machineStart[Ix(m)]; i < incidence.machineStart[Ix(m) + 1]; ++i) {
            const int p = incidence.machineParts[Ix(i)];
            // Parts of other families say nothing about how this cell should divide, so they are
            // not counted.
            if (a.partCell[Ix(p)] != c) continue;
            toKeep += usesKeep[Ix(p)];
            toLeave += usesLeave[Ix(p)];
        }
        if (toLeave > toKeep || (toLeave == toKeep && rng.Below(2) == 0)) a.machineCell[Ix(m)] = fresh;
    }
    // Each part of the family follows the half whose machines it uses more.
    int stay = 0, go = 0;
    // Remembers, for each half, the part that would lose least by changing sides. The gains are
    // zero or negative: stayers with 3 old and 0 new uses, or 2 and 1, have gains -3 and -1, so
    // the second is kept.
    int bestStayer = -1, bestStayerGain = 0, bestGoer = -1, bestGoerGain = 0;
    for (int p = 0; p < incidence.parts; ++p) {
        if (a.partCell[Ix(p)] != c) continue;
        int useOld = 0, useNew = 0;
        for (int i = incidence.partStart[Ix(p)]; i < incidence.partStart[Ix(p) + 1]; ++i) {
            // The machines are already divided at this point, so c means the old half and fresh
            // the new one; machines in other cells add to neither count.
            const int k = a.machineCell[Ix(incidence.partMachines[Ix(i)])];
            useOld += k == c;
            useNew += k == fresh;
        }
        if (useNew > useOld || (useNew == useOld && rng.Below(2) == 0)) {
            a.partCell[Ix(p)] = fresh;
            ++go;
            if (bestGoer < 0 || useOld - useNew > bestGoerGain) bestGoer = p, bestGoerGain = useOld - useNew;
        } else {
            ++stay;
            if (bestStayer < 0 || useNew - useOld > bestStayerGain)
                bestStayer = p, bestStayerGain = useNew - useOld;
        }
    }
    // Without the residual variant each half needs a part. The family had at least two, so at most
    // one of the counts is 0, and handing over one part cannot empty the other half.
    if (!residual) {
        if (go == 0) a.partCell[Ix(bestStayer)] = fresh;
        if (stay == 0) a.partCell[Ix(bestGoer)] = c;
    }
    return a;
}

std::optional<Assignment> MergeCells(const CellState& state, Rng& rng) {
    const int cells = state.CellCount();
    if (cells < 2) return std::nullopt;
    // Ones between the machines of one cell and the parts of another, both ways.
    std::vector<double> between(Ix(cells) * Ix(cells), 0.0);
    const int parts = static_cast<int>(state.PartCells().size());
    for (int p = 0; p < parts; ++p) {
        const int f = state.PartCell(p);
        for (int k = 0; k < cells; ++k)
            if (k != f) between[Ix(std::min(f, k)) * Ix(cells) + Ix(std::max(f, k))] += state.PartUse(p, k);
    }
    double total = 0.0;
    for (int i = 0; i < cells; ++i)
        for (int j = i + 1; j < cells; ++j) {
            double& w = between[Ix(i) * Ix(cells) + Ix(j)];
            // Adding 1 keeps pairs without common ones possible, and squaring favours strong ties:
            // 0, 1 and 3 ones weigh 1, 4 and 16.
            w = (w + 1.0) * (w + 1.0);
            total += w;
        }
    // Roulette choice: x walks down through the weights and the pair that takes it below 0 wins.
    // With weights 1, 16, 4 and x = 10, it goes to 9 and then -7, which picks cells 0 and 2. If
    // rounding leaves x at 0 or above, the last pair stands.
    double x = rng.Unit() * total;
    int keep = 0, gone = 1;
    for (int i = 0; i < cells && x >= 0.0; ++i)
        for (int j = i + 1; j < cells; ++j) {
            keep = i;
            gone = j;
            x -= between[Ix(i) * Ix(cells) + Ix(j)];
            if (x < 0.0) break;
        }
    Assignment a{cells - 1, state.MachineCells(), state.PartCells()};
    // Closes the gap left by the removed cell, relying on keep < gone. With keep = 1 and gone = 2,
    // cells 0, 1, 2, 3 become 0, 1, 1, 2.
    auto renumber = [&](int k) { return k == gone ? keep : k > gone ? k - 1 : k; };
    for (int& k : a.machineCell)
        k = renumber(k);
    for (int& k : a.partCell)
        k = renumber(k);
    return a;
}

std::optional<Assignment> SpawnCell(const CellState& state, const Rules& rules, Rng& rng) {
    const int machineUnits = rules.UnitCount(Element::Machine);
    // One draw covers the units of both sides, machines first, so a unit is equally likely to be
    // picked whichever side it is on.
    int u = rng.Below(machineUnits + rules.UnitCount(Element::Part));
    const Element side = u < machineUnits ? Element::Machine : Element::Part;
    if (side == Element::Part) u -= machineUnits;
    const int s = rules.UnitCell(state, side, u);
    const int size = static_cast<int>(rules.Members(side, u).size());
    // If the unit is all that its cell holds, moving it would merely renumber that cell and leave
    // an empty one behind.
    if (state.CountIn(side, s) - size + state.OtherCountIn(side, s) < 1) return std::nullopt;
    Assignment a{state.CellCount() + 1, state.MachineCells(), state.PartCells()};
    for (int e : rules.Members(side, u))
        a.CellsOf(side)[Ix(e)] = state.CellCount();
    return a;
}

}  // namespace cellform::optimize
