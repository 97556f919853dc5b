#pragma once
// The common measures of a grouping of a 0/1 matrix into cells, all from one count of the entries:
// a machine and a part lie in a block when they are in the same cell.
//   grouping efficacy      (e - e_out) / (e + e_void)
//   grouping efficiency    q * e_in / block area + (1 - q) * zeros outside / area outside
//   group capability index 1 - e_out / e
//   machine utilisation    e_in / block area (the share of the entries inside the blocks that are ones)
//   bond energy            pairs of neighbouring ones in the block layout (model/bond_energy.h)
// A ratio whose denominator is 0 counts as 0, as the efficacy text does. Percentages, like the
// efficacy, are 100 times the ratio.
#include <cstdint>
#include <string>

#include "model/bit_matrix.h"
#include "model/grouping.h"

namespace cellform {

// Weight of the ones inside the blocks in the grouping efficiency unless another is given.
constexpr double kDefaultEfficiencyWeight = 0.5;

struct GroupingMeasures {
    std::int64_t ones = 0;         // e
    std::int64_t onesInside = 0;   // e - e_out
    std::int64_t exceptional = 0;  // e_out: ones outside the blocks
    std::int64_t voids = 0;        // e_void: zeros inside the blocks
    std::int64_t blockArea = 0;    // entries inside the blocks
    int cells = 0;
    double efficacyPercent = 0.0;  // exact
    std::string efficacyText;      // "0.00", exactly as the window shows it
    double groupingEfficiencyPercent = 0.0;
    double groupCapabilityPercent = 0.0;
    double machineUtilisationPercent = 0.0;
    std::int64_t bondEnergy = 0;
};

// Measures a valid grouping (GroupingFaults empty) of the matrix; q is the efficiency weight in [0, 1].
GroupingMeasures MeasureGrouping(const BitMatrix& matrix, const Grouping& grouping,
                                 double q = kDefaultEfficiencyWeight);

// The efficacy text of e_in ones inside the blocks over e + e_void: the ratio kept in single
// precision, times 100, with the pattern "0.00"; "0.00" when the denominator is 0.
std::string EfficacyText(std::int64_t onesInside, std::int64_t denominator);

}  // namespace cellform
