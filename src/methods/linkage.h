#pragma once
// Hierarchical clustering of machines by their similarity (McAuley 1972): the similarity of two
// machines is Jaccard's coefficient, the parts using both over the parts using either (0 when no part
// uses either). Every machine starts as a cluster of its own; the two most similar clusters merge,
// again and again. The similarity of two clusters is that of their most similar pair of machines
// (single linkage), the mean over all their pairs (average linkage) or that of their least similar
// pair (complete linkage). Among equally similar pairs of clusters the pair whose first cluster comes
// first merges (clusters are ordered by their first machine). The merges take a time of the order of
// n^3 for n machines.
#include <atomic>
#include <vector>

#include "model/bit_matrix.h"

namespace cellform::methods {

enum class Linkage { Single, Average, Complete };

// Jaccard's similarity of machines a and b (numbers from 1).
double MachineSimilarity(const BitMatrix& matrix, int a, int b);

struct Merge {
    double similarity = 0;  // the similarity of the two clusters merged
};

// The clusters after each merge: levels[0] every machine alone, levels[t] after t merges (one
// cluster at the end). Each cluster lists its machines ascending; clusters ordered by first machine.
struct Dendrogram {
    std::vector<std::vector<std::vector<int>>> levels;
    std::vector<Merge> merges;  // merges[t] makes levels[t + 1]
};

// Once `cancel` (when given) is set the merging stops: the tree so far, with fewer levels.
Dendrogram ClusterMachines(const BitMatrix& matrix, Linkage linkage,
                           const std::atomic<bool>* cancel = nullptr);

}  // namespace cellform::methods
