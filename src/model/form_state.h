#pragma once
// The main window's state as plain data: every control with its caption or text, visibility and
// enabled state, the working tables, and the program-wide values. The desktop window draws it; the
// operations of the search read and write it.
#include <memory>
#include <string>

#include "model/bit_matrix.h"
#include "model/controls.h"
#include "model/group_list.h"
#include "model/pseudo_random.h"
#include "model/table.h"
#include "model/tabu_list.h"
#include "model/threshold_list.h"

namespace cellform {

struct FormState {
    FormState();
    FormState(const FormState&) = delete;
    FormState& operator=(const FormState&) = delete;

    // One text pool shared by all tables, so that cells copy between tables as ids.
    std::shared_ptr<TextPool> pool;

    // --- Program-wide values ---
    int MachineCount = 0;
    int PartCount = 0;
    GroupList BestFamilies;
    GroupList BestCells;
    std::string EfficacyText;
    ThresholdList ProductThresholds;
    ThresholdList MachineThresholds;
    TabuList CellTabuList;
    TabuList PartTabuList;
    PseudoRandom random;
    // The incidence matrix of GridSource as bits, kept equal to its body texts.
    BitMatrix sourceBits;

    // --- The window ---
    Control Frm_Main{"Frm_Main"};
    Control Label1{"Label1"};
    Control MsgBox{"MsgBox"};
    Control ProcessBody{""};

    Control Lbl_Source{""};
    Table GridSource;
    Table GridFamily;
    Table GridMachine;
    Control Label3{"初始解", false};
    Control Label2{""};
    Table GridFS;
    Control Lbl_parts{"PARTS", false};
    ListBox List_Part{{}, false};
    Control Lbl_cells{"CELLS", false};
    ListBox List_Cell{{}, false};
    Control GroupBox3{"Control Panel"};
    Control GroupFinal{"最終解", false};
    Memo Mem_Debug{{"Mem_Debug"}, ScrollBars::Both};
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

    Table GridFinal;
    Table GridTemp;
    Control Lbl_Final{""};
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
    Control N_Save{"儲存矩陣…"};
    Control N_Optimize{"進階最佳化…"};
    Control N2{"結束"};
    Control Assign1{"Assign to 0"};
    Control Assignto11{"Assign to 1"};
    Control Clear1{"Clear"};

    // Set by the exit command; the window closes when it sees it.
    bool closeRequested = false;
    // Where a completed search run saves its log.
    std::string logFilePath = "Debug.txt";
};

}  // namespace cellform
