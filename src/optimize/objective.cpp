/*
 * Maps objectives to their text names and back through one shared table, and tests whether
 * constraints rule out a single cell holding everything.
 */
#include "optimize/objective.h"

namespace cellform::optimize {

namespace {

struct NamedObjective {
    std::string_view name;
    Objective objective;
};

constexpr NamedObjective kObjectives[] = {
    {"efficacy", Objective::Efficacy},
    {"weighted-efficacy", Objective::WeightedEfficacy},
    {"moves", Objective::Moves},
    {"cost", Objective::Cost},
};

}  // namespace

std::string_view ObjectiveName(Objective objective) {
    for (const NamedObjective& named : kObjectives)
        if (named.objective == objective) return named.name;
    // Reached only by a value without a table row, which then reads as "efficacy".
    return kObjectives[0].name;
}

std::optional<Objective> ObjectiveFromName(std::string_view name) {
    for (const NamedObjective& named : kObjectives)
        if (named.name == name) return named.objective;
    // The match is exact, so "Moves" finds nothing.
    return std::nullopt;
}

// A maximum of 0 counts as unset; with 10 machines, maxMachines 9 bounds the cells but 10 does
// not.
bool BoundsCells(const Constraints& constraints, int machines, int parts) {
    return (constraints.maxMachines > 0 && constraints.maxMachines < machines) ||
           (constraints.maxParts > 0 && constraints.maxParts < parts) || constraints.minCells >= 2;
}

}  // namespace cellform::optimize
