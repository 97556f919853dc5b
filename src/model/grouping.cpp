/*
 * Pairs cell lists with family lists into a grouping, checks it as a partition and words the
 * faults found. GroupingFaults passes each cell's machines and parts through CheckMembers, which
 * records in one table per side the cell where a number first appeared. AddMissing then reads the
 * same tables, so it must run after the last cell. Faults are collected rather than stopping at
 * the first, and FaultText turns each into a line only when asked.
 */
#include "model/grouping.h"

#include <algorithm>
#include <cstddef>

namespace cellform {

namespace {

using Kind = GroupingFault::Kind;

// Checks one side of every cell against 1..count; `seenIn` remembers the cell of each number.
void CheckMembers(const std::vector<int>& members, int cell, int count, std::vector<int>& seenIn,
                  Kind outside, Kind twice, std::vector<GroupingFault>& faults) {
    for (int n : members) {
        if (n < 1 || n > count) {
            // An outside number is reported and skipped, because it has no slot in `seenIn`.
            faults.push_back({outside, n, cell, -1});
            continue;
        }
        // The first cell is kept and not overwritten: a number in cells 0, 2 and 4 gives two
        // faults, both with 0 as the first cell.
        int& first = seenIn[static_cast<std::size_t>(n)];
        if (first >= 0)
            faults.push_back({twice, n, cell, first});
        else
            first = cell;
    }
}

void AddMissing(const std::vector<int>& seenIn, Kind missing, std::vector<GroupingFault>& faults) {
    // Starts at 1 because slot 0 belongs to no machine or part.
    for (std::size_t n = 1; n < seenIn.size(); ++n)
        if (seenIn[n] < 0) faults.push_back({missing, static_cast<int>(n), -1, -1});
}

std::string CellName(int cell, const std::vector<int>& cellLines) {
    if (cell >= 0 && static_cast<std::size_t>(cell) < cellLines.size())
        return "line " + std::to_string(cellLines[static_cast<std::size_t>(cell)]);
    return "cell " + std::to_string(cell + 1);
}

}  // namespace

Grouping GroupingOfLists(const GroupList& cells, const GroupList& families) {
    // Sizing both sides to the longer list leaves the extra entries empty: 2 cells and 3 families
    // give 3 cells, the last without machines.
    const std::size_t count = std::max(cells.groups.size(), families.groups.size());
    Grouping grouping;
    grouping.cells.resize(count);
    grouping.families.resize(count);
    for (std::size_t k = 0; k < cells.groups.size(); ++k)
        grouping.cells[k] = cells.groups[k].members;
    for (std::size_t k = 0; k < families.groups.size(); ++k)
        grouping.families[k] = families.groups[k].members;
    return grouping;
}

std::vector<GroupingFault> GroupingFaults(const Grouping& grouping, int machines, int parts) {
    std::vector<GroupingFault> faults;
    if (grouping.cells.empty() && grouping.families.empty()) faults.push_back({Kind::NoCells, 0, -1, -1});
    if (grouping.cells.size() != grouping.families.size()) faults.push_back({Kind::SidesDiffer, 0, -1, -1});
    // One slot per number, with -1 meaning not seen yet; a count of 0 or less leaves just slot 0,
    // so every listed number is then outside.
    std::vector<int> machineIn(static_cast<std::size_t>(machines > 0 ? machines : 0) + 1, -1);
    std::vector<int> partIn(static_cast<std::size_t>(parts > 0 ? parts : 0) + 1, -1);
    const std::size_t count = std::max(grouping.cells.size(), grouping.families.size());
    // Stands in for the side that is too short, so the remaining cells of the longer side are
    // still checked when the sizes differ. Being a const vector like the members, it lets the
    // references below bind without a copy.
    static const std::vector<int> kNone;
    for (std::size_t k = 0; k < count; ++k) {
        const auto& cell = k < grouping.cells.size() ? grouping.cells[k] : kNone;
        const auto& family = k < grouping.families.size() ? grouping.families[k] : kNone;
        const int index = static_cast<int>(k);
        if (cell.empty() && family.empty()) faults.push_back({Kind::EmptyCell, 0, index, -1});
        CheckMembers(cell, index, machines, machineIn, Kind::MachineOutside, Kind::MachineTwice, faults);
        CheckMembers(family, index, parts, partIn, Kind::PartOutside, Kind::PartTwice, faults);
    }
    AddMissing(machineIn, Kind::MachineMissing, faults);
    AddMissing(partIn, Kind::PartMissing, faults);
    return faults;
}

// One empty side anywhere is enough for Residual; a grouping without cells passes both loops and
// gives NoResidual.
GroupingVariant VariantOf(const Grouping& grouping) {
    for (const auto& cell : grouping.cells)
        if (cell.empty()) return GroupingVariant::Residual;
    for (const auto& family : grouping.families)
        if (family.empty()) return GroupingVariant::Residual;
    return GroupingVariant::NoResidual;
}

const char* VariantName(GroupingVariant variant) {
    return variant == GroupingVariant::NoResidual ? "no_residual" : "residual";
}

std::string FaultText(const GroupingFault& fault, int machines, int parts,
                      const std::vector<int>& cellLines) {
    const std::string n = std::to_string(fault.number);
    // Built for every kind, though the kinds whose cell is -1 do not use it; for them it would
    // read "cell 0".
    const std::string where = CellName(fault.cell, cellLines);
    switch (fault.kind) {
        case Kind::NoCells:
            return "the solution has no cell";
        case Kind::SidesDiffer:
            return "the solution has not as many part families as machine cells";
        case Kind::EmptyCell:
            return where + ": the cell has neither machines nor parts";
        case Kind::MachineOutside:
            return where + ": machine " + n + " is not a machine of the matrix (1.." +
                   std::to_string(machines) + ")";
        case Kind::PartOutside:
            return where + ": part " + n + " is not a part of the matrix (1.." + std::to_string(parts) + ")";
        case Kind::MachineTwice:
            return where + ": machine " + n + " is already in the cell of " +
                   CellName(fault.firstCell, cellLines);
        case Kind::PartTwice:
            return where + ": part " + n + " is already in the cell of " +
                   CellName(fault.firstCell, cellLines);
        case Kind::MachineMissing:
            return "machine " + n + " is in no cell";
        case Kind::PartMissing:
            return "part " + n + " is in no cell";
    }
    // Reached only by a value that is none of the enumerators; the switch returns for each of
    // those.
    return "unknown fault";
}

}  // namespace cellform
