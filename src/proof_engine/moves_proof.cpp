/*
 * Bounds from below the flow that must move between cells, and improves the incumbent where it
 * can. A 0/1 variable per machine pair says whether the two share a cell, and triangle
 * inequalities, added only when violated, make the pairs a partition. ProveMoves states the rules
 * on machines as rows and bounds, tightens the linear relaxation in cut rounds, then hands it to
 * Cbc with a cutoff just below the incumbent. Which part goes where is not in the model: a
 * solution's machine cells receive their parts afterwards, and the full grouping is tested against
 * the rules.
 */
#include "proof_engine/moves_proof.h"

// CbcModel.hpp first: the other engine headers lean on its declarations.
#include <CbcModel.hpp>
// clang-format off
#include <CbcCutGenerator.hpp>
#include <CbcEventHandler.hpp>
// clang-format on
#include <CoinError.hpp>
#include <CoinPackedMatrix.hpp>
#include <OsiClpSolverInterface.hpp>
#include <OsiCuts.hpp>
#include <OsiRowCut.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <stdexcept>

#include "proof_api/engine_error.h"
#include "proof_engine/lp_limits.h"
#include "proof_engine/work_limits.h"

namespace cellform::proof_engine {

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// An inequality must be broken by more than this, so that rounding in the solution does not keep
// producing cuts.
constexpr double kMinViolation = 1e-6;
constexpr double kInfinity = std::numeric_limits<double>::max();

// The variables: w(a, b) for machines a < b, then r(a) for every machine where cells are counted.
struct MachinePairs {
    int machines = 0;
    // Counts pairs row by row, whichever order a and b come in. With 4 machines, (0, 1), (0, 2)
    // and (0, 3) are columns 0 to 2 and (1, 2) is 1 * 4 - 1 + 0 = 3. Equal machines have no
    // variable, and the callers keep them out.
    int Pair(int a, int b) const {
        if (a > b) std::swap(a, b);
        return a * machines - a * (a + 1) / 2 + (b - a - 1);
    }
    int Pairs() const { return machines * (machines - 1) / 2; }
    int First(int a) const { return Pairs() + a; }
};

struct TriangleCut {
    int columns[3];
    double coefficients[3];
    double violation;
};

// The most violated triangle inequalities at the point w, at most maxCuts, most violated first.
std::vector<TriangleCut> ViolatedTriangles(const MachinePairs& space, const double* w, int maxCuts) {
    std::vector<TriangleCut> cuts;
    const int m = space.machines;
    for (int a = 0; a < m; ++a)
        for (int b = a + 1; b < m; ++b) {
            const double ab = w[space.Pair(a, b)];
            for (int c = b + 1; c < m; ++c) {
                const double ac = w[space.Pair(a, c)];
                const double bc = w[space.Pair(b, c)];
                const int pab = space.Pair(a, b), pac = space.Pair(a, c), pbc = space.Pair(b, c);
                // If b shares a cell with a and with c, then a and c share it too. At ab = 0.9, bc
                // = 0.8 and ac = 0.3 the sum is 1.4, a violation of 0.4. Values within [0, 1]
                // break at most one of the three forms.
                if (ab + bc - ac > 1.0 + kMinViolation)
                    cuts.push_back({{pab, pbc, pac}, {1.0, 1.0, -1.0}, ab + bc - ac - 1.0});
                if (ab + ac - bc > 1.0 + kMinViolation)
                    cuts.push_back({{pab, pac, pbc}, {1.0, 1.0, -1.0}, ab + ac - bc - 1.0});
                if (ac + bc - ab > 1.0 + kMinViolation)
                    cuts.push_back({{pac, pbc, pab}, {1.0, 1.0, -1.0}, ac + bc - ab - 1.0});
            }
        }
    // Sorted before the list is cut short, so the weakest are the ones dropped.
    std::sort(cuts.begin(), cuts.end(),
              [](const auto& x, const auto& y) { return x.violation > y.violation; });
    if (static_cast<int>(cuts.size()) > maxCuts) cuts.resize(static_cast<std::size_t>(maxCuts));
    return cuts;
}

OsiRowCut RowOf(const TriangleCut& cut) {
    OsiRowCut row;
    row.setRow(3, cut.columns, cut.coefficients);
    row.setLb(-kInfinity);
    row.setUb(1.0);
    // The inequality holds for every partition of the machines, so a cut found at one node may be
    // used at all others.
    row.setGloballyValid(true);
    return row;
}

int CutsPerRound(int machines) {
    return std::max(50, 5 * machines);
}

// Gives Cbc the triangle inequalities on demand. The model needs them to be correct, as an integer
// point may otherwise put a with b and b with c but not a with c.
class TriangleGenerator : public CglCutGenerator {
  public:
    explicit TriangleGenerator(const MachinePairs& space) : space_(space) {}
    void generateCuts(const OsiSolverInterface& solver, OsiCuts& cuts, const CglTreeInfo) override {
        for (const TriangleCut& cut :
             ViolatedTriangles(space_, solver.getColSolution(), CutsPerRound(space_.machines)))
            cuts.insert(RowOf(cut));
    }
    // The engine's interface hands over ownership of a raw copy.
    CglCutGenerator* clone() const override { return new TriangleGenerator(*this); }
    bool needsOptimalBasis() const override { return false; }

  private:
    MachinePairs space_;
};

// Stops the search at the deadline or on cancel.
class StopHandler : public CbcEventHandler {
  public:
    // Keeps only a pointer, which clones share, so the limits must outlive the model.
    explicit StopHandler(const WorkLimits& limits) : limits_(&limits) {}
    CbcAction event(CbcEvent which) override {
        if (which != node && which != treeStatus && which != solution && which != heuristicSolution)
            return noAction;
        return limits_->Reached() ? stop : noAction;
    }
    // The engine's interface hands over ownership of a raw copy.
    CbcEventHandler* clone() const override { return new StopHandler(*this); }

  private:
    const WorkLimits* limits_;
};

// The machine cells of a 0/1 point, or nothing when its pairs are not a partition.
std::optional<std::vector<std::vector<int>>> CellsOfPairs(const MachinePairs& space, const double* w) {
    const int m = space.machines;
    std::vector<int> cellOf(static_cast<std::size_t>(m), -1);
    std::vector<std::vector<int>> cells;
    for (int a = 0; a < m; ++a) {
        if (cellOf[static_cast<std::size_t>(a)] >= 0) continue;
        cellOf[static_cast<std::size_t>(a)] = static_cast<int>(cells.size());
        cells.push_back({a + 1});
        for (int b = a + 1; b < m; ++b)
            if (w[space.Pair(a, b)] > 0.5) {
                // Two machines that are not paired both claim b: with w(0, 2) = w(1, 2) = 1 and
                // w(0, 1) = 0, machine 0 takes 2 and machine 1 then finds it taken.
                if (cellOf[static_cast<std::size_t>(b)] >= 0) return std::nullopt;
                cellOf[static_cast<std::size_t>(b)] = cellOf[static_cast<std::size_t>(a)];
                cells.back().push_back(b + 1);
            }
    }
    // Members were gathered by their pair with the cell's smallest machine, so their pairs with
    // each other are tested here.
    for (const std::vector<int>& cell : cells)
        for (std::size_t x = 0; x < cell.size(); ++x)
            for (std::size_t y = x + 1; y < cell.size(); ++y)
                if (w[space.Pair(cell[x] - 1, cell[y] - 1)] <= 0.5) return std::nullopt;
    return cells;
}

// Places the parts with the machine cells: each part in the cell that holds most of its ones;
// without residual cells, a cell left without parts takes the part it holds most ones of from a
// cell with more than one; with them, cells of parts only up to `fewestCells`. Nothing when there
// are fewer parts than cells.
std::optional<Grouping> WithParts(const BitMatrix& matrix, std::vector<std::vector<int>> cells, bool residual,
                                  int fewestCells) {
    const int k = static_cast<int>(cells.size());
    if (!residual && k > matrix.Parts()) return std::nullopt;
    std::vector<std::vector<int>> onesIn(static_cast<std::size_t>(matrix.Parts()),
                                         std::vector<int>(cells.size(), 0));
    for (int c = 0; c < k; ++c)
        for (int i : cells[static_cast<std::size_t>(c)])
            for (int j = 1; j <= matrix.Parts(); ++j)
                if (matrix.Get(i, j)) ++onesIn[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(c)];
    std::vector<int> familyOf(static_cast<std::size_t>(matrix.Parts()));
    std::vector<int> familySize(cells.size(), 0);
    for (int j = 0; j < matrix.Parts(); ++j) {
        const std::vector<int>& ones = onesIn[static_cast<std::size_t>(j)];
        // max_element returns the first maximum, so a tie goes to the earlier cell and a part
        // without ones to the first cell.
        familyOf[static_cast<std::size_t>(j)] =
            static_cast<int>(std::max_element(ones.begin(), ones.end()) - ones.begin());
        ++familySize[static_cast<std::size_t>(familyOf[static_cast<std::size_t>(j)])];
    }
    if (!residual)
        for (int c = 0; c < k; ++c) {
            if (familySize[static_cast<std::size_t>(c)] > 0) continue;
            // Only a family of two or more may give a part, so filling one cell never empties
            // another. With no more cells than parts such a family exists: if one of 3 cells is
            // empty, the other two hold at least 3 parts.
            int best = -1;
            for (int j = 0; j < matrix.Parts(); ++j)
                if (familySize[static_cast<std::size_t>(familyOf[static_cast<std::size_t>(j)])] > 1 &&
                    (best < 0 || onesIn[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)] >
                                     onesIn[static_cast<std::size_t>(best)][static_cast<std::size_t>(c)]))
                    best = j;
            if (best < 0) return std::nullopt;
            --familySize[static_cast<std::size_t>(familyOf[static_cast<std::size_t>(best)])];
            familyOf[static_cast<std::size_t>(best)] = c;
            ++familySize[static_cast<std::size_t>(c)];
        }
    Grouping grouping;
    grouping.cells = std::move(cells);
    grouping.families.assign(static_cast<std::size_t>(k), {});
    for (int j = 0; j < matrix.Parts(); ++j)
        grouping.families[static_cast<std::size_t>(familyOf[static_cast<std::size_t>(j)])].push_back(j + 1);
    // With residual cells, a cell count above the machine cells is made by families of their own:
    // a part of the largest family at a time (the moves depend on the machines only).
    while (residual && static_cast<int>(grouping.cells.size()) < fewestCells) {
        // Families of 3 and 1 parts become 2, 1 and 1 when three cells are needed.
        auto largest = std::max_element(grouping.families.begin(), grouping.families.end(),
                                        [](const auto& a, const auto& b) { return a.size() < b.size(); });
        if (largest == grouping.families.end() || largest->empty()) break;
        const int part = largest->back();
        largest->pop_back();
        grouping.cells.emplace_back();
        grouping.families.push_back({part});
    }
    return grouping;
}

}  // namespace

// Adds the volume of the links whose machines lie in different cells. Both ends of a link are used
// as indices and must lie in 1 to machines, which ProveMoves checks first. A machine that no cell
// lists keeps -1, and two such machines count as together.
double MovesOf(const Grouping& grouping, int machines, const std::vector<proof::FlowLink>& flow) {
    std::vector<int> cellOf(static_cast<std::size_t>(machines) + 1, -1);
    for (std::size_t k = 0; k < grouping.cells.size(); ++k)
        for (int i : grouping.cells[k])
            if (i >= 1 && i <= machines) cellOf[static_cast<std::size_t>(i)] = static_cast<int>(k);
    double moves = 0.0;
    for (const proof::FlowLink& link : flow)
        if (cellOf[static_cast<std::size_t>(link.from)] != cellOf[static_cast<std::size_t>(link.to)])
            moves += link.volume;
    return moves;
}

proof::ProveResult ProveMoves(const BitMatrix& matrix, const Grouping& incumbent,
                              const proof::ProveOptions& options) try {
    const Clock::time_point start = Clock::now();
    const int m = matrix.Machines();
    for (const proof::FlowLink& link : options.flow)
        if (link.from < 1 || link.from > m || link.to < 1 || link.to > m || link.from == link.to ||
            !(link.volume >= 0.0) || !std::isfinite(link.volume))
            throw std::invalid_argument("a link of the flow is not between two machines of the matrix");
    const proof::ProofRules& rules = options.rules;
    proof::ProveResult result;
    result.best = incumbent;
    double total = 0.0;
    for (const proof::FlowLink& link : options.flow)
        total += link.volume;
    result.value = MovesOf(incumbent, m, options.flow);
    // Closes the result in one place. An optimal result takes its own value as bound and ignores
    // lowerBound; otherwise the bound is capped at the value, so the gap is never negative.
    const auto finish = [&](proof::ProofStatus status, double lowerBound) {
        result.status = status;
        result.bound =
            status == proof::ProofStatus::Optimal ? result.value : std::min(lowerBound, result.value);
        result.gap = result.value - result.bound;
        result.elapsedMs = MsSince(start);
        return result;
    };
    // Volumes are not negative, so no grouping goes below zero moves, and a single machine has no
    // pair to decide.
    if (result.value <= 0.0 || m < 2) return finish(proof::ProofStatus::Optimal, 0.0);

    WorkLimits limits;
    if (options.timeLimitSeconds > 0 && std::isfinite(options.timeLimitSeconds))
        limits.deadline = start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(options.timeLimitSeconds));
    limits.cancel = options.cancel;

    // The cells counted where the rules (or, without residual cells, the parts) bound their number.
    const int fewest =
        options.residual ? std::max(1, rules.minCells - matrix.Parts()) : std::max(1, rules.minCells);
    int most = m;
    if (rules.maxCells > 0) most = std::min(most, rules.maxCells);
    if (!options.residual) most = std::min(most, matrix.Parts());
    // The counting variables and their rows are left out when every partition meets these limits
    // anyway.
    const bool counted = fewest > 1 || most < m;

    const MachinePairs space{m};
    const int columns = space.Pairs() + (counted ? m : 0);
    CoinPackedMatrix rows(false, 0, 0);
    // Sets the column count up front, as pairs that no row mentions still need a column.
    rows.setDimensions(0, columns);
    std::vector<double> rowLower, rowUpper;
    const auto addRow = [&](const std::vector<int>& index, const std::vector<double>& value, double lo,
                            double up) {
        rows.appendRow(static_cast<int>(index.size()), index.data(), value.data());
        rowLower.push_back(lo);
        rowUpper.push_back(up);
    };
    // The machines a machine shares its cell with: one fewer than its cell's size.
    if (rules.minMachines > 1 || rules.maxMachines > 0)
        for (int a = 0; a < m; ++a) {
            std::vector<int> index;
            for (int b = 0; b < m; ++b)
                if (b != a) index.push_back(space.Pair(a, b));
            // minMachines 2 and maxMachines 4 ask for a row sum between 1 and 3; a limit that is
            // not set leaves its side open.
            addRow(index, std::vector<double>(index.size(), 1.0),
                   rules.minMachines > 1 ? rules.minMachines - 1 : -kInfinity,
                   rules.maxMachines > 0 ? rules.maxMachines - 1 : kInfinity);
        }
    std::vector<double> lower(static_cast<std::size_t>(columns), 0.0);
    std::vector<double> upper(static_cast<std::size_t>(columns), 1.0);
    for (const proof::MemberPair& p : rules.machinesTogether)
        if (p.first != p.second) lower[static_cast<std::size_t>(space.Pair(p.first - 1, p.second - 1))] = 1.0;
    for (const proof::MemberPair& p : rules.machinesApart)
        if (p.first != p.second) upper[static_cast<std::size_t>(space.Pair(p.first - 1, p.second - 1))] = 0.0;
    if (counted) {
        // r(a) = 1 exactly when no smaller machine shares a's cell.
        std::vector<int> all;
        for (int a = 0; a < m; ++a) {
            std::vector<int> index{space.First(a)};
            for (int b = 0; b < a; ++b) {
                index.push_back(space.Pair(b, a));
                addRow({space.First(a), space.Pair(b, a)}, {1.0, 1.0}, -kInfinity, 1.0);
            }
            // The two-term rows hold r(a) at 0 when a smaller machine shares the cell; this one
            // forces it to 1 when none does. Cells {0, 1} and {2} give r = 1, 0, 1, which counts
            // two cells.
            addRow(index, std::vector<double>(index.size(), 1.0), 1.0, kInfinity);
            all.push_back(space.First(a));
        }
        addRow(all, std::vector<double>(all.size(), 1.0), fewest, most);
    }
    // The engine minimises: the flow kept inside cells, negated.
    std::vector<double> objective(static_cast<std::size_t>(columns), 0.0);
    for (const proof::FlowLink& link : options.flow)
        objective[static_cast<std::size_t>(space.Pair(link.from - 1, link.to - 1))] -= link.volume;

    OsiClpSolverInterface lp;
    lp.messageHandler()->setLogLevel(0);
    lp.setHintParam(OsiDoReducePrint, true, OsiHintTry);
    lp.loadProblem(rows, lower.data(), upper.data(), objective.data(), rowLower.data(), rowUpper.data());
    for (int c = 0; c < columns; ++c)
        lp.setInteger(c);
    const double better = 1e-6 * (1.0 + total);  // a decrease the engine's rounding cannot fake
    // The engine's objective is the moves minus the total flow. A total of 100 with an incumbent
    // of 30 moves stands at -70, and the cutoff is 30 - 100 - 0.000101, so a solution must be
    // better by a real margin.
    const double cutoff = result.value - total - better;

    // Cut rounds on the relaxation, then branch and cut below the incumbent.
    StopSimplexAt(*lp.getModelPtr(), &limits);
    lp.initialSolve();
    double relaxation = -kInfinity;  // the engine's objective: moves = total + it
    for (;;) {
        if (!lp.isProvenOptimal()) break;
        // Kept from the last round solved to optimality: if a later solve is interrupted, this
        // value still bounds the moves from below.
        relaxation = lp.getObjValue();
        // Even the relaxation cannot reach the cutoff, so no grouping beats the incumbent by the
        // margin.
        if (relaxation > cutoff) return finish(proof::ProofStatus::Optimal, 0.0);
        if (limits.Reached()) break;
        const std::vector<TriangleCut> cuts = ViolatedTriangles(space, lp.getColSolution(), CutsPerRound(m));
        if (cuts.empty()) break;
        OsiCuts batch;
        for (const TriangleCut& cut : cuts)
            batch.insert(RowOf(cut));
        lp.applyCuts(batch);
        lp.resolve();
        if (lp.isProvenPrimalInfeasible()) return finish(proof::ProofStatus::Optimal, 0.0);
    }
    StopSimplexAt(*lp.getModelPtr(), nullptr);
    // Tested before the solver's status, because a simplex stopped by the limits is not proven
    // optimal and would pass for an engine failure below.
    if (limits.Reached()) {
        result.cancelled = limits.Cancelled();
        return finish(proof::ProofStatus::Bounded, total + relaxation);
    }
    if (lp.isProvenPrimalInfeasible()) return finish(proof::ProofStatus::Optimal, 0.0);
    if (!lp.isProvenOptimal()) throw proof::EngineError("the linear relaxation could not be solved");

    CbcModel model(lp);
    model.setLogLevel(0);
    model.messageHandler()->setLogLevel(0);
    model.solver()->messageHandler()->setLogLevel(0);
    TriangleGenerator triangles(space);
    // Runs at every node and also on integer solutions found, so that points that are not
    // partitions meet the cuts they break.
    model.addCutGenerator(&triangles, 1, "triangle", true, true);
    model.cutGenerator(model.numberCutGenerators() - 1)->setGlobalCuts(true);
    model.setCutoff(cutoff);
    model.setNumberStrong(0);
    if (limits.deadline != Clock::time_point::max())
        model.setMaximumSeconds(
            std::max(0.0, std::chrono::duration<double>(limits.deadline - Clock::now()).count()));
    // Makes the limit count elapsed time, like the steady clock behind the deadline, instead of
    // processor time.
    model.setUseElapsedTime(true);
    StopHandler handler(limits);
    model.passInEventHandler(&handler);
    model.branchAndBound();
    result.nodes = model.getNodeCount();
    if (model.status() == 2) throw proof::EngineError("the branch-and-bound search was abandoned");
    // Status 0 means the search ran to its end, with or without a solution; a stop by time or
    // event gives another value.
    const bool finished = model.status() == 0;
    // Both figures are lower bounds, so the larger is the tighter: with a total of 100, -80 from
    // the relaxation and -75 from the search give 25 moves.
    const double searchBound = total + std::max(relaxation, model.getBestPossibleObjValue());

    const double* best = model.bestSolution();
    if (best != nullptr && model.getObjValue() <= cutoff) {
        // At a 0/1 point, having no violated triangle is the same as being a partition, so this is
        // tested before the pairs are read as cells.
        if (!ViolatedTriangles(space, best, 1).empty())
            throw proof::EngineError("the engine returned pairs that are not a partition of the machines");
        const auto cells = CellsOfPairs(space, best);
        if (!cells)
            throw proof::EngineError("the engine returned pairs that are not a partition of the machines");
        const double found = total + model.getObjValue();
        const std::optional<Grouping> grouping = WithParts(matrix, *cells, options.residual, rules.minCells);
        // The model holds only the rules on machines and the cell count, so the full grouping is
        // tested here. Moves are counted again from the links, free of the engine's rounding.
        if (grouping && proof::KeepsRules(rules, *grouping) &&
            MovesOf(*grouping, m, options.flow) < result.value) {
            result.best = *grouping;
            result.value = MovesOf(*grouping, m, options.flow);
            result.improved = true;
            if (finished) return finish(proof::ProofStatus::Optimal, 0.0);
        } else if (finished) {
            // The best machine cells cannot take their parts under the rules: their moves bound
            // every grouping that can.
            return finish(proof::ProofStatus::Bounded, found);
        }
        result.cancelled = limits.Cancelled();
        // After finding a solution the search drops nodes that cannot beat it, so its bound may
        // pass over machine cells with more moves than found; found therefore caps the bound.
        return finish(proof::ProofStatus::Bounded, std::min(found, searchBound));
    }
    // The search ended without a solution below the cutoff, so the incumbent stands.
    if (finished) return finish(proof::ProofStatus::Optimal, 0.0);
    result.cancelled = limits.Cancelled();
    return finish(proof::ProofStatus::Bounded, searchBound);
} catch (const CoinError& e) {
    // CoinError does not derive from std::exception; as EngineError it reaches the module's entry
    // point with its message and gets the engine's own result code.
    throw proof::EngineError(e.message());
}

}  // namespace cellform::proof_engine
