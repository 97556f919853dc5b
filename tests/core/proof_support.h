#pragma once
// Groupings for the proof's tests: every grouping of a tiny matrix written out, simple valid ones,
// and their cells as columns of the partitioning relaxation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "model/bit_matrix.h"
#include "model/grouping.h"
#include "model/ratio.h"
#include "optimize/random.h"
#include "proof_engine/cell_pricing.h"
#include "proof_engine/grouping_of_cells.h"

namespace cellform::testing {

// Every grouping written out plainly: each machine (0 .. m-1) and part (m .. m+n-1) gets a block
// label, labels in order of first use (restricted growth strings: a set partition of machines and
// parts together). Without residual cells every block needs a machine and a part. Calls
// visit(labels, blocks) for each.
template <class Visit>
void ForEachLabelling(int m, int n, bool residual, Visit visit) {
    const int count = m + n;
    std::vector<int> label(static_cast<std::size_t>(count), 0);
    for (;;) {
        const int blocks = *std::max_element(label.begin(), label.end()) + 1;
        bool allowed = true;
        if (!residual) {
            for (int b = 0; b < blocks && allowed; ++b) {
                bool machine = false;
                bool part = false;
                for (int x = 0; x < count; ++x)
                    if (label[static_cast<std::size_t>(x)] == b) (x < m ? machine : part) = true;
                allowed = machine && part;
            }
        }
        if (allowed) visit(label, blocks);
        // The next restricted growth string.
        int x = count - 1;
        for (; x > 0; --x) {
            const int limit = *std::max_element(label.begin(), label.begin() + x) + 1;
            if (label[static_cast<std::size_t>(x)] < limit) {
                ++label[static_cast<std::size_t>(x)];
                std::fill(label.begin() + x + 1, label.end(), 0);
                break;
            }
        }
        if (x == 0) return;
    }
}

// Every grouping of the matrix (see ForEachLabelling): calls visit(ones inside, voids) for each.
template <class Visit>
void ForEachGrouping(const BitMatrix& matrix, bool residual, Visit visit) {
    const int m = matrix.Machines();
    const int n = matrix.Parts();
    ForEachLabelling(m, n, residual, [&](const std::vector<int>& label, int) {
        std::int64_t inside = 0;
        std::int64_t voids = 0;
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j)
                if (label[static_cast<std::size_t>(i)] == label[static_cast<std::size_t>(m + j)])
                    (matrix.Get(i + 1, j + 1) ? inside : voids) += 1;
        visit(inside, voids);
    });
}

// Every cell of a matrix of `machines` x `parts` written out: each non-empty set of machines with each
// non-empty set of parts (numbers from 0). Calls visit(cell) for each.
template <class Visit>
void ForEachCell(int machines, int parts, Visit visit) {
    for (int ms = 1; ms < (1 << machines); ++ms)
        for (int ps = 1; ps < (1 << parts); ++ps) {
            proof_engine::CellColumn cell;
            for (int i = 0; i < machines; ++i)
                if (ms >> i & 1) cell.machines.push_back(i);
            for (int j = 0; j < parts; ++j)
                if (ps >> j & 1) cell.parts.push_back(j);
            visit(cell);
        }
}

// Checks a complete exact pricing against `best`, the highest reduced value of the cells it may
// find, written out: it bounds that value, and where a cell pays (above the floor) the last cell it
// found is one of that value; where none pays it found none.
inline void ExpectFindsTheBest(const proof_engine::CellPricing& pricing,
                               const proof_engine::CellPrices& prices,
                               const proof_engine::ExactPricing& exact, double best, double floor) {
    ASSERT_TRUE(exact.complete);
    EXPECT_GE(exact.best + 1e-9, best);
    if (best > floor) {
        ASSERT_FALSE(exact.found.empty());
        EXPECT_NEAR(exact.best, best, 1e-9);
        EXPECT_NEAR(pricing.ReducedValue(exact.found.back(), prices), best, 1e-9);
    } else {
        EXPECT_TRUE(exact.found.empty());
    }
}

inline Ratio ExhaustiveOptimum(const BitMatrix& matrix, bool residual) {
    const std::int64_t ones = matrix.CountOnes();
    Ratio best{-1, 1};
    ForEachGrouping(matrix, residual, [&](std::int64_t inside, std::int64_t voids) {
        const Ratio r = Ratio::Of(inside, ones + voids);
        if (best < r) best = r;
    });
    return best;
}

// One cell with every machine and part: valid in both variants.
inline Grouping OneCell(const BitMatrix& matrix) {
    Grouping g{{std::vector<int>(static_cast<std::size_t>(matrix.Machines()))},
               {std::vector<int>(static_cast<std::size_t>(matrix.Parts()))}};
    std::iota(g.cells[0].begin(), g.cells[0].end(), 1);
    std::iota(g.families[0].begin(), g.families[0].end(), 1);
    return g;
}

// A random grouping with every cell holding a machine and a part.
inline Grouping RandomGrouping(const BitMatrix& matrix, optimize::Rng& rng) {
    const int k = 1 + rng.Below(std::min(matrix.Machines(), matrix.Parts()));
    Grouping g;
    g.cells.resize(static_cast<std::size_t>(k));
    g.families.resize(static_cast<std::size_t>(k));
    for (int i = 1; i <= matrix.Machines(); ++i)
        g.cells[static_cast<std::size_t>(i <= k ? i - 1 : rng.Below(k))].push_back(i);
    for (int j = 1; j <= matrix.Parts(); ++j)
        g.families[static_cast<std::size_t>(j <= k ? j - 1 : rng.Below(k))].push_back(j);
    return g;
}

}  // namespace cellform::testing
