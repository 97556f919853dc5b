#pragma once
// What the optimiser maximises, and the score by which it compares two solutions.
//
//  - Efficacy: the grouping efficacy of the 0/1 matrix (the default).
//  - WeightedEfficacy: the efficacy with every entry of part p weighted by p's volume: ones inside
//    the blocks over all ones plus the voids inside the blocks, each counted volume times.
//  - Moves: the fewest volume-weighted intercell moves (for each part, its consecutive operations on
//    machines of different cells, times its volume). Moves depend on the machine cells only; among
//    designs with equal moves the one with the most volume-weighted operations of parts inside their
//    own cell is preferred, so parts go to the cell where most of their operations are.
//  - Cost: the least intercell moves x a handling cost per move + what the design costs to equip
//    (see model/capacity.h). What a design must buy follows from the routing alone, the same for
//    every design, so the search ranks designs as under Moves and the result adds the purchase.
// Equal scores are decided by the plain efficacy.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "model/amounts.h"
#include "optimize/constraints/constraints.h"
#include "optimize/solution.h"

namespace cellform::optimize {

enum class Objective { Efficacy, WeightedEfficacy, Moves, Cost };

// "efficacy", "weighted-efficacy", "moves", "cost": the names the command line and Python take.
std::string_view ObjectiveName(Objective objective);
std::optional<Objective> ObjectiveFromName(std::string_view name);

// Whether the objective counts intercell moves (Moves and Cost), and so needs the cells bounded.
constexpr bool CountsMoves(Objective objective) {
    return objective == Objective::Moves || objective == Objective::Cost;
}

// Whether the constraints keep a search from putting everything in one cell of a matrix of that
// many machines and parts: a most machines per cell or parts per family below the count, or at least
// two cells. Minimising moves needs one (one cell has none).
bool BoundsCells(const Constraints& constraints, int machines, int parts);

// A solution's score, higher is better: `value` first (the weighted efficacy as a fraction, or the
// moves negated), then `tie` (the inside operations for Moves), then the plain efficacy. Both
// weighted keys are 0 under the Efficacy objective, so the efficacy alone decides there.
struct Score {
    double value = 0.0;
    double tie = 0.0;
    Ratio ratio;

    friend bool operator<(const Score& a, const Score& b) {
        if (Differ(a.value, b.value)) return a.value < b.value;
        if (Differ(a.tie, b.tie)) return a.tie < b.tie;
        return a.ratio < b.ratio;
    }
    friend bool operator>(const Score& a, const Score& b) { return b < a; }
};

// The change a move makes to the weighted keys; an improvement when positive in that order.
struct Gain {
    double value = 0.0;
    double tie = 0.0;

    bool Improves() const {
        if (Differ(value, 0.0)) return value > 0.0;
        return Differ(tie, 0.0) && tie > 0.0;
    }
    // Lexicographic comparison of two gains.
    bool Beats(const Gain& other) const {
        if (Differ(value, other.value)) return value > other.value;
        return Differ(tie, other.tie) && tie > other.tie;
    }
    Gain operator+(const Gain& o) const { return Gain{value + o.value, tie + o.tie}; }
};

}  // namespace cellform::optimize
