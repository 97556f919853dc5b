// The feasibility check never calls a constraint set impossible unless it has proven it: sets that a
// known grouping keeps are found (and kept by the optimiser), a search that ends early says so as a
// kind of its own naming only the constraints the set has, and the run's time limit and cancel flag
// reach the check; an apart clique starts without cubic work.
#include <gtest/gtest.h>

#include <atomic>

#include "optimize/constraints/feasibility.h"
#include "optimize/constraints/validity.h"
#include "optimize/optimize.h"
#include "optimize_support.h"
#include "planted_constraints.h"
#include "session/constraint_text.h"

namespace cellform::optimize {
namespace {

using testing::Bits;
using testing::Bounded;
using testing::MycielskiApart;
using testing::PlantedChains;
using testing::RandomMatrix;

struct Planted {
    int cells, size, least, most;
};
void PrintTo(const Planted& p, std::ostream* os) {
    *os << p.cells << "x" << p.size << " chains " << p.least << ".." << p.most;
}

// Exactly K cells of exactly S machines on 240 machines, the cells cut into chains of together pairs:
// the shapes that the check used to give up on and then call impossible.
const Planted kPlanted[] = {
    {6, 40, 1, 12}, {6, 40, 3, 15}, {6, 40, 5, 20},  {8, 30, 2, 12},
    {8, 30, 4, 15}, {10, 24, 2, 9}, {12, 20, 3, 10}, {12, 20, 4, 12},
};

class PlantedSets : public ::testing::TestWithParam<Planted> {};

// Within the steps a run without a time limit has, each set is found feasible or left undecided,
// never refused; the optimiser's result keeps it.
TEST_P(PlantedSets, AreNeverCalledImpossible) {
    const Planted& p = GetParam();
    const BitMatrix bits = Bits(RandomMatrix(240, 240, 0.05, 3));
    int found = 0;
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        const Constraints c = PlantedChains(p.cells, p.size, p.least, p.most, seed);
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Feasibility f = CheckFeasible(c, 240, 240);
        EXPECT_FALSE(f.Impossible()) << session::FeasibilityText(f);
        if (!f.Ok()) continue;
        ++found;
        OptimizeOptions o = Bounded(2, 1);
        o.constraints = c;
        const OptimizeResult r = Optimize(bits, o);
        ASSERT_TRUE(r.feasibility.Ok()) << session::FeasibilityText(r.feasibility);
        EXPECT_TRUE(IsValidUnder(bits, c, r.best));
    }
    EXPECT_GE(found, 4);
}

INSTANTIATE_TEST_SUITE_P(Feasibility, PlantedSets, ::testing::ValuesIn(kPlanted), [](const auto& info) {
    const Planted& p = info.param;
    return std::to_string(p.cells) + "_cells_of_" + std::to_string(p.size) + "_chains_" +
           std::to_string(p.least) + "_to_" + std::to_string(p.most);
});

// ---- A search that ends before it can tell ----

struct EarlyEnd {
    const char* name;
    Constraints constraints;
    std::int64_t steps;
    bool cancelled;
    const char* message;
};
void PrintTo(const EarlyEnd& c, std::ostream* os) {
    *os << c.name;
}

Constraints MycielskiInFiveCells() {
    Constraints c;
    c.minCells = c.maxCells = 5;
    c.machinesApart = MycielskiApart(6);
    return c;
}

const EarlyEnd kEarlyEnds[] = {
    {"planted_chains_out_of_steps", PlantedChains(6, 40, 3, 15, 1), 10, false,
     "no grouping of the machines into 6 cells that keeps their together pairs and size limits was found "
     "within 10 search steps, and none is proven impossible either"},
    {"apart_pairs_out_of_steps", MycielskiInFiveCells(), 100000, false,
     "no grouping of the machines into 5 cells that keeps their apart pairs was found within 100000 search "
     "steps, and none is proven impossible either"},
    {"apart_pairs_cancelled", MycielskiInFiveCells(), kPackingSteps, true,
     "no grouping of the machines into 5 cells that keeps their apart pairs was found before the run "
     "stopped, and none is proven impossible either"},
};

class EndedEarly : public ::testing::TestWithParam<EarlyEnd> {};

TEST_P(EndedEarly, IsUndecidedNotImpossible) {
    const EarlyEnd& c = GetParam();
    std::atomic<bool> cancel{c.cancelled};
    StopCheck stop;
    stop.cancel = &cancel;
    const Feasibility f = CompileConstraints(c.constraints, 240, 240, c.steps, &stop).feasibility;
    EXPECT_EQ(f.issue, ConstraintIssue::Undecided);
    EXPECT_FALSE(f.Impossible());
    EXPECT_EQ(session::FeasibilityText(f), c.message);
}

INSTANTIATE_TEST_SUITE_P(Feasibility, EndedEarly, ::testing::ValuesIn(kEarlyEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// The cancel flag reaches the packing of a run without a time limit (whose steps would otherwise
// take long): nothing runs, and the result says the run stopped.
TEST(FeasibilityStop, CancelReachesTheStartOfARun) {
    std::atomic<bool> cancel{true};
    OptimizeOptions o = Bounded(10, 1);
    o.constraints = MycielskiInFiveCells();
    o.cancel = &cancel;
    const OptimizeResult r = Optimize(Bits(RandomMatrix(60, 60, 0.1, 1)), o);
    EXPECT_EQ(r.feasibility.issue, ConstraintIssue::Undecided);
    EXPECT_TRUE(r.feasibility.fault.stopped);
    EXPECT_NE(session::FeasibilityText(r.feasibility).find("before the run stopped"), std::string::npos)
        << session::FeasibilityText(r.feasibility);
    EXPECT_EQ(r.iterations, 0);
}

// A proven refusal names only what the set has: here together pairs and sizes, no apart pairs.
TEST(FeasibilityStop, ProvenRefusalNamesOnlyTheSetsConstraints) {
    Constraints c;
    c.minCells = c.maxCells = 2;
    c.minMachines = c.maxMachines = 5;
    c.machinesTogether = {{1, 2}, {2, 3}, {4, 5}, {5, 6}, {7, 8}, {8, 9}, {9, 10}};
    const Feasibility f = CheckFeasible(c, 10, 12);
    EXPECT_EQ(f.issue, ConstraintIssue::NoGrouping);
    EXPECT_EQ(session::FeasibilityText(f),
              "no grouping of the machines into 2 cells keeps their together pairs and size limits");
}

// 150 machines pairwise apart (11,175 pairs): one iteration gives at least 150 cells, each keeping
// the pairs; bench_constraints times the start-up.
TEST(FeasibilityStop, ApartCliqueStartsAndIsKept) {
    const BitMatrix bits = Bits(RandomMatrix(200, 200, 0.05, 2));
    OptimizeOptions o = Bounded(1, 1);
    o.constraints = testing::ApartClique(150);
    const OptimizeResult r = Optimize(bits, o);
    ASSERT_TRUE(r.feasibility.Ok()) << session::FeasibilityText(r.feasibility);
    EXPECT_GE(r.best.cells.size(), 150u);
    EXPECT_TRUE(IsValidUnder(bits, o.constraints, r.best));
}

}  // namespace
}  // namespace cellform::optimize
