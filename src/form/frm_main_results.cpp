// Result files and pictures from the form: the best solution saved as a solution file (or, named
// .xlsx or .csv, as a spreadsheet of the design), a solution file opened as the best solution, and
// the block pictures of the best and the initial solution.
#include <exception>
#include <filesystem>

#include "form/file_messages.h"
#include "form/frm_main.h"
#include "form/picture_words.h"
#include "io/atomic_file.h"
#include "io/solution_file.h"
#include "io/spreadsheet_export.h"
#include "model/capacity.h"
#include "model/flow_measures.h"
#include "model/grouping_measures.h"
#include "model/layout.h"
#include "render/design_sheets.h"
#include "render/flow_picture.h"
#include "render/picture_format.h"
#include "render/svg_writer.h"
#include "search/candidate.h"

namespace cellform {

// Carries groupings between the form and disk: the best solution goes out as a solution file or a
// spreadsheet, a solution file comes back as the new best, and a grouping is drawn to PNG or SVG.
// Going out, the form's group lists become a Grouping through GroupingOfLists. Coming in, the
// Grouping is checked against the current matrix, turned back into group lists, measured and then
// taken. Refusals and caught exceptions show a dialog and return false, and the status line
// changes only on success.
bool TFrm_Main::SaveResultFile(const std::string& path) {
    if (!HasBestSolution()) {
        dialogs.ShowMessage("無法儲存結果檔案：尚無最終解");
        return false;
    }
    // The file name alone picks the format. ExportBestSolution does not test for a best solution
    // itself, so the check above has to come first.
    if (ExportFormatOf(path)) return ExportBestSolution(path);
    const std::string comment = "cellform solution: " + std::to_string(MachineCount) + " machines x " +
                                std::to_string(PartCount) + " parts, efficacy " + EfficacyText + "%";
    try {
        // Empty when the matrix has neither machine nor part names, and a null pointer is then
        // passed. The optional is a local because the call takes a pointer into it.
        const std::optional<MatrixData> named = NamedMatrix();
        WriteSolutionFile(path, GroupingOfLists(BestCells, BestFamilies), comment, named ? &*named : nullptr);
    } catch (const std::exception& e) {
        dialogs.ShowMessage(std::string("無法儲存結果檔案：") + e.what());
        return false;
    }
    StatusLine.caption = "已儲存結果：" + path;
    return true;
}

bool TFrm_Main::ExportBestSolution(const std::string& path) {
    const Grouping design = GroupingOfLists(BestCells, BestFamilies);
    render::DesignExport sheets;
    sheets.matrix = &sourceBits;
    sheets.grouping = design;
    sheets.machineNames = machineNames;
    sheets.partNames = partNames;
    sheets.measures = MeasureGrouping(sourceBits, design);
    // The export holds plain pointers to these two, so they are declared outside the branches that
    // fill them and live until the file is written.
    std::optional<FlowMeasures> flow;
    std::optional<Capacity> capacity;
    if (HasRouting()) {
        sheets.routing = &*routing;
        flow = MeasureFlow(*routing, design);
        sheets.flow = &*flow;
        if (routing->HasTimes()) {
            // Text that cannot be read as a target falls back to the default. A run under the cost
            // objective writes its own target into this text when it begins.
            sheets.targetUtilisation =
                ReadTargetUtilisation(capacityTargetText).value_or(kDefaultTargetUtilisation);
            capacity = MeasureCapacity(*routing, design, sheets.targetUtilisation);
            sheets.capacity = &*capacity;
        }
    }
    // After a run under the cost objective the summary says so, with the design's cost.
    if (costTerms_ && HasRouting()) {
        sheets.moreSummary.emplace_back("objective", SheetCell::Of(std::string("cost")));
        sheets.moreSummary.emplace_back("move cost", SheetCell::Of(costTerms_->moveCost));
        // CostOf uses the target utilisation kept in costTerms_, not the one read from the text
        // above. With 12 intercell moves at a move cost of 5 and purchases of 100, it gives 12 * 5
        // + 100 = 160.
        sheets.moreSummary.emplace_back("cost", SheetCell::Of(CostOf(design)));
    }
    try {
        render::WriteDesignExport(path, sheets);
    } catch (const std::exception& e) {
        dialogs.ShowMessage(std::string("無法匯出設計：") + e.what());
        return false;
    }
    StatusLine.caption = "已匯出設計：" + path;
    return true;
}

bool TFrm_Main::OpenResultFile(const std::string& path) {
    if (MachineCount < 1 || PartCount < 1) {
        dialogs.ShowMessage("無法開啟結果檔案：尚未建立矩陣");
        return false;
    }
    SolutionFile file;
    try {
        const std::optional<MatrixData> named = NamedMatrix();
        file = ReadSolutionFile(path, named ? &*named : nullptr);
    } catch (const std::exception& e) {
        dialogs.ShowMessage("無法開啟結果檔案：" + FileProblem(e));
        return false;
    }
    // Everything that can refuse the file comes before MeasureCandidate, which overwrites the
    // final list boxes, so a refused file leaves the shown solution alone. Only the first fault is
    // reported.
    const std::vector<GroupingFault> faults = GroupingFaults(file.grouping, MachineCount, PartCount);
    if (!faults.empty()) {
        dialogs.ShowMessage("無法開啟結果檔案：" + path + ": " +
                            GroupingFaultText(faults.front(), MachineCount, PartCount, file.lines));
        return false;
    }

    // Laid out, measured and taken as every accepted solution is.
    const GroupList cells = GroupListOf(file.grouping.cells);
    const GroupList families = GroupListOf(file.grouping.families);
    // Besides giving the efficacy text, this lays the candidate out for TakeCandidate to show.
    // Unlike Offer, nothing here compares it with the incumbent, so an opened file replaces even a
    // better solution.
    const std::string text = MeasureCandidate(cells, families);
    const std::string name = std::filesystem::path(path).filename().string();
    // Must precede TakeCandidate: once the accepted line is in the log, it no longer counts as
    // start-up text and would get no head.
    HeadLogOfFirstSolution();
    TakeCandidate(cells, families, text, "開啟結果(" + name + ")，Eff=" + text + "%");
    StatusLine.caption = "已開啟結果：" + path;
    return true;
}

// A matrix file "plant.txt" suggests "plant_result.txt"; without a matrix file name it is
// "result.txt".
std::string TFrm_Main::SuggestedResultFileName() const {
    const std::filesystem::path matrix = std::filesystem::path(matrixFilePath).filename();
    const std::string stem = matrix.empty() ? std::string("result") : matrix.stem().string() + "_result";
    return stem + ".txt";
}

std::string TFrm_Main::SuggestedPictureFileName(PictureChoice choice) const {
    const std::filesystem::path matrix = std::filesystem::path(matrixFilePath).filename();
    const std::string stem = matrix.empty() ? std::string("cells") : matrix.stem().string();
    const char* which = choice == PictureChoice::Best      ? "_best"
                        : choice == PictureChoice::Initial ? "_initial"
                                                           : "_flow";
    return stem + which + ".png";
}

// Flow draws the best grouping too, but also needs a routing. OfferByObjective and
// ShowFlowMeasures rely on the same empty result to mean that there is no usable grouping.
std::optional<Grouping> TFrm_Main::PictureGrouping(PictureChoice choice) const {
    if (choice != PictureChoice::Initial && !HasBestSolution()) return std::nullopt;
    if (choice == PictureChoice::Flow && !HasRouting()) return std::nullopt;
    const Grouping grouping = choice == PictureChoice::Initial
                                  ? GroupingOfLists(InitialCells, InitialFamilies)
                                  : GroupingOfLists(BestCells, BestFamilies);
    // Also turns away lists that do not fit the current machine and part counts.
    if (!GroupingFaults(grouping, MachineCount, PartCount).empty()) return std::nullopt;
    return grouping;
}

std::optional<render::BlockPicture> TFrm_Main::Picture(PictureChoice choice) const {
    const std::optional<Grouping> grouping = PictureGrouping(choice);
    if (!grouping) return std::nullopt;
    // PictureGrouping returns nothing for Flow without a routing, so the routing can be
    // dereferenced here.
    if (choice == PictureChoice::Flow)
        return render::LayOutFlowPicture(MeasureFlow(*routing, *grouping), WindowFlowPictureWords());
    return render::LayOutBlockPicture(sourceBits, *grouping, render::AxisNames{machineNames, partNames},
                                      WindowPictureWords());
}

bool TFrm_Main::SavePictureFile(const std::string& path, PictureChoice choice, const PngEncoder& encodePng) {
    const std::optional<render::PictureFormat> format = render::PictureFormatOf(path);
    // An empty encoder means PNG cannot be written, so .png is refused like an unknown ending and
    // the message names only .svg.
    if (!format || (*format == render::PictureFormat::Png && !encodePng)) {
        dialogs.ShowMessage(encodePng ? "無法儲存分群圖：檔名須以 .png 或 .svg 結尾"
                                      : "無法儲存分群圖：檔名須以 .svg 結尾");
        return false;
    }
    const std::optional<render::BlockPicture> picture = Picture(choice);
    if (!picture) {
        dialogs.ShowMessage("無法儲存分群圖：沒有可畫的解");
        return false;
    }
    try {
        // The picture is encoded in full before the write begins, so an encoder that throws leaves
        // any file already at the path untouched.
        WriteFileAtomically(
            path, *format == render::PictureFormat::Png ? encodePng(*picture) : render::WriteSvg(*picture));
    } catch (const std::exception& e) {
        dialogs.ShowMessage(std::string("無法儲存分群圖：") + e.what());
        return false;
    }
    StatusLine.caption = "已儲存分群圖：" + path;
    return true;
}

}  // namespace cellform
