/*
 * Converts between cells held as columns of 0-based indices and groupings held as lists of 1-based
 * numbers. In a grouping, cells[k] and families[k] describe the same cell, so each append extends
 * both lists. Going to a grouping collects the members outside the columns in residual entries;
 * coming back drops entries that lack machines or parts, so the residual ones vanish again.
 */
#include "proof_engine/grouping_of_cells.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace cellform::proof_engine {

Grouping GroupingOfCells(const std::vector<CellColumn>& cells, int machines, int parts) {
    Grouping grouping;
    std::vector<bool> machineIn(static_cast<std::size_t>(machines), false);
    std::vector<bool> partIn(static_cast<std::size_t>(parts), false);
    for (const CellColumn& cell : cells) {
        grouping.cells.emplace_back();
        grouping.families.emplace_back();
        // Members keep the column's order. Indices must lie below machines and parts, as they
        // address the flags directly.
        for (int i : cell.machines) {
            grouping.cells.back().push_back(i + 1);
            machineIn[static_cast<std::size_t>(i)] = true;
        }
        for (int j : cell.parts) {
            grouping.families.back().push_back(j + 1);
            partIn[static_cast<std::size_t>(j)] = true;
        }
    }
    std::vector<int> idleMachines;
    std::vector<int> idleParts;
    for (int i = 0; i < machines; ++i)
        if (!machineIn[static_cast<std::size_t>(i)]) idleMachines.push_back(i + 1);
    for (int j = 0; j < parts; ++j)
        if (!partIn[static_cast<std::size_t>(j)]) idleParts.push_back(j + 1);
    AddIdleMembers(grouping, std::move(idleMachines), std::move(idleParts));
    return grouping;
}

void AddIdleMembers(Grouping& grouping, std::vector<int> machines, std::vector<int> parts) {
    if (!machines.empty()) {
        grouping.cells.push_back(std::move(machines));
        // The empty family keeps both lists the same length: idle machines 2 and 5 give the cell
        // {2, 5} with no parts.
        grouping.families.emplace_back();
    }
    if (!parts.empty()) {
        grouping.cells.emplace_back();
        grouping.families.push_back(std::move(parts));
    }
}

std::vector<CellColumn> CellsOfGrouping(const Grouping& grouping) {
    std::vector<CellColumn> cells;
    for (std::size_t k = 0; k < grouping.cells.size() && k < grouping.families.size(); ++k) {
        if (grouping.cells[k].empty() || grouping.families[k].empty()) continue;
        CellColumn cell;
        for (int machine : grouping.cells[k])
            cell.machines.push_back(machine - 1);
        for (int part : grouping.families[k])
            cell.parts.push_back(part - 1);
        // A grouping may list its members in any order, while the columns are promised sorted.
        std::sort(cell.machines.begin(), cell.machines.end());
        std::sort(cell.parts.begin(), cell.parts.end());
        cells.push_back(std::move(cell));
    }
    return cells;
}

}  // namespace cellform::proof_engine
