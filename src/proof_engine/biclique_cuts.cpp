#include "proof_engine/biclique_cuts.h"

#include <algorithm>

namespace cellform::proof_engine {

std::vector<BicliqueCut> FindViolatedBicliqueCuts(const PairSpace& space, const double* y,
                                                  double minViolation, int maxCuts,
                                                  const WorkLimits& limits) {
    // The maxCuts most violated so far, as a heap with the least violated on top: a large relaxation
    // violates millions of inequalities, far too many to keep and sort.
    std::vector<BicliqueCut> found;
    if (maxCuts <= 0) return found;
    const auto moreViolated = [](const BicliqueCut& a, const BicliqueCut& b) {
        return a.violation > b.violation;
    };
    const auto keep = [&](const BicliqueCut& cut) {
        if (static_cast<int>(found.size()) == maxCuts) {
            if (!(cut.violation > found.front().violation)) return;
            std::pop_heap(found.begin(), found.end(), moreViolated);
            found.back() = cut;
        } else {
            found.push_back(cut);
        }
        std::push_heap(found.begin(), found.end(), moreViolated);
    };
    const int parts = space.parts;
    for (int i = 0; i < space.machines && !limits.Reached(); ++i) {
        const double* yi = y + static_cast<std::size_t>(space.Column(i, 0));
        for (int i2 = 0; i2 < space.machines; ++i2) {
            if (i2 == i) continue;
            const double* yi2 = y + static_cast<std::size_t>(space.Column(i2, 0));
            // The two parts j with the largest y(i, j) + y(i2, j): the best j for every j2 is the
            // first unless it is j2 itself.
            int best = -1;
            int second = -1;
            double bestSum = -1.0;
            double secondSum = -1.0;
            for (int j = 0; j < parts; ++j) {
                const double sum = yi[j] + yi2[j];
                if (sum > bestSum) {
                    second = best;
                    secondSum = bestSum;
                    best = j;
                    bestSum = sum;
                } else if (sum > secondSum) {
                    second = j;
                    secondSum = sum;
                }
            }
            // Nothing can be violated unless y(i, j) + y(i2, j) + 1 > 2.
            if (bestSum <= 1.0 + minViolation) continue;
            for (int j2 = 0; j2 < parts; ++j2) {
                const double gain = yi2[j2] - yi[j2];
                if (gain <= minViolation) continue;
                const int j = j2 == best ? second : best;
                if (j < 0) continue;
                const double violation = yi[j] + yi2[j] + gain - 2.0;
                if (violation > minViolation) keep({i, i2, j, j2, violation});
            }
        }
    }
    std::sort_heap(found.begin(), found.end(), moreViolated);
    return found;
}

}  // namespace cellform::proof_engine
