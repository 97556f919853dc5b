/*
 * Measures how a grouping into cells suits a routing: moves between cells, moves between machines,
 * and efficacy, each weighted by part volume. The move counts walk the operation sequences visit
 * by visit, while the efficacy works on the 0/1 matrix, where a machine counts once per part.
 */
#include "model/routing_flow.h"

#include <cstddef>
#include <map>

namespace cellform {

namespace {

double VolumeOf(const Routing& routing, std::size_t p) {
    return p < routing.volumes.size() ? routing.volumes[p] : 1.0;
}

// Entry 0 belongs to number 1 here, unlike in GroupOfArray. A number outside the vector gets -1,
// which the callers treat as having no cell.
int CellOf(const std::vector<int>& cells, int number) {
    return number >= 1 && static_cast<std::size_t>(number) <= cells.size()
               ? cells[static_cast<std::size_t>(number - 1)]
               : -1;
}

}  // namespace

BitMatrix RoutingMatrix(const Routing& routing) {
    BitMatrix matrix(routing.Machines(), routing.Parts());
    for (std::size_t p = 0; p < routing.sequences.size() && p < routing.partNames.size(); ++p)
        for (int m : routing.sequences[p])
            if (m >= 1 && m <= routing.Machines()) matrix.Set(m, static_cast<int>(p) + 1, true);
    return matrix;
}

double IntercellMoves(const Routing& routing, const std::vector<int>& machineCell) {
    double moves = 0.0;
    for (std::size_t p = 0; p < routing.sequences.size(); ++p) {
        const std::vector<int>& seq = routing.sequences[p];
        int between = 0;
        for (std::size_t i = 1; i < seq.size(); ++i) {
            const int a = CellOf(machineCell, seq[i - 1]), b = CellOf(machineCell, seq[i]);
            // Two machines without a cell compare equal at -1, so the a < 0 test is needed to
            // count that step. With machines 1 and 2 in one cell and 3 in another, the sequence 1,
            // 2, 3, 1 gives 2 moves.
            if (a != b || a < 0) ++between;
        }
        moves += between * VolumeOf(routing, p);
    }
    return moves;
}

double TotalMoves(const Routing& routing) {
    double moves = 0.0;
    for (std::size_t p = 0; p < routing.sequences.size(); ++p) {
        const std::vector<int>& seq = routing.sequences[p];
        int steps = 0;
        // Consecutive operations on the same machine are no move: 1, 1, 2, 1 gives 2 steps.
        for (std::size_t i = 1; i < seq.size(); ++i)
            if (seq[i] != seq[i - 1]) ++steps;
        moves += steps * VolumeOf(routing, p);
    }
    return moves;
}

double WeightedEfficacy(const Routing& routing, const std::vector<int>& machineCell,
                        const std::vector<int>& partCell) {
    const BitMatrix matrix = RoutingMatrix(routing);
    // Machines by cell, for the voids: a part's block holds every machine of its family's cell.
    std::map<int, int> machinesIn;
    for (int m = 1; m <= matrix.Machines(); ++m)
        if (const int c = CellOf(machineCell, m); c >= 0) ++machinesIn[c];
    double ones = 0.0, inside = 0.0, voids = 0.0;
    for (int p = 1; p <= matrix.Parts(); ++p) {
        const double v = VolumeOf(routing, static_cast<std::size_t>(p - 1));
        const int family = CellOf(partCell, p);
        int used = 0, usedInside = 0;
        for (int m = 1; m <= matrix.Machines(); ++m) {
            if (!matrix.Get(m, p)) continue;
            ++used;
            if (family >= 0 && CellOf(machineCell, m) == family) ++usedInside;
        }
        ones += used * v;
        inside += usedInside * v;
        const auto block = machinesIn.find(family);
        // Voids are the machines of the block that the part does not use. For a volume of 10, a
        // block of 3 machines and a part using 2 of them plus 1 outside, ones grow by 30, inside
        // by 20 and voids by 10, giving 20 / 40 = 0.5.
        if (family >= 0 && block != machinesIn.end()) voids += (block->second - usedInside) * v;
    }
    const double den = ones + voids;
    // The result is a fraction, not a percentage, and 0 when nothing carries any weight.
    return den > 0.0 ? inside / den : 0.0;
}

}  // namespace cellform
