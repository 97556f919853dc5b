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
    if (pic.machinesPerSquare > 1 || pic.partsPerSquare > 1)
        lines.back() += "；每格為 " + std::to_string(pic.machinesPerSquare) + " x " +
                        std::to_string(pic.partsPerSquare) + " 個元素";
    return lines;
}

}  // namespace

const render::PictureWords& WindowPictureWords() {
    static const render::PictureWords kWords{WindowCaption, "1", "例外元素", "空缺", "區塊"};
    return kWords;
}

}  // namespace cellform
