#pragma once
// Routings with planted cells, for benchmarks and tests of the moves objective: the machines are
// dealt into cells of (nearly) equal size, every part gets a home cell, and its operations visit
// machines of its home cell, each one with a small chance of a machine of another cell instead. The
// planted design (the machines' cells and every part in its home cell) is then a good design, which
// an optimiser given the cell size as a limit should match or beat. Deterministic for a seed: the
// generator is the optimiser's own (fixed arithmetic), so every platform writes the same routing.
//
// Names: "M1", "P1", ... (plain), or those of a machine shop (shop): machines of a handful of kinds
// in turn ("Band-Saw-1", "CNC-Lathe-1", ...) with what one more of each costs and at most two of each,
// parts named after their home cell ("SH-1000", "HS-1001", ...). The names take no draws, so the
// same options give the same routing under either.
#include <cstdint>
#include <string>
#include <vector>

#include "model/routing.h"

namespace cellform::planted {

enum class PlantedNames { Plain, Shop };

struct PlantedRoutingOptions {
    int machines = 100;
    int parts = 1000;
    int cells = 10;
    int minOperations = 3;  // per part
    int maxOperations = 6;
    double exceptional = 0.05;  // chance that an operation leaves the home cell
    int maxVolume = 100;        // volumes are whole numbers 1..maxVolume
    std::uint64_t seed = 1;
    PlantedNames names = PlantedNames::Plain;
};

// A planning system's plant: 100,000 parts of 5 to 15 operations (about 1,000,000 in all) on 2,000
// machines in 100 planted cells, the other options at their defaults.
PlantedRoutingOptions PlanningSystemPlant();

struct PlantedRouting {
    Routing routing;
    // The planted design, 0-based cells: machineCell[m - 1] and partCell[p - 1].
    std::vector<int> machineCell, partCell;
    int largestCell = 0;  // machines in the largest planted cell
};

// Needs machines >= cells >= 1, parts >= 1 and 1 <= minOperations <= maxOperations. Machines are
// numbered in the order they first appear, as a reader of the sheet numbers them; machines no part
// visits come last.
PlantedRouting MakePlantedRouting(const PlantedRoutingOptions& options);

// The routing without the machines no part visits (which a sheet cannot hold), as it reads back from
// its sheet.
PlantedRouting VisitedMachinesOnly(PlantedRouting planted);

// The files of a planted routing: the sheet (plain: one row per part; shop: one row per operation
// and the machine sheet) and the planted design as a solution file naming the machines and parts,
// its comment naming the sheet `sheetName`.
struct PlantedFiles {
    std::string sheet;
    std::string solution;
};
PlantedFiles PlantedFilesOf(const PlantedRouting& planted, const PlantedRoutingOptions& options,
                            const std::string& sheetName);

// The routing as a sheet of one row per part: "part,volume,route" with the machines of the route
// joined by '>'.
std::string RoutingSheetText(const Routing& routing);

// The planted design as cells and families of 1-based numbers.
std::vector<std::vector<int>> PlantedCells(const std::vector<int>& cellOf, int cells);

}  // namespace cellform::planted
