/*
 * Looks for cells (sets of machines and parts) whose worth, less the prices of their machines and
 * parts, lies above a floor. SetRatio fixes what a one gains and a void costs, and every value
 * worked out afterwards rests on it, so it comes before any pricing at a new ratio. Improving is
 * the heuristic way: it climbs from many starts by choosing the best parts for the machines and
 * the best machines for the parts in turn. Exact lets SideSearch go through the sets of the
 * smaller side and rebuilds the other side of each set it recorded.
 */
#include "prove/cell_pricing.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <set>
#include <utility>

namespace cellform::prove {

namespace {

// The branch and bound over one side of the matrix: sets of "rows" (the smaller side) in an order
// that puts the promising ones first; the best "columns" (the other side) follow from each set.
// A column k joins when the rows' coefficients on it, less its price, sum above zero; a cell needs
// at least one column, so when none does the best single one joins.
class SideSearch {
  public:
    SideSearch(int rows, int columns, std::vector<double> coefficients, std::vector<double> rowPrice,
               const std::vector<double>& columnPrice, double floor, const WorkLimits& limits)
        : rows_(rows),
          columns_(columns),
          c_(std::move(coefficients)),
          rowPrice_(std::move(rowPrice)),
          best_(floor),
          limits_(limits) {
        // One row more than the matrix has: the row past the end stays zero, so the backward sums
        // need no special case and Visit can read a suffix at p == rows_.
        sufPositive_.assign(static_cast<std::size_t>(rows_ + 1) * columns_, 0.0);
        sufNegativePrice_.assign(rows_ + 1, 0.0);
        sufRowGain_.assign(rows_ + 1, 0.0);
        for (int r = rows_ - 1; r >= 0; --r) {
            double positive = 0.0;
            for (int k = 0; k < columns_; ++k) {
                const double v = std::max(0.0, C(r, k));
                positive += v;
                sufPositive_[Index(r, k)] = sufPositive_[Index(r + 1, k)] + v;
            }
            // A row with a negative price raises the value just by joining, so bound A has to
            // count these for the rows still open.
            sufNegativePrice_[r] = sufNegativePrice_[r + 1] + std::max(0.0, -rowPrice_[r]);
            sufRowGain_[r] = sufRowGain_[r + 1] + std::max(0.0, positive - rowPrice_[r]);
        }
        base_.resize(columns_);
        for (int k = 0; k < columns_; ++k)
            base_[k] = -columnPrice[k];
    }

    void Run() { Visit(0); }
    bool Stopped() const { return stopped_; }
    // The floor itself when no set beat it.
    double Best() const { return best_; }
    const std::vector<std::vector<int>>& Found() const { return found_; }

  private:
    std::size_t Index(int r, int k) const { return static_cast<std::size_t>(r) * columns_ + k; }
    double C(int r, int k) const { return c_[Index(r, k)]; }

    void Visit(int p) {
        if (stopped_) return;
        // The limits at the first node and every 4096th after it.
        if ((nodes_++ & 4095) == 0 && limits_.Reached()) {
            // Every pending Visit now returns at once, while the callers still undo their changes.
            // The sets recorded so far stay usable, but best_ no longer bounds the sets left out.
            stopped_ = true;
            return;
        }
        double positive = 0.0;
        double top = -std::numeric_limits<double>::infinity();
        double boundA = 0.0;
        const double* suffix = sufPositive_.data() + Index(p, 0);
        for (int k = 0; k < columns_; ++k) {
            positive += std::max(0.0, base_[k]);
            top = std::max(top, base_[k]);
            boundA += std::max(0.0, base_[k] + suffix[k]);
        }
        if (!chosen_.empty()) {
            // With no column above zero the best single one is taken, even at a loss, as a cell
            // without columns is not allowed.
            const double value = (positive > 0.0 ? positive : top) - price_;
            if (value > best_) {
                // Recorded sets therefore rise in value, and the last one is the best. Meeting a
                // set again at the same value, as the branch without a row does, records nothing.
                best_ = value;
                found_.push_back(chosen_);
            }
        }
        if (p == rows_) return;
        // Bound A lets every later row add its ones to each column; bound B lets every later row
        // add what its positive coefficients give less its price.
        const double bound = std::min(boundA + sufNegativePrice_[p], positive + sufRowGain_[p]) - price_;
        // Both bounds hold for every set below this node, and the smaller one decides. A forced
        // single column adds at most zero, which the sums of positive parts already cover.
        // Equality is cut too, since only a strictly higher value counts.
        if (bound <= best_) return;
        // The branch with the row goes first: promising rows lead the order, so best_ tends to
        // rise early and cuts more of the rest.
        chosen_.push_back(p);
        price_ += rowPrice_[p];
        for (int k = 0; k < columns_; ++k)
            base_[k] += C(p, k);
        Visit(p + 1);
        for (int k = 0; k < columns_; ++k)
            base_[k] -= C(p, k);
        // The branch without row p must start from the same prices, sums and chosen rows as this
        // node did.
        price_ -= rowPrice_[p];
        chosen_.pop_back();
        Visit(p + 1);
    }

    int rows_;
    int columns_;
    std::vector<double> c_;
    std::vector<double> rowPrice_;
    std::vector<double> sufPositive_;
    std::vector<double> sufNegativePrice_;
    std::vector<double> sufRowGain_;
    // For each column, the chosen rows' coefficients on it less its own price; above zero means
    // the column joins.
    std::vector<double> base_;
    // Positions in the search order, not indices of the matrix; Exact maps them back.
    std::vector<int> chosen_;
    double price_ = 0.0;
    double best_;
    std::vector<std::vector<int>> found_;
    WorkLimits limits_;
    long long nodes_ = 0;
    bool stopped_ = false;
};

// The indices whose scores are above zero, or the best single one when none is.
std::vector<int> Positive(const std::vector<double>& score) {
    // Filled in ascending order, so that two equal sets are equal vectors, which the climb's
    // stopping test and its set of seen cells need.
    std::vector<int> chosen;
    for (int k = 0; k < static_cast<int>(score.size()); ++k)
        if (score[k] > 0.0) chosen.push_back(k);
    // A tie goes to the lowest index. The result is empty only when there are no scores at all.
    if (chosen.empty() && !score.empty())
        chosen.push_back(static_cast<int>(std::max_element(score.begin(), score.end()) - score.begin()));
    return chosen;
}

}  // namespace

CellPricing::CellPricing(const BitMatrix& matrix) : machines_(matrix.Machines()), parts_(matrix.Parts()) {
    // One byte for each pair, machine after machine. The matrix counts from 1, while cells, prices
    // and this copy count from 0.
    ones_.assign(static_cast<std::size_t>(machines_) * parts_, 0);
    for (int i = 0; i < machines_; ++i)
        for (int j = 0; j < parts_; ++j)
            ones_[static_cast<std::size_t>(i) * parts_ + j] = matrix.Get(i + 1, j + 1) ? 1 : 0;
}

void CellPricing::SetRatio(std::int64_t num, std::int64_t den) {
    inside_ = static_cast<double>(den);
    void_ = static_cast<double>(num);
}

// With num = 2 and den = 3, a cell of 2 machines and 2 parts holding three ones is worth 3 * 3 - 2
// * 1 = 7. The term num * ones of the gain is the same for every grouping and is not counted here.
double CellPricing::Worth(const CellColumn& cell) const {
    double inside = 0.0;
    for (int i : cell.machines)
        for (int j : cell.parts)
            inside += ones_[static_cast<std::size_t>(i) * parts_ + j];
    const double area = static_cast<double>(cell.machines.size()) * static_cast<double>(cell.parts.size());
    return inside_ * inside - void_ * (area - inside);
}

double CellPricing::ReducedValue(const CellColumn& cell, const CellPrices& prices) const {
    double value = Worth(cell);
    for (int i : cell.machines)
        value -= prices.machine[i];
    for (int j : cell.parts)
        value -= prices.part[j];
    return value;
}

// For fixed machines each part adds its own score whatever the other parts do, so taking the
// positive ones is the exact best choice. With num = 2, den = 3 and two machines, a part priced 4
// with ones on both scores 6 - 4 = 2 and joins; with a single one it scores 3 - 2 - 4 = -3 and
// stays out.
std::vector<int> CellPricing::BestParts(const std::vector<int>& machines, const CellPrices& prices) const {
    std::vector<double> score(parts_);
    for (int j = 0; j < parts_; ++j)
        score[j] = -prices.part[j];
    for (int i : machines) {
        const std::uint8_t* row = ones_.data() + static_cast<std::size_t>(i) * parts_;
        for (int j = 0; j < parts_; ++j)
            score[j] += row[j] ? inside_ : -void_;
    }
    return Positive(score);
}

std::vector<int> CellPricing::BestMachines(const std::vector<int>& parts, const CellPrices& prices) const {
    std::vector<double> score(machines_);
    for (int i = 0; i < machines_; ++i) {
        double s = -prices.machine[i];
        const std::uint8_t* row = ones_.data() + static_cast<std::size_t>(i) * parts_;
        for (int j : parts)
            s += row[j] ? inside_ : -void_;
        score[i] = s;
    }
    return Positive(score);
}

// Gives at most `limit` cells above the floor, best first. An empty result proves nothing, since
// climbs can end in local optima; only a complete Exact does. When the limits are reached, the
// cells found until then are still returned.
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
            // Each half step picks the best side for the other one, so the value does not fall
            // from step to step. The cap on steps ends a climb that has not settled by then, and
            // its cell is still valid.
            std::vector<int> next = BestMachines(BestParts(machines, prices), prices);
            if (next == machines) break;
            machines = std::move(next);
        }
        CellColumn cell{machines, BestParts(machines, prices)};
        // Many starts end in the same cell; without this test its copies would use up the limit.
        if (!seen.insert(cell).second) return;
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

// When `complete` is set, no cell has a reduced value above `best`, which is the floor if nothing
// beat it. After a stop, `best` is only the highest value met.
ExactPricing CellPricing::Exact(const CellPrices& prices, double floor, const WorkLimits& limits) const {
    // Search over the smaller side; the rows in the order of what each could give at most.
    const bool overMachines = machines_ <= parts_;
    // The number of sets doubles with each row: for 6 machines and 20 parts the search has at most
    // 2^6 = 64 sets of machines, against about a million sets of parts.
    const int rows = overMachines ? machines_ : parts_;
    const int columns = overMachines ? parts_ : machines_;
    const std::vector<double>& rowPrice = overMachines ? prices.machine : prices.part;
    const std::vector<double>& columnPrice = overMachines ? prices.part : prices.machine;
    const auto one = [&](int r, int k) {
        return overMachines ? ones_[static_cast<std::size_t>(r) * parts_ + k]
                            : ones_[static_cast<std::size_t>(k) * parts_ + r];
    };
    std::vector<double> promise(rows);
    for (int r = 0; r < rows; ++r) {
        double ones = 0.0;
        for (int k = 0; k < columns; ++k)
            ones += one(r, k);
        promise[r] = inside_ * ones - rowPrice[r];
    }
    std::vector<int> order(rows);
    std::iota(order.begin(), order.end(), 0);
    // Stable, so rows of equal promise keep their index order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return promise[a] > promise[b]; });
    std::vector<double> coefficients(static_cast<std::size_t>(rows) * columns);
    std::vector<double> orderedPrice(rows);
    for (int p = 0; p < rows; ++p) {
        // Row prices and coefficients move together into the search order; the columns keep their
        // own.
        orderedPrice[p] = rowPrice[order[p]];
        for (int k = 0; k < columns; ++k)
            coefficients[static_cast<std::size_t>(p) * columns + k] = one(order[p], k) ? inside_ : -void_;
    }
    SideSearch search(rows, columns, std::move(coefficients), std::move(orderedPrice), columnPrice, floor,
                      limits);
    search.Run();
    ExactPricing result;
    result.complete = !search.Stopped();
    result.best = search.Best();
    for (const std::vector<int>& positions : search.Found()) {
        std::vector<int> side;
        for (int p : positions)
            side.push_back(order[p]);
        // The positions ascend, but the indices they stand for need not. Sorting gives the same
        // form as BestParts and BestMachines.
        std::sort(side.begin(), side.end());
        // The search records rows only. The other side follows from the rule it used itself: the
        // scores above zero, or the best single one.
        CellColumn cell = overMachines ? CellColumn{side, BestParts(side, prices)}
                                       : CellColumn{BestMachines(side, prices), side};
        result.found.push_back(std::move(cell));
    }
    return result;
}

}  // namespace cellform::prove
