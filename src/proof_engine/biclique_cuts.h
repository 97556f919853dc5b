#pragma once
// The inequalities that make the pairs y(i, j) of a solution a union of bicliques (cells): for
// machines i != i2 and parts j != j2,
//     y(i, j) + y(i2, j) + y(i2, j2) - y(i, j2) <= 2,
// that is, when machine i shares a cell with part j, part j with machine i2 and machine i2 with
// part j2, then machine i shares a cell with part j2. There are about machines^2 * parts^2 of them,
// far too many to write out, so the proof adds the violated ones as it meets them.
#include <vector>

#include "proof_engine/pair_space.h"
#include "proof_engine/work_limits.h"

namespace cellform::proof_engine {

struct BicliqueCut {
    int machine = 0;       // i
    int otherMachine = 0;  // i2
    int part = 0;          // j: shared by i and i2
    int otherPart = 0;     // j2: with i2, so also with i
    double violation = 0;  // left side minus 2 at the point it was found for
};

// The most violated inequalities at the point y (one per machine pair and part j2, with its most
// violated j), at most maxCuts of them, most violated first; only those violated by more than
// minViolation. Costs machines^2 * parts. Once the limits are reached, the most violated of those
// found so far.
std::vector<BicliqueCut> FindViolatedBicliqueCuts(const PairSpace& space, const double* y,
                                                  double minViolation, int maxCuts,
                                                  const WorkLimits& limits = {});

}  // namespace cellform::proof_engine
