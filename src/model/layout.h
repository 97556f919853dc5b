#pragma once
// Block layout of a solution and its grouping efficacy. A laid-out table holds machine numbers in
// row 0, part numbers in column 0 (cell and family order) and the incidence texts in its body.
#include <cstdint>
#include <string>
#include <vector>

#include "model/bit_matrix.h"

#include "model/group_list.h"
#include "model/table.h"

namespace cellform {

// Indexed by part number 1..PartCount (PartFamilyOf) or machine number 1..MachineCount
// (MachineCellOf); entry 0 is never read. Machine m and part p share a block when the entries match.
using GroupOfArray = std::vector<int>;

// Efficacy (e - e_out) / (e + e_void) of a laid-out table, as "0.00" percent text.
std::string ComputeEfficacy(const Table& table, const GroupOfArray& partFamilyOf,
                            const GroupOfArray& machineCellOf);
// The same efficacy counted from the bit matrix instead of a laid-out table: equal to
// ComputeEfficacy of the layout of a solution in which every machine 1..Machines() and every part
// 1..Parts() has a group (entries of 1 or more), its tables holding the matrix's "0" and "1" texts.
// `scratch` is working storage that calls may share.
std::string BlockEfficacy(const BitMatrix& bits, const GroupOfArray& partFamilyOf,
                          const GroupOfArray& machineCellOf, std::vector<std::uint64_t>& scratch);
// Copies columns 0..machineCount x rows 0..partCount of source into target. Both tables must hold
// that layout; a call that breaks this throws std::logic_error and copies nothing.
void CopyGrid(const Table& source, Table& target, int machineCount, int partCount);

// The parts of a layout, for the candidates of the search and the initial solution:
// row 0, columns 1.. := the machines of the cells in list and member order;
void WriteColumnHeaders(Table& layout, const GroupList& cells);
// column 0, rows 1.. := the parts of the families in list and member order;
void WriteRowHeaders(Table& layout, const GroupList& families);
// columns 1..machineCount x rows 1..partCount := the source cell at the machine number of the
// column's header and the part number of the row's header.
void FillLayoutBody(const Table& source, Table& layout, int machineCount, int partCount);

// The group array of a list: entry n is the id of the first group holding n (as FindGroupOfMember
// finds it), 0 when no group holds n; `count` + 1 entries.
GroupOfArray GroupOfMembers(const GroupList& list, int count);
// The same into an existing array, whose size gives the count (size - 1); its storage is reused.
void FillGroupOfMembers(GroupOfArray& groupOf, const GroupList& list);

}  // namespace cellform
