// Opening and saving matrix files and opening routing sheets from the form.
#include <exception>
#include <filesystem>
#include <system_error>

#include "form/file_messages.h"
#include "form/frm_main.h"
#include "io/matrix_file.h"
#include "io/routing_file.h"

namespace cellform {

void TFrm_Main::LoadMatrix(const MatrixData& matrix) {
    if (matrix.machines > kMaxCount || matrix.parts > kMaxCount) {
        LoadMatrixBeyondTables(matrix);
        return;
    }
    CreateMatrix(matrix.machines, matrix.parts);
    for (int p = 1; p <= matrix.parts; ++p)
        for (int m = 1; m <= matrix.machines; ++m)
            if (matrix.At(m, p)) SetSourceEntry(m, p, true);
    // The names, where the matrix has them, stand in the headers instead of the numbers.
    if (matrix.machineNames.size() == static_cast<std::size_t>(matrix.machines)) {
        machineNames = matrix.machineNames;
        for (int m = 1; m <= MachineCount; ++m)
            GridSource.SetCells(m, 0, machineNames[static_cast<std::size_t>(m - 1)]);
    }
    if (matrix.partNames.size() == static_cast<std::size_t>(matrix.parts)) {
        partNames = matrix.partNames;
        for (int q = 1; q <= PartCount; ++q) {
            const TextId label = pool->Intern(partNames[static_cast<std::size_t>(q - 1)]);
            GridSource.SetCellId(0, q, label);
            GridFamily.SetCellId(0, q, label);
            GridFamily.SetCellId(q, 0, label);
        }
    }
    RecomputeSimilarity();
}

void TFrm_Main::ForgetResults() {
    optimizedUnder_.reset();
    costTerms_.reset();
    ClearGroupList(BestCells);
    ClearGroupList(BestFamilies);
    EfficacyText.clear();
    List_Part.items.clear();
    List_Cell.items.clear();
    List_FinalPart.items.clear();
    List_FinalCell.items.clear();
    GridFS.Resize(0, 0);
    GridFinal.Resize(0, 0);
    GridTemp.Resize(0, 0);
    FinalGrid.Clear();
    Label2.caption.clear();
    Lbl_Final.caption.clear();
    Lbl_Proof.caption.clear();
    Lbl_Proof.visible = false;
    Lbl_SpTime.caption.clear();
    keptProof_.reset();
    // The log view starts again; the log file keeps what it holds until a Start replaces it or a
    // taken solution adds its lines after it.
    Mem_Debug.lines.assign(1, kLogStartUpText);
    logFileHolds_ = LogFileHolds::EarlierLog;
    logLinesInFile_ = 0;
    UpdateResultMenus();
}

MatrixData TFrm_Main::CurrentMatrix() const {
    MatrixData matrix;
    matrix.machines = MachineCount;
    matrix.parts = PartCount;
    // A matrix beyond the tables is held as bits only.
    if (BeyondTables()) {
        matrix.bits = sourceBits;
    } else {
        matrix.bits.Reset(MachineCount, PartCount);
        for (int p = 1; p <= PartCount; ++p)
            for (int m = 1; m <= MachineCount; ++m)
                if (GridSource.Cells(m, p) == "1") matrix.bits.Set(m, p, true);
    }
    // The names the matrix came with go with it into the file it is saved to.
    if (machineNames.size() == static_cast<std::size_t>(MachineCount)) matrix.machineNames = machineNames;
    if (partNames.size() == static_cast<std::size_t>(PartCount)) matrix.partNames = partNames;
    return matrix;
}

namespace {

// The folder a path lies in, made absolute so that a dialog opened later finds it from any current
// folder; "" when there is none.
std::string FolderOf(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? std::string() : absolute.parent_path().string();
}

}  // namespace

std::string TFrm_Main::SuggestedMatrixFileName() const {
    const std::string name = std::filesystem::path(matrixFilePath).filename().string();
    return name.empty() ? std::string(kDefaultMatrixFileName) : name;
}

bool TFrm_Main::OpenMatrixFile(const std::string& path) {
    // A routing sheet opened as a matrix keeps its volumes and sequences too.
    if (IsRoutingPath(path)) return OpenRoutingFile(path);
    matrixFolder = FolderOf(path);
    MatrixData matrix;
    try {
        matrix = ReadMatrixFile(path);
    } catch (const std::exception& e) {
        // Read fully before anything changes, so a bad file leaves the window as it was.
        dialogs.ShowMessage("無法開啟矩陣檔案：" + FileProblem(e));
        return false;
    }
    LoadMatrix(matrix);
    ForgetResults();
    matrixFilePath = path;
    StatusLine.caption = "已開啟矩陣：" + path;
    return true;
}

bool TFrm_Main::OpenRoutingFile(const std::string& path) {
    return TakeRoutingSheet(path, ReadRoutingSheet(path));
}

RoutingRead TFrm_Main::ReadRoutingSheet(const std::string& path) {
    RoutingRead read;
    try {
        read.sheet = ReadRoutingFile(path);
    } catch (const std::exception& e) {
        read.error = e.what();
    }
    return read;
}

void TFrm_Main::BeginOpenRouting() {
    LockRunControlsForWorker();
}

bool TFrm_Main::FinishOpenRouting(const std::string& path, RoutingRead read, bool cancelled) {
    UnlockRunControlsAfterWorker();
    if (cancelled) {
        StatusLine.caption = "已取消開啟途程表：目前的矩陣未變更";
        return false;
    }
    return TakeRoutingSheet(path, std::move(read));
}

bool TFrm_Main::TakeRoutingSheet(const std::string& path, RoutingRead read) {
    matrixFolder = FolderOf(path);
    if (!read.sheet) {
        // Read fully before anything changes, so a bad sheet leaves the window as it was.
        dialogs.ShowMessage("無法開啟途程表：" + read.error);
        return false;
    }
    LoadRouting(std::move(*read.sheet));
    ForgetResults();
    matrixFilePath = path;
    StatusLine.caption = "已開啟途程表：" + path + "（" + std::to_string(MachineCount) + " 台機器，" +
                         std::to_string(PartCount) + " 個零件）";
    // A sheet beyond the tables is shown from its bits; what that leaves out is said at once.
    if (BeyondTables())
        StatusLine.caption +=
            "；超過 " + std::to_string(kMaxCount) + " 的矩陣不顯示相似度表，請用「進階最佳化…」分群";
    return true;
}

bool TFrm_Main::SaveMatrixFile(const std::string& path) {
    matrixFolder = FolderOf(path);
    if (MachineCount < kMinMatrixCount || PartCount < kMinMatrixCount) {
        dialogs.ShowMessage("無法儲存矩陣檔案：尚未建立矩陣");
        return false;
    }
    // A matrix file holds at most the tables' bounds; such a matrix stays in its routing sheet.
    if (BeyondTables()) {
        dialogs.ShowMessage("無法儲存矩陣檔案：矩陣檔最多 " + std::to_string(kMaxMatrixCount) + " 台機器與 " +
                            std::to_string(kMaxMatrixCount) + " 個零件，此矩陣有 " +
                            std::to_string(MachineCount) + " 台機器、" + std::to_string(PartCount) +
                            " 個零件；它的途程表即是它的檔案");
        return false;
    }
    const std::string comment = "cellform matrix: " + std::to_string(MachineCount) + " machines, " +
                                std::to_string(PartCount) + " parts";
    try {
        WriteMatrixFile(path, CurrentMatrix(), comment);
    } catch (const std::exception& e) {
        dialogs.ShowMessage(std::string("無法儲存矩陣檔案：") + e.what());
        return false;
    }
    matrixFilePath = path;
    StatusLine.caption = "已儲存矩陣：" + path;
    return true;
}

}  // namespace cellform
