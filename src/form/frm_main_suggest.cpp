// "門檻值建議…": the form's side of a threshold sweep run by the window, and the chosen set put into
// the product threshold list.
#include "form/frm_main.h"
#include "model/number_text.h"
#include "model/threshold_list.h"

namespace cellform {

bool TFrm_Main::BeginThresholdSuggestion() {
    if (MachineCount < 1 || PartCount < 1) return false;
    // The sweep runs Starts: a matrix the Start refuses is refused here with the same message.
    if (const std::string refusal = StartRefusal(); !refusal.empty()) {
        dialogs.ShowMessage(refusal);
        return false;
    }
    // The sweep's Starts use the parameters a Start here would use; the Start button is enabled
    // exactly while they are valid.
    if (!Btn_FirstSol.enabled) {
        dialogs.ShowMessage("門檻值建議需要有效的參數：候選名單容量、Tabu限制次數與Iteration參數須為正整數");
        return false;
    }
    startEnabledBeforeSweep_ = Btn_FirstSol.enabled;
    SetRunControlsEnabled(false);
    return true;
}

bool TFrm_Main::FinishThresholdSuggestion(const std::vector<ThresholdSetResult>& results, bool cancelled) {
    SetRunControlsEnabled(true);
    Btn_FirstSol.enabled = startEnabledBeforeSweep_;

    StatusLine.caption = cancelled ? "已取消門檻值建議" : "";
    const std::vector<ThresholdSetResult> best = BestThresholdSets(results);
    if (best.empty()) {
        if (!cancelled) dialogs.ShowMessage("沒有任何門檻值組合能讓實驗完成");
        return false;
    }
    std::vector<std::string> lines;
    for (const ThresholdSetResult& set : best)
        lines.push_back(SuggestionLine(set));
    const char* prompt = cancelled ? "已取消：以下是取消前試過且能讓實驗完成的門檻值組合，請選擇一組"
                                   : "以下門檻值組合能讓實驗完成，請選擇一組";
    const std::optional<std::size_t> chosen = dialogs.ChooseItem("門檻值建議", prompt, lines);
    if (!chosen || *chosen >= best.size()) return false;
    SetProductThresholds(best[*chosen].thresholds);
    StatusLine.caption = "已設定Product門檻值：" + ThresholdDisplayLine(ProductThresholds);
    return true;
}

void TFrm_Main::SetProductThresholds(const std::vector<std::string>& thresholds) {
    ResetThresholdDisplay(ProductThresholds, Mem_Pth);
    for (const std::string& t : thresholds)
        if (IsDecimalText(t)) InsertShownThreshold(ProductThresholds, Mem_Pth, t);
}

}  // namespace cellform
