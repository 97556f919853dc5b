// Opening and saving matrix files from the form.
#include <exception>

#include "io/matrix_file.h"
#include "ui/form/frm_main.h"

namespace cellform {

// Sets only the entries that are 1, relying on CreateMatrix to start from an empty grid. The
// similarities are recomputed once at the end rather than after each entry.
void TFrm_Main::LoadMatrix(const MatrixData& matrix) {
    CreateMatrix(matrix.machines, matrix.parts);
    for (int p = 1; p <= matrix.parts; ++p)
        for (int m = 1; m <= matrix.machines; ++m)
            if (matrix.At(m, p)) SetSourceEntry(m, p, true);
    RecomputeSimilarity();
}

MatrixData TFrm_Main::CurrentMatrix() const {
    MatrixData matrix;
    matrix.machines = MachineCount;
    matrix.parts = PartCount;
    // Entries lie part by part: with 3 machines, machine 2 of part 4 is at 3 * 3 + 1 = 10. They
    // start at 0, and a cell whose text is anything but "1" stays so.
    matrix.entries.assign(static_cast<std::size_t>(MachineCount) * PartCount, 0);
    for (int p = 1; p <= PartCount; ++p)
        for (int m = 1; m <= MachineCount; ++m)
            if (GridSource.Cells(m, p) == "1")
                matrix.entries[static_cast<std::size_t>(p - 1) * MachineCount + (m - 1)] = 1;
    return matrix;
}

bool TFrm_Main::OpenMatrixFile(const std::string& path) {
    MatrixData matrix;
    try {
        matrix = ReadMatrixFile(path);
    } catch (const std::exception& e) {
        // Read fully before anything changes, so a bad file leaves the window as it was.
        dialogs.ShowMessage(std::string("無法開啟矩陣檔案：") + e.what());
        return false;
    }
    // Outside the try, so only a failed read is reported as a file that cannot be opened.
    LoadMatrix(matrix);
    return true;
}

bool TFrm_Main::SaveMatrixFile(const std::string& path) {
    // Refused before the file is touched, as a form without a matrix has nothing to write.
    if (MachineCount < kMinMatrixCount || PartCount < kMinMatrixCount) {
        dialogs.ShowMessage("無法儲存矩陣檔案：尚未建立矩陣");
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
    return true;
}

}  // namespace cellform
