/*
 * Counts the ones inside the blocks and derives the ratios from that count, the total of ones and
 * the block area. Machines of a cell become a bit mask that is intersected with the matrix row of
 * each part of its family, 64 machines at a time. Numbers index the mask and rows unchecked, so
 * the grouping must be valid beforehand.
 */
#include "model/grouping_measures.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <vector>

#include "model/bond_energy.h"
#include "model/format.h"

namespace cellform {

namespace {

double Percent(std::int64_t num, std::int64_t den) {
    return den > 0 ? 100.0 * static_cast<double>(num) / static_cast<double>(den) : 0.0;
}

}  // namespace

std::string EfficacyText(std::int64_t onesInside, std::int64_t denominator) {
    if (denominator <= 0) return "0.00";
    // 2 over 3 becomes the float nearest 0.6667 and prints as "66.67"; the product with 100 is
    // taken in long double, so rounding to single precision happens once, here.
    const float ratio =
        static_cast<float>(static_cast<double>(onesInside) / static_cast<double>(denominator));
    return FormatFloat2(static_cast<long double>(ratio) * 100.0L);
}

GroupingMeasures MeasureGrouping(const BitMatrix& matrix, const Grouping& grouping, double q) {
    GroupingMeasures m;
    m.cells = static_cast<int>(grouping.cells.size());
    m.ones = matrix.CountOnes();
    // The ones inside the blocks: per cell, the bits of its machines in the rows of its parts.
    std::vector<std::uint64_t> mask(static_cast<std::size_t>(matrix.WordsPerPart()), 0);
    for (std::size_t k = 0; k < grouping.cells.size() && k < grouping.families.size(); ++k) {
        const auto& machines = grouping.cells[k];
        const auto& parts = grouping.families[k];
        m.blockArea += static_cast<std::int64_t>(machines.size()) * static_cast<std::int64_t>(parts.size());
        if (machines.empty() || parts.empty()) continue;
        std::fill(mask.begin(), mask.end(), 0);
        // Machine 65 is bit 0 of word 1: 64 >> 6 is 1 and 64 & 63 is 0.
        for (int machine : machines)
            mask[static_cast<std::size_t>(machine - 1) >> 6] |= std::uint64_t{1} << ((machine - 1) & 63);
        for (int part : parts) {
            const std::uint64_t* row = matrix.Row(part);
            for (std::size_t w = 0; w < mask.size(); ++w)
                m.onesInside += std::popcount(row[w] & mask[w]);
        }
    }
    // For a 4 by 5 matrix with 9 ones, 8 of them inside blocks of area 10, this gives 1
    // exceptional and 2 voids, so the efficacy is 8 / 11, or "72.73".
    m.exceptional = m.ones - m.onesInside;
    m.voids = m.blockArea - m.onesInside;
    m.efficacyPercent = Percent(m.onesInside, m.ones + m.voids);
    m.efficacyText = EfficacyText(m.onesInside, m.ones + m.voids);
    const std::int64_t area = static_cast<std::int64_t>(matrix.Machines()) * matrix.Parts();
    const std::int64_t areaOutside = area - m.blockArea;
    // In the same example 10 entries lie outside and 9 are zeros, so q = 0.5 gives 0.5 * 80 + 0.5
    // * 90 = 85.
    m.groupingEfficiencyPercent = q * Percent(m.onesInside, m.blockArea) +
                                  (1.0 - q) * Percent(areaOutside - m.exceptional, areaOutside);
    // Without the test a matrix of zeros would score 100, since Percent returns 0 for an empty
    // denominator.
    m.groupCapabilityPercent = m.ones > 0 ? 100.0 - Percent(m.exceptional, m.ones) : 0.0;
    m.machineUtilisationPercent = Percent(m.onesInside, m.blockArea);
    m.bondEnergy = BondEnergy(matrix, grouping);
    return m;
}

}  // namespace cellform
