#include "certificate_check.h"

// CbcModel.hpp first: the other CBC headers lean on its declarations.
#include <CbcModel.hpp>
#include <CbcSolver.hpp>
#include <CoinError.hpp>
#include <OsiClpSolverInterface.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>

namespace cellform::certify {

namespace {

// Gains are whole numbers: a bound below one half shows that none is above 0, with room to spare for
// the rounding of the sums.
constexpr double kNoGain = 0.5;

// The incumbent's blocks: the block of every machine and part (-1: none yet), checked to be a
// partition of the matrix in the variant.
struct Blocks {
    std::vector<int> machine;
    std::vector<int> part;
};

Blocks BlocksOf(const Grouping& grouping, int machines, int parts, bool residual) {
    if (grouping.cells.empty() || grouping.cells.size() != grouping.families.size())
        throw std::invalid_argument("the grouping has no cells, or its cells and families differ in number");
    Blocks blocks{std::vector<int>(static_cast<std::size_t>(machines), -1),
                  std::vector<int>(static_cast<std::size_t>(parts), -1)};
    const auto place = [](std::vector<int>& block, int number, int cell, const char* what) {
        if (number < 1 || number > static_cast<int>(block.size()))
            throw std::invalid_argument(std::string("the grouping names ") + what + " " +
                                        std::to_string(number) + ", which the matrix does not have");
        int& slot = block[static_cast<std::size_t>(number - 1)];
        if (slot != -1)
            throw std::invalid_argument(std::string("the grouping holds ") + what + " " +
                                        std::to_string(number) + " twice");
        slot = cell;
    };
    for (std::size_t k = 0; k < grouping.cells.size(); ++k) {
        const bool machinesThere = !grouping.cells[k].empty();
        const bool partsThere = !grouping.families[k].empty();
        if (!machinesThere && !partsThere) throw std::invalid_argument("the grouping has an empty cell");
        if (!residual && !(machinesThere && partsThere))
            throw std::invalid_argument("without residual cells every cell needs machines and parts");
        for (int i : grouping.cells[k])
            place(blocks.machine, i, static_cast<int>(k), "machine");
        for (int j : grouping.families[k])
            place(blocks.part, j, static_cast<int>(k), "part");
    }
    for (std::size_t i = 0; i < blocks.machine.size(); ++i)
        if (blocks.machine[i] == -1)
            throw std::invalid_argument("machine " + std::to_string(i + 1) + " is in no cell");
    for (std::size_t j = 0; j < blocks.part.size(); ++j)
        if (blocks.part[j] == -1)
            throw std::invalid_argument("part " + std::to_string(j + 1) + " is in no cell");
    return blocks;
}

// The best reduced value of a cell at the prices, by CBC.
struct BestCell {
    bool none = false;   // no cell keeps the decisions (CBC proved the program infeasible)
    double bound = 0.0;  // proven upper bound, widened
    double found = 0.0;  // the best cell found
    bool complete = false;
    long long nodes = 0;
};

BestCell SolveBestCell(const BitMatrix& matrix, std::int64_t num, std::int64_t den,
                       const std::vector<double>& p, const std::vector<double>& q,
                       const std::vector<Decision>& decisions, const CheckLimits& limits) {
    const int m = matrix.Machines();
    const int n = matrix.Parts();
    // CBC minimises: the program minimises the prices of the chosen members less the worth of the
    // entries, and the best reduced value is the negated minimum.
    OsiClpSolverInterface lp;
    lp.messageHandler()->setLogLevel(0);
    const double inf = lp.getInfinity();
    for (int i = 0; i < m; ++i)
        lp.addCol(0, nullptr, nullptr, 0.0, 1.0, p[static_cast<std::size_t>(i)]);
    for (int j = 0; j < n; ++j)
        lp.addCol(0, nullptr, nullptr, 0.0, 1.0, q[static_cast<std::size_t>(j)]);
    // Only the smaller side need be whole: once its members are fixed, each z of a chosen member
    // follows the other side's variable (z = y at the optimum, for a one and for a zero alike) and
    // each z of another member is 0, so the objective is linear in the other side over the box
    // [0, 1] with a sum of at least 1, whose corners are whole. On 28 x 46 with residual cells this
    // takes CBC a third of the time that binaries on both sides take (31 s against 91 s).
    // Decisions on two members of the other side would cut that box by more than bounds: those
    // members are declared whole too.
    const bool machinesWhole = m <= n;
    for (int c = 0; c < m + n; ++c)
        if ((c < m) == machinesWhole) lp.setInteger(c);
    const auto x = [](int i) { return i; };
    const auto y = [m](int j) { return m + j; };
    for (const Decision& d : decisions) {
        int a = 0;
        int b = 0;
        switch (d.kind) {
            case Decision::Kind::MachinePart:
                a = x(d.first);
                b = y(d.second);
                break;
            case Decision::Kind::Machines:
                a = x(d.first);
                b = x(d.second);
                break;
            case Decision::Kind::Parts:
                a = y(d.first);
                b = y(d.second);
                break;
        }
        if (d.kind != Decision::Kind::MachinePart && (d.kind == Decision::Kind::Machines) != machinesWhole) {
            lp.setInteger(a);
            lp.setInteger(b);
        }
        // Together: x_a = x_b (both or neither); apart: x_a + x_b <= 1 (not both).
        const int index[2] = {a, b};
        const double together[2] = {1.0, -1.0};
        const double apart[2] = {1.0, 1.0};
        if (d.together)
            lp.addRow(2, index, together, 0.0, 0.0);
        else
            lp.addRow(2, index, apart, -inf, 1.0);
    }
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            const bool one = matrix.Get(i + 1, j + 1);
            const double worth = one ? static_cast<double>(den) : -static_cast<double>(num);
            if (worth == 0.0) continue;  // a zero costs nothing at an efficacy of 0
            const int z = lp.getNumCols();
            lp.addCol(0, nullptr, nullptr, 0.0, 1.0, -worth);
            if (one) {
                // z <= x and z <= y: the one counts only inside the cell.
                const int a[2] = {z, x(i)};
                const int b[2] = {z, y(j)};
                const double coef[2] = {1.0, -1.0};
                lp.addRow(2, a, coef, -inf, 0.0);
                lp.addRow(2, b, coef, -inf, 0.0);
            } else {
                // z >= x + y - 1: the zero counts whenever both its machine and its part are in.
                const int a[3] = {z, x(i), y(j)};
                const double coef[3] = {1.0, -1.0, -1.0};
                lp.addRow(3, a, coef, -1.0, inf);
            }
        }
    std::vector<int> machines(static_cast<std::size_t>(m));
    std::iota(machines.begin(), machines.end(), 0);
    std::vector<int> parts(static_cast<std::size_t>(n));
    std::iota(parts.begin(), parts.end(), m);
    lp.addRow(m, machines.data(), std::vector<double>(static_cast<std::size_t>(m), 1.0).data(), 1.0, inf);
    lp.addRow(n, parts.data(), std::vector<double>(static_cast<std::size_t>(n), 1.0).data(), 1.0, inf);
    const int columns = lp.getNumCols();

    CbcModel model(lp);
    CbcSolverUsefulData data;
    data.noPrinting_ = true;
    data.useSignalHandler_ = false;
    CbcMain0(model, data);
    const std::string seconds = std::to_string(limits.seconds > 0 ? limits.seconds : 1e9);
    // The standalone solver's defaults (preprocessing, cuts, heuristics), silent, no gap allowed.
    const char* argv[] = {
        "cellform-certify", "-log", "0",      "-seconds", seconds.c_str(), "-allowableGap", "0",
        "-ratioGap",        "0",    "-solve", "-quit"};
    CbcMain1(
        static_cast<int>(std::size(argv)), argv, model, [](CbcModel*, int) { return 0; }, data);

    BestCell best;
    best.nodes = model.getNodeCount();
    if (model.isProvenInfeasible()) {
        best.none = true;
        best.complete = true;
        best.bound = -inf;
        best.found = -inf;
        return best;
    }
    best.complete = model.isProvenOptimal();
    const double lower = model.getBestPossibleObjValue();
    if (!std::isfinite(lower) || lower <= -1e30)
        throw std::runtime_error("CBC gave no bound on the best cell");
    // Widened against CBC's tolerances: nodes pruned within the cutoff increment of its best cell,
    // and each relaxation's objective, whose columns all lie in [0, 1], off by at most its dual
    // tolerance per column.
    const double bound = -lower;
    best.bound = bound + model.getCutoffIncrement() + 1e-6 * (1.0 + std::abs(bound)) + 1e-7 * columns;
    best.found = model.bestSolution() != nullptr ? -model.getObjValue() : -inf;
    return best;
}

void CheckPrices(const RowPrices& prices, int m, int n) {
    if (static_cast<int>(prices.machinePrices.size()) != m || static_cast<int>(prices.partPrices.size()) != n)
        throw std::invalid_argument("the prices do not give one value per machine and per part");
    for (const std::vector<double>* side : {&prices.machinePrices, &prices.partPrices})
        for (double price : *side)
            if (!std::isfinite(price)) throw std::invalid_argument("a price is not a finite number");
}

void CheckDecisions(const std::vector<Decision>& decisions, int m, int n) {
    for (const Decision& d : decisions) {
        const int firstCount = d.kind == Decision::Kind::Parts ? n : m;
        const int secondCount = d.kind == Decision::Kind::Machines ? m : n;
        if (d.first < 0 || d.first >= firstCount || d.second < 0 || d.second >= secondCount)
            throw std::invalid_argument("a decision names a member the matrix does not have");
        if (d.kind != Decision::Kind::MachinePart && d.first == d.second)
            throw std::invalid_argument("a decision pairs a member with itself");
    }
}

// The incumbent's counts and efficacy in lowest terms.
CertificateCheck CountIncumbent(const BitMatrix& matrix, const Grouping& incumbent, bool residual) {
    const int m = matrix.Machines();
    const int n = matrix.Parts();
    const Blocks blocks = BlocksOf(incumbent, m, n, residual);
    CertificateCheck check;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            const bool one = matrix.Get(i + 1, j + 1);
            const bool together =
                blocks.machine[static_cast<std::size_t>(i)] == blocks.part[static_cast<std::size_t>(j)];
            check.ones += one ? 1 : 0;
            check.inside += one && together ? 1 : 0;
            check.voids += !one && together ? 1 : 0;
        }
    if (check.ones == 0) throw std::invalid_argument("the matrix has no ones: every grouping has efficacy 0");
    const std::int64_t g = std::gcd(check.inside, check.ones + check.voids);
    check.num = check.inside / g;
    check.den = (check.ones + check.voids) / g;
    check.efficacyPercent = 100.0 * static_cast<double>(check.num) / static_cast<double>(check.den);
    return check;
}

// The bound on the gain of every grouping all of whose cells keep the decisions, at the prices;
// `check` holds the incumbent's counts.
void BoundAt(const BitMatrix& matrix, bool residual, const RowPrices& prices,
             const std::vector<Decision>& decisions, const CheckLimits& limits, CertificateCheck& check) {
    const int m = matrix.Machines();
    const int n = matrix.Parts();
    // With residual cells a member may lie in no cell of both sides: only prices of 0 or more hold.
    std::vector<double> p = prices.machinePrices;
    std::vector<double> q = prices.partPrices;
    for (std::vector<double>* side : {&p, &q})
        for (double& price : *side) {
            if (residual && price < 0.0) {
                price = 0.0;
                ++check.pricesRaised;
            }
            check.priceSum += price;
        }

    const auto start = std::chrono::steady_clock::now();
    const BestCell best = [&] {
        try {
            return SolveBestCell(matrix, check.num, check.den, p, q, decisions, limits);
        } catch (const CoinError& e) {
            throw std::runtime_error("CBC failed: " + e.message());
        }
    }();
    check.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    check.bestReducedBound = best.bound;
    check.bestReducedFound = best.found;
    check.searchComplete = best.complete;
    check.nodes = best.nodes;

    // K cells of machines and parts, each adding at most the best reduced value. With no cell
    // keeping the decisions a grouping has none: without residual cells there is no such grouping.
    check.fewestCells = residual ? 0 : 1;
    check.mostCells = std::min(m, n);
    const double fixedLoss = static_cast<double>(check.num) * static_cast<double>(check.ones);
    if (best.none) {
        check.gainBound = residual ? check.priceSum - fixedLoss : -std::numeric_limits<double>::infinity();
    } else {
        const double perCell = best.bound;
        const double cells = perCell > 0.0 ? check.mostCells : check.fewestCells;
        check.gainBound = check.priceSum + cells * perCell - fixedLoss;
    }
    check.verdict = check.gainBound < kNoGain ? CertificateCheck::Verdict::Confirmed
                                              : CertificateCheck::Verdict::NotConfirmed;
    const double gain = std::max(0.0, check.gainBound);
    check.efficacyBoundPercent =
        std::min(100.0, 100.0 * (static_cast<double>(check.num) / static_cast<double>(check.den) +
                                 gain / (static_cast<double>(check.den) * static_cast<double>(check.ones))));
}

using LeafSet = std::vector<std::size_t>;

bool SamePair(const Decision& a, const Decision& b) {
    return a.kind == b.kind && a.first == b.first && a.second == b.second;
}

// Whether the leaves' paths, which agree before `depth`, form a complete tree from there: one leaf
// ending at `depth`, or all deciding the same pair at `depth`, both ways, each way complete. The
// reason when not.
std::string CoverageFault(const std::vector<TreeLeaf>& leaves, const LeafSet& set, std::size_t depth) {
    const auto& first = leaves[set.front()].decisions;
    if (first.size() == depth) {
        if (set.size() == 1) return {};
        return "a leaf's path is the start of another leaf's path";
    }
    LeafSet together;
    LeafSet apart;
    for (std::size_t k : set) {
        const auto& path = leaves[k].decisions;
        if (path.size() == depth) return "a leaf's path is the start of another leaf's path";
        if (!SamePair(path[depth], first[depth]))
            return "paths that agree up to decision " + std::to_string(depth + 1) +
                   " decide different pairs there";
        (path[depth].together ? together : apart).push_back(k);
    }
    if (together.empty() || apart.empty())
        return "after " + std::to_string(depth) + " decisions a pair is decided " +
               (together.empty() ? "apart" : "together") + " only: the groupings deciding it " +
               (together.empty() ? "together" : "apart") + " are in no leaf";
    for (const LeafSet* side : {&together, &apart})
        if (std::string fault = CoverageFault(leaves, *side, depth + 1); !fault.empty()) return fault;
    return {};
}

}  // namespace

CertificateCheck CheckCertificate(const BitMatrix& matrix, const Grouping& incumbent, bool residual,
                                  const RowPrices& prices, const CheckLimits& limits) {
    const int m = matrix.Machines();
    const int n = matrix.Parts();
    if (m < 1 || n < 1) throw std::invalid_argument("the matrix has no machines or no parts");
    CheckPrices(prices, m, n);
    CertificateCheck check = CountIncumbent(matrix, incumbent, residual);
    BoundAt(matrix, residual, prices, {}, limits, check);
    return check;
}

TreeCheck CheckTreeCertificate(const BitMatrix& matrix, const Grouping& incumbent, bool residual,
                               const std::vector<TreeLeaf>& leaves, const CheckLimits& limits) {
    const int m = matrix.Machines();
    const int n = matrix.Parts();
    if (m < 1 || n < 1) throw std::invalid_argument("the matrix has no machines or no parts");
    if (leaves.empty()) throw std::invalid_argument("the tree has no leaves");
    for (const TreeLeaf& leaf : leaves) {
        CheckPrices(leaf.prices, m, n);
        CheckDecisions(leaf.decisions, m, n);
    }
    const CertificateCheck counted = CountIncumbent(matrix, incumbent, residual);
    TreeCheck tree;
    tree.ones = counted.ones;
    tree.num = counted.num;
    tree.den = counted.den;
    tree.efficacyPercent = counted.efficacyPercent;

    LeafSet all(leaves.size());
    std::iota(all.begin(), all.end(), std::size_t{0});
    tree.coverageFault = CoverageFault(leaves, all, 0);
    tree.covered = tree.coverageFault.empty();
    for (const TreeLeaf& leaf : leaves)
        tree.depth = std::max(tree.depth, static_cast<int>(leaf.decisions.size()));

    for (const TreeLeaf& leaf : leaves) {
        CertificateCheck check = counted;
        BoundAt(matrix, residual, leaf.prices, leaf.decisions, limits, check);
        if (tree.worstLeaf < 0 || check.gainBound > tree.worstGainBound) {
            tree.worstLeaf = static_cast<int>(tree.leaves.size());
            tree.worstGainBound = check.gainBound;
        }
        tree.leavesConfirmed += check.verdict == CertificateCheck::Verdict::Confirmed ? 1 : 0;
        tree.searchComplete = tree.searchComplete && check.searchComplete;
        tree.nodes += check.nodes;
        tree.seconds += check.seconds;
        tree.leaves.push_back(std::move(check));
    }
    tree.verdict = tree.covered && tree.leavesConfirmed == static_cast<int>(leaves.size())
                       ? TreeCheck::Verdict::Confirmed
                       : TreeCheck::Verdict::NotConfirmed;
    return tree;
}

}  // namespace cellform::certify
