/*
 * Keeps the window's controls in step with the matrix, the best solution and a running search. The
 * search reports through the Show methods, which write captions and reveal panels, and it locks
 * the controls through SetRunControlsEnabled. HasBestSolution derives its answer from the visible
 * final panel, the counts and the best groups, and UpdateResultMenus turns that answer into
 * enabled menu items. The Show methods do not refresh the menus, so UpdateResultMenus has to run
 * after the state it reads has changed.
 */
#include "form/form_state.h"

#include <algorithm>

#include "model/format.h"

namespace cellform {

std::string EfficacyCaption(const std::string& efficacyText) {
    return "Efficacy:" + efficacyText + "%";
}

FormState::FormState() {
    // Menu items added for files and the optimiser start disabled until a matrix exists.
    N_Save.enabled = false;
    N_Optimize.enabled = false;
    N_Suggest.enabled = false;
    N_Compare.enabled = false;
    // GroupFinal starts hidden, so the items that need a best solution start disabled too.
    UpdateResultMenus();
}

// The groups alone do not decide: those of an earlier matrix may still be held after a new one is
// shown, and the hidden panel is what rules them out. One non-empty side is enough.
bool FormState::HasBestSolution() const {
    return GroupFinal.visible && MachineCount >= 1 && PartCount >= 1 &&
           (!BestCells.groups.empty() || !BestFamilies.groups.empty());
}

void FormState::UpdateResultMenus() {
    N_OpenResult.enabled = MachineCount >= 1 && PartCount >= 1;
    N_SaveResult.enabled = HasBestSolution();
    N_Picture.enabled = HasBestSolution();
    N_Prove.enabled = HasBestSolution();
    N_FlowPicture.enabled = HasBestSolution() && HasRouting();
    N_Capacity.enabled = HasBestSolution() && HasRouting();
    N_Duplicate.enabled = HasBestSolution() && HasRouting();
    N_Layout.enabled = HasBestSolution() && HasRouting();
}

void FormState::ShowInitialEfficacy(const std::string& efficacyText) {
    Label2.caption = EfficacyCaption(efficacyText);
}

void FormState::ShowBestEfficacy(const std::string& efficacyText) {
    Lbl_Final.caption = EfficacyCaption(efficacyText);
    Lbl_Proof.caption.clear();
    Lbl_Proof.visible = false;
}

void FormState::ShowTimeTaken(std::uint32_t milliseconds) {
    Lbl_SpTime.caption = "花費時間：" + FormatMilliseconds(milliseconds) + "秒";
}

void FormState::ShowWorkTime(double milliseconds) {
    // Rounded to the millisecond the label shows; no run lasts the 49 days that would not fit.
    constexpr double kMost = 4294967295.0;
    // Adding 0.5 before the cast, which truncates, rounds to nearest: 12.6 becomes 13.1 and then
    // 13. Negative input gives 0, and the upper bound matters because casting a double that does
    // not fit the integer type is undefined.
    const double rounded = milliseconds > 0 ? std::min(milliseconds + 0.5, kMost) : 0.0;
    ShowTimeTaken(static_cast<std::uint32_t>(rounded));
}

void FormState::ShowInitialPanels() {
    GridFS.visible = true;
    Lbl_parts.visible = true;
    Lbl_cells.visible = true;
    List_Part.visible = true;
    List_Cell.visible = true;
    Label3.visible = true;
    GridFinal.visible = true;
    GroupFinal.visible = true;
}

void FormState::ShowFinalPanel(bool shown) {
    GroupFinal.visible = shown;
}

void FormState::SetRunControlsEnabled(bool enabled) {
    for (Control* c :
         {&Btn_add1,     &Btn_reset1,  &Btn_FirstSol, &Edit_Capacity, &Edit_TabuTimes, &Edit_Iteration,
          &N3,           &N2,          &N_Open,       &N_Save,        &N_Optimize,     &N_OpenResult,
          &N_SaveResult, &N_Picture,   &N_Suggest,    &N_Prove,       &N_OpenRouting,  &N_FlowPicture,
          &N_Capacity,   &N_Duplicate, &N_Layout,     &N_Compare}) {
        c->enabled = enabled;
    }
    // The loop has just enabled the result items without looking at the solution, so they are set
    // again from the matrix, best solution and routing. When locking, this must not run, or it
    // would enable some of them during the run.
    if (enabled) UpdateResultMenus();
}

}  // namespace cellform
