/*
 * Picks the picture format from the text after a path's last dot, compared in lower case.
 */
#include "render/picture_format.h"

#include <algorithm>
#include <cctype>

namespace cellform::render {

std::optional<PictureFormat> PictureFormatOf(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    // A slash after the last dot means the dot belongs to a folder, as in "out.d/plot", so there
    // is no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
    std::string extension = path.substr(dot + 1);
    // Taking unsigned char matters: std::tolower is undefined for negative values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "svg") return PictureFormat::Svg;
    if (extension == "png") return PictureFormat::Png;
    return std::nullopt;
}

}  // namespace cellform::render
