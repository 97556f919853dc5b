// cellform-certify: the independent check of a proof by the partitioning relaxation. It runs the
// prover's relaxation at the given grouping (a proven optimum, such as `cellform-cli prove --output`
// writes) to get its prices, then checks those prices with the certificate check (CBC, no code of the
// prover's searches) and prints what the check found. Exit status 0: confirmed; 1: not confirmed;
// 2: the input was refused or a step failed.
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
#include "proof_engine/cell_pricing.h"
#include "proof_engine/column_bound.h"
#include "proof_engine/grouping_of_cells.h"

namespace {

using namespace cellform;

// The prover's relaxation at the grouping: its outcome and how long it took.
struct Relaxation {
    proof_engine::ColumnBoundOutcome outcome;
    double seconds = 0.0;
};

Relaxation RunRelaxation(const BitMatrix& matrix, const Grouping& grouping, bool residual, double seconds) {
    const GroupingMeasures measured = MeasureGrouping(matrix, grouping);
    const std::int64_t den = measured.ones + measured.voids;
    const std::int64_t g = std::gcd(measured.onesInside, den);
    proof_engine::WorkLimits limits;
    const auto begin = std::chrono::steady_clock::now();
    if (seconds > 0)
        limits.deadline = begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(seconds));
    Relaxation run;
    run.outcome = proof_engine::ColumnBound(
        proof_engine::CellPricing(matrix,
                                  proof_engine::CellRules(matrix.Machines(), matrix.Parts(), residual)),
        static_cast<double>(measured.ones), measured.onesInside / g, den / g,
        proof_engine::CellsOfGrouping(grouping), limits);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    std::string matrixPath, solutionPath;
    bool residual = false, json = false;
    double relaxationSeconds = 600.0, checkSeconds = 1800.0;
    CLI::App app("Check the certificate of a proof by the partitioning relaxation with CBC");
    app.add_option("MATRIX_FILE", matrixPath, "The matrix")->required();
    app.add_option("SOLUTION_FILE", solutionPath, "The grouping to confirm optimal (a solution file)")
        ->required();
    app.add_flag("--residual", residual, "Residual cells allowed");
    app.add_option("--relaxation-limit", relaxationSeconds, "Seconds for the prover's relaxation (0: none)")
        ->check(CLI::Range(0.0, 1e6))
        ->capture_default_str();
    app.add_option("--time-limit", checkSeconds, "Seconds for CBC's search of the best cell (0: none)")
        ->check(CLI::Range(0.0, 1e6))
        ->capture_default_str();
    app.add_flag("--json", json, "Print one JSON object");
    CLI11_PARSE(app, argc, argv);

    try {
        const MatrixData data = ReadMatrixFile(matrixPath);
        const Grouping grouping = ReadSolutionFile(solutionPath, &data).grouping;
        const BitMatrix& matrix = data.bits;
        const std::vector<GroupingFault> faults = GroupingFaults(grouping, matrix.Machines(), matrix.Parts());
        if (!faults.empty())
            throw std::invalid_argument(FaultText(faults.front(), matrix.Machines(), matrix.Parts()));
        if (!residual && VariantOf(grouping) == GroupingVariant::Residual)
            throw std::invalid_argument("the grouping has residual cells: add --residual");

        const Relaxation relaxation = RunRelaxation(matrix, grouping, residual, relaxationSeconds);
        if (!relaxation.outcome.bounded) {
            std::cerr << "cellform-certify: the relaxation reached no certified bound within the limit\n";
            return 2;
        }
        certify::RowPrices prices{relaxation.outcome.prices.machine, relaxation.outcome.prices.part};
        const certify::CertificateCheck check =
            certify::CheckCertificate(matrix, grouping, residual, prices, certify::CheckLimits{checkSeconds});
        const bool confirmed = check.verdict == certify::CertificateCheck::Verdict::Confirmed;
        if (json) {
            const nlohmann::json out = {{"machines", matrix.Machines()},
                                        {"parts", matrix.Parts()},
                                        {"residual", residual},
                                        {"ones", check.ones},
                                        {"num", check.num},
                                        {"den", check.den},
                                        {"efficacy", check.efficacyPercent},
                                        {"relaxation_gain_bound", relaxation.outcome.gainBound},
                                        {"relaxation_seconds", relaxation.seconds},
                                        {"price_sum", check.priceSum},
                                        {"prices_raised", check.pricesRaised},
                                        {"best_reduced_bound", check.bestReducedBound},
                                        {"best_reduced_found", check.bestReducedFound},
                                        {"search_complete", check.searchComplete},
                                        {"nodes", check.nodes},
                                        {"check_seconds", check.seconds},
                                        {"most_cells", check.mostCells},
                                        {"gain_bound", check.gainBound},
                                        {"efficacy_bound", check.efficacyBoundPercent},
                                        {"confirmed", confirmed}};
            std::cout << out.dump() << "\n";
        } else {
            std::printf("matrix %d x %d, %lld ones, %s\n", matrix.Machines(), matrix.Parts(),
                        static_cast<long long>(check.ones),
                        residual ? "residual cells allowed" : "no residual cells");
            std::printf("incumbent: %lld / %lld = %.4f %%\n", static_cast<long long>(check.num),
                        static_cast<long long>(check.den), check.efficacyPercent);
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
        std::cerr << "cellform-certify: " << e.what() << "\n";
        return 2;
    }
}
