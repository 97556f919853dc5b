// "證明最佳性…": a proof of the best solution on a worker, and its verdict beside the efficacy.
#include <cstdio>
#include <exception>

#include "form/frm_main.h"
#include "optimize/constraints/validity.h"
#include "optimize/solution.h"
#include "search/evolution_log.h"

namespace cellform {

namespace {

std::string Hundredths(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// What the label beside the efficacy says of a proof; under constraints it says so first.
std::string ProofCaption(const proof::ProveResult& result, bool constrained) {
    const std::string under = constrained ? "限制條件下" : "";
    if (result.status == proof::ProofStatus::Optimal) return under + "最佳解已證明";
    return under + "上界 " + Hundredths(result.upperBound) + "%，差距 " + Hundredths(result.gap) +
           " 個百分點";
}

// Whether `kept` says more of a grouping than `result`: it proved it optimal, or bounded it lower.
bool Tighter(const proof::ProveResult& kept, const proof::ProveResult& result) {
    if (result.status == proof::ProofStatus::Optimal) return false;
    return kept.status == proof::ProofStatus::Optimal || kept.upperBound < result.upperBound;
}

}  // namespace

std::optional<ProveJob> TFrm_Main::BeginProve() {
    if (!HasBestSolution()) return std::nullopt;
    if (!proof::FitsProof(sourceBits)) {
        dialogs.ShowMessage("矩陣太大，無法證明（機器數 × 零件數不可超過 " +
                            std::to_string(proof::kMaxProofPairs) + "）");
        return std::nullopt;
    }
    ProveJob job;
    job.incumbent = GroupingOfLists(BestCells, BestFamilies);
    // A best solution always places every machine and part once; a grouping that does not cannot
    // be proved, and the proof is not started.
    if (!GroupingFaults(job.incumbent, MachineCount, PartCount).empty()) return std::nullopt;
    job.matrix = sourceBits;
    job.options.timeLimitSeconds = kProofSeconds;
    job.constraints = BestSolutionConstraints();
    job.options.residual = job.constraints.residual || VariantOf(job.incumbent) == GroupingVariant::Residual;
    job.constraints.residual = job.options.residual;
    LockRunControlsForWorker();
    return job;
}

void TFrm_Main::FinishProve(const proof::ProveResult& result, const std::exception_ptr& error) {
    UnlockRunControlsAfterWorker();
    if (error) std::rethrow_exception(error);
    // The proof's verdict goes beside the efficacy and its time where a Start shows its own.
    ShowWorkTime(result.elapsedMs);
    // A better grouping (better exactly, even where the efficacy texts agree) is taken with its log
    // line, as the optimiser's is; the log file is saved again, and a failed save escapes to the
    // dispatcher's error box.
    // Under constraints, a better grouping is taken only once it is seen to keep them.
    const optimize::Constraints constraints = BestSolutionConstraints();
    const bool constrained = constraints.AnyLimit();
    if (result.improved) {
        const optimize::Solution better{result.best.cells, result.best.families};
        const bool taken = constrained ? OfferConstrainedSolution(better, constraints, kProofMethod)
                                       : Offer(optimize::CellsAsGroupList(better),
                                               optimize::FamiliesAsGroupList(better), kProofMethod, false);
        if (taken && constrained)
            optimizedUnder_ = OptimizedUnder{GroupingOfLists(BestCells, BestFamilies), constraints};
        if (taken) SaveLogAfterTakenSolution();
    }
    // A proof of the same matrix, grouping and constraints that ended with a weaker bound (one
    // cancelled early) leaves the verdict of the earlier one standing.
    const Grouping proved = GroupingOfLists(BestCells, BestFamilies);
    const bool sameAsKept = keptProof_ && keptProof_->matrix == sourceBits &&
                            keptProof_->grouping == proved && keptProof_->constraints == constraints;
    if (!sameAsKept || !Tighter(keptProof_->result, result))
        keptProof_ = KeptProof{sourceBits, proved, constraints, result};
    const std::string verdict = ProofCaption(keptProof_->result, constrained);
    Lbl_Proof.caption = verdict;
    Lbl_Proof.visible = true;
    StatusLine.caption = (result.cancelled ? "已取消證明最佳性：" : "證明最佳性完成：") + verdict;
}

optimize::Constraints TFrm_Main::BestSolutionConstraints() const {
    if (!optimizedUnder_ || !HasBestSolution() ||
        optimizedUnder_->grouping != GroupingOfLists(BestCells, BestFamilies))
        return {};
    return optimizedUnder_->constraints;
}

}  // namespace cellform
