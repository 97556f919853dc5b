#include "proof_engine/column_bound.h"

#include <ClpSimplex.hpp>
#include <algorithm>
#include <cfloat>
#include <limits>
#include <set>

#include "proof_engine/lp_limits.h"
#include "proof_engine/step_gain.h"

namespace cellform::proof_engine {

namespace {

// Cells added to the relaxation per round: enough to move past its many equal solutions quickly,
// few enough to keep each solve small.
int CellsPerRound(int machines, int parts) {
    return std::max(10, (machines + parts) / 4);
}
constexpr double kSmoothing = 0.5;
// Once a bound is certified, the exact search gathers the cells that pay as it meets them, this
// many rounds' worth at most, and stops kBudgetAfterFound nodes after its first one (a fraction of
// a second): on large degenerate relaxations a full search takes seconds to minutes, most of it
// before its first cell late on, and only the last one, which finds no cell, must be complete to
// certify the relaxation solved.
constexpr int kRoundsPerSearch = 3;
constexpr long long kBudgetAfterFound = 1000000;

double PriceSum(const CellPrices& prices) {
    double sum = 0.0;
    for (double price : prices.machine)
        sum += price;
    for (double price : prices.part)
        sum += price;
    return sum;
}

}  // namespace

ColumnBoundOutcome ColumnBound(CellPricing pricing, double ones, std::int64_t num, std::int64_t den,
                               const std::vector<CellColumn>& start, const WorkLimits& outerLimits,
                               const WorkLimits* whileNoGain) {
    // The limits in force: `outerLimits`, or `whileNoGain` while the relaxation has no gain.
    WorkLimits limits = outerLimits;
    const int machines = pricing.Machines();
    const int parts = pricing.Parts();
    const int rows = machines + parts;
    const CellRules& rules = pricing.Rules();
    const bool residual = rules.Residual();
    pricing.SetRatio(num, den);
    // Reduced values at or below this are the engine's rounding; the bound allows for them.
    const double floor = 1e-7 * std::max<double>(1.0, static_cast<double>(den));
    const double fixedLoss = static_cast<double>(num) * ones;
    // The row that counts the cells, where the rules bound their number.
    const bool countRow = rules.CountRowLower() > 0 || rules.CountRowUpper() > 0;

    ClpSimplex lp;
    lp.setLogLevel(0);
    lp.resize(rows + (countRow ? 1 : 0), 0);
    for (int r = 0; r < rows; ++r)
        lp.setRowBounds(r, residual ? -COIN_DBL_MAX : 1.0, 1.0);
    if (countRow)
        lp.setRowBounds(rows, rules.CountRowLower() > 0 ? rules.CountRowLower() : -COIN_DBL_MAX,
                        rules.CountRowUpper() > 0 ? rules.CountRowUpper() : COIN_DBL_MAX);
    lp.setOptimizationDirection(1.0);
    StopSimplexAt(lp, &limits);

    std::vector<CellColumn> cells;
    std::set<CellColumn> present;
    const auto add = [&](const CellColumn& cell) {
        if (!present.insert(cell).second) return false;
        std::vector<int> index;
        for (int i : cell.machines)
            index.push_back(i);
        for (int j : cell.parts)
            index.push_back(machines + j);
        if (countRow) index.push_back(rows);
        const std::vector<double> ones(index.size(), 1.0);
        lp.addColumn(static_cast<int>(index.size()), index.data(), ones.data(), 0.0, COIN_DBL_MAX,
                     -pricing.Worth(cell));
        cells.push_back(cell);
        return true;
    };
    for (const CellColumn& cell : start)
        add(cell);
    // A grouping whose every cell lacks machines or parts (allowed with residual cells) gives no
    // column, and the engine cannot solve a relaxation without any: the best cells the climbs find
    // at zero prices start it instead, each a feasible column when a row may stay uncovered.
    if (cells.empty() && residual)
        for (const CellColumn& cell : pricing.Improving(
                 CellPrices{std::vector<double>(machines), std::vector<double>(parts)}, {},
                 -std::numeric_limits<double>::infinity(), CellsPerRound(machines, parts), limits))
            add(cell);
    if (cells.empty()) return ColumnBoundOutcome{};

    ColumnBoundOutcome outcome;
    double bestBound = std::numeric_limits<double>::infinity();
    CellPrices prices{std::vector<double>(machines), std::vector<double>(parts)};
    CellPrices smoothed;
    // A complete exact search at `at` that found no cell above exact.best bounds the gain: no
    // admitted cell is worth more than its row prices and exact.best + at.cell, so a grouping of K
    // cells gains at most K times that beyond the row prices.
    const auto certify = [&](const CellPrices& at, const ExactPricing& exact) {
        const double perCell = exact.best + at.cell;
        const double bound = PriceSum(at) +
                             std::max(rules.FewestColumns() * perCell, rules.MostColumns() * perCell) -
                             fixedLoss;
        if (bound < bestBound) {
            bestBound = bound;
            outcome.prices = at;
        }
        outcome.bounded = true;
        outcome.gainBound = bestBound;
    };
    // The floor of a search at `at`: the engine's rounding, or higher where the row prices sum to
    // less than the incumbent's loss plus half a gain: a cell that pays less than q - at.cell, q =
    // (kNoGain / 2 - (row prices - loss)) / K at most cells, cannot lift the bound to kNoGain /
    // 2 (with perCell = best + at.cell <= q, K * perCell <= Kmax * q where perCell >= 0, and
    // both ends of K give at most 0 where it is below), so a complete search that finds none
    // above it proves the incumbent, and cells that pay less do not matter to the bound.
    const auto floorAt = [&](const CellPrices& at) {
        const int most = rules.MostColumns();
        if (most < 1) return floor;
        const double q = (0.5 * kNoGain - (PriceSum(at) - fixedLoss)) / most;
        return std::max(floor, q - at.cell);
    };
    for (;;) {
        lp.primal();
        if (!lp.isProvenOptimal()) break;
        if (whileNoGain != nullptr)
            limits = -lp.objectiveValue() - fixedLoss < kNoGain ? *whileNoGain : outerLimits;
        // The engine minimises the negated worth: a row's price is its dual with the sign turned.
        // With residual cells a row is covered at most once, so only a price of zero or more
        // bounds the gain.
        const double* dual = lp.dualRowSolution();
        for (int r = 0; r < rows; ++r) {
            double price = -dual[r];
            if (residual) price = std::max(0.0, price);
            (r < machines ? prices.machine[r] : prices.part[r - machines]) = price;
        }
        prices.cell = countRow ? -dual[rows] : 0.0;
        if (limits.Reached()) break;

        std::vector<CellColumn> seeds;
        const double* level = lp.primalColumnSolution();
        for (int k = 0; k < static_cast<int>(cells.size()); ++k)
            if (level[k] > 1e-9) seeds.push_back(cells[k]);
        if (smoothed.machine.empty()) smoothed = prices;
        for (int i = 0; i < machines; ++i)
            smoothed.machine[i] = kSmoothing * smoothed.machine[i] + (1.0 - kSmoothing) * prices.machine[i];
        for (int j = 0; j < parts; ++j)
            smoothed.part[j] = kSmoothing * smoothed.part[j] + (1.0 - kSmoothing) * prices.part[j];
        smoothed.cell = kSmoothing * smoothed.cell + (1.0 - kSmoothing) * prices.cell;
        const double pays = floorAt(prices);
        std::vector<CellColumn> better;
        for (CellColumn& cell :
             pricing.Improving(smoothed, seeds, -1e300, CellsPerRound(machines, parts), limits))
            if (pricing.ReducedValue(cell, prices) > pays) better.push_back(std::move(cell));
        if (better.empty())
            better = pricing.Improving(prices, seeds, pays, CellsPerRound(machines, parts), limits);
        // Climbs cut short by the limits find nothing, which must not send the search on as if none
        // paid.
        if (better.empty() && limits.Reached()) break;
        if (better.empty()) {
            const ExactPricing exact = outcome.bounded
                                           ? pricing.Exact(prices, pays, limits, kBudgetAfterFound,
                                                           kRoundsPerSearch * CellsPerRound(machines, parts))
                                           : pricing.Exact(prices, pays, limits);
            if (exact.cutShort) {
                better = exact.found;
            } else if (!exact.complete) {
                break;
            } else {
                certify(prices, exact);
                if (exact.found.empty() || bestBound < kNoGain) break;  // the relaxation is solved
                better = exact.found;
            }
        }
        int added = 0;
        for (const CellColumn& cell : better)
            added += add(cell) ? 1 : 0;
        if (added == 0) break;  // only the engine's rounding is left
    }
    return outcome;
}

}  // namespace cellform::proof_engine
