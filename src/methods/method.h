#pragma once
// The textbook methods of cell formation side by side, each giving a grouping of a matrix:
//   roc  rank order clustering (methods/rank_order.h), then the diagonal blocks
//   dca  direct clustering (methods/direct_clustering.h), then the diagonal blocks
//   bea  the bond energy algorithm (methods/bond_energy_order.h), then the diagonal blocks
//   slc, alc, clc  single, average and complete linkage of machines (methods/linkage.h), the parts
//        then going to the cell where most of their operations are (methods/part_assignment.h)
// The array methods' order is cut into diagonal blocks (methods/diagonal_blocks.h): `cells` of
// them, or when cells is 0 the number with the highest efficacy. Bond energy orders rows and columns
// each on its own, so its parts are cut both in the order found and reversed (the same bond energy),
// and the better cut is kept. The linkage methods stop at `cells`
// clusters, or where the next merge would join clusters less similar than `threshold`, or, with
// neither, at the level of the tree whose grouping has the highest efficacy.
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "methods/matrix_order.h"
#include "model/bit_matrix.h"
#include "model/grouping.h"

namespace cellform::methods {

enum class Method { RankOrder, DirectClustering, BondEnergy, SingleLinkage, AverageLinkage, CompleteLinkage };

inline constexpr Method kMethods[] = {Method::RankOrder,      Method::DirectClustering,
                                      Method::BondEnergy,     Method::SingleLinkage,
                                      Method::AverageLinkage, Method::CompleteLinkage};

// The most machines and the most parts a method takes: the bond energy placements and the merges
// take a time of the order of the cube of a side.
inline constexpr int kMaxMethodSide = 1000;

const char* MethodName(Method method);   // "roc", "dca", "bea", "slc", "alc", "clc"
const char* MethodTitle(Method method);  // "rank order clustering", ...
std::optional<Method> MethodFromName(const std::string& name);
// The array methods cut an order into blocks; the linkage methods cluster machines.
bool CutsBlocks(Method method);

struct MethodOptions {
    int cells = 0;                              // 0: chosen by the method
    std::optional<double> threshold;            // linkage methods only: the least similarity merged
    const std::atomic<bool>* cancel = nullptr;  // when set, the method stops (read in its long loops)
};

struct MethodResult {
    Grouping grouping;
    MatrixOrder order;     // the order the method reached (for the linkage methods, the grouping's own)
    int iterations = 0;    // rankings (roc) or passes (dca); 0 for the others
    bool everyCut = true;  // the diagonal blocks tried every cut point (methods/diagonal_blocks.h)
    bool stopped = false;  // the cancel flag ended the method: no grouping or order
};

// Preconditions: the matrix has 1..kMaxMethodSide machines and parts; cells is 0 or from 1 to the
// machines (linkage) or to the smaller side (array methods); threshold, if given, in [0, 1]. A
// method stopped by the cancel flag gives an empty result marked `stopped`.
MethodResult RunMethod(const BitMatrix& matrix, Method method, const MethodOptions& options);

}  // namespace cellform::methods
