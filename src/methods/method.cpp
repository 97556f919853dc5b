/*
 * Runs one of six grouping methods and returns its grouping with a matching order. RunMethod
 * splits them in two: the array methods first find an order and then cut it into blocks, while the
 * linkage methods first build a merge tree, pick one level of it and derive the order from the
 * grouping. The cancel flag is read again after each long step, because a helper that stops early
 * hands back partial work that must not pass for a result.
 */
#include "methods/method.h"

#include <algorithm>

#include "methods/bond_energy_order.h"
#include "methods/cancel_flag.h"
#include "methods/diagonal_blocks.h"
#include "methods/direct_clustering.h"
#include "methods/linkage.h"
#include "methods/part_assignment.h"
#include "methods/rank_order.h"
#include "model/grouping_measures.h"

namespace cellform::methods {

namespace {

// The linkage methods' grouping: the tree cut at `cells` clusters, at the threshold, or at the level
// with the highest efficacy (the fewest clusters among equals); nothing once the cancel flag is set.
std::optional<Grouping> LinkageGrouping(const BitMatrix& matrix, Linkage linkage,
                                        const MethodOptions& options) {
    // The flag has to be checked before the tree is indexed: a cancelled tree has fewer levels, so
    // the level for a requested cell count may not exist.
    const Dendrogram tree = ClusterMachines(matrix, linkage, options.cancel);
    if (Cancelled(options.cancel)) return std::nullopt;
    const std::size_t machines = tree.levels.front().size();
    // Each merge removes one cluster, so levels[t] holds machines - t of them: with 5 machines and
    // 2 cells asked for, levels[3] is taken. More cells than machines would wrap the unsigned
    // subtraction. A cell count takes precedence over a threshold.
    if (options.cells > 0)
        return AssignParts(matrix, tree.levels[machines - static_cast<std::size_t>(options.cells)]);
    if (options.threshold) {
        std::size_t level = 0;
        // Stops at the first merge below the threshold, even if a later one were above it. With
        // merges at 0.8, 0.5 and 0.2 and a threshold of 0.5 the level is 2, since equality still
        // merges.
        while (level < tree.merges.size() && tree.merges[level].similarity >= *options.threshold)
            ++level;
        return AssignParts(matrix, tree.levels[level]);
    }
    Grouping best;
    // Starting below zero lets a level of efficacy 0 still replace the empty grouping.
    double bestEfficacy = -1;
    // Goes from the last level, with the fewest clusters, back to the machines alone; together
    // with the strict comparison below this keeps the fewest clusters among equals.
    for (std::size_t level = tree.levels.size(); level-- > 0;) {
        if (Cancelled(options.cancel)) return std::nullopt;
        Grouping g = AssignParts(matrix, tree.levels[level]);
        const double efficacy = MeasureGrouping(matrix, g).efficacyPercent;
        if (efficacy > bestEfficacy) {
            bestEfficacy = efficacy;
            best = std::move(g);
        }
    }
    return best;
}

// Joins the cells, and likewise the families, in index order, so that each family's parts follow
// one another in the same sequence as the cells they belong to.
MatrixOrder OrderOf(const Grouping& grouping) {
    MatrixOrder order;
    for (const auto& cell : grouping.cells)
        order.machines.insert(order.machines.end(), cell.begin(), cell.end());
    for (const auto& family : grouping.families)
        order.parts.insert(order.parts.end(), family.begin(), family.end());
    return order;
}

}  // namespace

const char* MethodName(Method method) {
    switch (method) {
        case Method::RankOrder:
            return "roc";
        case Method::DirectClustering:
            return "dca";
        case Method::BondEnergy:
            return "bea";
        case Method::SingleLinkage:
            return "slc";
        case Method::AverageLinkage:
            return "alc";
        case Method::CompleteLinkage:
            return "clc";
    }
    return "";
}

const char* MethodTitle(Method method) {
    switch (method) {
        case Method::RankOrder:
            return "rank order clustering";
        case Method::DirectClustering:
            return "direct clustering";
        case Method::BondEnergy:
            return "bond energy";
        case Method::SingleLinkage:
            return "single linkage";
        case Method::AverageLinkage:
            return "average linkage";
        case Method::CompleteLinkage:
            return "complete linkage";
    }
    return "";
}

// Compares with MethodName itself, so the names read and the names written cannot drift apart. The
// match is exact, including case.
std::optional<Method> MethodFromName(const std::string& name) {
    for (Method m : kMethods)
        if (name == MethodName(m)) return m;
    return std::nullopt;
}

bool CutsBlocks(Method method) {
    return method == Method::RankOrder || method == Method::DirectClustering || method == Method::BondEnergy;
}

MethodResult RunMethod(const BitMatrix& matrix, Method method, const MethodOptions& options) {
    MethodResult result;
    // Builds a fresh result instead of marking the current one, so no half-finished order or
    // iteration count leaves with the stopped flag.
    const auto stopped = [] {
        MethodResult none;
        none.stopped = true;
        return none;
    };
    if (Cancelled(options.cancel)) return stopped();
    if (CutsBlocks(method)) {
        switch (method) {
            case Method::RankOrder: {
                RankOrderResult r = RankOrderClustering(matrix);
                result.order = std::move(r.order);
                result.iterations = r.iterations;
                break;
            }
            case Method::DirectClustering: {
                DirectClusteringResult r = DirectClustering(matrix);
                result.order = std::move(r.order);
                result.iterations = r.iterations;
                break;
            }
            // CutsBlocks lets only three methods in here, so this case is bond energy; its
            // iterations stay 0.
            default:
                result.order = BondEnergyOrder(matrix, options.cancel);
                break;
        }
        // The rank order and direct clustering calls are not given the flag, so a cancel raised
        // while they run is first noticed here.
        if (Cancelled(options.cancel)) return stopped();
        DiagonalCut cut = CutDiagonalBlocks(matrix, result.order, options.cells, options.cancel);
        if (method == Method::BondEnergy) {
            // The rows and the columns are placed each on its own, and an order reversed has the same
            // bond energy, so the blocks may as well run from the top right: the parts reversed are
            // cut too, and the better cut kept.
            MatrixOrder reversed = result.order;
            std::reverse(reversed.parts.begin(), reversed.parts.end());
            DiagonalCut other = CutDiagonalBlocks(matrix, reversed, options.cells, options.cancel);
            // Strictly greater, so on a tie the order as found stays. The order must be replaced
            // along with the cut, or the blocks would no longer lie on the diagonal of the order
            // returned.
            if (MeasureGrouping(matrix, other.grouping).efficacyPercent >
                MeasureGrouping(matrix, cut.grouping).efficacyPercent) {
                cut = std::move(other);
                result.order = std::move(reversed);
            }
        }
        if (Cancelled(options.cancel)) return stopped();
        result.grouping = std::move(cut.grouping);
        result.everyCut = cut.everyCut;
        return result;
    }
    const Linkage linkage = method == Method::SingleLinkage    ? Linkage::Single
                            : method == Method::AverageLinkage ? Linkage::Average
                                                               : Linkage::Complete;
    std::optional<Grouping> grouping = LinkageGrouping(matrix, linkage, options);
    if (!grouping) return stopped();
    result.grouping = std::move(*grouping);
    // Reads the grouping from the result because the optional has just been moved from.
    result.order = OrderOf(result.grouping);
    return result;
}

}  // namespace cellform::methods
