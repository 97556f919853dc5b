/*
 * Builds a random routing around a known cell design and turns both into text. MakePlantedRouting
 * deals machines into cells, draws the parts and then renumbers the machines by first visit.
 * VisitedMachinesOnly relies on that numbering to cut unvisited machines off the end, and
 * PlantedFilesOf formats what is left. Machine numbers in sequences are 1-based, while cell
 * numbers and vector positions are 0-based, so conversions by one recur throughout. One generator
 * serves all draws, so their order is part of the result for a seed.
 */
#include "planted_routing.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

#include "io/matrix_file.h"
#include "io/routing_file.h"
#include "io/routing_matrix.h"
#include "io/solution_file.h"
#include "model/grouping.h"
#include "optimize/random.h"

namespace cellform::planted {

namespace {

struct MachineKind {
    const char* name;
    double cost;  // of one more machine
};

// The order matters: a machine's position modulo the length of this table picks its kind, so
// moving or adding an entry changes names and costs in shop sheets.
constexpr MachineKind kKinds[] = {
    {"Band-Saw", 9000},     {"CNC-Lathe", 85000},   {"Manual-Lathe", 30000},  {"VMC-Mill", 95000},
    {"HMC-Mill", 140000},   {"Drill-Press", 6000},  {"Tapping", 5000},        {"Surface-Grinder", 45000},
    {"Cyl-Grinder", 60000}, {"Press-Brake", 70000}, {"Laser-Cutter", 250000}, {"MIG-Welder", 12000},
    {"Deburr", 4000},       {"Heat-Treat", 120000}, {"Paint-Booth", 80000},   {"CMM-Inspect", 110000},
};
// Cells beyond the eighth reuse the prefixes, so cells 0 and 8 both give "SH".
constexpr const char* kFamilyPrefixes[] = {"SH", "HS", "BR", "PL", "FL", "GR", "CV", "SP"};

// The names of a machine shop: machine kinds in turn, numbered per kind, with their costs and at
// most two of each; parts after their home cell, numbered from 1000.
void NameAsShop(PlantedRouting& planted) {
    Routing& r = planted.routing;
    constexpr std::size_t kinds = std::size(kKinds);
    for (std::size_t m = 0; m < r.machineNames.size(); ++m) {
        const MachineKind& kind = kKinds[m % kinds];
        // With 16 kinds, position 0 becomes "Band-Saw-1" and position 16 "Band-Saw-2".
        r.machineNames[m] = std::string(kind.name) + "-" + std::to_string(m / kinds + 1);
        // Costs and copy limits are appended, one per machine, so both lists must be empty on
        // entry to line up with the names.
        r.machineCosts.push_back(kind.cost);
        r.maxCopies.push_back(2);
    }
    // The number runs over all parts rather than per prefix, which keeps names unique where cells
    // share one.
    for (std::size_t p = 0; p < r.partNames.size(); ++p)
        r.partNames[p] =
            std::string(
                kFamilyPrefixes[static_cast<std::size_t>(planted.partCell[p]) % std::size(kFamilyPrefixes)]) +
            "-" + std::to_string(1000 + p);
}

}  // namespace

PlantedRoutingOptions PlanningSystemPlant() {
    PlantedRoutingOptions o;
    o.machines = 2000;
    o.parts = 100000;
    o.cells = 100;
    o.minOperations = 5;
    o.maxOperations = 15;
    return o;
}

PlantedRouting MakePlantedRouting(const PlantedRoutingOptions& o) {
    // Adding, removing or reordering a draw below changes the routing that a given seed produces.
    optimize::Rng rng(o.seed);
    PlantedRouting planted;
    Routing& r = planted.routing;
    for (int m = 1; m <= o.machines; ++m)
        r.machineNames.push_back("M" + std::to_string(m));
    for (int p = 1; p <= o.parts; ++p)
        r.partNames.push_back("P" + std::to_string(p));
    // Machines dealt in a random order into cells of equal size (the first ones one larger).
    std::vector<int> order(static_cast<std::size_t>(o.machines));
    std::iota(order.begin(), order.end(), 0);
    rng.Shuffle(order);
    planted.machineCell.assign(static_cast<std::size_t>(o.machines), 0);
    std::vector<std::vector<int>> members(static_cast<std::size_t>(o.cells));
    for (int i = 0; i < o.machines; ++i) {
        // Dealing in turn keeps cell sizes within one of each other: 10 machines in 3 cells give
        // 4, 3 and 3.
        const int k = i % o.cells;
        planted.machineCell[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = k;
        members[static_cast<std::size_t>(k)].push_back(order[static_cast<std::size_t>(i)] + 1);
    }
    for (const auto& cell : members)
        planted.largestCell = std::max(planted.largestCell, static_cast<int>(cell.size()));
    for (int p = 0; p < o.parts; ++p) {
        const int home = rng.Below(o.cells);
        planted.partCell.push_back(home);
        r.volumes.push_back(1.0 + rng.Below(o.maxVolume));
        // Both ends are included: 3 to 6 operations means 3 plus a draw from 0 to 3.
        const int length = o.minOperations + rng.Below(o.maxOperations - o.minOperations + 1);
        std::vector<int> sequence;
        for (int i = 0; i < length; ++i) {
            int cell = home;
            // With a single cell there is no other to go to, so the test stops before drawing.
            if (o.cells > 1 && rng.Unit() < o.exceptional) {
                // Draws among the other cells evenly by skipping home: with 4 cells and home 1,
                // draws 0, 1, 2 become cells 0, 2, 3.
                cell = rng.Below(o.cells - 1);
                if (cell >= home) ++cell;
            }
            const auto& choice = members[static_cast<std::size_t>(cell)];
            int m = choice[static_cast<std::size_t>(rng.Below(static_cast<int>(choice.size())))];
            // The next operation on the same machine is the same operation: pick again once.
            if (!sequence.empty() && m == sequence.back())
                m = choice[static_cast<std::size_t>(rng.Below(static_cast<int>(choice.size())))];
            // A repeat can remain after the second pick, as it must in a cell of one machine.
            sequence.push_back(m);
        }
        r.sequences.push_back(std::move(sequence));
    }
    // Machines renumbered in the order they first appear, as a reader of the sheet numbers them
    // (machines no part visits come last).
    std::vector<int> number(static_cast<std::size_t>(o.machines), 0);
    // Zero in the number list means not seen yet. A first sequence of 7, 3, 7 gives machine 7
    // number 1 and machine 3 number 2.
    int next = 0;
    for (const auto& sequence : r.sequences)
        for (int m : sequence)
            if (number[static_cast<std::size_t>(m - 1)] == 0)
                number[static_cast<std::size_t>(m - 1)] = ++next;
    // Unvisited machines take the numbers left over, so the list is a permutation and the visited
    // ones fill 1 up to their count.
    for (int& n : number)
        if (n == 0) n = ++next;
    for (auto& sequence : r.sequences)
        for (int& m : sequence)
            m = number[static_cast<std::size_t>(m - 1)];
    // The cells must follow their machines to the new numbers. The plain names need no move, since
    // "M1" simply names whichever machine is now first.
    std::vector<int> cellOf(planted.machineCell.size());
    for (std::size_t m = 0; m < number.size(); ++m)
        cellOf[static_cast<std::size_t>(number[m] - 1)] = planted.machineCell[m];
    planted.machineCell = std::move(cellOf);
    // Naming comes after renumbering, so a machine's kind follows its final number.
    if (o.names == PlantedNames::Shop) NameAsShop(planted);
    return planted;
}

PlantedRouting VisitedMachinesOnly(PlantedRouting planted) {
    Routing& r = planted.routing;
    // The highest number in use equals the count of visited machines only because the numbering
    // has no gaps.
    int visited = 0;
    for (const auto& sequence : r.sequences)
        for (int m : sequence)
            visited = std::max(visited, m);
    const auto keep = static_cast<std::size_t>(visited);
    r.machineNames.resize(keep);
    // Resizing empty lists would fill them with zeros, so a routing without costs is left alone.
    if (r.HasCosts()) {
        r.machineCosts.resize(keep);
        r.maxCopies.resize(keep);
    }
    planted.machineCell.resize(keep);
    return planted;
}

PlantedFiles PlantedFilesOf(const PlantedRouting& planted, const PlantedRoutingOptions& options,
                            const std::string& sheetName) {
    // The options must be those the routing was made with: a smaller cell count would index past
    // the groups.
    const Grouping design{PlantedCells(planted.machineCell, options.cells),
                          PlantedCells(planted.partCell, options.cells)};
    // A planted cell left without machines or parts is no cell of the design.
    Grouping kept;
    for (std::size_t k = 0; k < design.cells.size(); ++k) {
        // A cell is skipped only when both sides are empty, and cells and families are pushed in
        // pairs, so they stay matched while later cells move down.
        if (design.cells[k].empty() && design.families[k].empty()) continue;
        kept.cells.push_back(design.cells[k]);
        kept.families.push_back(design.families[k]);
    }
    const MatrixData named = MatrixOfRouting(planted.routing);
    return PlantedFiles{
        options.names == PlantedNames::Shop ? FormatRoutingSheet(planted.routing)
                                            : RoutingSheetText(planted.routing),
        FormatSolution(kept,
                       "planted design of " + sheetName + ": " + std::to_string(kept.cells.size()) + " cells",
                       &named)};
}

std::string RoutingSheetText(const Routing& routing) {
    std::string text = "part,volume,route\n";
    for (int p = 0; p < routing.Parts(); ++p) {
        const double v = routing.volumes[static_cast<std::size_t>(p)];
        // Rounding to an integer first avoids the decimals to_string gives a double: 12 is written
        // as "12", not "12.000000".
        text += routing.partNames[static_cast<std::size_t>(p)] + "," +
                std::to_string(static_cast<long long>(std::llround(v))) + ",";
        const auto& seq = routing.sequences[static_cast<std::size_t>(p)];
        for (std::size_t i = 0; i < seq.size(); ++i)
            text += (i > 0 ? ">" : "") + routing.machineNames[static_cast<std::size_t>(seq[i] - 1)];
        text += "\n";
    }
    return text;
}

std::vector<std::vector<int>> PlantedCells(const std::vector<int>& cellOf, int cells) {
    // Each cell gets a group, even an empty one, so positions stay cell numbers: {0, 1, 0} with 2
    // cells gives {1, 3} and {2}.
    std::vector<std::vector<int>> groups(static_cast<std::size_t>(cells));
    for (std::size_t i = 0; i < cellOf.size(); ++i)
        groups[static_cast<std::size_t>(cellOf[i])].push_back(static_cast<int>(i) + 1);
    return groups;
}

}  // namespace cellform::planted
