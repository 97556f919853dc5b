#pragma once
// The initial solution: part families from the ranked similarities cut into threshold bands, then
// machine cells by how often each family's parts use each machine.
#include <vector>

#include "model/layout.h"
#include "model/rank_list.h"
#include "search/search_window.h"

namespace cellform {

// Builds BestFamilies (empty on entry), the initial family lines and column 0 of GridFS; returns
// PartFamilyOf.
GroupOfArray BuildInitialFamilies(SearchWindow& window);
// Builds BestCells (empty on entry), the initial cell lines, row 0 and the body of GridFS,
// EfficacyText and the initial efficacy caption; returns MachineCellOf.
GroupOfArray BuildInitialCells(SearchWindow& window, const GroupOfArray& partFamilyOf);

// The part pairs k < j with key j, index k and weight the similarity text in column k, row j of the
// similarity table read as a number, in the order that inserting them with RankBySimilarity for k
// ascending and, within k, j ascending gives: descending weight, then ascending k, then ascending j.
std::vector<RankNode> RankPairsBySimilarity(const Table& gridFamily, int partCount);

}  // namespace cellform
