/*
 * Supplies the picture code with the window's Chinese wording: each bundle pairs a function that
 * builds caption lines from a picture's figures with fixed legend words.
 */
#include "form/picture_words.h"

#include <string>
#include <vector>

namespace cellform {

namespace {

std::vector<std::string> WindowCaption(const render::BlockPicture& pic) {
    const GroupingMeasures& m = pic.measures;
    std::vector<std::string> lines{
        "分群效能 " + m.efficacyText + "%",
        std::to_string(m.cells) + "個Cell，" + std::to_string(m.exceptional) + "個例外元素，" +
            std::to_string(m.voids) + "個空缺",
        std::to_string(pic.machines) + "部機器 x " + std::to_string(pic.parts) + "個零件",
    };
    // The scale joins the size line instead of adding a fourth: 2 machines and 3 parts per square
    // append "；每格為 2 x 3 個元素".
    if (pic.machinesPerSquare > 1 || pic.partsPerSquare > 1)
        lines.back() += "；每格為 " + std::to_string(pic.machinesPerSquare) + " x " +
                        std::to_string(pic.partsPerSquare) + " 個元素";
    return lines;
}

std::vector<std::string> WindowFlowCaption(const render::FlowCaptionFacts& f) {
    std::vector<std::string> lines{
        "Cell間流量：依零件數量加權的搬運次數，由列的Cell到欄的Cell",
        "跨Cell搬運 " + f.intercellMoves + "/" + f.moves + "，Cell內 " + f.insideSharePercent + "%",
        std::to_string(f.cells) + "個Cell",
    };
    // Both axes count Cells, so one number serves for both sides of a square.
    if (f.cellsPerSquare > 1)
        lines.back() += "；每格為 " + std::to_string(f.cellsPerSquare) + " x " +
                        std::to_string(f.cellsPerSquare) + " 個Cell";
    return lines;
}

}  // namespace

const render::FlowPictureWords& WindowFlowPictureWords() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The words are matched by position.
    static const render::FlowPictureWords kWords{WindowFlowCaption, "Cell內", "跨Cell", "從", "到"};
    return kWords;
}

const render::PictureWords& WindowPictureWords() {
    static const render::PictureWords kWords{WindowCaption, "1", "例外元素", "空缺", "區塊"};
    return kWords;
}

}  // namespace cellform
