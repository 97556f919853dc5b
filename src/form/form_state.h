#pragma once
// The main window's state as plain data: every control with its caption or text, visibility and
// enabled state, on top of the working tables and program-wide values. The desktop window draws it;
// the search reads and writes it as its SearchWindow.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "form/controls.h"
#include "form/matrix_grid.h"
#include "model/program_state.h"
#include "model/routing.h"
#include "search/search_window.h"

namespace cellform {

// What the log view holds at start-up, before any run or solution wrote to it.
inline constexpr const char* kLogStartUpText = "Mem_Debug";

// The caption of an efficacy label: "Efficacy:" + text + "%".
std::string EfficacyCaption(const std::string& efficacyText);

struct FormState : ProgramState, SearchWindow {
    FormState();

    // --- The window (the tables are those of ProgramState) ---
    Control Frm_Main{"Frm_Main"};
    Control Label1{"Label1"};
    Control MsgBox{"MsgBox"};
    Control ProcessBody{""};

    Control Lbl_Source{""};
    Control Label3{"初始解", false};
    Control Label2{""};
    // Beside the initial and the best efficacy, for a matrix from a routing sheet: the material flow
    // of the solution (intercell moves, their share inside cells, the weighted efficacy).
    Control Lbl_InitialFlow{"", false};
    Control Lbl_FinalFlow{"", false};
    Control Lbl_parts{"PARTS", false};
    ListBox List_Part{{}, false};
    Control Lbl_cells{"CELLS", false};
    ListBox List_Cell{{}, false};
    Control GroupBox3{"Control Panel"};
    Control GroupFinal{"最終解", false};
    Memo Mem_Debug{{kLogStartUpText}, ScrollBars::Both};
    Control Label9{"花費時間："};
    Control Lbl_SpTime{""};

    Control GroupBox1{"Products門檻值"};
    Control Btn_add1{"ADD"};
    Control Btn_reset1{"CLEAN"};
    Memo Mem_Pth{{"{NULL}"}, ScrollBars::None, true, true};
    Control GroupBox2{"Machines門檻值", false};
    Control Btn_add2{"ADD"};
    Control Btn_reset2{"CLEAN"};
    Memo Mem_Mth{{"{NULL}"}, ScrollBars::None, true, true};
    Control Label4{"候選名單容量"};
    Control Edit_Capacity{"5"};
    Control Label5{"Tabu限制次數"};
    Control Edit_TabuTimes{"3"};
    Control Label6{"Iteration參數"};
    Control Edit_Iteration{"10"};
    Control Btn_FirstSol{"開始", false};

    Control Lbl_Final{""};
    // Beside the best efficacy: what the last proof said of the best solution shown, hidden once
    // another best solution is shown.
    Control Lbl_Proof{"", false};
    Control Label7{"PARTS"};
    ListBox List_FinalPart;
    Control Label8{"CELLS"};
    ListBox List_FinalCell;

    Control Shp_Msg_OK{"", false};
    HoverLabel Lbl_Msg_OK{"確定", 120, 136};
    Control Lbl_Msg_Text{"Lbl_Msg_Text"};

    // Menus: "程式" with its items, and the right-click menu of GridSource.
    Control N1{"程式"};
    Control N3{"新的矩陣"};
    Control N_Open{"開啟矩陣…"};
    Control N_OpenRouting{"開啟途程表…"};
    Control N_Save{"儲存矩陣…"};
    Control N_Optimize{"進階最佳化…"};
    Control N_Prove{"證明最佳性…"};
    Control N_OpenResult{"開啟結果…"};
    Control N_SaveResult{"儲存結果…"};
    Control N_Picture{"檢視分群圖…"};
    Control N_FlowPicture{"流量圖…"};
    Control N_Capacity{"產能表…"};
    Control N_Duplicate{"機器複製建議…"};
    Control N_Layout{"機器排列…"};
    Control N_Compare{"方法比較…"};
    Control N_Suggest{"門檻值建議…"};
    Control N2{"結束"};
    Control Assign1{"Assign to 0"};
    Control Assignto11{"Assign to 1"};
    Control Clear1{"Clear"};

    // The initial solution of the last Start, for its picture (empty before one).
    GroupList InitialCells;
    GroupList InitialFamilies;

    // The machine and part names of the matrix on screen (each list empty or one name per machine or
    // part); GridSource and GridFamily show them in their headers.
    std::vector<std::string> machineNames;
    std::vector<std::string> partNames;
    // The routing sheet the matrix on screen came from (its volumes and operation sequences), for the
    // flow measures, the weighted objectives and the duplication advice; none for a plain matrix, and
    // none once the matrix was edited.
    std::optional<Routing> routing;
    bool HasRouting() const {
        return routing && routing->Machines() == MachineCount && routing->Parts() == PartCount;
    }

    // A matrix beyond the working tables' bounds (a planning system's routing sheet): it is held as
    // sourceBits only, the tables stay empty, and GridSource and GridFinal are shown through these
    // grids over the bits. The Start, whose similarity table is parts x parts, and cell editing refuse
    // such a matrix; the optimiser, the result files, the pictures and the export take it.
    bool BeyondTables() const { return MachineCount > kMaxCount || PartCount > kMaxCount; }
    MatrixGrid SourceGrid;
    MatrixGrid FinalGrid;

    // A best solution is shown: the final panel with its cells and families.
    bool HasBestSolution() const;
    // "開啟結果…" needs a matrix; "儲存結果…", "檢視分群圖…" and "證明最佳性…" a best solution;
    // "流量圖…", "產能表…" and "機器複製建議…" a best solution of a routing sheet.
    void UpdateResultMenus();

    // The status line below the window: what the last file command did.
    Control StatusLine{""};

    // The matrix file last opened or saved ("" after New matrix), and the folder of the matrix file
    // last opened or saved, whether or not that succeeded: the file dialogs start from them.
    std::string matrixFilePath;
    std::string matrixFolder;

    // Set by the exit command; the window closes when it sees it.
    bool closeRequested = false;
    // Where a completed search run saves its log; empty: the log is kept in the log view only.
    std::string logFilePath = "Debug.txt";

    // --- SearchWindow ---
    ProgramState& Program() override { return *this; }
    const std::string& CapacityText() const override { return Edit_Capacity.caption; }
    const std::string& TenureText() const override { return Edit_TabuTimes.caption; }
    const std::string& IterationText() const override { return Edit_Iteration.caption; }
    std::vector<std::string>& InitialFamilyLines() override { return List_Part.items; }
    std::vector<std::string>& InitialCellLines() override { return List_Cell.items; }
    std::vector<std::string>& FinalFamilyLines() override { return List_FinalPart.items; }
    std::vector<std::string>& FinalCellLines() override { return List_FinalCell.items; }
    std::vector<std::string>& LogLines() override { return Mem_Debug.lines; }
    const std::string& LogFilePath() const override { return logFilePath; }
    void ShowInitialEfficacy(const std::string& efficacyText) override;
    void ShowBestEfficacy(const std::string& efficacyText) override;
    void ShowTimeTaken(std::uint32_t milliseconds) override;
    // The time of a run on a worker (the optimiser's, a proof's) shown as a Start's is.
    void ShowWorkTime(double milliseconds);
    void ShowInitialPanels() override;
    void ShowFinalPanel(bool shown) override;
    // Enables or disables what a run locks: ADD and CLEAN of the product thresholds, Start, the three
    // parameter fields and the items of the "程式" menu (the result items, when enabled again, as
    // UpdateResultMenus decides).
    void SetRunControlsEnabled(bool enabled) override;
};

}  // namespace cellform
