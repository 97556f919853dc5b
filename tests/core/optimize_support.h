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
    MatrixData m{machines, parts, std::vector<std::uint8_t>(static_cast<std::size_t>(machines) * parts, 0)};
    for (auto& entry : m.entries)
        entry = rng.Unit() < density ? 1 : 0;
    return m;
}

inline BitMatrix Bits(const MatrixData& data) {
    BitMatrix bits(data.machines, data.parts);
    for (int p = 1; p <= data.parts; ++p)
        for (int m = 1; m <= data.machines; ++m)
            if (data.At(m, p)) bits.Set(m, p, true);
    return bits;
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
