#pragma once
// One side of the incidence (machines or parts) as its adjacency lists, for code that treats both
// sides alike.
#include <vector>

#include "optimize/cell_state.h"

namespace cellform::optimize {

// One side of the incidence: the neighbours of element e are idx[start[e]..start[e+1]).
struct Side {
    int count;
    const std::vector<int>& start;
    const std::vector<int>& idx;
};
inline Side MachineSide(const Incidence& inc) {
    return {inc.machines, inc.machineStart, inc.machineParts};
}
inline Side PartSide(const Incidence& inc) {
    return {inc.parts, inc.partStart, inc.partMachines};
}


}  // namespace cellform::optimize
