/*
 * Turns faults found while reading matrix and solution files into the Chinese text the window
 * shows. FileProblem looks at the exception's dynamic type: a read error or a solution file error
 * gets its file and line in front and then a reason picked from its kind, while other exceptions
 * keep their own text. GroupingFaultText does the same for a solution that was read but does not
 * fit the matrix, and names cells by line or by place. The functions keep no state, so they may be
 * called in any order.
 */
#include "form/file_messages.h"

#include <cerrno>
#include <system_error>

#include "io/bounded_read.h"
#include "io/solution_file.h"
#include "model/limits.h"

namespace cellform {

namespace {

std::string Where(const FileError& e) {
    return e.line > 0 ? e.file + ":" + std::to_string(e.line) + ": " : e.file + ": ";
}

// Takes an errno value. Codes without a case here get the C++ library's generic text, which is not
// in the window's words.
std::string SystemReason(int error) {
    switch (error) {
        case ENOENT:
            return "檔案不存在";
        case EACCES:
        case EPERM:
            return "沒有讀取權限";
        case ENOTDIR:
            return "路徑中有一項不是資料夾";
        case ENAMETOOLONG:
            return "路徑太長";
        case ELOOP:
            return "符號連結太多層";
        case EIO:
            return "讀取錯誤";
        case ENOMEM:
            return "記憶體不足";
        case EMFILE:
        case ENFILE:
            return "開啟的檔案太多";
        default:
            return std::generic_category().message(error);
    }
}

std::string ReadReason(const ReadError& e) {
    switch (e.kind) {
        case ReadError::Kind::Folder:
            return "這是資料夾";
        case ReadError::Kind::NotAFile:
            return "不是一般檔案、管線或字元裝置";
        case ReadError::Kind::TooLarge:
            // The limit is shown in the largest unit that gives at least 1, and the shift drops
            // any fraction: 524288 bytes read as 512 KiB, 1572864 bytes as 1 MiB.
            return e.maxBytes >= (std::size_t{1} << 20)
                       ? "檔案太大（超過" + std::to_string(e.maxBytes >> 20) + " MiB）"
                       : "檔案太大（超過" + std::to_string(e.maxBytes >> 10) + " KiB）";
        case ReadError::Kind::System:
            break;
    }
    // The system kind leaves the switch to arrive here, where its errno value is explained.
    return SystemReason(e.systemError);
}

std::string SolutionReason(const SolutionFault& f) {
    using Kind = SolutionFault::Kind;
    // One fault kind serves both sides of a line; the fault's machines flag chooses the noun, and
    // below also the number limit quoted for that side.
    const char* what = f.machines ? "機器" : "零件";
    switch (f.kind) {
        case Kind::Utf16:
            return "不支援UTF-16文字，請將檔案存成UTF-8或ASCII";
        case Kind::NoCell:
            return "檔案中沒有任何Cell（空白或只有註解）";
        case Kind::NoSeparator:
            return "格式應為：機器編號 - 零件編號";
        case Kind::TwoSeparators:
            return "一行中有不只一個 ' - '";
        case Kind::TooManyCells:
            return "Cell超過" + std::to_string(kMaxSolutionCells) + "個";
        case Kind::QuoteNotClosed:
            return "雙引號中的名稱在該行沒有結束";
        case Kind::TextAfterQuote:
            return "名稱的結束引號後面還有文字";
        case Kind::QuoteInside:
            return QuotedToken(f.token) + "之中有引號";
        case Kind::NoMembers:
            return f.machines ? "' - ' 前面沒有機器編號（沒有機器請寫 " + std::string(kEmptySide) + "）"
                              : "' - ' 後面沒有零件編號（沒有零件請寫 " + std::string(kEmptySide) + "）";
        case Kind::EmptyNotAlone:
            return std::string(kEmptySide) + " 必須單獨寫在 ' - ' 的一邊";
        case Kind::NotANumber:
            return QuotedToken(f.token) + "不是整數";
        case Kind::OutOfRange:
            return std::string(what) + "編號" + QuotedToken(f.token) + "超出範圍1.." +
                   std::to_string(MaxSolutionNumber(f.machines));
        case Kind::NoNames:
            return std::string(what) + QuotedToken(f.token) + "以名稱指定，但矩陣沒有" + what +
                   "名稱（名稱來自途程表）";
        case Kind::UnknownName:
            return std::string("矩陣中沒有名為") + QuotedToken(f.token) + "的" + what;
    }
    return "";
}

// `cell` counts from 0. With cellLines {3, 5}, cell 1 gives "第5行", while cell 2 has no line and
// gives "第3個Cell". The bounds test comes before the lookup because the list may be empty or
// shorter than the solution.
std::string CellName(int cell, const std::vector<int>& cellLines) {
    if (cell >= 0 && static_cast<std::size_t>(cell) < cellLines.size())
        return "第" + std::to_string(cellLines[static_cast<std::size_t>(cell)]) + "行";
    return "第" + std::to_string(cell + 1) + "個Cell";
}

}  // namespace

std::string FileProblem(const std::exception& error) {
    // The pointer form of dynamic_cast yields null for another type instead of throwing, so an
    // unmatched error falls through to the next test.
    if (const auto* read = dynamic_cast<const ReadError*>(&error))
        return Where(*read) + "無法讀取：" + ReadReason(*read);
    if (const auto* solution = dynamic_cast<const SolutionFileError*>(&error))
        return Where(*solution) + SolutionReason(solution->fault);
    return error.what();
}

std::string GroupingFaultText(const GroupingFault& fault, int machines, int parts,
                              const std::vector<int>& cellLines) {
    using Kind = GroupingFault::Kind;
    const std::string n = std::to_string(fault.number);
    // Worked out before the switch, so it also runs for kinds that concern no cell; CellName must
    // therefore accept an index outside the list.
    const std::string where = CellName(fault.cell, cellLines);
    switch (fault.kind) {
        case Kind::NoCells:
            return "結果沒有任何Cell";
        case Kind::SidesDiffer:
            return "零件族數與機器Cell數不同";
        case Kind::EmptyCell:
            return where + "：該Cell沒有機器也沒有零件";
        case Kind::MachineOutside:
            return where + "：機器" + n + "不是矩陣的機器（1.." + std::to_string(machines) + "）";
        case Kind::PartOutside:
            return where + "：零件" + n + "不是矩陣的零件（1.." + std::to_string(parts) + "）";
        case Kind::MachineTwice:
            return where + "：機器" + n + "已在" + CellName(fault.firstCell, cellLines) + "的Cell中";
        case Kind::PartTwice:
            return where + "：零件" + n + "已在" + CellName(fault.firstCell, cellLines) + "的Cell中";
        case Kind::MachineMissing:
            return "機器" + n + "不在任何Cell中";
        case Kind::PartMissing:
            return "零件" + n + "不在任何Cell中";
    }
    return "";
}

}  // namespace cellform
