#pragma once
// A cell as a column of the partitioning relaxation, and the prices of the relaxation's rows.
#include <compare>
#include <vector>

namespace cellform::proof_engine {

// Machine and part indices from 0, each list ascending and not empty.
struct CellColumn {
    std::vector<int> machines;
    std::vector<int> parts;

    friend bool operator==(const CellColumn&, const CellColumn&) = default;
    friend auto operator<=>(const CellColumn&, const CellColumn&) = default;
};

// The duals of the relaxation as prices: one per machine and part, and one per cell where the
// number of cells is bounded.
struct CellPrices {
    std::vector<double> machine;
    std::vector<double> part;
    double cell = 0.0;
};

}  // namespace cellform::proof_engine
