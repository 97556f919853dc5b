#pragma once
// The initial solution: part families from the ranked similarities cut into threshold bands, then
// machine cells by how often each family's parts use each machine.
#include "model/form_state.h"
#include "model/layout.h"

namespace cellform {

// Builds BestFamilies (empty on entry), List_Part and column 0 of GridFS; returns PartFamilyOf.
GroupOfArray BuildInitialFamilies(FormState& form);
// Builds BestCells (empty on entry), List_Cell, row 0 and the body of GridFS, EfficacyText and the
// Label2 caption; returns MachineCellOf.
GroupOfArray BuildInitialCells(FormState& form, const GroupOfArray& partFamilyOf);

}  // namespace cellform
