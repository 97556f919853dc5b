#pragma once
// The weights of the weighted objectives, built once per run beside the matrix's adjacency lists:
// a weight for every one of the matrix, each part's volume, and (Moves) the flow graph of the
// machines: how many parts per period pass directly from one machine to another.
#include <vector>

#include "model/routing.h"
#include "optimize/objective.h"

namespace cellform::optimize {

struct Weights {
    Objective objective = Objective::Efficacy;
    // Per part (0-based): its volume.
    std::vector<double> volume;
    // The weight of each one, aligned with Incidence::partMachines and Incidence::machineParts:
    // the part's volume (WeightedEfficacy), or its volume times its operations on the machine
    // (Moves).
    std::vector<double> partEntry, machineEntry;
    double ones = 0.0;  // the sum of the weights of all ones
    // Moves: the machines' flow graph, both directions, without loops: the neighbours of machine m
    // are linkMachine[linkStart[m]..linkStart[m+1]) with the volume passing between them.
    std::vector<int> linkStart, linkMachine;
    std::vector<double> linkWeight;
    double flow = 0.0;  // all moves from one operation to the next (inside and between cells)

    bool Active() const { return objective != Objective::Efficacy; }
};

struct Incidence;

// The weights of `objective` over the incidence. The routing gives volumes and sequences (machines
// and parts 1-based as the matrix's); without one every volume is 1 and there is no flow. Machine
// numbers outside the matrix are ignored, and a one the sequences never visit counts one operation.
Weights MakeWeights(const Incidence& incidence, Objective objective, const Routing& routing);

}  // namespace cellform::optimize
