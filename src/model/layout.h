#pragma once
// Block layout of a solution and its grouping efficacy. A laid-out table holds machine numbers in
// row 0, part numbers in column 0 (cell and family order) and the incidence texts in its body.
#include <string>
#include <vector>

#include "model/form_state.h"
#include "model/group_list.h"
#include "model/table.h"

namespace cellform {

// Indexed by part number 1..PartCount (PartFamilyOf) or machine number 1..MachineCount
// (MachineCellOf); entry 0 is never read. Machine m and part p share a block when the entries match.
using GroupOfArray = std::vector<int>;

// Efficacy (e - e_out) / (e + e_void) of a laid-out table, as "0.00" percent text.
std::string ComputeEfficacy(const Table& table, const GroupOfArray& partFamilyOf, const GroupOfArray& machineCellOf);
// Lays the candidate out in GridTemp and lists it in List_FinalCell and List_FinalPart.
void RenderCandidate(FormState& form, const GroupList& cells, const GroupList& families);
// Copies columns 0..machineCount x rows 0..partCount of source into target.
void CopyGrid(const Table& source, Table& target, int machineCount, int partCount);

}  // namespace cellform
