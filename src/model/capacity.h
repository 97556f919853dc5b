#pragma once
// Machine capacity of a cell design. Where the routing gives operation times and machines' hours, an
// operation of part p on machine m loads m with volume(p) x time + setup hours per period, in the
// cell where m stands (an operation on a machine of another cell is an intercell move, and its load
// stays with the machine). Each machine of the design then needs
//   machines needed = ceil(load / (hours x target utilisation))
// machines of its kind, which run at utilisation = load / (machines needed x hours). Against what
// the shop owns of each kind (a copy bought for a design counts towards its original's kind):
// machines to buy = the needed beyond the owned, freed = the owned beyond the needed, and the
// purchase cost = the bought machines at their cost from the machine sheet.
//
// A machine's load depends on the routing alone, and so do the totals: moving machines and parts
// between cells changes which cell a row belongs to, never what has to be bought. A design changes
// them only by the copies it holds, whose loads are taken over from their originals.
#include <vector>

#include "model/grouping.h"
#include "model/routing.h"

namespace cellform {

// The utilisation machines are planned for when nothing else is asked.
inline constexpr double kDefaultTargetUtilisation = 0.85;

// Whether a target utilisation is allowed: above 0, at most 1.
bool ValidTargetUtilisation(double target);

struct CapacityRow {
    int cell = 0;     // 1-based, in the design's order; 0 for a machine of no cell
    int machine = 0;  // 1-based
    double load = 0.0;
    long long machinesNeeded = 0;
    double utilisation = 0.0;  // fraction of the needed machines' hours; 0 without load
    bool operator==(const CapacityRow&) const = default;
};

struct Capacity {
    std::vector<CapacityRow> rows;  // by cell, machines ascending within a cell
    long long machinesNeededTotal = 0;
    long long machinesToBuy = 0;
    long long machinesFreed = 0;
    double purchaseCost = 0.0;
    bool operator==(const Capacity&) const = default;
};

// Each machine's load (hours per period), by machine number - 1; all 0 without times.
std::vector<double> MachineLoads(const Routing& routing);

// The machines a load needs at the target utilisation (a load within a relative 1e-9 of a whole
// number of machines needs that number).
long long MachinesNeeded(double load, double hours, double target);

// The capacity of a design of the routing (target in (0, 1]); a routing without times gives no rows.
Capacity MeasureCapacity(const Routing& routing, const Grouping& design, double target);

}  // namespace cellform
