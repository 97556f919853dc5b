/*
 * Builds a tree of machine clusters by repeatedly joining the two most similar ones. Columns packs
 * each machine's parts into bits, Jaccard compares two such columns, and ClusterMachines starts
 * from those similarities with one cluster per machine. After a join it updates the similarities
 * from the old ones instead of going back to the matrix. It records the similarity of each join
 * and the whole partition after it, so there is one more level than there are merges.
 */
#include "methods/linkage.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "methods/cancel_flag.h"

namespace cellform::methods {

namespace {

// Each machine's column as bits over the parts.
std::vector<std::vector<std::uint64_t>> Columns(const BitMatrix& matrix) {
    const auto words = static_cast<std::size_t>((matrix.Parts() + 63) / 64);
    std::vector<std::vector<std::uint64_t>> columns(static_cast<std::size_t>(matrix.Machines()),
                                                    std::vector<std::uint64_t>(words, 0));
    for (int p = 1; p <= matrix.Parts(); ++p)
        for (int m = 1; m <= matrix.Machines(); ++m)
            if (matrix.Get(m, p))
                columns[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(p - 1) >> 6] |=
                    std::uint64_t{1} << ((p - 1) & 63);
    return columns;
}

// Shared parts over parts used by either machine: bits 0111 and 0110 share 2 of 3, giving 0.667.
// Two machines without parts get 0 rather than a division by zero. Both columns must have the same
// number of words.
double Jaccard(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
    int both = 0, either = 0;
    for (std::size_t w = 0; w < a.size(); ++w) {
        both += std::popcount(a[w] & b[w]);
        either += std::popcount(a[w] | b[w]);
    }
    return either > 0 ? static_cast<double>(both) / either : 0.0;
}

}  // namespace

// Machines are numbered from 1. All columns are rebuilt on each call, so comparing many pairs this
// way is costly.
double MachineSimilarity(const BitMatrix& matrix, int a, int b) {
    const auto columns = Columns(matrix);
    return Jaccard(columns[static_cast<std::size_t>(a - 1)], columns[static_cast<std::size_t>(b - 1)]);
}

Dendrogram ClusterMachines(const BitMatrix& matrix, Linkage linkage, const std::atomic<bool>* cancel) {
    const auto n = static_cast<std::size_t>(matrix.Machines());
    const auto columns = Columns(matrix);
    // sim[a][b]: the similarity of clusters a and b, kept for the live clusters by the update rule
    // of each linkage (Lance and Williams); the cluster of a merge takes the lower index.
    std::vector<std::vector<double>> sim(n, std::vector<double>(n, 0.0));
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b)
            sim[a][b] = sim[b][a] = Jaccard(columns[a], columns[b]);
    std::vector<std::vector<int>> members(n);
    for (std::size_t a = 0; a < n; ++a)
        members[a] = {static_cast<int>(a) + 1};
    std::vector<bool> live(n, true);

    Dendrogram tree;
    // Copies the live clusters as the next level, so later joins do not alter the levels already
    // stored.
    const auto snapshot = [&] {
        std::vector<std::vector<int>> level;
        for (std::size_t a = 0; a < n; ++a)
            if (live[a]) level.push_back(members[a]);
        std::sort(level.begin(), level.end());
        tree.levels.push_back(std::move(level));
    };
    snapshot();
    // Written as merges + 1 < n so that n = 0 does not wrap around. A cancelled run returns the
    // levels reached so far, which still match the merges.
    for (std::size_t merges = 0; merges + 1 < n && !Cancelled(cancel); ++merges) {
        // Clusters keep the index of their first machine (the lower index survives a merge), so the
        // first best pair in index order is the one whose first cluster comes first.
        double best = -1;
        std::size_t ba = 0, bb = 0;
        for (std::size_t a = 0; a < n; ++a) {
            if (!live[a]) continue;
            // Starting below 0 lets pairs of similarity 0 join too, so an uncancelled run ends in
            // a single cluster. Entries of absorbed clusters stay in sim but are skipped through
            // live.
            for (std::size_t b = a + 1; b < n; ++b)
                if (live[b] && sim[a][b] > best) {
                    best = sim[a][b];
                    ba = a;
                    bb = b;
                }
        }
        // Sizes are taken before the members are joined, since the average weights each old
        // cluster by its own count.
        const double sizeA = static_cast<double>(members[ba].size());
        const double sizeB = static_cast<double>(members[bb].size());
        for (std::size_t c = 0; c < n; ++c) {
            if (!live[c] || c == ba || c == bb) continue;
            double s = 0;
            switch (linkage) {
                case Linkage::Single:
                    s = std::max(sim[ba][c], sim[bb][c]);
                    break;
                case Linkage::Complete:
                    s = std::min(sim[ba][c], sim[bb][c]);
                    break;
                case Linkage::Average:
                    // With sizes 2 and 1 and similarities 0.5 and 0.2 to c, the new one is (1.0 +
                    // 0.2) / 3 = 0.4, the mean over all machine pairs.
                    s = (sizeA * sim[ba][c] + sizeB * sim[bb][c]) / (sizeA + sizeB);
                    break;
            }
            // Both halves are set because later rounds read sim with either index first. Each c
            // changes just its own entry, so updating in place is sound.
            sim[ba][c] = sim[c][ba] = s;
        }
        members[ba].insert(members[ba].end(), members[bb].begin(), members[bb].end());
        std::sort(members[ba].begin(), members[ba].end());
        members[bb].clear();
        live[bb] = false;
        tree.merges.push_back({best});
        snapshot();
    }
    return tree;
}

}  // namespace cellform::methods
