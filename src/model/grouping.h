#pragma once
// A grouping of a matrix into cells: cell k holds the machines cells[k] and the parts families[k]
// (numbers from 1). A cell may have machines but no parts or parts but no machines (a residual
// cell); checking that a grouping is a partition of a matrix's machines and parts lists every fault
// as a typed value.
#include <string>
#include <vector>

#include "model/group_list.h"

namespace cellform {

struct Grouping {
    std::vector<std::vector<int>> cells;     // machine numbers of cell k
    std::vector<std::vector<int>> families;  // part numbers of cell k
    bool operator==(const Grouping&) const = default;
};

// Cell lists and family lists paired by position (cell i serves family i); when one list is longer,
// its extra groups get an empty other side, so a family without a cell (as a Start can leave) is a
// residual cell of parts only.
Grouping GroupingOfLists(const GroupList& cells, const GroupList& families);

// Every cell has at least one machine and one part (NoResidual), or some cell has an empty side.
enum class GroupingVariant { NoResidual, Residual };

struct GroupingFault {
    enum class Kind {
        NoCells,         // the grouping has no cell
        SidesDiffer,     // cells and families are not equally many
        EmptyCell,       // cell `cell` has neither machines nor parts
        MachineOutside,  // machine `number` (in cell `cell`) is not a machine of the matrix
        PartOutside,     // part `number` (in cell `cell`) is not a part of the matrix
        MachineTwice,    // machine `number` is in cell `firstCell` and again in cell `cell`
        PartTwice,       // part `number` is in cell `firstCell` and again in cell `cell`
        MachineMissing,  // machine `number` is in no cell
        PartMissing,     // part `number` is in no cell
    };
    Kind kind = Kind::NoCells;
    int number = 0;      // the machine or part number, where the kind has one
    int cell = -1;       // 0-based cell index, where the kind has one
    int firstCell = -1;  // the earlier cell of a number listed twice
    bool operator==(const GroupingFault&) const = default;
};

// Every fault of the grouping as a partition of machines 1..machines and parts 1..parts: cells in
// order (within a cell its machines, then its parts), then the missing machines and the missing
// parts in ascending order. Empty when the grouping is valid.
std::vector<GroupingFault> GroupingFaults(const Grouping& grouping, int machines, int parts);

// The variant a grouping satisfies (it should be valid).
GroupingVariant VariantOf(const Grouping& grouping);
const char* VariantName(GroupingVariant variant);  // "no_residual" or "residual"

// One line describing the fault. A cell is named "cell K" (1-based), or "line N" when cellLines
// gives the line on which each cell was read.
std::string FaultText(const GroupingFault& fault, int machines, int parts,
                      const std::vector<int>& cellLines = {});

}  // namespace cellform
