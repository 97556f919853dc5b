#pragma once
// The search for cells worth adding to the partitioning relaxation.
//
// For an incumbent efficacy num / den a cell of machines M and parts P is worth
//     den * (ones in M x P) - num * (zeros in M x P),
// its share of a Dinkelbach step's gain (with part weights, each entry of part j counts w(j) times).
// Given prices on the machines and parts (the duals of the relaxation), and on a cell where the
// number of cells is bounded, a cell's reduced value is its worth less the prices of its machines,
// its parts and the cell's; the relaxation is solved when no cell the rules admit has a positive
// reduced value.
#include <cstdint>
#include <vector>

#include "model/bit_matrix.h"
#include "proof_engine/cell_column.h"
#include "proof_engine/cell_rules.h"
#include "proof_engine/work_limits.h"

namespace cellform::proof_engine {

struct ExactPricing {
    bool complete = false;          // the whole space was searched; otherwise the limits ended it
    bool cutShort = false;          // not complete: stopped on its own once it had found cells
    double best = 0.0;              // no admitted cell has a higher reduced value (at least the floor)
    long long nodes = 0;            // search nodes visited
    std::vector<CellColumn> found;  // admitted cells above the floor, best last
};

class CellPricing {
  public:
    explicit CellPricing(const BitMatrix& matrix);
    CellPricing(const BitMatrix& matrix, const CellRules& rules);

    // Whole-number weights of the parts' entries (empty: 1 each); set before SetRatio.
    void SetPartWeights(std::vector<double> weights);
    void SetRatio(std::int64_t num, std::int64_t den);
    int Machines() const { return machines_; }
    int Parts() const { return parts_; }
    bool One(int machine, int part) const {
        return ones_[static_cast<std::size_t>(machine) * parts_ + part] != 0;
    }
    // A one inside a cell is worth Inside(), a zero inside costs Void().
    double Inside() const { return inside_; }
    double Void() const { return void_; }
    const CellRules& Rules() const { return rules_; }
    // The same pricing (matrix, weights, ratio) over the cells `rules` admit.
    CellPricing Under(const CellRules& rules) const {
        CellPricing copy = *this;
        copy.rules_ = rules;
        return copy;
    }
    // Whether the part weights are other than 1 each.
    bool Weighted() const { return weighted_; }
    double PartWeight(int part) const { return weight_[static_cast<std::size_t>(part)]; }

    double Worth(const CellColumn& cell) const;
    double ReducedValue(const CellColumn& cell, const CellPrices& prices) const;

    // Admitted cells with a reduced value above `floor`, found by improving each side of a cell in
    // turn (within the rules' sizes) from every single machine, every single part, every seed and
    // every pair of machines that share a part, best first, at most `limit`. Once the limits are
    // reached it climbs no further and returns the cells found so far.
    std::vector<CellColumn> Improving(const CellPrices& prices, const std::vector<CellColumn>& seeds,
                                      double floor, int limit, const WorkLimits& limits = {}) const;

    // Searches every admitted set of one side (the other side follows from it) by branch and bound
    // for a cell above `floor`; stops when the limits are reached (the result is then not complete).
    // The side searched is the one whose pairs of two members the rules restrict, else the smaller.
    // For each set the other side's best members follow: those the machine-part pairs decide, then
    // every admitted choice of the members its own pairs name (few), each completed by the rest best
    // first within the sizes.
    // With `budgetAfterFound` of 0 or more it also stops that many search nodes after its first cell
    // above the floor (the result is then cut short, its cells still above the floor). With
    // `collect` above 0 it gathers every cell above the floor that it meets, not only those above
    // the best so far, and also stops once it holds `collect` of them: many cells that pay for one
    // search.
    ExactPricing Exact(const CellPrices& prices, double floor, const WorkLimits& limits,
                       long long budgetAfterFound = -1, int collect = 0) const;

  private:
    // The best parts for a set of machines, and the best machines for a set of parts, within the
    // rules' sizes.
    std::vector<int> BestParts(const std::vector<int>& machines, const CellPrices& prices) const;
    std::vector<int> BestMachines(const std::vector<int>& parts, const CellPrices& prices) const;
    double Coefficient(int machine, int part) const {
        return coefficient_[static_cast<std::size_t>(machine) * static_cast<std::size_t>(parts_) +
                            static_cast<std::size_t>(part)];
    }

    int machines_ = 0;
    int parts_ = 0;
    CellRules rules_;
    std::vector<std::uint8_t> ones_;  // machine-major: ones_[i * parts_ + j]
    std::vector<double> weight_;      // per part
    bool weighted_ = false;
    std::vector<double> coefficient_;  // machine-major: a one's worth or a zero's cost, weighted
    double inside_ = 1.0;              // worth of a one inside a cell (den)
    double void_ = 0.0;                // cost of a zero inside a cell (num)
};

}  // namespace cellform::proof_engine
