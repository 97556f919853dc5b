#pragma once
// Cells as columns of the partitioning relaxation, and the search for cells worth adding to it.
//
// For an incumbent efficacy num / den a cell of machines M and parts P is worth
//     den * (ones in M x P) - num * (zeros in M x P),
// its share of a Dinkelbach step's gain. Given prices on the machines and parts (the duals of the
// relaxation), a cell's reduced value is its worth less the prices of its machines and parts; the
// relaxation is solved when no cell has a positive reduced value.
#include <cstdint>
#include <vector>

#include "model/bit_matrix.h"
#include "proof_engine/work_limits.h"

namespace cellform::proof_engine {

// Machine and part indices from 0, each list ascending and not empty.
struct CellColumn {
    std::vector<int> machines;
    std::vector<int> parts;

    friend bool operator==(const CellColumn&, const CellColumn&) = default;
    friend auto operator<=>(const CellColumn&, const CellColumn&) = default;
};

struct CellPrices {
    std::vector<double> machine;
    std::vector<double> part;
};

struct ExactPricing {
    bool complete = false;          // the whole space was searched; otherwise the limits ended it
    double best = 0.0;              // the highest reduced value found above the floor, or the floor
    std::vector<CellColumn> found;  // cells above the floor, best last
};

class CellPricing {
  public:
    explicit CellPricing(const BitMatrix& matrix);

    void SetRatio(std::int64_t num, std::int64_t den);
    int Machines() const { return machines_; }
    int Parts() const { return parts_; }
    bool One(int machine, int part) const {
        return ones_[static_cast<std::size_t>(machine) * parts_ + part] != 0;
    }
    // A one inside a cell is worth Inside(), a zero inside costs Void().
    double Inside() const { return inside_; }
    double Void() const { return void_; }

    double Worth(const CellColumn& cell) const;
    double ReducedValue(const CellColumn& cell, const CellPrices& prices) const;

    // Cells with a reduced value above `floor`, found by improving each side of a cell in turn
    // from every single machine, every single part, every seed and every pair of machines that share
    // a part, best first, at most `limit`. Once the limits are reached it climbs no further and
    // returns the cells found so far.
    std::vector<CellColumn> Improving(const CellPrices& prices, const std::vector<CellColumn>& seeds,
                                      double floor, int limit, const WorkLimits& limits = {}) const;

    // Searches every set of the smaller side (the other side follows from it) by branch and bound
    // for a cell above `floor`; stops when the limits are reached (the result is then not complete).
    ExactPricing Exact(const CellPrices& prices, double floor, const WorkLimits& limits) const;

  private:
    // The best parts for a set of machines, and the best machines for a set of parts.
    std::vector<int> BestParts(const std::vector<int>& machines, const CellPrices& prices) const;
    std::vector<int> BestMachines(const std::vector<int>& parts, const CellPrices& prices) const;

    int machines_ = 0;
    int parts_ = 0;
    std::vector<std::uint8_t> ones_;  // machine-major: ones_[i * parts_ + j]
    double inside_ = 1.0;             // worth of a one inside a cell (den)
    double void_ = 0.0;               // cost of a zero inside a cell (num)
};

}  // namespace cellform::proof_engine
