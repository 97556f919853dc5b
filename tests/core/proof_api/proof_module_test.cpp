// The proof module seen through its C contract: a grouping crosses it and comes back as it was, and a
// proof run in the module gives what the engine gives when linked in, the engine's refusals, its
// cancellation and its progress included.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "optimize_support.h"
#include "proof_api/contract_grouping.h"
#include "proof_api/proof_module.h"
#include "proof_engine/prove.h"

namespace cellform {
namespace {

TEST(ContractGrouping, EveryGroupingCrossesAsItWas) {
    const Grouping cases[] = {
        {{{2, 1}, {4, 3}}, {{1, 2}, {3, 4}}},  // members in their own order, not sorted
        {{{1}, {}, {2, 3}}, {{2}, {1}, {}}},   // residual cells of either side
        {{{1, 2}}, {{1}, {2}}},                // unequally many sides, as a faulty grouping has
        {{}, {}},                              // no cell at all
    };
    for (const Grouping& grouping : cases) {
        proof::FlatGrouping flat = proof::FlatGrouping::Of(grouping);
        EXPECT_EQ(proof::GroupingOf(flat.View()), grouping);
    }
}

Grouping WholeMatrixCell(const BitMatrix& matrix) {
    Grouping g{{{}}, {{}}};
    for (int i = 1; i <= matrix.Machines(); ++i)
        g.cells[0].push_back(i);
    for (int j = 1; j <= matrix.Parts(); ++j)
        g.families[0].push_back(j);
    return g;
}

TEST(ProofModule, GivesWhatTheEngineGives) {
    for (const char* name : {"5x7_King_Nakornchai(1982)[Figure-1a].txt", "10x10_Mosier_Taube(1985a).txt"}) {
        SCOPED_TRACE(name);
        const BitMatrix matrix = testing::Bits(testing::ReadInstance(name));
        for (bool residual : {false, true}) {
            proof::ProveOptions options;
            options.residual = residual;
            int progressCalls = 0;
            options.onProgress = [&progressCalls](const proof::ProveProgress&) { ++progressCalls; };
            const proof::ProveResult linked = proof_engine::Prove(matrix, WholeMatrixCell(matrix), options);
            const proof::ProveResult loaded = proof::ProveInModule(matrix, WholeMatrixCell(matrix), options);
            EXPECT_EQ(loaded.status, linked.status);
            EXPECT_EQ(loaded.improved, linked.improved);
            EXPECT_EQ(loaded.cancelled, linked.cancelled);
            EXPECT_EQ(loaded.best, linked.best);
            EXPECT_EQ(loaded.ratio.num, linked.ratio.num);
            EXPECT_EQ(loaded.ratio.den, linked.ratio.den);
            EXPECT_EQ(loaded.efficacy, linked.efficacy);
            EXPECT_EQ(loaded.upperBound, linked.upperBound);
            EXPECT_EQ(loaded.gap, linked.gap);
            EXPECT_EQ(loaded.nodes, linked.nodes);
            EXPECT_EQ(loaded.cuts, linked.cuts);
            EXPECT_EQ(loaded.steps, linked.steps);
            // Both runs told their progress through the same callback.
            EXPECT_GT(progressCalls, 0);
        }
    }
}

TEST(ProofModule, KeepsTheEnginesRefusalsAndCancel) {
    const BitMatrix matrix = testing::Bits(testing::RandomMatrix(3, 3, 0.5, 3));
    const Grouping missingPart{{{1, 2, 3}}, {{1, 2}}};
    EXPECT_THROW(proof::ProveInModule(matrix, missingPart, {}), std::invalid_argument);

    const BitMatrix large =
        testing::Bits(testing::ReadInstance("24x40_Chandrasekharan_Rajagopalan(1989)[Dataset-6].txt"));
    const std::atomic<bool> cancel{true};
    proof::ProveOptions options;
    options.cancel = &cancel;
    const proof::ProveResult result = proof::ProveInModule(large, WholeMatrixCell(large), options);
    EXPECT_EQ(result.status, proof::ProofStatus::Bounded);
    EXPECT_TRUE(result.cancelled);
}

}  // namespace
}  // namespace cellform
