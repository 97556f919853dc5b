#pragma once
// The initial solution: part families from the ranked similarities cut into threshold bands, then
// machine cells by how often each family's parts use each machine.
#include <vector>

#include "model/form_state.h"
#include "model/layout.h"
#include "model/rank_list.h"

namespace cellform {

// Builds BestFamilies (empty on entry), List_Part and column 0 of GridFS; returns PartFamilyOf.
GroupOfArray BuildInitialFamilies(FormState& form);
// Builds BestCells (empty on entry), List_Cell, row 0 and the body of GridFS, EfficacyText and the
// Label2 caption; returns MachineCellOf.
GroupOfArray BuildInitialCells(FormState& form, const GroupOfArray& partFamilyOf);

// The part pairs k < j with key j, index k and weight the similarity text in column k, row j of the
// similarity table read as a number, in the order that inserting them with RankBySimilarity for k
// ascending and, within k, j ascending gives: descending weight, then ascending k, then ascending j.
std::vector<RankNode> RankPairsBySimilarity(const Table& gridFamily, int partCount);

}  // namespace cellform
