#pragma once
// The material flow of a routing under a grouping of its machines and parts into cells. A move is a
// part going from one operation to the next on another machine (consecutive operations on the same
// machine move nothing); it is weighted by the part's volume. A move between machines of two cells
// is an intercell move, the material handling a cell design costs.
//   intercell moves      sum over parts of volume x (moves between machines of different cells)
//   inside moves share   moves inside cells / all moves, as a percentage (0 when there are no moves)
//   weighted efficacy    the grouping efficacy with each part's ones (the machines it visits) and
//                        voids (the machines of its cell it does not visit) counted volume times
//   weighted exceptional the ones outside the blocks, each counted its part's volume times
//   weighted voids       the voids, each counted its part's volume times
// The moves depend on the machines' cells only; the weighted efficacy also on the parts' families.
#include <string>
#include <vector>

#include "model/grouping.h"
#include "model/routing.h"

namespace cellform {

struct CellFlow {
    int machines = 0;
    int parts = 0;
    double internalMoves = 0;  // volume-weighted moves between machines of this cell
};

struct FlowMeasures {
    double moves = 0;           // every move, volume-weighted
    double intercellMoves = 0;  // moves between machines of different cells
    double insideMovesSharePercent = 0;
    double weightedEfficacyPercent = 0;
    double weightedExceptional = 0;
    double weightedVoids = 0;
    std::vector<CellFlow> cells;  // one per cell of the grouping, in its order
    // flow[a][b]: the volume-weighted moves from a machine of cell a to one of cell b (0-based);
    // flow[a][a] is cell a's internal flow.
    std::vector<std::vector<double>> flow;
};

// Measures a valid grouping (GroupingFaults empty for the routing's counts).
FlowMeasures MeasureFlow(const Routing& routing, const Grouping& grouping);

}  // namespace cellform
