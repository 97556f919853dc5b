#pragma once
// Matrices for the optimiser's tests: random ones, standard ones, and their bit form.
#include <string>
#include <vector>

#include "io/matrix_file.h"
#include "model/bit_matrix.h"
#include "optimize/optimize.h"
#include "optimize/random.h"
#include "test_support.h"

namespace cellform::testing {

inline MatrixData ReadInstance(const std::string& file) {
    return ReadMatrixFile(StandardInstance(file));
}

inline MatrixData RandomMatrix(int machines, int parts, double density, std::uint64_t seed) {
    optimize::Rng rng(seed);
    MatrixData m{machines, parts, BitMatrix(machines, parts)};
    for (int p = 1; p <= parts; ++p)
        for (int machine = 1; machine <= machines; ++machine)
            m.bits.Set(machine, p, rng.Unit() < density);
    return m;
}

inline BitMatrix Bits(const MatrixData& data) {
    return data.bits;
}

// A run bounded by iterations only, so that it gives the same result every time.
inline optimize::OptimizeOptions Bounded(long long iterations, int threads, std::uint64_t seed = 1) {
    optimize::OptimizeOptions o;
    o.timeLimitSeconds = 0;
    o.maxIterations = iterations;
    o.threads = threads;
    o.seed = seed;
    return o;
}

}  // namespace cellform::testing
