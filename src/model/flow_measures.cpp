/*
 * Measures a grouping by the moves and visits of its parts, weighted by volume. Lookup tables from
 * machine and part to cell are filled first; one pass over the parts then adds up moves between
 * consecutive machines and compares the machines visited with those of the part's cell. Shares and
 * per-cell internal moves are taken from the finished sums.
 */
#include "model/flow_measures.h"

#include <cstddef>

namespace cellform {

FlowMeasures MeasureFlow(const Routing& routing, const Grouping& grouping) {
    const std::size_t cellCount = grouping.cells.size();
    // The cell (0-based) of each machine and each part, indexed by number - 1.
    std::vector<int> machineCell(static_cast<std::size_t>(routing.Machines()), -1);
    std::vector<int> partCell(static_cast<std::size_t>(routing.Parts()), -1);
    FlowMeasures out;
    out.cells.resize(cellCount);
    out.flow.assign(cellCount, std::vector<double>(cellCount, 0.0));
    for (std::size_t c = 0; c < cellCount; ++c) {
        // Numbers index the tables unchecked, so they must lie within the routing's machines and
        // parts. Anything not listed keeps -1, meaning no cell.
        for (int m : grouping.cells[c])
            machineCell[static_cast<std::size_t>(m - 1)] = static_cast<int>(c);
        out.cells[c].machines = static_cast<int>(grouping.cells[c].size());
    }
    for (std::size_t c = 0; c < grouping.families.size() && c < cellCount; ++c) {
        for (int p : grouping.families[c])
            partCell[static_cast<std::size_t>(p - 1)] = static_cast<int>(c);
        out.cells[c].parts = static_cast<int>(grouping.families[c].size());
    }

    double insideMoves = 0, ones = 0, onesInside = 0, voids = 0;
    // Holds the last part that visited each machine, so repeat visits are recognised without
    // clearing the table for every part; -1 matches no part, as these count from 0.
    std::vector<int> seenFor(static_cast<std::size_t>(routing.Machines()), -1);
    for (int p = 0; p < routing.Parts(); ++p) {
        const auto k = static_cast<std::size_t>(p);
        const double volume = routing.volumes[k];
        const std::vector<int>& sequence = routing.sequences[k];
        for (std::size_t i = 1; i < sequence.size(); ++i) {
            // Two successive operations on the same machine involve no move.
            if (sequence[i] == sequence[i - 1]) continue;
            const int from = machineCell[static_cast<std::size_t>(sequence[i - 1] - 1)];
            const int to = machineCell[static_cast<std::size_t>(sequence[i] - 1)];
            out.moves += volume;
            if (from != to)
                out.intercellMoves += volume;
            else
                insideMoves += volume;
            // The table has no row for -1, so a move touching a machine of no cell enters the
            // totals only.
            if (from >= 0 && to >= 0)
                out.flow[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)] += volume;
        }
        // The part's ones: the machines it visits, each once.
        int visited = 0, inside = 0;
        const int cell = partCell[k];
        for (int m : sequence) {
            int& seen = seenFor[static_cast<std::size_t>(m - 1)];
            if (seen == p) continue;
            seen = p;
            ++visited;
            if (cell >= 0 && machineCell[static_cast<std::size_t>(m - 1)] == cell) ++inside;
        }
        // With volume 10, a part visiting 3 machines, 2 of them in its cell of 4, adds 30 ones, 20
        // inside and 20 voids; alone it would give an efficacy of 100 x 20 / 50 = 40.
        const int cellMachines = cell >= 0 ? out.cells[static_cast<std::size_t>(cell)].machines : 0;
        ones += volume * visited;
        onesInside += volume * inside;
        voids += volume * (cellMachines - inside);
    }
    for (std::size_t c = 0; c < cellCount; ++c)
        out.cells[c].internalMoves = out.flow[c][c];
    // Without moves, or without ones and voids, the share is set to 0 instead of dividing by zero.
    out.insideMovesSharePercent = out.moves > 0 ? 100.0 * insideMoves / out.moves : 0.0;
    out.weightedEfficacyPercent = ones + voids > 0 ? 100.0 * onesInside / (ones + voids) : 0.0;
    out.weightedExceptional = ones - onesInside;
    out.weightedVoids = voids;
    return out;
}

}  // namespace cellform
