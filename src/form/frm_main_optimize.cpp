// Solutions found by the optimiser (or any other method) offered to the window's incumbent.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "form/constraint_messages.h"
#include "form/frm_main.h"
#include "model/flow_measures.h"
#include "model/group_text.h"
#include "model/layout.h"
#include "model/number_text.h"
#include "optimize/constraints/purchase_limit.h"
#include "optimize/constraints/validity.h"
#include "optimize/solution.h"
#include "optimize/stall_rule.h"
#include "search/candidate.h"
#include "search/evolution_log.h"
#include "search/search_run.h"

namespace cellform {

bool TFrm_Main::OfferSolution(const GroupList& cells, const GroupList& families, const std::string& method) {
    return Offer(cells, families, method, true);
}

bool TFrm_Main::Offer(const GroupList& cells, const GroupList& families, const std::string& method,
                      bool onlyIfBetter, const char* command) {
    // A solution that does not place every machine and every part exactly once cannot be laid out.
    // Empty groups are laid out as residual cells (machines only or parts only).
    if (MachineCount < 1 || PartCount < 1 || cells.groups.empty() ||
        CountGroups(cells) != CountGroups(families) || !CoversEachOnce(cells, MachineCount) ||
        !CoversEachOnce(families, PartCount))
        return false;

    // Laid out and measured exactly as the search measures a candidate; GridTemp and the final list
    // boxes are put back as they were when the solution is not taken.
    std::optional<Table> savedTemp;
    if (!BeyondTables()) {
        savedTemp = GridTemp;
        if (GridTemp.ColCount() != MachineCount + 1 || GridTemp.RowCount() != PartCount + 1)
            GridTemp.Resize(MachineCount + 1, PartCount + 1);
        // The corner a Start gives the layouts, also when no Start completed before.
        GridTemp.SetCells(0, 0, kLayoutCorner);
    }
    const std::vector<std::string> savedCells = List_FinalCell.items;
    const std::vector<std::string> savedParts = List_FinalPart.items;
    const std::string text = MeasureCandidate(cells, families);

    // With no incumbent of this matrix shown (none held, as before the first Start, or one of the
    // matrix before a New matrix) any solution is taken.
    const bool haveIncumbent = HasBestSolution() && !BestCells.groups.empty() &&
                               !BestFamilies.groups.empty() && !EfficacyText.empty();
    if (onlyIfBetter && haveIncumbent && !(StrToFloat(text) > StrToFloat(EfficacyText))) {
        if (savedTemp) GridTemp = std::move(*savedTemp);
        List_FinalCell.items = savedCells;
        List_FinalPart.items = savedParts;
        return false;
    }

    HeadLogOfFirstSolution();
    TakeCandidate(cells, families, text, std::string(command) + "(" + method + ")，Eff=" + text + "%");
    return true;
}

namespace {

// The most members a list box line names for a matrix beyond the tables: a family of thousands of
// parts would give a line no one reads and the list box would draw slowly; the saved result and the
// export hold every member.
constexpr std::size_t kListedMembers = 200;

// The list box lines of a group list, as WriteGroupLines writes them, each naming at most
// kListedMembers members and then how many there are: "1 : (3,5,…共 1234 個)".
void WriteShortGroupLines(std::vector<std::string>& lines, const GroupList& list) {
    lines.resize(list.groups.size());
    for (std::size_t g = 0; g < list.groups.size(); ++g) {
        const Group& group = list.groups[g];
        std::string& line = lines[g];
        line.clear();
        AppendDecimal(line, group.id);
        line += " : (";
        const std::size_t shown = std::min(group.members.size(), kListedMembers);
        for (std::size_t i = 0; i < shown; ++i) {
            if (i > 0) line += ',';
            AppendDecimal(line, group.members[i]);
        }
        if (shown < group.members.size()) line += ",…共 " + std::to_string(group.members.size()) + " 個";
        line += ')';
    }
}

}  // namespace

std::string TFrm_Main::MeasureCandidate(const GroupList& cells, const GroupList& families) {
    if (BeyondTables()) {
        // Counted on the bit matrix, which gives the efficacy the layout would give.
        WriteShortGroupLines(List_FinalCell.items, cells);
        WriteShortGroupLines(List_FinalPart.items, families);
        std::vector<std::uint64_t> scratch;
        return BlockEfficacy(sourceBits, GroupOfMembers(families, PartCount),
                             GroupOfMembers(cells, MachineCount), scratch);
    }
    // The efficacy reads the whole table, so it must hold exactly this matrix's layout.
    if (GridTemp.ColCount() != MachineCount + 1 || GridTemp.RowCount() != PartCount + 1)
        GridTemp.Resize(MachineCount + 1, PartCount + 1);
    RenderCandidate(*this, cells, families);
    return ComputeEfficacy(GridTemp, GroupOfMembers(families, PartCount),
                           GroupOfMembers(cells, MachineCount));
}

void TFrm_Main::TakeCandidate(const GroupList& cells, const GroupList& families, const std::string& text,
                              std::string logLine) {
    if (BeyondTables()) {
        // What AcceptSolution does, with the layout shown from the bits instead of copied from GridTemp.
        EfficacyText = text;
        ShowBestEfficacy(EfficacyText);
        BestCells = cells;
        BestFamilies = families;
        FinalGrid.ShowLayout(sourceBits, cells, families);
        AppendLog(*this, std::move(logLine));
    } else {
        AcceptSolution(*this, cells, families, text, std::move(logLine));
    }
    GroupFinal.visible = true;
    GridFinal.visible = true;
    UpdateResultMenus();
}

void TFrm_Main::HeadLogOfFirstSolution() {
    // A log that holds nothing but the start-up text (no Start completed, and no solution was taken)
    // gets the head a Start writes, so that the accepted line follows it as a candidate's would. Any
    // other log keeps every line it has: the new line goes after them.
    const bool startUpText = Mem_Debug.lines.empty() ||
                             (Mem_Debug.lines.size() == 1 && Mem_Debug.lines.front() == kLogStartUpText);
    if (startUpText) WriteLogHead(*this);
}

optimize::OptimizeOptions TFrm_Main::BeginOptimize(const OptimizeSettings& settings) {
    optimize::OptimizeOptions options;
    options.timeLimitSeconds = settings.timeLimitSeconds;
    if (settings.timeLimitSeconds > 0) options.stall = optimize::kTimedRunStallRule;
    options.constraints = settings.constraints;
    options.compiled = settings.compiled;
    optimizeConstraints_ = settings.constraints;
    // The weighted objectives read the routing's volumes and sequences; the result then carries the
    // flow measures of its best.
    options.objective = settings.objective;
    optimizeObjective_ = HasRouting() ? settings.objective : optimize::Objective::Efficacy;
    options.moveCost = settings.moveCost;
    options.targetUtilisation = settings.targetUtilisation;
    costTerms_.reset();
    if (optimizeObjective_ == optimize::Objective::Cost) {
        costTerms_ = CostTerms{settings.moveCost, settings.targetUtilisation};
        // The design is then planned at this target: "產能表…" and the export start from it.
        char text[32];
        const auto [end, error] = std::to_chars(text, text + sizeof text, settings.targetUtilisation);
        if (error == std::errc()) capacityTargetText.assign(text, end);
    }
    if (HasRouting()) options.routing = *routing;
    options.seed = static_cast<std::uint64_t>(clocks.calendarSeconds());
    if (HasBestSolution() && !BestCells.groups.empty() && !BestFamilies.groups.empty())
        options.starts.push_back(optimize::SolutionFromGroupLists(BestCells, BestFamilies));
    LockRunControlsForWorker();
    return options;
}

void TFrm_Main::LockRunControlsForWorker() {
    startEnabledBeforeWorker_ = Btn_FirstSol.enabled;
    SetRunControlsEnabled(false);
}

void TFrm_Main::UnlockRunControlsAfterWorker() {
    SetRunControlsEnabled(true);
    Btn_FirstSol.enabled = startEnabledBeforeWorker_;
}

void TFrm_Main::FinishOptimize(const optimize::OptimizeResult& result, const std::exception_ptr& error,
                               bool cancelled) {
    UnlockRunControlsAfterWorker();
    StatusLine.caption = cancelled ? "已取消進階最佳化" : "";
    if (error) std::rethrow_exception(error);
    // A run that searched shows its time where a Start shows its own, whether or not it found better.
    if (result.feasibility.Ok()) ShowWorkTime(result.elapsedMs);
    if (!result.feasibility.Ok())
        dialogs.ShowMessage(ConstraintRefusal(
            result.feasibility.fault, optimizeFields.cells.find_first_not_of(" \t") != std::string::npos));
    // A taken solution added its line to the log: the log file is saved again as a Start saves it,
    // and a failed save escapes to the dispatcher's error box as a Start's does.
    if (!result.feasibility.Ok()) return;
    const bool taken = OfferOptimizerResult(result, optimizeConstraints_);
    if (taken)
        optimizedUnder_ = OptimizedUnder{GroupingOfLists(BestCells, BestFamilies), optimizeConstraints_};
    // The status line says what the run gave, also when its best was no better than the one shown.
    StatusLine.caption = std::string(cancelled ? "已取消進階最佳化：" : "進階最佳化完成：") +
                         (taken ? "採用新解，Efficacy:" + EfficacyText + "%" : std::string("未找到更好的解"));
    if (taken && costTerms_ && HasRouting())
        StatusLine.caption += "，成本 " + ShortDecimalText(CostOf(GroupingOfLists(BestCells, BestFamilies)));
    if (taken) SaveLogAfterTakenSolution();
}

bool TFrm_Main::OfferOptimizerResult(const optimize::OptimizeResult& result,
                                     const optimize::Constraints& constraints) {
    if (result.best.cells.empty()) return false;
    if (optimizeObjective_ != optimize::Objective::Efficacy && HasRouting())
        return OfferByObjective(result.best, constraints);
    return OfferConstrainedSolution(result.best, constraints, kOptimizerMethod);
}

bool TFrm_Main::OfferByObjective(const optimize::Solution& solution,
                                 const optimize::Constraints& constraints) {
    if (!optimize::IsValidUnder(sourceBits, constraints, solution)) return false;
    const Grouping offered{solution.cells, solution.families};
    const std::optional<Grouping> incumbent = PictureGrouping(PictureChoice::Best);
    const bool incumbentKeeps =
        incumbent && optimize::IsValidUnder(sourceBits, constraints,
                                            optimize::SolutionFromGroupLists(BestCells, BestFamilies));
    if (incumbentKeeps) {
        const FlowMeasures mine = MeasureFlow(*routing, offered);
        const FlowMeasures theirs = MeasureFlow(*routing, *incumbent);
        // Under the cost the purchase is the same for every design of the routing: fewer moves is
        // the lower cost.
        const bool better = optimize::CountsMoves(optimizeObjective_)
                                ? Differ(mine.intercellMoves, theirs.intercellMoves) &&
                                      mine.intercellMoves < theirs.intercellMoves
                                : Differ(mine.weightedEfficacyPercent, theirs.weightedEfficacyPercent) &&
                                      mine.weightedEfficacyPercent > theirs.weightedEfficacyPercent;
        if (!better) return false;
    }
    std::string method = std::string(kOptimizerMethod) + "：" +
                         (optimizeObjective_ == optimize::Objective::Moves  ? "搬運次數"
                          : optimizeObjective_ == optimize::Objective::Cost ? "成本"
                                                                            : "加權效能");
    const std::string described = ConstraintSummary(constraints);
    if (!described.empty()) method += "、" + described;
    return Offer(optimize::CellsAsGroupList(solution), optimize::FamiliesAsGroupList(solution), method,
                 false);
}

std::optional<OptimizeSettings> TFrm_Main::AskOptimizeSettings() {
    std::optional<OptimizeSettings> accepted;
    auto check = [&](const OptimizeSettingsFields& typed) {
        SettingsCheck read =
            ReadOptimizeSettings(typed, MachineCount, PartCount, HasRouting() ? &*routing : nullptr);
        accepted = std::move(read.settings);
        return read.message;
    };
    OptimizeSettingsFields fields = optimizeFields;
    // The objective is a choice only for a matrix from a routing sheet; a plain one has the efficacy.
    fields.objectiveOffered = HasRouting();
    if (!fields.objectiveOffered) {
        fields.objective = std::string(optimize::ObjectiveName(optimize::Objective::Efficacy));
        // Nor does it have a purchase to limit.
        fields.maxPurchaseCost.clear();
    }
    if (!dialogs.EditOptimizeSettings(fields, check) || !accepted) return std::nullopt;
    optimizeFields = fields;
    return accepted;
}

double TFrm_Main::CostOf(const Grouping& design) const {
    if (!costTerms_ || !HasRouting()) return 0.0;
    return MeasureFlow(*routing, design).intercellMoves * costTerms_->moveCost +
           optimize::PurchaseCostOf(*routing, costTerms_->targetUtilisation);
}

bool TFrm_Main::OfferConstrainedSolution(const optimize::Solution& solution,
                                         const optimize::Constraints& constraints,
                                         const std::string& method) {
    if (!optimize::IsValidUnder(sourceBits, constraints, solution)) return false;
    const GroupList cells = optimize::CellsAsGroupList(solution);
    const GroupList families = optimize::FamiliesAsGroupList(solution);
    const std::string described = ConstraintSummary(constraints);
    if (described.empty()) return Offer(cells, families, method, true);
    // An incumbent that breaks the constraints is no rival for a solution that keeps them.
    const bool incumbentKeeps =
        HasBestSolution() && !BestCells.groups.empty() &&
        optimize::IsValidUnder(sourceBits, constraints,
                               optimize::SolutionFromGroupLists(BestCells, BestFamilies));
    return Offer(cells, families, method + "：" + described, incumbentKeeps);
}

}  // namespace cellform
