// Routing sheets in the form: the routing kept beside its matrix and names (opened in
// frm_main_files.cpp), the flow measures beside the efficacies, and a design with bought copies of
// machines taken as the current matrix and best solution.
#include "form/frm_main.h"
#include "io/routing_matrix.h"
#include "model/flow_measures.h"
#include "model/format.h"
#include "model/number_text.h"
#include "optimize/solution.h"

namespace cellform {

namespace {

// "跨Cell搬運 238/891　Cell內 73.29%　加權效能 75.24%": the volume-weighted intercell moves of all
// moves, the share of the moves inside cells and the volume-weighted efficacy. `twoLines` puts the
// weighted efficacy on a line of its own (the initial solution's place is narrower).
std::string FlowCaption(const FlowMeasures& flow, bool twoLines) {
    return "跨Cell搬運 " + ShortDecimalText(flow.intercellMoves) + "/" + ShortDecimalText(flow.moves) +
           "　Cell內 " + FormatFloat2(flow.insideMovesSharePercent) + "%" + (twoLines ? "\n" : "　") +
           "加權效能 " + FormatFloat2(flow.weightedEfficacyPercent) + "%";
}

}  // namespace

void TFrm_Main::LoadRouting(Routing sheet) {
    LoadMatrix(MatrixOfRouting(sheet));
    routing = std::move(sheet);
    ++routingVersion_;
    UpdateResultMenus();
}

void TFrm_Main::DropRoutingAfterEdit() {
    if (!routing) return;
    routing.reset();
    ++routingVersion_;
    UpdateResultMenus();
    StatusLine.caption = "矩陣已修改：途程表的數量與作業順序不再適用";
}

std::optional<MatrixData> TFrm_Main::NamedMatrix() const {
    if (machineNames.empty() && partNames.empty()) return std::nullopt;
    MatrixData named;
    named.machines = MachineCount;
    named.parts = PartCount;
    named.machineNames = machineNames;
    named.partNames = partNames;
    return named;
}

void TFrm_Main::LoadDesignWithCopies(const advice::DesignWithCopies& design) {
    const int copies = design.routing.Machines() - MachineCount;
    LoadRouting(design.routing);
    Offer(optimize::CellsAsGroupList(design.solution), optimize::FamiliesAsGroupList(design.solution),
          std::to_string(copies) + "台", false, "機器複製");
    StatusLine.caption = "已套用機器複製建議：" + std::to_string(copies) + " 台複製機器";
}

void TFrm_Main::ShowFlowMeasures() {
    const auto show = [this](Control& label, FlowShown& shown, PictureChoice choice, bool panelShown,
                             bool twoLines, const std::optional<CostTerms>& cost) {
        const std::optional<Grouping> grouping =
            HasRouting() && panelShown ? PictureGrouping(choice) : std::nullopt;
        if (!grouping) {
            label.visible = false;
            shown = {};
            return;
        }
        label.visible = true;
        if (shown.routingVersion == routingVersion_ && shown.grouping == grouping && shown.cost == cost)
            return;
        label.caption = FlowCaption(MeasureFlow(*routing, *grouping), twoLines);
        // Under the cost objective the design's cost leads the line, as the efficacy leads its own.
        if (cost) label.caption = "成本 " + ShortDecimalText(CostOf(*grouping)) + "　" + label.caption;
        shown = {routingVersion_, grouping, cost};
    };
    show(Lbl_InitialFlow, initialFlowShown_, PictureChoice::Initial, Label3.visible, true, std::nullopt);
    // The proof's verdict takes the row under the best efficacy while it is shown.
    show(Lbl_FinalFlow, finalFlowShown_, PictureChoice::Best, GroupFinal.visible, false, costTerms_);
    if (Lbl_Proof.visible) Lbl_FinalFlow.visible = false;
}

}  // namespace cellform
