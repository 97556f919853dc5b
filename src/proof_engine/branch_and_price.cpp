#include "proof_engine/branch_and_price.h"

#include <ClpSimplex.hpp>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <queue>
#include <set>
#include <utility>

#include "proof_engine/decision_pricing.h"
#include "proof_engine/lp_limits.h"
#include "proof_engine/pair_decision.h"
#include "proof_engine/step_gain.h"

namespace cellform::proof_engine {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A level of a cell in the relaxation's solution further than this from 0 and 1 is fractional.
constexpr double kFractional = 1e-6;

// Cells mended to keep a node's decisions, at most, from each cell that breaks one.
constexpr int kMendedPerCell = 2;

// How far, and how often, a node's penalties for rows it leaves uncovered rise.
constexpr double kPenaltyRaise = 16.0;
constexpr int kPenaltyRaises = 4;

int CellsPerRound(int machines, int parts) {
    return std::max(10, (machines + parts) / 4);
}

struct Node {
    std::vector<PairDecision> decisions;
    double bound = kInfinity;  // bounds the gain of every grouping keeping the decisions

    friend bool operator<(const Node& a, const Node& b) { return a.bound < b.bound; }
};

// What solving one node's relaxation settled.
struct NodeResult {
    enum class Kind { Pruned, Better, Branch, Stopped, Unsplit };
    Kind kind = Kind::Stopped;
    double bound = kInfinity;
    std::vector<CellColumn> cells;  // Better: the grouping's cells
    PairDecision split;             // Branch: the pair to decide
    CellPrices prices;              // Pruned: the prices at which the bound was certified
};

class Search {
  public:
    Search(const CellPricing& pricing, double ones, std::int64_t num, std::int64_t den,
           const WorkLimits& limits, TakesCells takes)
        : machines_(pricing.Machines()),
          parts_(pricing.Parts()),
          residual_(pricing.Rules().Residual()),
          pricing_(pricing),
          limits_(limits),
          takes_(std::move(takes)) {
        pricing_.SetRatio(num, den);
        const CellRules& rules = pricing_.Rules();
        // Without rules and weights the search under decisions reads the plain 0/1 matrix, which is
        // faster than the pricing's own search under rules.
        plain_ = !rules.Any() && !pricing_.Weighted();
        countRow_ = rules.CountRowLower() > 0 || rules.CountRowUpper() > 0;
        floor_ = 1e-7 * std::max<double>(1.0, static_cast<double>(den));
        fixedLoss_ = static_cast<double>(num) * ones;
        // A row left uncovered (a column of its own) costs what its ones and a full line of zeros
        // could be worth: enough to keep the relaxation from it where cells can cover the row,
        // while keeping its price, which the column bounds from below, from growing without limit.
        // The node's bound holds whatever the prices.
        const double inside = static_cast<double>(den);
        const double voids = static_cast<double>(num);
        double allParts = 0.0;
        for (int j = 0; j < parts_; ++j)
            allParts += pricing_.PartWeight(j);
        penalty_.resize(static_cast<std::size_t>(machines_ + parts_));
        for (int i = 0; i < machines_; ++i) {
            double ones = 0.0;
            for (int j = 0; j < parts_; ++j)
                ones += pricing_.One(i, j) ? pricing_.PartWeight(j) : 0.0;
            penalty_[static_cast<std::size_t>(i)] = inside * ones + voids * allParts + 1.0;
        }
        for (int j = 0; j < parts_; ++j) {
            int ones = 0;
            for (int i = 0; i < machines_; ++i)
                ones += pricing_.One(i, j) ? 1 : 0;
            penalty_[static_cast<std::size_t>(machines_ + j)] =
                pricing_.PartWeight(j) * (inside * ones + voids * machines_) + 1.0;
        }
        // A cell short of the count's lower bound costs as much as the dearest row.
        countPenalty_ = *std::max_element(penalty_.begin(), penalty_.end());
    }

    void AddToPool(const CellColumn& cell) {
        if (present_.insert(cell).second) pool_.push_back(cell);
    }

    // The side whose pairs the exact search joins into units: pairs of two members are decided on
    // it only.
    bool BranchesOnMachines() const {
        if (plain_) return SearchesMachines(pricing_);
        const CellRules& rules = pricing_.Rules();
        if (rules.MachinePairs() != rules.PartPairs()) return rules.MachinePairs();
        return machines_ <= parts_;
    }

    NodeResult Solve(const Node& node) {
        const int rows = machines_ + parts_;
        const CellRules& rules = pricing_.Rules();
        // Under rules the node's pricing admits the cells that keep the rules and its decisions.
        const std::optional<CellPricing> nodePricing =
            plain_ ? std::nullopt
                   : std::optional<CellPricing>(pricing_.Under(CellRules(
                         WithDecisions(rules.Rules(), node.decisions), machines_, parts_, residual_)));
        const auto admits = [&](const CellColumn& cell) {
            return KeepsDecisions(cell, node.decisions) && rules.Admits(cell);
        };
        ClpSimplex lp;
        lp.setLogLevel(0);
        lp.resize(rows + (countRow_ ? 1 : 0), 0);
        for (int r = 0; r < rows; ++r)
            lp.setRowBounds(r, residual_ ? -COIN_DBL_MAX : 1.0, 1.0);
        if (countRow_)
            lp.setRowBounds(rows, rules.CountRowLower() > 0 ? rules.CountRowLower() : -COIN_DBL_MAX,
                            rules.CountRowUpper() > 0 ? rules.CountRowUpper() : COIN_DBL_MAX);
        lp.setOptimizationDirection(1.0);
        StopSimplexAt(lp, &limits_);
        // The first columns: one per row, covering it at a cost no grouping's gain can pay, and one
        // that counts as a cell without covering any row.
        for (int r = 0; r < rows; ++r) {
            const double one = 1.0;
            lp.addColumn(1, &r, &one, 0.0, COIN_DBL_MAX, penalty_[static_cast<std::size_t>(r)]);
        }
        const int artificial = rows + (countRow_ ? 1 : 0);
        if (countRow_) {
            const double one = 1.0;
            lp.addColumn(1, &rows, &one, 0.0, COIN_DBL_MAX, countPenalty_);
        }
        std::vector<CellColumn> cells;
        std::set<CellColumn> inLp;
        const auto add = [&](const CellColumn& cell) {
            if (!admits(cell) || !inLp.insert(cell).second) return false;
            std::vector<int> index;
            for (int i : cell.machines)
                index.push_back(i);
            for (int j : cell.parts)
                index.push_back(machines_ + j);
            if (countRow_) index.push_back(rows);
            const std::vector<double> ones(index.size(), 1.0);
            lp.addColumn(static_cast<int>(index.size()), index.data(), ones.data(), 0.0, COIN_DBL_MAX,
                         -pricing_.Worth(cell));
            cells.push_back(cell);
            AddToPool(cell);
            return true;
        };
        // The pool's cells that keep the decisions, and those that break one mended to keep them,
        // so that the node starts from cells near the ones that served its parent.
        const std::vector<CellColumn> pool = pool_;
        for (const CellColumn& cell : pool)
            for (const CellColumn& mended : MendedToDecisions(cell, node.decisions, kMendedPerCell))
                add(mended);

        NodeResult result;
        result.bound = node.bound;
        CellPrices prices{std::vector<double>(static_cast<std::size_t>(machines_)),
                          std::vector<double>(static_cast<std::size_t>(parts_))};
        int raises = 0;
        for (;;) {
            lp.primal();
            if (!lp.isProvenOptimal() || limits_.Reached()) return result;
            const double* dual = lp.dualRowSolution();
            double priceSum = 0.0;
            for (int r = 0; r < rows; ++r) {
                double price = -dual[r];
                if (residual_) price = std::max(0.0, price);
                (r < machines_ ? prices.machine[static_cast<std::size_t>(r)]
                               : prices.part[static_cast<std::size_t>(r - machines_)]) = price;
                priceSum += price;
            }
            prices.cell = countRow_ ? -dual[rows] : 0.0;
            // Cells the climbs find first; the exact search when they find none that is new, which
            // also gives the node's bound; the relaxation is solved when it finds none either.
            int added = 0;
            for (const CellColumn& cell :
                 pricing_.Improving(prices, {}, floor_, CellsPerRound(machines_, parts_), limits_))
                for (const CellColumn& mended : MendedToDecisions(cell, node.decisions, kMendedPerCell))
                    if (pricing_.ReducedValue(mended, prices) > floor_) added += add(mended) ? 1 : 0;
            if (added > 0) continue;
            if (limits_.Reached()) return result;
            const ExactPricing exact =
                plain_ ? ExactUnderDecisions(pricing_, prices, node.decisions, floor_, limits_)
                       : nodePricing->Exact(prices, floor_, limits_);
            if (!exact.complete) return result;
            // No cell keeping the rules and decisions is worth more than its row prices and perCell;
            // a grouping has between the fewest and the most cells the rules allow.
            const double perCell = exact.best + prices.cell;
            result.bound =
                std::min(result.bound,
                         priceSum + std::max(rules.FewestColumns() * perCell, rules.MostColumns() * perCell) -
                             fixedLoss_);
            if (result.bound < kNoGain) {
                result.kind = NodeResult::Kind::Pruned;
                result.prices = prices;
                return result;
            }
            for (const CellColumn& cell : exact.found)
                added += add(cell) ? 1 : 0;
            if (added > 0) continue;
            // Under rules covering a row may cost more than its penalty (a part kept apart from every
            // cell that suits it), or cost everything (no grouping keeps the node's decisions): the
            // penalties rise until the relaxation covers every row or its bound prunes the node.
            const double* level = lp.primalColumnSolution();
            bool penalised = false;
            for (int r = 0; r < artificial; ++r)
                penalised = penalised || level[r] > kFractional;
            if (!penalised || raises == kPenaltyRaises) break;
            ++raises;
            for (int r = 0; r < artificial; ++r)
                lp.setObjectiveCoefficient(r, lp.objective()[r] * kPenaltyRaise);
        }
        // The relaxation is solved and its bound leaves a gain open: a grouping when the solution is
        // one, otherwise the pair to decide next.
        const double* level = lp.primalColumnSolution();
        std::vector<std::pair<const CellColumn*, double>> used;
        bool integral = true;
        for (int r = 0; r < artificial; ++r)
            if (level[r] > kFractional) integral = false;  // a row left to its penalty column
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const double x = level[static_cast<std::size_t>(artificial) + k];
            if (x <= kFractional) continue;
            used.emplace_back(&cells[k], x);
            if (x < 1.0 - kFractional) integral = false;
        }
        if (integral) {
            double gain = -fixedLoss_;
            for (const auto& [cell, x] : used) {
                gain += pricing_.Worth(*cell);
                result.cells.push_back(*cell);
            }
            // A grouping at the relaxation's optimum that does not gain while the bound leaves a
            // gain open is the engine's rounding, and one the proof cannot take (idle members that
            // no split fits to the rules) is not a grouping under them: either way the node stays
            // open at its bound.
            const bool taken = gain >= kNoGain && (!takes_ || takes_(result.cells));
            result.kind = taken ? NodeResult::Kind::Better : NodeResult::Kind::Unsplit;
            return result;
        }
        if (const std::optional<PairDecision> split = MostFractionalPair(used)) {
            result.kind = NodeResult::Kind::Branch;
            result.split = *split;
        } else {
            result.kind = NodeResult::Kind::Unsplit;
        }
        return result;
    }

  private:
    // The pair whose share of the solution is nearest one half: first machine with part, then two
    // members of the pricing's side.
    std::optional<PairDecision> MostFractionalPair(
        const std::vector<std::pair<const CellColumn*, double>>& used) const {
        std::vector<double> share(static_cast<std::size_t>(machines_) * parts_, 0.0);
        for (const auto& [cell, x] : used)
            for (int i : cell->machines)
                for (int j : cell->parts)
                    share[static_cast<std::size_t>(i) * parts_ + j] += x;
        std::optional<PairDecision> best;
        double nearest = 0.5 - kFractional;
        for (int i = 0; i < machines_; ++i)
            for (int j = 0; j < parts_; ++j) {
                const double d = std::abs(share[static_cast<std::size_t>(i) * parts_ + j] - 0.5);
                if (d < nearest) {
                    nearest = d;
                    best = PairDecision{PairDecision::Kind::MachinePart, i, j, true};
                }
            }
        if (best) return best;
        const bool overMachines = BranchesOnMachines();
        const int side = overMachines ? machines_ : parts_;
        std::vector<double> same(static_cast<std::size_t>(side) * side, 0.0);
        for (const auto& [cell, x] : used) {
            const std::vector<int>& members = overMachines ? cell->machines : cell->parts;
            for (std::size_t a = 0; a < members.size(); ++a)
                for (std::size_t b = a + 1; b < members.size(); ++b)
                    same[static_cast<std::size_t>(members[a]) * side + members[b]] += x;
        }
        for (int a = 0; a < side; ++a)
            for (int b = a + 1; b < side; ++b) {
                const double d = std::abs(same[static_cast<std::size_t>(a) * side + b] - 0.5);
                if (d < nearest) {
                    nearest = d;
                    best = PairDecision{
                        overMachines ? PairDecision::Kind::Machines : PairDecision::Kind::Parts, a, b, true};
                }
            }
        return best;
    }

    int machines_;
    int parts_;
    bool residual_;
    CellPricing pricing_;
    WorkLimits limits_;
    TakesCells takes_;
    bool plain_ = true;      // no rules, no weights
    bool countRow_ = false;  // the rules bound the number of cells
    double floor_ = 0.0;
    double fixedLoss_ = 0.0;
    std::vector<double> penalty_;  // by row: machines, then parts
    double countPenalty_ = 0.0;
    std::vector<CellColumn> pool_;
    std::set<CellColumn> present_;
};

}  // namespace

BranchAndPriceOutcome BranchAndPrice(const BitMatrix& matrix, bool residual, std::int64_t num,
                                     std::int64_t den, const std::vector<CellColumn>& start,
                                     const WorkLimits& limits) {
    return BranchAndPrice(CellPricing(matrix, CellRules(matrix.Machines(), matrix.Parts(), residual)),
                          static_cast<double>(matrix.CountOnes()), num, den, start, limits);
}

BranchAndPriceOutcome BranchAndPrice(const CellPricing& pricing, double ones, std::int64_t num,
                                     std::int64_t den, const std::vector<CellColumn>& start,
                                     const WorkLimits& limits, const TakesCells& takes) {
    Search search(pricing, ones, num, den, limits, takes);
    for (const CellColumn& cell : start)
        search.AddToPool(cell);
    BranchAndPriceOutcome outcome;
    std::priority_queue<Node> open;
    open.push(Node{});
    // Nodes no pair decision splits (never seen on a solved relaxation that is not a grouping, but
    // kept open rather than dropped): their bounds stay in the outcome's.
    double unsplit = -kInfinity;
    while (!open.empty()) {
        if (limits.Reached()) break;
        Node node = open.top();
        open.pop();
        const NodeResult result = search.Solve(node);
        ++outcome.nodes;
        switch (result.kind) {
            case NodeResult::Kind::Pruned:
                outcome.leaves.push_back(BranchLeaf{node.decisions, result.bound, result.prices});
                break;
            case NodeResult::Kind::Better:
                outcome.kind = BranchAndPriceOutcome::Kind::Better;
                outcome.cells = result.cells;
                return outcome;
            case NodeResult::Kind::Unsplit:
                unsplit = std::max(unsplit, result.bound);
                break;
            case NodeResult::Kind::Stopped:
                node.bound = result.bound;
                open.push(std::move(node));
                break;
            case NodeResult::Kind::Branch:
                for (bool together : {true, false}) {
                    Node child{node.decisions, result.bound};
                    PairDecision split = result.split;
                    split.together = together;
                    child.decisions.push_back(split);
                    open.push(std::move(child));
                }
                break;
        }
    }
    if (open.empty() && unsplit == -kInfinity) {
        outcome.kind = BranchAndPriceOutcome::Kind::NoBetter;
        return outcome;
    }
    outcome.leaves.clear();
    outcome.kind = BranchAndPriceOutcome::Kind::Stopped;
    outcome.gainBound = std::max(unsplit, open.empty() ? -kInfinity : open.top().bound);
    return outcome;
}

}  // namespace cellform::proof_engine
