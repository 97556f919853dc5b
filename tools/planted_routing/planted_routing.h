#pragma once
// Routings with planted cells, for benchmarks and tests of the moves objective: the machines are
// dealt into cells of (nearly) equal size, every part gets a home cell, and its operations visit
// machines of its home cell, each one with a small chance of a machine of another cell instead. The
// planted design (the machines' cells and every part in its home cell) is then a good design, which
// an optimiser given the cell size as a limit should match or beat. Deterministic for a seed.
#include <cstdint>
#include <string>
#include <vector>

#include "model/routing.h"

namespace cellform::planted {

struct PlantedRoutingOptions {
    int machines = 100;
    int parts = 1000;
    int cells = 10;
    int minOperations = 3;  // per part
    int maxOperations = 6;
    double exceptional = 0.05;  // chance that an operation leaves the home cell
    int maxVolume = 100;        // volumes are whole numbers 1..maxVolume
    std::uint64_t seed = 1;
};

struct PlantedRouting {
    Routing routing;
    // The planted design, 0-based cells: machineCell[m - 1] and partCell[p - 1].
    std::vector<int> machineCell, partCell;
    int largestCell = 0;  // machines in the largest planted cell
};

// Machines "M1".."Mn" and parts "P1".."Pn"; needs machines >= cells >= 1, parts >= 1 and
// 1 <= minOperations <= maxOperations.
PlantedRouting MakePlantedRouting(const PlantedRoutingOptions& options);

// The routing as a sheet of one row per part: "part,volume,route" with the machines of the route
// joined by '>'.
std::string RoutingSheetText(const Routing& routing);

// The planted design as cells and families of 1-based numbers.
std::vector<std::vector<int>> PlantedCells(const std::vector<int>& cellOf, int cells);

}  // namespace cellform::planted
