#include "proof_engine/cell_pricing.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <set>
#include <utility>

namespace cellform::proof_engine {

namespace {

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

// What the rules ask of a search over one side: its members joined into units (members that must
// share a cell), and for each unit what it excludes and what it decides of the other side.
struct SideRules {
    bool plain = true;                       // no rule: any set, any columns
    std::vector<int> unitSize;               // members per unit
    std::vector<bool> banned;                // a unit no cell may hold
    std::vector<std::vector<int>> apart;     // per unit: units it may not share a cell with
    std::vector<std::vector<int>> tied;      // per unit: columns in a cell exactly when the unit is
    std::vector<std::vector<int>> barred;    // per unit: columns never in a cell with the unit
    std::vector<int> ties;                   // per column: the units that tie it
    int fewestRows = 1, mostRows = 1;        // members of the side per cell
    int fewestColumns = 1, mostColumns = 1;  // members of the other side per cell
    // The columns that pairs of the other side join or keep apart, as units of their own: by column
    // its unit (-1: a column no pair names), by unit its columns and the units it may not join.
    std::vector<int> columnUnit;
    std::vector<std::vector<int>> unitColumns;
    std::vector<std::vector<int>> unitsApart;
    std::vector<bool> unitBanned;
};

// The branch and bound over one side of the matrix: sets of units of "rows" (the side searched),
// each node deciding the row that weighs most in its bound; the best "columns" (the other side)
// follow from each set. Without rules a column k joins when the rows' coefficients on it, less its price, sum
// above zero, and when none does the best single one joins (a cell needs one); with rules the columns the
// units tie join, those they bar do not, and the rest join best first within the sizes.
class SideSearch {
  public:
    SideSearch(int columns, std::vector<double> coefficients, std::vector<double> rowPrice,
               const std::vector<double>& columnPrice, SideRules rules, double floor,
               const WorkLimits& limits)
        : rows_(static_cast<int>(rowPrice.size())),
          columns_(columns),
          c_(std::move(coefficients)),
          rowPrice_(std::move(rowPrice)),
          rules_(std::move(rules)),
          floor_(floor),
          best_(floor),
          limits_(limits) {
        // Every row is left to decide at the root.
        active_.resize(static_cast<std::size_t>(rows_));
        std::iota(active_.begin(), active_.end(), 0);
        remaining_ = rows_;
        restPositive_.assign(columns_, 0.0);
        rowGain_.assign(static_cast<std::size_t>(rows_), 0.0);
        for (int r = 0; r < rows_; ++r) {
            double positive = 0.0;
            for (int k = 0; k < columns_; ++k) {
                positive += std::max(0.0, C(r, k));
                restPositive_[k] += std::max(0.0, C(r, k));
            }
            rowGain_[static_cast<std::size_t>(r)] = std::max(0.0, positive - rowPrice_[r]);
            restNegativePrice_ += std::max(0.0, -rowPrice_[r]);
            restRowGain_ += rowGain_[static_cast<std::size_t>(r)];
        }
        base_.resize(columns_);
        for (int k = 0; k < columns_; ++k)
            base_[k] = -columnPrice[k];
        // Columns whose rows' coefficients take one positive and one other value each (no rules,
        // or weights only on the columns) let the linear bound add each row's weights over its
        // positive entries alone.
        cOne_.assign(columns_, 0.0);
        cZero_.assign(columns_, 0.0);
        std::vector<bool> seenOne(columns_, false), seenZero(columns_, false);
        onesOf_.assign(static_cast<std::size_t>(rows_), {});
        twoValued_ = true;
        for (int r = 0; r < rows_ && twoValued_; ++r)
            for (int k = 0; k < columns_; ++k) {
                const double c = C(r, k);
                const bool one = c > 0.0;
                std::vector<bool>& seen = one ? seenOne : seenZero;
                double& value = one ? cOne_[k] : cZero_[k];
                if (!seen[k]) {
                    seen[k] = true;
                    value = c;
                }
                twoValued_ = twoValued_ && value == c;
                if (one) onesOf_[static_cast<std::size_t>(r)].push_back(k);
            }
        mOneLessZero_.resize(columns_);
        restOnes_.assign(columns_, 0);
        for (int r = 0; r < rows_; ++r)
            for (int k : onesOf_[static_cast<std::size_t>(r)])
                ++restOnes_[k];
        inverse_.assign(static_cast<std::size_t>(rows_ + 1), 0.0);
        for (int n = 1; n <= rows_; ++n)
            inverse_[static_cast<std::size_t>(n)] = 1.0 / n;
        if (!rules_.plain) {
            conflicts_.assign(rows_, 0);
            chosenTies_.assign(columns_, 0);
            barredBy_.assign(columns_, 0);
        }
    }

    void Run() { Visit(); }
    bool Stopped() const { return stopped_; }
    // Whether the search stopped on its own, `budget` nodes after its first cell above the floor.
    bool CutShort() const { return cutShort_; }
    long long Nodes() const { return nodes_; }
    void StopAfterFound(long long budget) { budgetAfterFound_ = budget; }
    // Gathers every set above the floor, at most `most` (0: only sets above the best so far).
    void Collect(int most) { collect_ = most; }
    double Best() const { return best_; }
    // The units of each cell found, and its columns (with rules; empty without them), and its
    // value.
    const std::vector<std::pair<std::vector<int>, std::vector<int>>>& Found() const { return found_; }
    const std::vector<double>& FoundValue() const { return foundValue_; }

  private:
    // What a set must beat to be found and a node's bound to be searched.
    double Threshold() const { return collect_ > 0 ? floor_ : best_; }

    std::size_t Index(int r, int k) const { return static_cast<std::size_t>(r) * columns_ + k; }
    double C(int r, int k) const { return c_[Index(r, k)]; }

    // The value of the chosen units with their best columns under the rules, or minus infinity
    // where no columns suit them; the columns in `columns`.
    double Evaluate(std::vector<int>& columns) {
        columns.clear();
        if (rowCount_ < rules_.fewestRows) return kMinusInfinity;
        double value = -price_;
        free_.clear();
        const std::size_t units = rules_.unitColumns.size();
        mustIn_.assign(units, false);
        mustOut_.assign(units, false);
        for (std::size_t u = 0; u < units; ++u)
            mustOut_[u] = rules_.unitBanned[u];
        for (int k = 0; k < columns_; ++k) {
            const std::size_t at = static_cast<std::size_t>(k);
            const int ties = rules_.ties[at];
            // 1: the chosen units put the column in; -1: they keep it out; 0: free.
            int state = 0;
            if (ties > 0) {
                const int chosen = chosenTies_[at];
                if (chosen > 0 && (chosen < ties || barredBy_[at] > 0)) return kMinusInfinity;
                state = chosen > 0 ? 1 : -1;
            } else if (barredBy_[at] > 0) {
                state = -1;
            }
            const int unit = rules_.columnUnit.empty() ? -1 : rules_.columnUnit[at];
            if (unit >= 0) {
                if (state > 0) mustIn_[static_cast<std::size_t>(unit)] = true;
                if (state < 0) mustOut_[static_cast<std::size_t>(unit)] = true;
            } else if (state > 0) {
                columns.push_back(k);
                value += base_[k];
            } else if (state == 0) {
                free_.emplace_back(base_[k], k);
            }
        }
        const int most = rules_.mostColumns;
        std::sort(free_.begin(), free_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        // The free columns joined best first within the sizes, after `count` others worth `fixed`;
        // minus infinity where they cannot make the size.
        const auto fill = [&](int count, double fixed, std::vector<int>* chosen) {
            for (const auto& [score, k] : free_) {
                if (count >= most || (score <= 0.0 && count >= rules_.fewestColumns)) break;
                ++count;
                fixed += score;
                if (chosen != nullptr) chosen->push_back(k);
            }
            return count < rules_.fewestColumns || count > most ? kMinusInfinity : fixed;
        };
        if (units == 0) return fill(static_cast<int>(columns.size()), value, &columns);
        // Every admitted choice of the paired units, each completed by the free columns.
        for (std::size_t u = 0; u < units; ++u)
            if (mustIn_[u] && mustOut_[u]) return kMinusInfinity;
        unitIn_.assign(units, false);
        double best = kMinusInfinity;
        std::vector<bool> bestIn;
        const int baseCount = static_cast<int>(columns.size());
        const auto visit = [&](const auto& self, std::size_t u, int count, double worth) -> void {
            if (count > most) return;
            if (u == units) {
                const double total = fill(count, worth, nullptr);
                if (total > best) {
                    best = total;
                    bestIn = unitIn_;
                }
                return;
            }
            const std::vector<int>& members = rules_.unitColumns[u];
            bool mayJoin = !mustOut_[u];
            for (int other : rules_.unitsApart[u])
                mayJoin = mayJoin && !unitIn_[static_cast<std::size_t>(other)];
            if (mayJoin) {
                double gain = 0.0;
                for (int k : members)
                    gain += base_[k];
                unitIn_[u] = true;
                self(self, u + 1, count + static_cast<int>(members.size()), worth + gain);
                unitIn_[u] = false;
            }
            if (!mustIn_[u]) self(self, u + 1, count, worth);
        };
        visit(visit, 0, baseCount, value);
        if (best == kMinusInfinity) return best;
        int count = baseCount;
        for (std::size_t u = 0; u < units; ++u)
            if (bestIn[u])
                for (int k : rules_.unitColumns[u]) {
                    columns.push_back(k);
                    ++count;
                }
        fill(count, 0.0, &columns);
        return best;
    }

    void Choose(int p, int sign) {
        price_ += sign * rowPrice_[p];
        for (int k = 0; k < columns_; ++k)
            base_[k] += sign * C(p, k);
        if (rules_.plain) return;
        rowCount_ += sign * rules_.unitSize[static_cast<std::size_t>(p)];
        for (int u : rules_.apart[static_cast<std::size_t>(p)])
            conflicts_[static_cast<std::size_t>(u)] += sign;
        for (int k : rules_.tied[static_cast<std::size_t>(p)])
            chosenTies_[static_cast<std::size_t>(k)] += sign;
        for (int k : rules_.barred[static_cast<std::size_t>(p)])
            barredBy_[static_cast<std::size_t>(k)] += sign;
    }

    bool MayChoose(int p) const {
        if (rules_.plain) return true;
        return !rules_.banned[static_cast<std::size_t>(p)] && conflicts_[static_cast<std::size_t>(p)] == 0 &&
               rowCount_ + rules_.unitSize[static_cast<std::size_t>(p)] <= rules_.mostRows;
    }

    // A node: the chosen rows, and the rows still to decide (the first `remaining_` of `active_`).
    // Each node branches on the undecided row of the highest weight in the linear bound: leaving
    // it out lowers the bound the most, and taking it in first finds good cells early.
    void Visit() {
        if (stopped_) return;
        // The limits at the first node and every 4096th after it.
        if ((nodes_++ & 4095) == 0 && limits_.Reached()) {
            stopped_ = true;
            return;
        }
        if (budgetAfterFound_ >= 0 && firstFoundAt_ >= 0 && nodes_ - firstFoundAt_ > budgetAfterFound_) {
            stopped_ = cutShort_ = true;
            return;
        }
        double positive = 0.0;
        double top = kMinusInfinity;
        double boundA = 0.0;
        for (int k = 0; k < columns_; ++k) {
            positive += std::max(0.0, base_[k]);
            top = std::max(top, base_[k]);
            boundA += std::max(0.0, base_[k] + restPositive_[k]);
        }
        if (!chosen_.empty()) {
            const double value =
                rules_.plain ? (positive > 0.0 ? positive : top) - price_ : Evaluate(columns_chosen_);
            if (value > Threshold()) {
                best_ = std::max(best_, value);
                found_.emplace_back(chosen_, columns_chosen_);
                foundValue_.push_back(value);
                if (firstFoundAt_ < 0) firstFoundAt_ = nodes_;
                if (collect_ > 0 && static_cast<int>(found_.size()) >= collect_) {
                    stopped_ = cutShort_ = true;
                    return;
                }
            }
        }
        if (remaining_ == 0) return;
        // Bound A lets every undecided row add its ones to each column; bound B lets every one add
        // what its positive coefficients give less its price. Rules only take cells away, so both
        // still bound what is left.
        const double bound = std::min(boundA + restNegativePrice_, positive + restRowGain_) - price_;
        if (bound <= Threshold()) return;
        // The linear bound where its weights are cheap (no rules, two-valued columns); elsewhere
        // the rows in their order (bounds A and B alone searched the cells under rules faster).
        int at = 0;
        if (rules_.plain && twoValued_) {
            if (LinearBound(at) <= Threshold()) return;
        } else {
            for (int i = 1; i < remaining_; ++i)
                if (active_[static_cast<std::size_t>(i)] < active_[static_cast<std::size_t>(at)]) at = i;
        }
        const int r = active_[static_cast<std::size_t>(at)];
        // The row leaves the undecided ones: moved behind them, it stays there while the branches
        // below reorder only those before it.
        std::swap(active_[static_cast<std::size_t>(at)], active_[static_cast<std::size_t>(remaining_ - 1)]);
        --remaining_;
        const double negativePrice = restNegativePrice_;
        const double rowGain = restRowGain_;
        restNegativePrice_ -= std::max(0.0, -rowPrice_[r]);
        restRowGain_ -= rowGain_[static_cast<std::size_t>(r)];
        Undecide(r, -1);
        if (MayChoose(r)) {
            chosen_.push_back(r);
            Choose(r, 1);
            Visit();
            Choose(r, -1);
            chosen_.pop_back();
        }
        Visit();
        Undecide(r, 1);
        restNegativePrice_ = negativePrice;
        restRowGain_ = rowGain;
        ++remaining_;
    }

    // Takes row r out of the undecided rows' sums (sign -1) or back into them (sign 1). Two-valued
    // columns keep the counts of the positive entries too, which change where the row's coefficient
    // is positive alone.
    void Undecide(int r, int sign) {
        if (twoValued_) {
            for (int k : onesOf_[static_cast<std::size_t>(r)]) {
                restPositive_[k] += sign * cOne_[k];
                restOnes_[k] += sign;
            }
            return;
        }
        for (int k = 0; k < columns_; ++k)
            restPositive_[k] += sign * std::max(0.0, C(r, k));
    }

    // A bound on every set below this node (the chosen rows and any set T of the undecided ones),
    // tighter than bounds A and B, for two-valued columns without rules; `pick` is set to the place
    // in `active_` of the undecided row of the highest weight. A set's value is at most the sum over
    // the columns of h_k = max(0, b_k), b_k = base_k + x_k with x_k the sum of T's coefficients on
    // column k, less the prices (the best single column joins only when that sum is 0). Each
    // column's h_k is bounded by its value now plus a sum over T of a weight m_rk per row:
    //  - base_k >= 0: adding rows one by one, a row's change of h_k is at most c_rk where c_rk > 0;
    //    where c_rk <= 0 it is -min(-c_rk, max(0, b')), b' the column's value before, at least
    //    base_k plus every negative coefficient of the undecided rows but the row's own;
    //  - base_k < 0 < base_k + X_k (X_k: the positive coefficients of the undecided rows): x_k is
    //    at most y = the positive coefficients of T, and the convex max(0, base_k + y) over y in
    //    [0, X_k] lies below its chord y (base_k + X_k) / X_k: m_rk = max(0, c_rk) times that slope;
    //  - base_k + X_k <= 0: h_k stays 0.
    // The sum is then the columns' values now plus, for each row of T, its weights less its price:
    // at most the sum over the undecided rows of the positive ones.
    double LinearBound(int& pick) {
        double bound = -price_;
        double zeros = 0.0;  // the weights of every row's non-positive entries
        // X_k = cOne_k times the count of positive entries, so the chord's weight of a positive
        // entry, cOne_k (base_k + X_k) / X_k, is (base_k + X_k) / that count.
        for (int k = 0; k < columns_; ++k) {
            const double b = base_[k];
            const int ones = restOnes_[k];
            double one = 0.0, zero = 0.0;
            if (b >= 0.0) {
                bound += b;
                one = cOne_[k];
                const double lowest = b + cZero_[k] * (remaining_ - ones);
                if (lowest >= 0.0) zero = -std::min(-cZero_[k], lowest - cZero_[k]);
            } else if (b + restPositive_[k] > 0.0) {
                one = (b + restPositive_[k]) * inverse_[static_cast<std::size_t>(ones)];
            }
            mOneLessZero_[k] = one - zero;
            zeros += zero;
        }
        double highest = kMinusInfinity;
        for (int at = 0; at < remaining_; ++at) {
            const int r = active_[static_cast<std::size_t>(at)];
            double score = zeros - rowPrice_[r];
            for (int k : onesOf_[static_cast<std::size_t>(r)])
                score += mOneLessZero_[k];
            bound += std::max(0.0, score);
            if (score > highest) {
                highest = score;
                pick = at;
            }
        }
        return bound;
    }

    int rows_;
    int columns_;
    std::vector<double> c_;
    std::vector<double> rowPrice_;
    SideRules rules_;
    std::vector<int> active_;  // the rows, the undecided ones first
    int remaining_ = 0;
    // Over the undecided rows: per column the sum of the positive coefficients; the sum of the
    // negative prices, and of each row's positive coefficients less its price where above zero
    // (rowGain_).
    std::vector<double> restPositive_;
    double restNegativePrice_ = 0.0;
    double restRowGain_ = 0.0;
    std::vector<double> rowGain_;
    // For the linear bound (two-valued columns): each column's values, each row's positive
    // entries, and each column's weight of a positive entry less that of a non-positive one.
    bool twoValued_ = false;
    std::vector<double> cOne_, cZero_;
    std::vector<std::vector<int>> onesOf_;
    std::vector<double> mOneLessZero_;
    std::vector<int> restOnes_;    // two-valued columns: positive entries of the undecided rows
    std::vector<double> inverse_;  // 1 / n
    std::vector<double> base_;
    std::vector<int> chosen_;
    std::vector<int> columns_chosen_;
    std::vector<std::pair<double, int>> free_;
    std::vector<int> conflicts_, chosenTies_, barredBy_;
    std::vector<bool> mustIn_, mustOut_, unitIn_;
    int rowCount_ = 0;
    double price_ = 0.0;
    double floor_;
    double best_;
    std::vector<double> foundValue_;
    int collect_ = 0;
    std::vector<std::pair<std::vector<int>, std::vector<int>>> found_;
    WorkLimits limits_;
    long long nodes_ = 0;
    bool stopped_ = false;
    long long budgetAfterFound_ = -1;
    long long firstFoundAt_ = -1;
    bool cutShort_ = false;
};

// The indices with the best scores within [fewest, most] of them: those above zero, or as many of
// the best as `fewest` asks for.
std::vector<int> Best(const std::vector<double>& score, int fewest, int most) {
    std::vector<int> chosen;
    const int count = static_cast<int>(score.size());
    if (fewest <= 1 && most >= count) {
        for (int k = 0; k < count; ++k)
            if (score[k] > 0.0) chosen.push_back(k);
        if (chosen.empty() && !score.empty())
            chosen.push_back(static_cast<int>(std::max_element(score.begin(), score.end()) - score.begin()));
        return chosen;
    }
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return score[a] > score[b]; });
    for (int k : order) {
        const int size = static_cast<int>(chosen.size());
        if (size >= most || (score[k] <= 0.0 && size >= fewest)) break;
        chosen.push_back(k);
    }
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

// Union-find over the members of one side, for the units of together pairs.
int Root(std::vector<int>& parent, int x) {
    while (parent[static_cast<std::size_t>(x)] != x) {
        int& up = parent[static_cast<std::size_t>(x)];
        up = parent[static_cast<std::size_t>(up)];
        x = up;
    }
    return x;
}

}  // namespace

CellPricing::CellPricing(const BitMatrix& matrix)
    : CellPricing(matrix, CellRules(matrix.Machines(), matrix.Parts(), false)) {}

CellPricing::CellPricing(const BitMatrix& matrix, const CellRules& rules)
    : machines_(matrix.Machines()), parts_(matrix.Parts()), rules_(rules) {
    ones_.assign(static_cast<std::size_t>(machines_) * parts_, 0);
    for (int i = 0; i < machines_; ++i)
        for (int j = 0; j < parts_; ++j)
            ones_[static_cast<std::size_t>(i) * parts_ + j] = matrix.Get(i + 1, j + 1) ? 1 : 0;
    weight_.assign(static_cast<std::size_t>(parts_), 1.0);
    SetRatio(0, 1);
}

void CellPricing::SetPartWeights(std::vector<double> weights) {
    if (weights.empty()) weights.assign(static_cast<std::size_t>(parts_), 1.0);
    weighted_ = std::any_of(weights.begin(), weights.end(), [](double w) { return w != 1.0; });
    weight_ = std::move(weights);
    SetRatio(static_cast<std::int64_t>(void_), static_cast<std::int64_t>(inside_));
}

void CellPricing::SetRatio(std::int64_t num, std::int64_t den) {
    inside_ = static_cast<double>(den);
    void_ = static_cast<double>(num);
    coefficient_.resize(ones_.size());
    for (int i = 0; i < machines_; ++i)
        for (int j = 0; j < parts_; ++j) {
            const std::size_t at = static_cast<std::size_t>(i) * parts_ + j;
            coefficient_[at] = weight_[static_cast<std::size_t>(j)] * (ones_[at] ? inside_ : -void_);
        }
}

double CellPricing::Worth(const CellColumn& cell) const {
    double worth = 0.0;
    for (int i : cell.machines)
        for (int j : cell.parts)
            worth += Coefficient(i, j);
    return worth;
}

double CellPricing::ReducedValue(const CellColumn& cell, const CellPrices& prices) const {
    double value = Worth(cell) - prices.cell;
    for (int i : cell.machines)
        value -= prices.machine[i];
    for (int j : cell.parts)
        value -= prices.part[j];
    return value;
}

std::vector<int> CellPricing::BestParts(const std::vector<int>& machines, const CellPrices& prices) const {
    std::vector<double> score(parts_);
    for (int j = 0; j < parts_; ++j)
        score[j] = -prices.part[j];
    for (int i : machines) {
        const double* row = coefficient_.data() + static_cast<std::size_t>(i) * parts_;
        for (int j = 0; j < parts_; ++j)
            score[j] += row[j];
    }
    return Best(score, rules_.FewestParts(), rules_.MostParts());
}

std::vector<int> CellPricing::BestMachines(const std::vector<int>& parts, const CellPrices& prices) const {
    std::vector<double> score(machines_);
    for (int i = 0; i < machines_; ++i) {
        double s = -prices.machine[i];
        const double* row = coefficient_.data() + static_cast<std::size_t>(i) * parts_;
        for (int j : parts)
            s += row[j];
        score[i] = s;
    }
    return Best(score, rules_.FewestMachines(), rules_.MostMachines());
}

std::vector<CellColumn> CellPricing::Improving(const CellPrices& prices, const std::vector<CellColumn>& seeds,
                                               double floor, int limit, const WorkLimits& limits) const {
    std::set<CellColumn> seen;
    std::vector<std::pair<double, CellColumn>> better;
    // Each step of a climb costs a pass over the matrix, so the limits are read before every one.
    bool stopped = false;
    const auto climb = [&](std::vector<int> machines) {
        if (stopped || (stopped = limits.Reached())) return;
        for (int step = 0; step < 50; ++step) {
            if ((stopped = limits.Reached())) return;
            std::vector<int> next = BestMachines(BestParts(machines, prices), prices);
            if (next == machines) break;
            machines = std::move(next);
        }
        CellColumn cell{machines, BestParts(machines, prices)};
        if (!seen.insert(cell).second || !rules_.Admits(cell)) return;
        const double value = ReducedValue(cell, prices);
        if (value > floor) better.emplace_back(value, std::move(cell));
    };
    for (int i = 0; i < machines_; ++i)
        climb({i});
    for (int j = 0; j < parts_; ++j)
        climb(BestMachines({j}, prices));
    for (const CellColumn& seed : seeds)
        climb(seed.machines);
    // Pairs of machines that share a part start climbs the single ones miss.
    for (int i = 0; i < machines_ && !stopped; ++i)
        for (int k = i + 1; k < machines_ && !stopped; ++k) {
            const std::uint8_t* a = ones_.data() + static_cast<std::size_t>(i) * parts_;
            const std::uint8_t* b = ones_.data() + static_cast<std::size_t>(k) * parts_;
            bool share = false;
            for (int j = 0; j < parts_ && !share; ++j)
                share = a[j] && b[j];
            if (share) climb({i, k});
        }
    std::sort(better.begin(), better.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<CellColumn> cells;
    for (auto& [value, cell] : better) {
        if (static_cast<int>(cells.size()) == limit) break;
        cells.push_back(std::move(cell));
    }
    return cells;
}

ExactPricing CellPricing::Exact(const CellPrices& prices, double floor, const WorkLimits& limits,
                                long long budgetAfterFound, int collect) const {
    // The side searched: the one whose own pairs the rules restrict, else the smaller one.
    bool overMachines = machines_ <= parts_;
    if (rules_.MachinePairs() != rules_.PartPairs()) overMachines = rules_.MachinePairs();
    const int members = overMachines ? machines_ : parts_;
    const int columns = overMachines ? parts_ : machines_;
    const std::vector<double>& memberPrice = overMachines ? prices.machine : prices.part;
    const std::vector<double>& columnPrice = overMachines ? prices.part : prices.machine;
    const auto coefficient = [&](int r, int k) {
        return overMachines ? Coefficient(r, k) : Coefficient(k, r);
    };
    const proof::ProofRules& rules = rules_.Rules();

    // Units: the members that together pairs of the side join.
    std::vector<int> parent(static_cast<std::size_t>(members));
    std::iota(parent.begin(), parent.end(), 0);
    const std::vector<proof::MemberPair>& together =
        overMachines ? rules.machinesTogether : rules.partsTogether;
    const std::vector<proof::MemberPair>& apart = overMachines ? rules.machinesApart : rules.partsApart;
    for (const proof::MemberPair& p : together) {
        const int a = Root(parent, p.first - 1);
        const int b = Root(parent, p.second - 1);
        if (a != b) parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    }
    std::vector<int> unitOfRoot(static_cast<std::size_t>(members), -1);
    std::vector<std::vector<int>> unitMembers;
    for (int r = 0; r < members; ++r) {
        int& unit = unitOfRoot[static_cast<std::size_t>(Root(parent, r))];
        if (unit < 0) {
            unit = static_cast<int>(unitMembers.size());
            unitMembers.emplace_back();
        }
        unitMembers[static_cast<std::size_t>(unit)].push_back(r);
    }
    const auto unitOf = [&](int member) {
        return unitOfRoot[static_cast<std::size_t>(Root(parent, member))];
    };
    const int units = static_cast<int>(unitMembers.size());

    // The units in the order of what each could give at most (the search's first ties).
    std::vector<double> unitPrice(static_cast<std::size_t>(units), 0.0);
    std::vector<double> promise(static_cast<std::size_t>(units), 0.0);
    for (int u = 0; u < units; ++u)
        for (int r : unitMembers[static_cast<std::size_t>(u)]) {
            unitPrice[static_cast<std::size_t>(u)] += memberPrice[r];
            double gain = 0.0;
            for (int k = 0; k < columns; ++k)
                gain += std::max(0.0, coefficient(r, k));
            promise[static_cast<std::size_t>(u)] += gain - memberPrice[r];
        }
    std::vector<int> order(static_cast<std::size_t>(units));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return promise[a] > promise[b]; });
    std::vector<int> position(static_cast<std::size_t>(units));
    for (int p = 0; p < units; ++p)
        position[static_cast<std::size_t>(order[p])] = p;

    std::vector<double> coefficients(static_cast<std::size_t>(units) * columns, 0.0);
    std::vector<double> orderedPrice(static_cast<std::size_t>(units));
    for (int p = 0; p < units; ++p) {
        orderedPrice[p] = unitPrice[static_cast<std::size_t>(order[p])];
        for (int r : unitMembers[static_cast<std::size_t>(order[p])])
            for (int k = 0; k < columns; ++k)
                coefficients[static_cast<std::size_t>(p) * columns + k] += coefficient(r, k);
    }

    SideRules side;
    side.plain = !rules_.Any();
    side.unitSize.assign(static_cast<std::size_t>(units), 0);
    side.banned.assign(static_cast<std::size_t>(units), false);
    side.apart.assign(static_cast<std::size_t>(units), {});
    side.tied.assign(static_cast<std::size_t>(units), {});
    side.barred.assign(static_cast<std::size_t>(units), {});
    side.ties.assign(static_cast<std::size_t>(columns), 0);
    for (int p = 0; p < units; ++p)
        side.unitSize[static_cast<std::size_t>(p)] =
            static_cast<int>(unitMembers[static_cast<std::size_t>(order[p])].size());
    for (const proof::MemberPair& pair : apart) {
        const int a = position[static_cast<std::size_t>(unitOf(pair.first - 1))];
        const int b = position[static_cast<std::size_t>(unitOf(pair.second - 1))];
        if (a == b) {
            side.banned[static_cast<std::size_t>(a)] = true;
            continue;
        }
        side.apart[static_cast<std::size_t>(a)].push_back(b);
        side.apart[static_cast<std::size_t>(b)].push_back(a);
    }
    // Machine-part pairs, with the member of the side searched first.
    const auto crossing = [&](const proof::MemberPair& pair) {
        return overMachines ? std::pair{pair.first - 1, pair.second - 1}
                            : std::pair{pair.second - 1, pair.first - 1};
    };
    for (const proof::MemberPair& pair : rules.machinePartTogether) {
        const auto [r, k] = crossing(pair);
        side.tied[static_cast<std::size_t>(position[static_cast<std::size_t>(unitOf(r))])].push_back(k);
        ++side.ties[static_cast<std::size_t>(k)];
    }
    for (const proof::MemberPair& pair : rules.machinePartApart) {
        const auto [r, k] = crossing(pair);
        side.barred[static_cast<std::size_t>(position[static_cast<std::size_t>(unitOf(r))])].push_back(k);
    }
    // The other side's pairs: its members that pairs name, joined into units by together pairs.
    const std::vector<proof::MemberPair>& otherTogether =
        overMachines ? rules.partsTogether : rules.machinesTogether;
    const std::vector<proof::MemberPair>& otherApart = overMachines ? rules.partsApart : rules.machinesApart;
    if (!otherTogether.empty() || !otherApart.empty()) {
        std::vector<int> columnParent(static_cast<std::size_t>(columns));
        std::iota(columnParent.begin(), columnParent.end(), 0);
        std::vector<bool> named(static_cast<std::size_t>(columns), false);
        for (const proof::MemberPair& p : otherTogether) {
            const int a = Root(columnParent, p.first - 1);
            const int b = Root(columnParent, p.second - 1);
            if (a != b) columnParent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
            named[static_cast<std::size_t>(p.first - 1)] = named[static_cast<std::size_t>(p.second - 1)] =
                true;
        }
        for (const proof::MemberPair& p : otherApart)
            named[static_cast<std::size_t>(p.first - 1)] = named[static_cast<std::size_t>(p.second - 1)] =
                true;
        side.columnUnit.assign(static_cast<std::size_t>(columns), -1);
        std::vector<int> unitOfColumnRoot(static_cast<std::size_t>(columns), -1);
        for (int k = 0; k < columns; ++k) {
            if (!named[static_cast<std::size_t>(k)]) continue;
            int& unit = unitOfColumnRoot[static_cast<std::size_t>(Root(columnParent, k))];
            if (unit < 0) {
                unit = static_cast<int>(side.unitColumns.size());
                side.unitColumns.emplace_back();
            }
            side.columnUnit[static_cast<std::size_t>(k)] = unit;
            side.unitColumns[static_cast<std::size_t>(unit)].push_back(k);
        }
        side.unitsApart.assign(side.unitColumns.size(), {});
        side.unitBanned.assign(side.unitColumns.size(), false);
        for (const proof::MemberPair& p : otherApart) {
            const int a = side.columnUnit[static_cast<std::size_t>(p.first - 1)];
            const int b = side.columnUnit[static_cast<std::size_t>(p.second - 1)];
            if (a == b) {
                side.unitBanned[static_cast<std::size_t>(a)] = true;
                continue;
            }
            side.unitsApart[static_cast<std::size_t>(a)].push_back(b);
            side.unitsApart[static_cast<std::size_t>(b)].push_back(a);
        }
    }
    side.fewestRows = overMachines ? rules_.FewestMachines() : rules_.FewestParts();
    side.mostRows = overMachines ? rules_.MostMachines() : rules_.MostParts();
    side.fewestColumns = overMachines ? rules_.FewestParts() : rules_.FewestMachines();
    side.mostColumns = overMachines ? rules_.MostParts() : rules_.MostMachines();
    const bool plain = side.plain;

    // The cell's own price is paid by every cell: the search looks above the floor raised by it.
    SideSearch search(columns, std::move(coefficients), std::move(orderedPrice), columnPrice, std::move(side),
                      floor + prices.cell, limits);
    search.StopAfterFound(budgetAfterFound);
    search.Collect(collect);
    search.Run();
    ExactPricing result;
    result.complete = !search.Stopped();
    result.cutShort = search.CutShort();
    result.nodes = search.Nodes();
    result.best = search.Best() - prices.cell;
    // Best last.
    std::vector<std::size_t> byValue(search.Found().size());
    std::iota(byValue.begin(), byValue.end(), std::size_t{0});
    std::stable_sort(byValue.begin(), byValue.end(), [&](std::size_t a, std::size_t b) {
        return search.FoundValue()[a] < search.FoundValue()[b];
    });
    for (std::size_t f : byValue) {
        const auto& [positions, chosenColumns] = search.Found()[f];
        std::vector<int> chosen;
        for (int p : positions)
            for (int r : unitMembers[static_cast<std::size_t>(order[p])])
                chosen.push_back(r);
        std::sort(chosen.begin(), chosen.end());
        std::vector<int> other = chosenColumns;
        if (plain) other = overMachines ? BestParts(chosen, prices) : BestMachines(chosen, prices);
        std::sort(other.begin(), other.end());
        CellColumn cell = overMachines ? CellColumn{chosen, other} : CellColumn{other, chosen};
        if (rules_.Admits(cell)) result.found.push_back(std::move(cell));
    }
    return result;
}

}  // namespace cellform::proof_engine
