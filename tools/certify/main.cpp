// cellform-certify: the independent check of a proof by the partitioning relaxation. It runs the
// prover's relaxation at the given grouping (a proven optimum, such as `cellform-cli prove --output`
// writes) to get its prices, then checks those prices with the certificate check (CBC, no code of the
// prover's searches) and prints what the check found. Where the relaxation at the root leaves a gain
// open, it runs the prover's branch and price at the grouping instead and checks the leaves of its
// tree: their coverage of every grouping and each leaf's prices under its decisions. Exit status 0:
// confirmed; 1: not confirmed; 2: the input was refused or a step failed.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <numeric>

#include "certificate_check.h"
#include "io/matrix_file.h"
#include "io/solution_file.h"
#include "model/grouping.h"
#include "model/grouping_measures.h"
#include "proof_engine/branch_and_price.h"
#include "proof_engine/cell_pricing.h"
#include "proof_engine/column_bound.h"
#include "proof_engine/grouping_of_cells.h"

namespace {

using namespace cellform;

// Gains are whole numbers: a bound below one half leaves none above 0.
constexpr double kNoGain = 0.5;

// Turns a relative limit into an absolute deadline counted from this call, so call it as the run
// starts and not earlier. For 0 or less the deadline keeps its default, which the options describe
// as no limit.
proof_engine::WorkLimits LimitsOf(double seconds) {
    proof_engine::WorkLimits limits;
    if (seconds > 0)
        limits.deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    return limits;
}

// Reads the steady clock, as LimitsOf does, so a change of the system time during a long run
// affects neither the deadline nor the reported seconds.
double SecondsSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// The grouping's efficacy in lowest terms and its number of ones.
struct Ratio {
    std::int64_t num = 0;
    std::int64_t den = 1;
    std::int64_t ones = 0;
};

// Efficacy is the ones inside the cells over all ones plus the voids. With 10 ones, 8 of them
// inside, and 2 voids, this is 8 / 12, and the divisor 4 reduces it to 2 / 3. The reduction
// matters: num and den set the scale of gains and prices, and the check reads the prices at lowest
// terms. With 8 / 12 every gain would be 4 times as large. If no one lies inside a cell, the gcd
// is den itself and the result is 0 / 1.
Ratio RatioOf(const BitMatrix& matrix, const Grouping& grouping) {
    const GroupingMeasures measured = MeasureGrouping(matrix, grouping);
    const std::int64_t den = measured.ones + measured.voids;
    const std::int64_t g = std::gcd(measured.onesInside, den);
    return {measured.onesInside / g, den / g, measured.ones};
}

// Builds the pricing with the variant's rules alone and no pair decisions. Both prover runs take
// it from here, so the relaxation and the branch and price start from the same set of allowed
// cells.
proof_engine::CellPricing PlainPricing(const BitMatrix& matrix, bool residual) {
    return proof_engine::CellPricing(matrix,
                                     proof_engine::CellRules(matrix.Machines(), matrix.Parts(), residual));
}

// The prover's relaxation at the grouping: its outcome and how long it took.
struct Relaxation {
    proof_engine::ColumnBoundOutcome outcome;
    double seconds = 0.0;
};

// Asks the prover for a bound at the grouping's own ratio, not at a target above it, so a gain
// above 0 means a strictly better grouping. The outcome also carries the prices that the direct
// check needs.
Relaxation RunRelaxation(const BitMatrix& matrix, const Grouping& grouping, bool residual, double seconds) {
    const Ratio ratio = RatioOf(matrix, grouping);
    const auto begin = std::chrono::steady_clock::now();
    Relaxation run;
    // The pricing is built inside this call, after the clock has started, so the reported seconds
    // include it.
    run.outcome =
        proof_engine::ColumnBound(PlainPricing(matrix, residual), static_cast<double>(ratio.ones), ratio.num,
                                  ratio.den, proof_engine::CellsOfGrouping(grouping), LimitsOf(seconds));
    run.seconds = SecondsSince(begin);
    return run;
}

// The prover's branch and price at the grouping.
struct Branching {
    proof_engine::BranchAndPriceOutcome outcome;
    double seconds = 0.0;
};

// Takes the same ratio, pricing and starting cells as RunRelaxation but carries nothing over from
// that run. It also has a time limit of its own, counted from its own start.
Branching RunBranchAndPrice(const BitMatrix& matrix, const Grouping& grouping, bool residual,
                            double seconds) {
    const Ratio ratio = RatioOf(matrix, grouping);
    const auto begin = std::chrono::steady_clock::now();
    Branching run;
    run.outcome = proof_engine::BranchAndPrice(PlainPricing(matrix, residual),
                                               static_cast<double>(ratio.ones), ratio.num, ratio.den,
                                               proof_engine::CellsOfGrouping(grouping), LimitsOf(seconds));
    run.seconds = SecondsSince(begin);
    return run;
}

certify::Decision DecisionOf(const proof_engine::PairDecision& decision) {
    using From = proof_engine::PairDecision::Kind;
    using To = certify::Decision::Kind;
    // The prover and the check each have their own enum, so the kinds are matched by name and not
    // by cast. The last branch takes whatever is neither of the first two: a kind added to the
    // prover needs its own case here, or it would pass as Parts.
    const To kind = decision.kind == From::MachinePart ? To::MachinePart
                    : decision.kind == From::Machines  ? To::Machines
                                                       : To::Parts;
    return {kind, decision.first, decision.second, decision.together};
}

// Keeps the leaves in the prover's order. The check reports the worst leaf by its index in this
// list, so sorting or filtering here would change which leaf that number names.
std::vector<certify::TreeLeaf> LeavesOf(const proof_engine::BranchAndPriceOutcome& outcome) {
    std::vector<certify::TreeLeaf> leaves;
    for (const proof_engine::BranchLeaf& leaf : outcome.leaves) {
        certify::TreeLeaf tree;
        // The whole path is copied in order from the root, because the check decides from these
        // paths alone whether the leaves cover every grouping. A dropped decision would change
        // both the tree's shape and the constraints of the leaf's program.
        for (const proof_engine::PairDecision& decision : leaf.decisions)
            tree.decisions.push_back(DecisionOf(decision));
        // Both members are vectors of the same type, so swapping machine and part would still
        // compile; the order must follow RowPrices.
        tree.prices = {leaf.prices.machine, leaf.prices.part};
        leaves.push_back(std::move(tree));
    }
    return leaves;
}

// What every report of a check starts with: the matrix, the variant, the incumbent as the check
// counted it, and the prover's relaxation. `Head` gives its keys, `PrintHead` its first lines.
nlohmann::json Head(const BitMatrix& matrix, bool residual, std::int64_t ones, std::int64_t num,
                    std::int64_t den, double efficacy, const Relaxation& relaxation) {
    // The counts come from the caller's check result and not from RatioOf, so the report shows
    // what the check counted itself. Only the two relaxation keys come from the prover. Callers
    // add their own keys with update, which would replace a key of the same name.
    return {{"machines", matrix.Machines()},
            {"parts", matrix.Parts()},
            {"residual", residual},
            {"ones", ones},
            {"num", num},
            {"den", den},
            {"efficacy", efficacy},
            {"relaxation_gain_bound", relaxation.outcome.gainBound},
            {"relaxation_seconds", relaxation.seconds}};
}

void PrintHead(const BitMatrix& matrix, bool residual, std::int64_t ones, std::int64_t num, std::int64_t den,
               double efficacy) {
    // The casts are there for the format: std::int64_t is long on some platforms, while %lld
    // requires long long.
    std::printf("matrix %d x %d, %lld ones, %s\n", matrix.Machines(), matrix.Parts(),
                static_cast<long long>(ones), residual ? "residual cells allowed" : "no residual cells");
    std::printf("incumbent: %lld / %lld = %.4f %%\n", static_cast<long long>(num),
                static_cast<long long>(den), efficacy);
}

// The check of a proof that branches: branch and price's leaves, checked.
int CertifyTree(const BitMatrix& matrix, const Grouping& grouping, bool residual,
                const Relaxation& relaxation, double branchSeconds, double checkSeconds, bool json) {
    // Starts again from the root. The relaxation passed in is used only for the report, and its
    // prices play no part in the leaves' check.
    const Branching branching = RunBranchAndPrice(matrix, grouping, residual, branchSeconds);
    // A better grouping is an answer and not a failure, so this path returns 1, where an
    // unfinished search returns 2.
    if (branching.outcome.kind == proof_engine::BranchAndPriceOutcome::Kind::Better) {
        // Nothing to check: the prover itself shows the grouping is not optimal.
        const Ratio ratio = RatioOf(matrix, grouping);
        // No tree check has run at this point, so Head's counts do not exist and the ratio comes
        // from RatioOf. The key better_found appears in this report only.
        if (json) {
            const nlohmann::json out = {{"machines", matrix.Machines()},
                                        {"parts", matrix.Parts()},
                                        {"residual", residual},
                                        {"num", ratio.num},
                                        {"den", ratio.den},
                                        {"relaxation_gain_bound", relaxation.outcome.gainBound},
                                        {"branch_nodes", branching.outcome.nodes},
                                        {"better_found", true},
                                        {"confirmed", false}};
            std::cout << out.dump() << "\n";
        } else {
            std::printf("incumbent: %lld / %lld\n", static_cast<long long>(ratio.num),
                        static_cast<long long>(ratio.den));
            std::printf("prover's relaxation: gain bound %.6f: the proof branches\n",
                        relaxation.outcome.gainBound);
            std::printf("not confirmed: branch and price found a grouping that beats the incumbent\n");
        }
        return 1;
    }
    // Only a finished search gives a full set of leaves. Stopping here keeps a partial tree from
    // being reported as a certificate that was checked and not confirmed.
    if (branching.outcome.kind != proof_engine::BranchAndPriceOutcome::Kind::NoBetter) {
        std::cerr << "cellform-certify: branch and price did not finish within the limit\n";
        return 2;
    }
    // The limit applies to each leaf's program and not to the whole tree: with the default 1800
    // seconds, 10 leaves may take up to 5 hours.
    const certify::TreeCheck tree = certify::CheckTreeCertificate(
        matrix, grouping, residual, LeavesOf(branching.outcome), certify::CheckLimits{checkSeconds});
    // Confirmed needs both complete coverage and a low enough bound at every leaf, so the verdict
    // can fail even when leavesConfirmed equals the number of leaves.
    const bool confirmed = tree.verdict == certify::TreeCheck::Verdict::Confirmed;
    if (json) {
        nlohmann::json out =
            Head(matrix, residual, tree.ones, tree.num, tree.den, tree.efficacyPercent, relaxation);
        out.update({{"branch_nodes", branching.outcome.nodes},
                    {"branch_seconds", branching.seconds},
                    {"leaves", tree.leaves.size()},
                    {"depth", tree.depth},
                    {"covered", tree.covered},
                    {"coverage_fault", tree.coverageFault},
                    {"leaves_confirmed", tree.leavesConfirmed},
                    {"worst_gain_bound", tree.worstGainBound},
                    {"search_complete", tree.searchComplete},
                    {"nodes", tree.nodes},
                    {"check_seconds", tree.seconds},
                    {"confirmed", confirmed}});
        std::cout << out.dump() << "\n";
    } else {
        PrintHead(matrix, residual, tree.ones, tree.num, tree.den, tree.efficacyPercent);
        std::printf("prover's relaxation: gain bound %.6f in %.2f s: the proof branches\n",
                    relaxation.outcome.gainBound, relaxation.seconds);
        std::printf(
            "prover's branch and price: %lld nodes, %zu leaves (each closed by its bound), depth %d, in "
            "%.2f s\n",
            branching.outcome.nodes, tree.leaves.size(), tree.depth, branching.seconds);
        std::printf("coverage: %s\n",
                    tree.covered ? "the leaves cover every grouping" : tree.coverageFault.c_str());
        // The worst leaf is printed counting from 1, so index 0 shows as leaf 1, and the initial
        // -1, for no leaf chosen, would show as leaf 0.
        std::printf(
            "CBC: %d of %zu leaves below a gain of 1/2, worst gain bound %.6f (leaf %d), %s, %lld nodes, "
            "%.2f s\n",
            tree.leavesConfirmed, tree.leaves.size(), tree.worstGainBound, tree.worstLeaf + 1,
            tree.searchComplete ? "all proven" : "some stopped by the time limit", tree.nodes, tree.seconds);
        std::printf("%s\n", confirmed ? "confirmed: no grouping beats the incumbent"
                                      : "not confirmed: the leaves allow a grouping that gains");
    }
    return confirmed ? 0 : 1;
}

}  // namespace

// Reads and validates the inputs, runs the relaxation, then takes one of two paths: the direct
// check of the root prices, or CertifyTree when the root bound leaves a gain open.
int main(int argc, char** argv) {
    std::string matrixPath, solutionPath;
    bool residual = false, json = false;
    // Three separate limits, each counted from the start of its own step, so a run may take as
    // long as their sum, and longer when the tree has several leaves.
    double relaxationSeconds = 600.0, branchSeconds = 3600.0, checkSeconds = 1800.0;
    CLI::App app("Check the certificate of a proof by the partitioning relaxation with CBC");
    app.add_option("MATRIX_FILE", matrixPath, "The matrix")->required();
    app.add_option("SOLUTION_FILE", solutionPath, "The grouping to confirm optimal (a solution file)")
        ->required();
    app.add_flag("--residual", residual, "Residual cells allowed");
    app.add_option("--relaxation-limit", relaxationSeconds, "Seconds for the prover's relaxation (0: none)")
        ->check(CLI::Range(0.0, 1e6))
        ->capture_default_str();
    app.add_option("--branch-limit", branchSeconds,
                   "Seconds for the prover's branch and price where the relaxation leaves a gain (0: none)")
        ->check(CLI::Range(0.0, 1e6))
        ->capture_default_str();
    app.add_option(
           "--time-limit", checkSeconds,
           "Seconds for CBC's search of the best cell (of each leaf where the proof branches; 0: none)")
        ->check(CLI::Range(0.0, 1e6))
        ->capture_default_str();
    app.add_flag("--json", json, "Print one JSON object");
    // On bad arguments or a help request this macro returns from main with CLI11's own exit code,
    // before the try block below is entered.
    CLI11_PARSE(app, argc, argv);

    try {
        const MatrixData data = ReadMatrixFile(matrixPath);
        const Grouping grouping = ReadSolutionFile(solutionPath, &data).grouping;
        const BitMatrix& matrix = data.bits;
        // Checked before anything measures the grouping, since the ratio and the starting cells
        // assume a valid one. Only the first fault is reported.
        const std::vector<GroupingFault> faults = GroupingFaults(grouping, matrix.Machines(), matrix.Parts());
        if (!faults.empty())
            throw std::invalid_argument(FaultText(faults.front(), matrix.Machines(), matrix.Parts()));
        // The reverse is allowed: a grouping without residual cells may be checked with
        // --residual, which asks the stronger question whether it also beats the groupings that
        // have them.
        if (!residual && VariantOf(grouping) == GroupingVariant::Residual)
            throw std::invalid_argument("the grouping has residual cells: add --residual");

        const Relaxation relaxation = RunRelaxation(matrix, grouping, residual, relaxationSeconds);
        // Without a certified bound there is neither a gain to compare nor prices to check, so
        // this ends with 2 and not with "not confirmed".
        if (!relaxation.outcome.bounded) {
            std::cerr << "cellform-certify: the relaxation reached no certified bound within the limit\n";
            return 2;
        }
        // A root bound of 0.3 leaves no whole gain above 0, so its prices go to the direct check;
        // a bound of 1.7 still allows a gain of 1, so the proof has to branch. Exactly 0.5
        // branches too.
        if (relaxation.outcome.gainBound >= kNoGain)
            return CertifyTree(matrix, grouping, residual, relaxation, branchSeconds, checkSeconds, json);
        certify::RowPrices prices{relaxation.outcome.prices.machine, relaxation.outcome.prices.part};
        // The prover's bound only chose this path. The verdict rests on the bound the check
        // derives from these prices, so it can still come out as not confirmed.
        const certify::CertificateCheck check =
            certify::CheckCertificate(matrix, grouping, residual, prices, certify::CheckLimits{checkSeconds});
        const bool confirmed = check.verdict == certify::CertificateCheck::Verdict::Confirmed;
        if (json) {
            nlohmann::json out =
                Head(matrix, residual, check.ones, check.num, check.den, check.efficacyPercent, relaxation);
            out.update({{"price_sum", check.priceSum},
                        {"prices_raised", check.pricesRaised},
                        {"best_reduced_bound", check.bestReducedBound},
                        {"best_reduced_found", check.bestReducedFound},
                        {"search_complete", check.searchComplete},
                        {"nodes", check.nodes},
                        {"check_seconds", check.seconds},
                        {"most_cells", check.mostCells},
                        {"gain_bound", check.gainBound},
                        {"efficacy_bound", check.efficacyBoundPercent},
                        {"confirmed", confirmed}});
            std::cout << out.dump() << "\n";
        } else {
            PrintHead(matrix, residual, check.ones, check.num, check.den, check.efficacyPercent);
            std::printf("prover's relaxation: gain bound %.6f in %.2f s\n", relaxation.outcome.gainBound,
                        relaxation.seconds);
            std::printf("prices: sum %.6f (%d raised to 0)\n", check.priceSum, check.pricesRaised);
            std::printf("CBC: best reduced value <= %.6f (best found %.6f), %s, %lld nodes, %.2f s\n",
                        check.bestReducedBound, check.bestReducedFound,
                        check.searchComplete ? "proven" : "stopped by the time limit", check.nodes,
                        check.seconds);
            std::printf("gain bound %.6f (cells: at most %d); efficacy bound %.4f %%\n", check.gainBound,
                        check.mostCells, check.efficacyBoundPercent);
            std::printf("%s\n", confirmed ? "confirmed: no grouping beats the incumbent"
                                          : "not confirmed: the bound allows a grouping that gains");
        }
        return confirmed ? 0 : 1;
    } catch (const std::exception& e) {
        // Errors go to standard error, so a reader of the --json output never finds this text
        // mixed into it.
        std::cerr << "cellform-certify: " << e.what() << "\n";
        return 2;
    }
}
