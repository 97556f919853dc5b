// planted_routing: writes a routing sheet with planted cells (see planted_routing.h), and on request
// the planted design as a solution file, and prints the planted design's intercell moves.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <map>

#include "io/atomic_file.h"
#include "model/flow_measures.h"
#include "model/limits.h"
#include "planted_routing.h"

// Checks the options in two stages, the ranges while parsing and the relations between options
// after it, so generation starts only from a consistent set. The exit code is 2 for options that
// don't fit together, 1 when a file can't be written and 0 on success.
int main(int argc, char** argv) {
    using namespace cellform;
    planted::PlantedRoutingOptions o;
    std::string output, solution;
    CLI::App app("Write a routing sheet with planted cells");
    app.add_option("OUTPUT", output, "The routing sheet to write (.csv)")->required();
    app.add_option("--machines", o.machines, "Machines")
        ->check(CLI::Range(1, kMaxShopMachines))
        ->capture_default_str();
    app.add_option("--parts", o.parts, "Parts")->check(CLI::Range(1, kMaxShopParts))->capture_default_str();
    app.add_option("--cells", o.cells, "Planted cells")
        ->check(CLI::Range(1, kMaxShopMachines))
        ->capture_default_str();
    app.add_option("--min-operations", o.minOperations, "Fewest operations of a part")
        ->check(CLI::Range(1, 100))
        ->capture_default_str();
    app.add_option("--max-operations", o.maxOperations, "Most operations of a part")
        ->check(CLI::Range(1, 100))
        ->capture_default_str();
    app.add_option("--exceptional", o.exceptional, "Chance that an operation leaves the part's home cell")
        ->check(CLI::Range(0.0, 1.0))
        ->capture_default_str();
    app.add_option("--max-volume", o.maxVolume, "Volumes are whole numbers from 1 to this")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    app.add_option("--seed", o.seed, "Seed of the generator")->capture_default_str();
    // The transformer turns the typed word into the enum value. The default_str text is only what
    // the help shows; the default itself is the initialiser of the names field, so the two must be
    // changed together.
    app.add_option("--names", o.names,
                   "plain: M1.. and P1.., one row per part (part,volume,route); shop: machine kinds with "
                   "costs and parts named after their cell, one row per operation and a machine sheet")
        ->transform(CLI::CheckedTransformer(std::map<std::string, planted::PlantedNames>{
            {"plain", planted::PlantedNames::Plain}, {"shop", planted::PlantedNames::Shop}}))
        ->default_str("plain");
    app.add_option("--solution", solution, "Also write the planted design to this solution file");
    CLI11_PARSE(app, argc, argv);
    // The range checks see one option at a time. More cells than machines would leave a cell with
    // no machine to draw from, and a minimum above the maximum leaves no length to draw. Giving
    // only --min-operations 8 stops here too, as the default maximum is 6.
    if (o.cells > o.machines || o.minOperations > o.maxOperations) {
        std::cerr << "planted_routing: need cells <= machines and min-operations <= max-operations\n";
        return 2;
    }
    // Machines no part visits are dropped before anything is written or measured, so the files and
    // the printed counts describe the same routing.
    const planted::PlantedRouting p = planted::VisitedMachinesOnly(planted::MakePlantedRouting(o));
    const planted::PlantedFiles files =
        planted::PlantedFilesOf(p, o, std::filesystem::path(output).filename().string());
    try {
        // The sheet goes first: if the solution then fails to write, the new sheet stays in place
        // and the exit code is still 1.
        WriteFileAtomically(output, files.sheet);
        if (!solution.empty()) WriteFileAtomically(solution, files.solution);
    } catch (const std::exception& e) {
        std::cerr << "planted_routing: " << e.what() << "\n";
        return 1;
    }
    // Both groupings get the same cell count, so cell k and family k belong together.
    const FlowMeasures flow = MeasureFlow(p.routing, Grouping{planted::PlantedCells(p.machineCell, o.cells),
                                                              planted::PlantedCells(p.partCell, o.cells)});
    // The machine count can be below --machines, and the largest cell was counted before unvisited
    // machines were dropped, hence "at most".
    std::cout << output << ": " << p.routing.Machines() << " machines, " << o.parts << " parts, " << o.cells
              << " planted cells of at most " << p.largestCell << " machines; the planted design has "
              << flow.intercellMoves << " intercell moves of " << flow.moves << "\n";
    return 0;
}
