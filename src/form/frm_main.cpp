/*
 * Carries out the main window's commands: creating or loading a matrix, editing its entries,
 * keeping the threshold lists and checking the search parameters. Handlers are run through
 * Dispatch, which turns an exception into an error box and then refreshes the flow measures. A
 * matrix is held twice, as grid text and as sourceBits, and the similarity table is computed from
 * the bits, so an edit changes both and then recomputes. Matrices above kMaxCount exist as bits
 * only, and the editing commands refuse them.
 */
#include "form/frm_main.h"

#include <algorithm>
#include <exception>

#include "io/matrix_file.h"
#include "model/limits.h"
#include "model/number_text.h"
#include "model/similarity.h"

namespace cellform {

TFrm_Main::TFrm_Main(Dialogs& d, Clocks c) : dialogs(d), clocks(std::move(c)) {}

// Compares the last byte with '.': letters, digits and the bytes of Chinese text in UTF-8 lie
// above it and get a full stop, while '.', ')' and '!' do not. The unsigned casts matter because
// UTF-8 bytes would be negative where char is signed. An empty message stays empty.
std::string ErrorBoxText(std::string message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        message += '.';
    return message;
}

namespace {

// The editing commands act on the current cell of GridSource, which exists once New matrix has
// succeeded; before that the table is hidden and has no body, and the commands do nothing.
bool HasMatrix(const FormState& form) {
    return form.MachineCount >= 1 && form.PartCount >= 1;
}
}  // namespace

// Returns whether the handler finished without an exception. What a failing handler changed before
// it threw is not undone, which is why the flow measures are refreshed on both paths.
bool TFrm_Main::Dispatch(const std::function<void()>& handler) {
    bool ok = false;
    try {
        handler();
        ok = true;
    } catch (const std::exception& e) {
        dialogs.ShowError(ErrorBoxText(e.what()));
    } catch (...) {
        dialogs.ShowError(ErrorBoxText("Unknown error"));
    }
    ShowFlowMeasures();
    return ok;
}

bool TFrm_Main::AskCount(const char* prompt, int& value) {
    constexpr const char* kInitial = "5";
    const std::optional<std::string> typed = dialogs.AskText("請輸入", prompt, kInitial);
    // Cancel gives the initial text, as typing it would; with a matrix loaded it ends the command
    // instead, so that the matrix and its results are not replaced by an empty one unasked.
    if (!typed && HasMatrix(*this)) {
        StatusLine.caption = "已取消新的矩陣：目前的矩陣未變更";
        return false;
    }
    const std::string answer = typed.value_or(kInitial);
    if (!IsIntegerText(answer)) {
        dialogs.ShowMessage("輸入格式不符，請輸入整數！");
        return false;
    }
    // Written before the range checks, so `value` may hold a refused number when the answer is
    // false; callers must test the result first.
    value = StrToInt(answer);
    if (value < kMinCount) {
        dialogs.ShowMessage("請輸入至少大於" + std::to_string(kMinCount) + "的整數");
        return false;
    }
    if (value > kMaxCount) {
        dialogs.ShowMessage("請輸入不大於" + std::to_string(kMaxCount) + "的整數");
        return false;
    }
    return true;
}

// Both counts are asked before anything is changed, so a refusal at the second question still
// leaves the old matrix whole.
void TFrm_Main::N3Click() {
    int machines = 0;
    int parts = 0;
    if (!AskCount("機器數量", machines)) return;
    if (!AskCount("產品數量", parts)) return;
    CreateMatrix(machines, parts);
}

// Builds an all-zero matrix. Tables are addressed column first, with index 0 for the headers: 3
// machines and 4 parts give a GridSource of 4 columns by 5 rows and a GridFamily of 5 by 5.
// ShowNewMatrix must come first because it sets the counts used for these sizes.
void TFrm_Main::CreateMatrix(int machines, int parts) {
    ShowNewMatrix(machines, parts);
    SourceGrid.Clear();
    FinalGrid.Clear();
    GridSource.Resize(MachineCount + 1, PartCount + 1);
    GridFamily.Resize(PartCount + 1, PartCount + 1);
    TextPool& p = *pool;
    for (int m = 1; m <= MachineCount; ++m)
        GridSource.SetCells(m, 0, "M" + std::to_string(m));
    for (int q = 1; q <= PartCount; ++q) {
        const TextId label = p.Intern("P" + std::to_string(q));
        GridSource.SetCellId(0, q, label);
        GridFamily.SetCellId(0, q, label);
        GridFamily.SetCellId(q, 0, label);
    }
    // The text is interned once and its id copied into each column; the + 1 skips the header in
    // row 0.
    const TextId zero = p.Intern("0");
    for (int m = 1; m <= MachineCount; ++m)
        std::fill_n(GridSource.ColumnIds(m) + 1, PartCount, zero);
    const TextId zeroSimilarity = p.Intern("0.00");
    for (int i = 1; i <= PartCount; ++i)
        std::fill_n(GridFamily.ColumnIds(i) + 1, PartCount, zeroSimilarity);
    sourceBits.Reset(MachineCount, PartCount);
    // The solutions of an earlier matrix are gone with it.
    ClearGroupList(InitialCells);
    ClearGroupList(InitialFamilies);
    UpdateResultMenus();
}

// Fills the bits and leaves the tables empty, the reverse of CreateMatrix. ShowNewMatrix has to
// run first: it shows GridFamily, which is hidden again here, and it clears the names that are
// copied below.
void TFrm_Main::LoadMatrixBeyondTables(const MatrixData& matrix) {
    ShowNewMatrix(matrix.machines, matrix.parts);
    // No similarity table: the Start that reads it refuses a matrix this large.
    GridFamily.visible = false;
    for (Table* table : {&GridSource, &GridFamily, &GridMachine, &GridFS, &GridFinal, &GridTemp})
        table->Resize(0, 0);
    sourceBits = matrix.bits;
    // Names are taken only when there is exactly one per machine; otherwise the list stays empty
    // as ShowNewMatrix left it. The part names follow the same rule.
    if (matrix.machineNames.size() == static_cast<std::size_t>(matrix.machines))
        machineNames = matrix.machineNames;
    if (matrix.partNames.size() == static_cast<std::size_t>(matrix.parts)) partNames = matrix.partNames;
    SourceGrid.ShowSource(sourceBits, machineNames, partNames);
    FinalGrid.Clear();
    ClearGroupList(InitialCells);
    ClearGroupList(InitialFamilies);
    UpdateResultMenus();
}

// An empty text means Start may go ahead. When both counts are too large, the parts are the reason
// given.
std::string TFrm_Main::StartRefusal() const {
    if (PartCount > kMaxCount)
        return "開始會比較每兩個零件（零件×零件相似度表），最多 " + std::to_string(kMaxCount) +
               " 個零件；此矩陣有 " + std::to_string(PartCount) + " 個零件：請用「進階最佳化…」分群";
    if (MachineCount > kMaxCount)
        return "開始在視窗中最多處理 " + std::to_string(kMaxCount) + " 台機器；此矩陣有 " +
               std::to_string(MachineCount) + " 台機器：請用「進階最佳化…」分群";
    return {};
}

// True means the edit was refused and the user told, so the caller must return without touching
// the empty tables.
bool TFrm_Main::RefuseEditBeyondTables() {
    if (!BeyondTables()) return false;
    dialogs.ShowMessage("此矩陣超過 " + std::to_string(kMaxCount) + " 台機器或 " + std::to_string(kMaxCount) +
                        " 個零件，視窗不能逐格編輯；請修改途程表後重新開啟");
    return true;
}

// The steps shared by small and large matrices. It resets path, names, routing and status line, so
// a caller must set its own values afterwards. The best groups are not cleared here; hiding
// GroupFinal is what makes HasBestSolution false.
void TFrm_Main::ShowNewMatrix(int machines, int parts) {
    MachineCount = machines;
    PartCount = parts;
    Lbl_Source.caption = "Source Matrix(Machines = " + std::to_string(MachineCount) +
                         ",Products = " + std::to_string(PartCount) + ")";
    GridSource.visible = true;
    GridFamily.visible = true;
    Btn_FirstSol.visible = true;
    GridFS.visible = false;
    GroupFinal.visible = false;
    Label3.visible = false;
    Lbl_parts.visible = false;
    Lbl_cells.visible = false;
    List_Part.visible = false;
    List_Cell.visible = false;
    // No efficacy of an earlier matrix stays beside the hidden initial solution.
    Label2.caption.clear();
    N_Save.enabled = true;
    N_Optimize.enabled = true;
    N_Suggest.enabled = true;
    N_Compare.enabled = true;
    // A new matrix belongs to no file yet, and has neither names nor a routing.
    matrixFilePath.clear();
    machineNames.clear();
    partNames.clear();
    // The version rises only when a routing is really dropped, not for one plain matrix after
    // another.
    if (routing) {
        routing.reset();
        ++routingVersion_;
    }
    StatusLine.caption.clear();
}

void TFrm_Main::N2Click() {
    closeRequested = true;
}

// Writes the text and the bit together so that they cannot drift apart. The similarities are left
// to the caller, which recomputes them after the change.
void TFrm_Main::SetSourceEntry(int machine, int part, bool one) {
    GridSource.SetCells(machine, part, one ? "1" : "0");
    sourceBits.Set(machine, part, one);
}

void TFrm_Main::RecomputeSimilarity() {
    // The qualified name is needed because the member of the same name hides the free function.
    cellform::RecomputeSimilarity(sourceBits, GridFamily);
}

void TFrm_Main::GridSourceDblClick() {
    if (!HasMatrix(*this) || RefuseEditBeyondTables()) return;
    const int m = GridSource.Col();
    const int p = GridSource.Row();
    // Toggles the entry: the text "0" becomes 1, and anything else becomes 0.
    SetSourceEntry(m, p, GridSource.Cells(m, p) == "0");
    // After an edit the operation sequences no longer describe the matrix on screen, so the flow
    // measures must not use them.
    DropRoutingAfterEdit();
    RecomputeSimilarity();
}

void TFrm_Main::Assign1Click() {
    if (!HasMatrix(*this) || RefuseEditBeyondTables()) return;
    SetSourceEntry(GridSource.Col(), GridSource.Row(), false);
    DropRoutingAfterEdit();
    RecomputeSimilarity();
}

void TFrm_Main::Assignto11Click() {
    if (!HasMatrix(*this) || RefuseEditBeyondTables()) return;
    SetSourceEntry(GridSource.Col(), GridSource.Row(), true);
    DropRoutingAfterEdit();
    RecomputeSimilarity();
}

void TFrm_Main::Clear1Click() {
    if (RefuseEditBeyondTables()) return;
    const TextId zero = pool->Intern("0");
    for (int m = 1; m <= MachineCount; ++m)
        std::fill_n(GridSource.ColumnIds(m) + 1, PartCount, zero);
    sourceBits.Clear();
    // The similarities follow the cleared matrix at once, so a Start never groups by a matrix that
    // is no longer on screen.
    RecomputeSimilarity();
    DropRoutingAfterEdit();
}

// Whether the value was taken is read from the list's count before and after, and the status line
// reports the outcome either way.
void TFrm_Main::AddThreshold(ThresholdList& list, Memo& memo, const char* title) {
    const std::string answer = dialogs.InputBox(title, "格式[0.00]", "0.5");
    if (!IsDecimalText(answer)) {
        dialogs.ShowMessage("請輸入介於0到1的小數！");
        return;
    }
    const int before = list.count;
    const float value = StrToSingle(answer);
    // Why a value ADD keeps out is said in the status line, so that nothing is dropped unseen.
    const bool repeated = ContainsThreshold(list, value);
    InsertShownThreshold(list, memo, answer);
    if (list.count != before) {
        StatusLine.caption = std::string("已加入門檻值「") + answer + "」";
        return;
    }
    // The first matching reason wins, so 1 is reported as a bound value and not as a repeat. A
    // second 0.5 is reported as already in the list.
    const char* reason = value > 1.0f                     ? "大於1"
                         : value == 1.0f || value == 0.0f ? "等於邊界值1或0"
                         : repeated                       ? "已在清單中"
                                                          : "無法加入";
    StatusLine.caption = std::string("未加入門檻值「") + answer + "」：" + reason;
}

// The display line must exist before the insertion, since the update edits it in place.
// InsertThreshold gives 0 when nothing was inserted, and the line then stays as it is. The scroll
// bar appears once the count reaches 4.
void TFrm_Main::InsertShownThreshold(ThresholdList& list, Memo& memo, const std::string& text) {
    if (memo.lines.empty()) memo.lines.push_back(ThresholdDisplayLine(list));
    if (const std::size_t at = InsertThreshold(list, StrToSingle(text)); at > 0)
        UpdateThresholdDisplayLine(list, at, memo.lines[0]);
    if (list.count > 3) memo.scrollBars = ScrollBars::Horizontal;
}

void TFrm_Main::ResetThresholdDisplay(ThresholdList& list, Memo& memo) {
    ResetThresholds(list);
    if (memo.lines.empty()) memo.lines.emplace_back();
    memo.lines[0] = "{NULL}";
    memo.scrollBars = ScrollBars::None;
}

void TFrm_Main::Btn_add1Click() {
    AddThreshold(ProductThresholds, Mem_Pth, "Product門檻值");
}
void TFrm_Main::Btn_reset1Click() {
    ResetThresholdDisplay(ProductThresholds, Mem_Pth);
}
void TFrm_Main::Btn_add2Click() {
    AddThreshold(MachineThresholds, Mem_Mth, "Machine門檻值");
}
void TFrm_Main::Btn_reset2Click() {
    ResetThresholdDisplay(MachineThresholds, Mem_Mth);
}

// Checks all three parameter fields whichever one changed, because Start needs each to be an
// integer of at least 1. With "5", "3" and "0" the third field disables the button.
void TFrm_Main::Edit_CapacityChange() {
    Btn_FirstSol.enabled = true;
    for (const Control* edit : {&Edit_Capacity, &Edit_TabuTimes, &Edit_Iteration}) {
        if (!IsIntegerText(edit->caption)) {
            Btn_FirstSol.enabled = false;
            return;
        }
        int value = 0;
        try {
            value = StrToInt(edit->caption);
        } catch (const ConversionError&) {
            // A text can look like an integer and still fail to convert, so the button is disabled
            // before the exception leaves.
            Btn_FirstSol.enabled = false;
            throw;  // shown in the error box by the dispatcher
        }
        if (value < 1) {
            Btn_FirstSol.enabled = false;
            return;
        }
    }
}

void TFrm_Main::Edit_TabuTimesChange() {
    Edit_CapacityChange();
}
void TFrm_Main::Edit_IterationChange() {
    Edit_CapacityChange();
}

void TFrm_Main::Lbl_Msg_OKMouseMove() {
    Shp_Msg_OK.visible = true;
    Lbl_Msg_OK.fontBlue = true;
    Lbl_Msg_OK.fontBold = true;
}

void TFrm_Main::Lbl_Msg_OKMouseLeave() {
    Shp_Msg_OK.visible = false;
    Lbl_Msg_OK.fontBlue = false;
    Lbl_Msg_OK.fontBold = false;
}

// The label moves 3 pixels right and down while pressed, from 120, 136 to 123, 139. The shift is
// relative, so each press needs its matching release to bring the label back.
void TFrm_Main::Lbl_Msg_OKMouseDown(bool leftButton) {
    if (!leftButton) return;
    Lbl_Msg_OK.left += 3;
    Lbl_Msg_OK.top += 3;
}

void TFrm_Main::Lbl_Msg_OKMouseUp(bool leftButton) {
    if (!leftButton) return;
    Lbl_Msg_OK.left -= 3;
    Lbl_Msg_OK.top -= 3;
}

}  // namespace cellform
