#include "search/search_run.h"

#include "model/format.h"
#include "model/group_list.h"
#include "model/number_text.h"
#include "model/tabu_list.h"
#include "model/threshold_list.h"
#include "search/evolution_log.h"
#include "search/initial_solution.h"
#include "search/relocation.h"

namespace cellform {
namespace {

// Shows the initial-solution panels and sizes GridFS like GridSource, with the corner label.
void ShowInitialPanels(FormState& form) {
    form.GridFS.visible = true;
    form.Lbl_parts.visible = true;
    form.Lbl_cells.visible = true;
    form.List_Part.visible = true;
    form.List_Cell.visible = true;
    form.Label3.visible = true;
    form.GridFS.Resize(form.GridSource.ColCount(), form.GridSource.RowCount());
    form.GridFS.SetCells(0, 0, "P＼M");
    form.GridFinal.visible = true;
    form.GroupFinal.visible = true;
}

// GridFinal and GridTemp take the size of the solution and every cell of GridFS.
void PrepareFinalTables(FormState& form) {
    form.GridFinal.Resize(form.MachineCount + 1, form.PartCount + 1);
    form.GridTemp.Resize(form.MachineCount + 1, form.PartCount + 1);
    for (int c = 0; c <= form.MachineCount; ++c) {
        for (int r = 0; r <= form.PartCount; ++r) {
            form.GridFinal.SetCellId(c, r, form.GridFS.CellId(c, r));
            form.GridTemp.SetCellId(c, r, form.GridFinal.CellId(c, r));
        }
    }
}

void WriteLogHead(FormState& form) {
    ClearLog(form);
    AppendLog(form, std::string(kInitialDataHeader));
    AppendLog(form, std::string(kSeparatorLine));
    DumpGroupChanges(form, form.BestCells, form.BestFamilies);
    AppendLog(form, std::string(kEvolutionHeader));
}

// Cycles of machine and part relocation passes until a cycle leaves the efficacy text unchanged.
void RunCycles(FormState& form, int iterations, RunStats& stats) {
    std::string previous = "0.00";
    for (;;) {
        ++stats.cycles;
        for (int i = 0; i < iterations; ++i)
            stats.evaluations += MachineRelocationPass(form);
        EmptyTabu(form.CellTabuList);
        for (int i = 0; i < iterations; ++i)
            stats.evaluations += PartRelocationPass(form);
        EmptyTabu(form.PartTabuList);
        if (form.EfficacyText == previous) break;
        previous = form.EfficacyText;
    }
}

}  // namespace

void SetRunControlsEnabled(FormState& form, bool enabled) {
    for (Control* c :
         {&form.Btn_add1, &form.Btn_reset1, &form.Btn_FirstSol, &form.Edit_Capacity, &form.Edit_TabuTimes,
          &form.Edit_Iteration, &form.N3, &form.N2, &form.N_Open, &form.N_Save, &form.N_Optimize}) {
        c->enabled = enabled;
    }
}

void RunSearch(FormState& form, Dialogs& dialogs, const Clocks& clocks, RunStats* statsOut) {
    RunStats stats;
    if (statsOut != nullptr) *statsOut = stats;

    // Preparation.
    form.random.Seed(static_cast<std::uint32_t>(clocks.calendarSeconds()));
    ClearGroupList(form.BestFamilies);
    ClearGroupList(form.BestCells);
    if (ThresholdsEmpty(form.ProductThresholds)) {
        dialogs.ShowMessage("未設定Product門檻值!!!");
        return;
    }
    ShowInitialPanels(form);

    // Initial solution.
    const GroupOfArray partFamilyOf = BuildInitialFamilies(form);
    BuildInitialCells(form, partFamilyOf);
    form.GroupFinal.visible = false;
    if (CountGroups(form.BestFamilies) == 0 || CountGroups(form.BestCells) == 0) {
        dialogs.ShowMessage("實驗中止，PART分群異常，請檢查門檻值的設定");
        return;
    }
    if (CountGroups(form.BestFamilies) != CountGroups(form.BestCells)) {
        dialogs.ShowMessage("實驗中止，PART與CELL分群量不一致，請檢查門檻值的設定");
        return;
    }

    // Search set-up.
    form.GroupFinal.visible = true;
    PrepareFinalTables(form);
    const int iterations = StrToInt(form.Edit_Iteration.caption);
    form.List_FinalPart.items = form.List_Part.items;
    form.List_FinalCell.items = form.List_Cell.items;
    WriteLogHead(form);
    form.Lbl_Final.caption = "Efficacy:" + form.EfficacyText + "%";
    SetRunControlsEnabled(form, false);
    const std::uint32_t startTick = clocks.tickCount();

    // Cycles. A failure inside a pass leaves no control locked and no tabu entry behind.
    try {
        RunCycles(form, iterations, stats);
    } catch (...) {
        EmptyTabu(form.CellTabuList);
        EmptyTabu(form.PartTabuList);
        SetRunControlsEnabled(form, true);
        if (statsOut != nullptr) *statsOut = stats;
        throw;
    }

    // Results.
    stats.elapsedMs = clocks.tickCount() - startTick;  // modulo 2^32: a wrapped counter still subtracts right
    form.Lbl_SpTime.caption = "花費時間：" + FormatMilliseconds(stats.elapsedMs) + "秒";
    SetRunControlsEnabled(form, true);
    if (statsOut != nullptr) *statsOut = stats;
    SaveLog(form.Mem_Debug.lines, form.logFilePath);
}

}  // namespace cellform
